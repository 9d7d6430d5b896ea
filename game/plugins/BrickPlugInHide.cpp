// The hide and reveal plug-ins and their registration.
#include "game/plugins/BrickPlugInHide.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "game/bricks/BrickBase.h"
#include "game/play/Sprite.h"
#include "game/script/ExpressionProperty.h"

namespace {

// Registers the fade-out length as an expression property in seconds, with a default of 0.5.
// CBrickPlugInFade::Start evaluates it once per start.
void RegisterHide() {
    CClassInfo* info = CBrickPlugInHide::SGetClassInfo();
    info->SetCategory("Hide");
    info->AddProperty(new CExpressionProperty("Fade out time", "Seconds",
                                              PROPERTY_MEMBER(CBrickPlugInHide, m_pFadeTime), kPropertyNormal, 0.5f));
}

void RegisterReveal() {
    CClassInfo* info = CBrickPlugInReveal::SGetClassInfo();
    info->SetCategory("Hide");
    info->AddProperty(new CExpressionProperty("Fade in time", "Seconds",
                                              PROPERTY_MEMBER(CBrickPlugInReveal, m_pFadeTime), kPropertyNormal, 0.5f));
}

// Unlike the fades, the hidden time is a plain number, not an expression. It ranges from 0 to
// 999999 seconds in steps of 0.1. With 0, the first update shows the brick again.
void RegisterHideAndReveal() {
    CClassInfo* info = CBrickPlugInHideAndRevealAfterDelay::SGetClassInfo();
    info->SetCategory("Hide");
    info->AddProperty(new CFloatProperty("Time To Remain Hidden", "Seconds",
                                         PROPERTY_MEMBER(CBrickPlugInHideAndRevealAfterDelay, m_TimeToRemainHidden),
                                         kPropertyNormal, 1.0f, nullptr, 0.0f, 999999.0f, 0.1));
}

// Gives null for a missing brick, so each caller only has to check the sprite.
CSprite* SpriteOf(CBrickBase* brick) {
    return brick != nullptr ? brick->GetSprite() : nullptr;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInHide, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterHide);
IMPLEMENT_CLASS_INFO(CBrickPlugInReveal, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterReveal);
IMPLEMENT_CLASS_INFO(CBrickPlugInHideAndRevealAfterDelay, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterHideAndReveal);

// The length is fixed when the plug-in starts. A later change in the expression's value does not
// stretch a fade already running. A length of 0 or less puts the first Step straight into the
// ending branch, so the division by m_Length is never reached.
void CBrickPlugInFade::Start() {
    m_Length = m_Remaining = EvaluateFloat(m_pFadeTime);
}

// Counts down in real seconds from the update info, not in fixed steps.
void CBrickPlugInFade::Step(CPlugInUpdateInfo* info, bool reveal) {
    m_Remaining -= info->m_Seconds;
    CSprite* sprite = SpriteOf(m_pOwnerBrick);
    // Ending: the alpha goes back to 1 so that a later reveal or show starts from a fully opaque
    // sprite. Only the visible flag says whether the brick is hidden.
    if (m_Remaining <= 0.0f) {
        info->m_Done = true;
        m_Remaining = 0.0f;
        if (sprite != nullptr) {
            sprite->SetAlpha(1.0f);
            sprite->SetVisible(reveal);
        }
    } else if (sprite != nullptr) {
        // Fraction of the fade still to run. For example, with a length of 0.5 s and 0.2 s gone,
        // left is 0.6: a hide draws alpha 0.6 and a reveal draws 0.4.
        const float left = m_Remaining / m_Length;
        // A reveal may start on a hidden sprite, so it is made visible before its alpha rises from
        // 0.
        if (reveal)
            sprite->SetVisible(true);
        sprite->SetAlpha(reveal ? 1.0f - left : left);
    }
}

CBrickPlugInHide::CBrickPlugInHide() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInHide::~CBrickPlugInHide() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInHide::Update(CPlugInUpdateInfo* info) {
    Step(info, false);
}

CBrickPlugInReveal::CBrickPlugInReveal() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInReveal::~CBrickPlugInReveal() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInReveal::Update(CPlugInUpdateInfo* info) {
    Step(info, true);
}

CBrickPlugInHideAndRevealAfterDelay::CBrickPlugInHideAndRevealAfterDelay() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInHideAndRevealAfterDelay::~CBrickPlugInHideAndRevealAfterDelay() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The brick disappears as soon as the plug-in starts, before its first update.
void CBrickPlugInHideAndRevealAfterDelay::Start() {
    m_Remaining = m_TimeToRemainHidden;
    if (CSprite* sprite = SpriteOf(m_pOwnerBrick))
        sprite->SetVisible(false);
}

// Counts down in real seconds; at zero it reports done and shows the sprite at once, with no fade.
void CBrickPlugInHideAndRevealAfterDelay::Update(CPlugInUpdateInfo* info) {
    m_Remaining -= info->m_Seconds;
    CSprite* sprite = SpriteOf(m_pOwnerBrick);
    if (m_Remaining <= 0.0f) {
        info->m_Done = true;
        m_Remaining = 0.0f;
        if (sprite != nullptr)
            sprite->SetVisible(true);
    } else if (sprite != nullptr) {
        // The hide is applied again each update while time remains, so the brick stays hidden even
        // if something else shows its sprite meanwhile.
        sprite->SetVisible(false);
    }
}
