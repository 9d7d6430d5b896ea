// The gun brick and its style sheet: the barrel angle and the picture that follows it.
#include "game/bricks/BrickGun.h"

#include "engine/files/Localization.h"
#include "engine/frames/Sequence.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "game/play/LayeredSprite.h"

#include <cmath>

namespace {

const CLocalizedString g_GunName("Gun", "The name of the brick kind whose barrel turns to aim its shots");

void RegisterGun() {
    auto* angle = new CFloatProperty("Angle", "Degrees", PROPERTY_MEMBER(CBrickGun, m_Angle), kPropertyNormal, 0.0f,
                                     nullptr, 0.0f, 0.0f, 0.0);
    angle->SetFormula(&GetBrickDegreesFormula());
    CBrickGun::SGetClassInfo()->AddProperty(angle);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickGun, CBrickNearlyIndestructible::SGetClassInfo(), 0.0f, false, RegisterGun);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetGun, CBrickStyleSheetNearlyIndestructible::SGetClassInfo(), 0.0f, false, nullptr);

CBrickGun::CBrickGun() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickGun::~CBrickGun() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickGun::GetKindDisplayName() const {
    return g_GunName;
}

CClassInfo* CBrickGun::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetGun::SGetClassInfo();
}

void CBrickGun::ApplyStyleImage() {
    CBrickNearlyIndestructible::ApplyStyleImage();
    UpdateBarrel();
}

void CBrickGun::UpdateStyleAnimation() {
    UpdateBarrel();
}

void CBrickGun::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    UpdateBarrel();
    CBrickNearlyIndestructible::DrawEditorOverlay(info);
}

void CBrickGun::UpdateBarrel() {
    CLayeredSprite* sprite = GetLayeredSprite();
    if (sprite == nullptr || sprite->GetLayerCount() == 0)
        return;
    CSpriteLayer* layer = sprite->GetLayer(0);
    const uint32_t frames = layer->m_Sequence != nullptr ? layer->m_Sequence->GetFrameCount() : 0;
    if (frames == 0)
        return;
    // Half a frame on, so that each frame covers the directions centred on it.
    float position = NormalizeAngle(m_Angle) / kTwoPi + 0.5f / static_cast<float>(frames);
    for (int i = 0; i < 2 && position >= 1.0f; ++i)
        position -= 1.0f;
    // An angle that is no number (from a damaged level file) shows the first frame.
    if (!(position >= 0.0f && position < 1.0f))
        position = 0.0f;
    layer->SetAnimationPosition(position);
}

CClassInfo* CBrickStyleSheetGun::GetBrickClassInfo() const {
    return CBrickGun::SGetClassInfo();
}
