// The self-destruction plug-ins and their class descriptions.
#include "game/plugins/BrickPlugInDestroySelf.h"

#include "engine/object/ClassInfo.h"
#include "engine/object/NumericProperties.h"
#include "engine/shapes/Shape2D.h"
#include "game/bricks/BrickBase.h"
#include "game/bricks/BrickLayer.h"
#include "game/play/Sprite.h"

#include <limits>

namespace {

// Gives the class the "Script" category and an editor description but adds no properties, so the
// plug-in has nothing to configure.
void RegisterDestroySelf() {
    CClassInfo* info = CBrickPlugInDestroySelf::SGetClassInfo();
    info->SetCategory("Script");
    info->SetDescription(
        "This plug-in is most useful when used in a sequence. It will try to destroy the brick it is plugged into and "
        "do whatever is supposed to happen when they brick is destroyed. e.g. A power-up brick will spawn a power-up. "
        " This plug-in will not be able to destroy indestructible bricks such as ball deflectors and teleporters.  "
        "Use the \"Delete Self\" plug-in to get rid of those types of bricks or to get rid of any brick without doing "
        "its destroyed behavior.");
}

// Also in the "Script" category with no properties; Update needs only the owner brick and whether
// it is inside the play area.
void RegisterDestroySelfIfOffScreen() {
    CClassInfo* info = CBrickPlugInDestroySelfIfOffScreen::SGetClassInfo();
    info->SetCategory("Script");
    info->SetDescription(
        "This plug-in is most useful when used simultaneously with a movement that follows other bricks. When this "
        "plug-in is used, this brick will destroy itself if the movement of the leader brick causes this brick to "
        "move off screen. If/When this brick destroys itself, it will do whatever is supposed to happen when the "
        "brick is destroyed. e.g. A power-up brick will spawn a power-up.  This plug-in will not be able to destroy "
        "indestructible bricks such as ball deflectors and teleporters");
}

// Registered with no properties; its Update only kills the sprite, so nothing in DestroyOwnBrick
// runs for it.
void RegisterDeleteSelf() {
    CClassInfo* info = CBrickPlugInDeleteSelf::SGetClassInfo();
    info->SetCategory("Script");
    info->SetDescription(
        "This plug-in is most useful when used in a sequence. It will delete the brick it is plugged into without "
        "doing whatever is supposed to happen when the brick is destroyed. e.g. A power-up brick will NOT spawn a "
        "power-up if it is deleted.  Use the \"Destroy Self\" plug-in to if you want a brick to do its destroyed "
        "behavior.");
}

void RegisterDestroyNear() {
    CClassInfo* info = CBrickPlugInDestroyBricksNearPoint::SGetClassInfo();
    // Range and Delay accept any float from the most negative to the largest finite value; Range
    // defaults to 45 pixels with a step of 1, Delay to 0 seconds with a step of 0.1.
    constexpr float kLow = -std::numeric_limits<float>::max();
    constexpr float kHigh = std::numeric_limits<float>::max();
    info->AddProperty(new CFloatProperty("Range", "pixels", PROPERTY_MEMBER(CBrickPlugInDestroyBricksNearPoint, m_Range),
                                         kPropertyNormal, 45.0f, nullptr, kLow, kHigh, 1.0));
    info->AddProperty(new CFloatProperty("Delay", "Seconds", PROPERTY_MEMBER(CBrickPlugInDestroyBricksNearPoint, m_Delay),
                                         kPropertyNormal, 0.0f, nullptr, kLow, kHigh, 0.1));
    // Defaults to false; Update passes it to DestroyBricksInEllipse together with Delay, and the
    // description tells level makers it only matters when Delay is 0.
    auto* quiet = new CBoolProperty("Supress Explosion",
                                    PROPERTY_MEMBER(CBrickPlugInDestroyBricksNearPoint, m_SupressExplosion),
                                    kPropertyNormal, false, nullptr);
    quiet->SetDescription("Has no effect when a delay is specified");
    info->AddProperty(quiet);
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickPlugInDestroySelf, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterDestroySelf);
IMPLEMENT_CLASS_INFO(CBrickPlugInDestroySelfIfOffScreen, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterDestroySelfIfOffScreen);
IMPLEMENT_CLASS_INFO(CBrickPlugInDeleteSelf, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterDeleteSelf);
IMPLEMENT_CLASS_INFO(CBrickPlugInDestroyBricksNearPoint, CBrickPlugIn::SGetClassInfo(), 1.0f, false,
                     RegisterDestroyNear);

// Sets the brick's player index to kScriptPlayer before Destroy runs, then passes a hitter record
// that names the brick itself as the hitter; a null brick does nothing.
void DestroyOwnBrick(CBrickBase* brick) {
    if (brick == nullptr)
        return;
    brick->m_PlayerIndex = CBrickPlugInDestroySelf::kScriptPlayer;
    CBrickHitterRecord record;
    record.m_pHitter = brick;
    brick->Destroy(record);
}

void CBrickPlugInDestroySelf::Update(CPlugInUpdateInfo* info) {
    // While IsBrickLayerPreRunning reports true, the step returns without setting m_Done, so the
    // plug-in stays active and destroys the brick on the first step after.
    if (IsBrickLayerPreRunning())
        return;
    DestroyOwnBrick(m_pOwnerBrick);
    // Set even when there is no owner brick, so the plug-in finishes after a single destroying
    // step.
    info->m_Done = true;
}

void CBrickPlugInDestroySelfIfOffScreen::Update(CPlugInUpdateInfo* info) {
    // There is no pre-running check here; the plug-in stays active, unfinished, for as long as the
    // brick is inside the play area and finishes on the first step it is found outside.
    if (m_pOwnerBrick == nullptr || m_pOwnerBrick->IsInsidePlayArea())
        return;
    DestroyOwnBrick(m_pOwnerBrick);
    info->m_Done = true;
}

void CBrickPlugInDeleteSelf::Update(CPlugInUpdateInfo* info) {
    // Kills the sprite directly instead of calling Destroy, so no hitter record is built and the
    // player index is left alone; the step finishes whether or not there was a sprite to kill.
    if (m_pOwnerBrick != nullptr && m_pOwnerBrick->GetSprite() != nullptr)
        m_pOwnerBrick->GetSprite()->Kill();
    info->m_Done = true;
}

CBrickPlugInDestroyBricksNearPoint::CBrickPlugInDestroyBricksNearPoint() {
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CBrickPlugInDestroyBricksNearPoint::~CBrickPlugInDestroyBricksNearPoint() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBrickPlugInDestroyBricksNearPoint::Update(CPlugInUpdateInfo* info) {
    // Passes m_Range as both radii, so the area is the same circle that DrawEditorOverlay draws;
    // the plug-in finishes after this one step whether or not it had a sprite.
    if (m_pOwnerBrick != nullptr && m_pOwnerBrick->GetSprite() != nullptr)
        DestroyBricksInEllipse(m_pOwnerBrick->GetSprite(), m_Range, m_Range, m_Delay, m_SupressExplosion, 0.0f,
                               nullptr);
    info->m_Done = true;
}

void CBrickPlugInDestroyBricksNearPoint::DrawEditorOverlay(CBrickEditorDrawInfo** info) {
    if (info == nullptr || *info == nullptr || (*info)->m_pTarget == nullptr || (*info)->m_pBrickSprite == nullptr)
        return;
    // Draws the Range circle in red at the brick sprite's position, so the editor shows the area
    // Update hands to DestroyBricksInEllipse.
    DrawCircle((*info)->m_pTarget, (*info)->m_pBrickSprite->m_Position, m_Range, (*info)->GetRedOverlayColor());
}
