// The nuclear beam's shot: its settings and the widening strip of destroyed bricks.
#include "game/play/ShotNuclearBeam.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/IntRect.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/Polygon2D.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {

// The width cap (0 to 999, default 200), the widening speed (0 to 9999, default 200) and the reach
// past the top (default 20).
void RegisterShotNuclearBeam() {
    CClassInfo* info = CShotNuclearBeam::SGetClassInfo();
    info->AddProperty(new CFloatProperty("Max Explode Width", "pixels",
                                         PROPERTY_MEMBER(CShotNuclearBeam, m_MaxExplodeWidth), kPropertyNormal, 200.0f,
                                         nullptr, 0.0f, 999.0f, 0.1));
    info->AddProperty(new CFloatProperty("Explode Width Velocity", "pixels/second",
                                         PROPERTY_MEMBER(CShotNuclearBeam, m_ExplodeWidthVelocity), kPropertyNormal,
                                         200.0f, nullptr, 0.0f, 9999.0f, 0.1));
    info->AddProperty(new CUintProperty("Destroy Past Top Of Playfield", "pixels",
                                        PROPERTY_MEMBER(CShotNuclearBeam, m_DestroyPastTopOfPlayfield), kPropertyNormal,
                                        20, nullptr, 0, 0));
}

} // namespace

// Derives from the straight shot, so it also has "Shot Sequence", "Shot Speed" and that shot's
// launch.
IMPLEMENT_CLASS_INFO(CShotNuclearBeam, CShotBasic::SGetClassInfo(), 0.0f, false, RegisterShotNuclearBeam);

CShotNuclearBeam::CShotNuclearBeam() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CShotNuclearBeam::~CShotNuclearBeam() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The strip always reaches from the height the shot started at to the top, wherever the moving shot is.
void CShotNuclearBeam::Update(CSprite* sprite, int) {
    // The first update records the start height; later updates keep it even as the shot climbs.
    if (!m_Started) {
        m_Started = true;
        m_StartY = sprite->m_Position.y;
    }
    if (!sprite->IsDead()) {
        // The width grows linearly up to the cap. At 200 px/s, 30 steps give 0.5 s and a 100-pixel
        // strip.
        const float width = std::min(m_MaxExplodeWidth, m_Seconds * m_ExplodeWidthVelocity);
        CIntRect strip;
        // At x 320 and width 100, the strip spans 270 to 370. With the default reach of 20, it
        // runs from y -10 down to the start height.
        strip.Set(static_cast<int32_t>(std::lround(sprite->m_Position.x - width / 2.0f)),
                  10 - static_cast<int32_t>(m_DestroyPastTopOfPlayfield),
                  static_cast<int32_t>(std::lround(sprite->m_Position.x + width / 2.0f)),
                  static_cast<int32_t>(std::lround(m_StartY)));
        DestroyBricksInRect(sprite, strip);
    }
    // Each step counts as 1/60 of a second.
    m_Seconds += 0.016666668f;
    // Ends the shot once the full width is reached: 200 / 200 gives one second, about 60 steps.
    // This replaces the straight shot's end above y 10.
    if (m_MaxExplodeWidth <= m_Seconds * m_ExplodeWidthVelocity)
        sprite->Kill();
}

const CPolygon2D* CShotNuclearBeam::GetCollisionPolygon(CSprite*) {
    return GetShotSquarePolygon();
}

const CPolygon2D* GetShotSquarePolygon() {
    // Built once, on the first call; every call returns the same address.
    static const CPolygon2D s_Square = [] {
        CPolygon2D square;
        const CFPoint corners[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        square.SetPoints(corners, 4);
        square.Close();
        return square;
    }();
    return &s_Square;
}
