// The power-up brick: its lists of forced and refused power-ups, the reading of older files, the drop on
// destruction and after acid, and its style sheet.
#include "game/bricks/BrickPowerUp.h"

#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/Random.h"
#include "engine/platform/Clock.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"

namespace {

const CLocalizedString g_PowerUpBrickName("Power-Up", "The name of the brick kind that drops a power-up");

// Help text attached to the "Disallowed Level Breakers" switch in the property editor.
const char kLevelBreakerDescription[] =
    "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
    "destroy otherwise indestructible bricks. Or it could be anything else what has a high chance of running a "
    "carefully planned level.";

// Three properties are registered: the forced list, the level-breaker flag and the refused list.
// Each list element is an int32_t index into the power-up type array, and is chosen in the editor
// by name.
void RegisterBrickPowerup() {
    CClassInfo* info = CBrickPowerup::SGetClassInfo();
    info->AddProperty(new CPropertyArrayProperty(
        "Forced Power-Ups", PROPERTY_ARRAY_MEMBER(CBrickPowerup, m_PowerUpWhiteList), false,
        new CListProperty("Forced Power-Up", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray()), kPropertyNormal, nullptr));
    CProperty* breakers =
        new CBoolProperty("Power-Ups/Disallowed Level Breakers",
                          PROPERTY_MEMBER(CBrickPowerup, m_DisallowedLevelBreakers), kPropertyNormal, false, nullptr);
    breakers->SetDescription(kLevelBreakerDescription);
    info->AddProperty(breakers);
    info->AddProperty(new CPropertyArrayProperty(
        "Power-Ups/Disallowed Power-Ups", PROPERTY_ARRAY_MEMBER(CBrickPowerup, m_PowerUpBlackList), false,
        new CListProperty("Power-Ups/Disallowed", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray()), kPropertyNormal,
        nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPowerup, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterBrickPowerup);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetPowerup, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);

CBrickPowerup::CBrickPowerup() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPowerup::~CBrickPowerup() {
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickPowerup::GetKindDisplayName() const {
    return g_PowerUpBrickName;
}

CClassInfo* CBrickPowerup::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetPowerup::SGetClassInfo();
}

// Only the old "Which Power-up" entry is handled here; every other name goes to the base reader.
// The value is looked up by name in the type array. A name that is not found adds nothing but
// still returns true, so the base never sees this entry.
bool CBrickPowerup::ReadProperty(const CJString& name, const CJString& value, CObjectStream& stream) {
    if (name.CompareNoCase("Which Power-up") != 0)
        return CBrickBasicDestructible::ReadProperty(name, value, stream);
    const int index = GetPowerUpTypeArray().Find(value);
    if (index >= 0)
        AddForcedPowerUp(index);
    return true;
}

void CBrickPowerup::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    CBrickBase::DrawEditorOverlay(info);
    // The sprite the editor passes in takes precedence over the brick's own sprite.
    CSprite* sprite = info->m_pBrickSprite != nullptr ? info->m_pBrickSprite : GetSprite();
    CFrameInterface* target = info->m_pTarget;
    if (target == nullptr || sprite == nullptr)
        return;
    if (m_PowerUpWhiteList.m_Count > 0) {
        // Steps through the forced list by time, one entry every 500 ms. Example: 3 forced entries
        // at tick count 1700 give 1700 / 500 = 3, and 3 % 3 = 0, so the first entry is drawn.
        const uint32_t shown = PlatformGetTickCount() / 500 % static_cast<uint32_t>(m_PowerUpWhiteList.m_Count);
        if (CPowerUpBase* definition = GetPowerUpTypeArray().GetAt(m_PowerUpWhiteList[shown])) {
            CPowerUpIconDraw icon;
            icon.m_X = sprite->m_X;
            icon.m_Y = sprite->m_Y;
            icon.m_Frame = target;
            definition->DrawIcon(icon);
        }
    }
    // The cross appears when either the level-breaker flag or any refused entry narrows the random
    // pick. It is two 40 by 20 pixel diagonals through the sprite's position.
    if (m_DisallowedLevelBreakers || m_PowerUpBlackList.m_Count > 0) {
        const float x = sprite->m_Position.x;
        const float y = sprite->m_Position.y;
        const CColor black(0, 0, 0, 255);
        target->DrawLineF(x - 20.0f, y - 10.0f, x + 20.0f, y + 10.0f, black, 1.0f);
        target->DrawLineF(x - 20.0f, y + 10.0f, x + 20.0f, y - 10.0f, black, 1.0f);
    }
}

// The array grows through its registered property, so its storage is handled by the property code.
// If the property is not registered, nothing is added. The new last slot is then filled.
void CBrickPowerup::AddForcedPowerUp(int32_t index) {
    auto* forced = static_cast<CArrayPropertyBase*>(SGetClassInfo()->FindProperty("Forced Power-Ups"));
    if (forced == nullptr)
        return;
    const int32_t count = m_PowerUpWhiteList.GetCount();
    forced->SetCount(this, count + 1);
    m_PowerUpWhiteList[static_cast<size_t>(count)] = index;
}

// The base destruction effects run first, then the drop. The drop only happens while the brick
// still has a sprite, which the playfield call receives. kDestroyGoOn lets the destruction
// continue.
int32_t CBrickPowerup::OnDestroyed(const CBrickHitterRecord& record) {
    CBrickBasicDestructible::OnDestroyed(record);
    if (GetSprite() != nullptr)
        DropPowerUp();
    return kDestroyGoOn;
}

// Not immune, so acid works on it. The countdown starts only when none is running, so repeated
// acid contact does not push the drop back.
void CBrickPowerup::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = false;
    if (m_AcidCountdown == 0)
        m_AcidCountdown = kAcidDropFrames;
}

void CBrickPowerup::UpdateStyleAnimation() {
    CBrickBasicDestructible::UpdateStyleAnimation();
    // Counts down only while positive, and drops on the update that reaches zero. With
    // kAcidDropFrames of 20, that is the 20th update after the acid's first touch.
    if (m_AcidCountdown > 0 && --m_AcidCountdown == 0)
        DropPowerUp();
}

void CBrickPowerup::DropPowerUp() {
    // m_Dropped makes the drop happen once, even when acid and destruction both reach it. Without
    // a playfield the call returns before setting the flag, so a later call can still drop.
    if (m_Dropped)
        return;
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    int index = 0;
    // With forced entries, one is picked uniformly with g_GameRandom. With none, index 0 is passed
    // together with the level-breaker flag and the exclusions.
    if (m_PowerUpWhiteList.m_Count > 0)
        index = m_PowerUpWhiteList[g_GameRandom.GetInt(static_cast<uint32_t>(m_PowerUpWhiteList.m_Count))];
    // The refused list is copied into a plain dynamic array for the playfield call.
    CDynamicArray<int32_t> excluded;
    for (int32_t refused : m_PowerUpBlackList)
        excluded.Append(refused);
    playfield->DropPowerUp(GetSprite(), index, m_DisallowedLevelBreakers, excluded);
    m_Dropped = true;
}

CClassInfo* CBrickStyleSheetPowerup::GetBrickClassInfo() const {
    return CBrickPowerup::SGetClassInfo();
}
