// The starfish goal and its style sheet, the starfish a brick carries, the starfish a ball carries, and the
// award that passes a starfish to a ball or to the first ship.
#include "game/bricks/BrickStarfishGoal.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameSelector.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/object/VirtualArray.h"
#include "game/play/BallAI.h"
#include "game/play/BallEffects.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteList.h"
#include "game/play/ship/PlayerAI.h"

namespace {

// Returned by GetKindDisplayName for every starfish goal; the second text is the translators' note
// for the name.
const CLocalizedString g_StarfishGoalName("Starfish Goal", "The name of the brick kind that starfish open");

// Rows for the "Type" list of the brick plug-in, each pairing an EType value with its editor text;
// the all-null row ends the table.
const CCodeTableRow kStarfishTypeRows[] = {
    {CBrickPlugInStarFish::kActualStarfish, "Actual Starfish", nullptr},
    {CBrickPlugInStarFish::kJustAnEffect, "No Starfish - Just Play An Effect", nullptr},
    {CBrickPlugInStarFish::kAutomatic, "Automatic", nullptr},
    {0, nullptr, nullptr}};

// Registered through IMPLEMENT_CLASS_INFO; all the sound and sequence fields are indexes into the
// audio array or the sequence list.
void RegisterStyleSheetStarfishGoal() {
    using C = CBrickStyleSheetStarfishGoal;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CListProperty("Indestructible Sound", PROPERTY_MEMBER(C, m_IndestructibleSound), &GetAudioArray()));
    // Files that still name the field "Damaged Sound" load into the indestructible sound.
    info->GetLastProperty()->SetOldName("Damaged Sound");
    info->AddProperty(new CListProperty("Completed Sound", PROPERTY_MEMBER(C, m_CompletedSound), &GetAudioArray()));
    info->AddProperty(
        new CListProperty("Unlock Overlay Sequence", PROPERTY_MEMBER(C, m_UnlockOverlaySequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Additional Unlock Overlay Sequence",
                                        PROPERTY_MEMBER(C, m_AdditionalUnlockOverlaySequence), &GetSequenceList()));
    info->AddProperty(new CListProperty("Unlock Sound Index", PROPERTY_MEMBER(C, m_UnlockSound), &GetAudioArray()));
    info->AddProperty(
        new CBoolProperty("Is Space Goal", PROPERTY_MEMBER(C, m_IsSpaceGoal), kPropertyNormal, false, nullptr));
}

// New brick starfish default to "Automatic" and to a brick-synchronised frame selector, and draw
// at the brick's size and rotation unless that is turned off.
void RegisterPlugInStarFish() {
    using C = CBrickPlugInStarFish;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Type", PROPERTY_MEMBER(C, m_Type), GetStarfishTypeCodeTable(), kPropertyNormal,
                                        "Automatic"));
    info->AddProperty(
        new CPointProperty("Position Offset", PROPERTY_MEMBER(C, m_PositionOffset), kPropertyNormal, 0, 0, nullptr));
    info->AddProperty(new CPObjectProperty("Animation", PROPERTY_MEMBER(C, m_pAnimation),
                                           CFrameSelector::SGetClassInfo(), kPropertyNormal,
                                           CSyncWithBrickFrameSelector::SGetClassInfo()));
    info->AddProperty(new CBoolProperty("Match Bricks Size And Rotation",
                                        PROPERTY_MEMBER(C, m_MatchBricksSizeAndRotation), kPropertyNormal, true,
                                        nullptr));
}

// Four pictures cover the normal and small ball in both kinds; "Should Use Space Image" is hidden
// because the kind is set in code, not in the editor.
void RegisterBallPlugInStarFish() {
    using C = CBallPlugInStarFish;
    CClassInfo* info = C::SGetClassInfo();
    info->SetCategory("Underwater");
    info->AddProperty(new CListProperty("Image", PROPERTY_MEMBER(C, m_Image), &GetSequenceList(), kPropertyNormal,
                                        "Starfish Ball Overlay"));
    info->AddProperty(new CListProperty("Small Image", PROPERTY_MEMBER(C, m_SmallImage), &GetSequenceList(),
                                        kPropertyNormal, "Starfish overlay small"));
    info->AddProperty(new CListProperty("Normal Space Image", PROPERTY_MEMBER(C, m_NormalSpaceImage),
                                        &GetSequenceList(), kPropertyNormal, "Starfish4 Space"));
    info->AddProperty(new CListProperty("Small Space Image", PROPERTY_MEMBER(C, m_SmallSpaceImage), &GetSequenceList(),
                                        kPropertyNormal, "Energy Ball Overlay Small"));
    info->AddProperty(new CBoolProperty("Should Use Space Image", PROPERTY_MEMBER(C, m_ShouldUseSpaceImage),
                                        kPropertyHidden, false, nullptr));
}

// Index 0 and any index past the end give null, so 0 in a style or plug-in field means "no
// sequence".
CSequence* StarfishSequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// The selector's view of the brick: the animation of its sprite's first layer.
SBrickAnimationState BrickAnimationState(CBrickBase* brick) {
    // A default state (no layers) is returned for a null brick, a brick without a layered sprite
    // or a sprite with no layers.
    SBrickAnimationState state;
    CLayeredSprite* sprite = brick != nullptr ? brick->GetLayeredSprite() : nullptr;
    if (sprite == nullptr || sprite->GetLayerCount() == 0)
        return state;
    const CSpriteLayer* layer = sprite->GetLayer(0);
    state.hasLayers = true;
    state.position = layer->m_Position;
    state.layerSequenceExists = layer->m_Sequence != nullptr;
    // Zero stands in for the layer's use-every count when the layer has no sequence, so the
    // selector never reads through a null sequence.
    state.layerUseEvery = layer->m_Sequence != nullptr ? static_cast<int32_t>(layer->m_Sequence->m_UseEvery) : 0;
    return state;
}

} // namespace

IMPLEMENT_CLASS_INFO(CBrickStarfishGoal, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetStarfishGoal, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetStarfishGoal);
IMPLEMENT_CLASS_INFO(CBrickPlugInStarFish, CBrickPlugIn::SGetClassInfo(), 1.0f, false, RegisterPlugInStarFish);
IMPLEMENT_CLASS_INFO(CBallPlugInStarFish, CBallPlugIn::SGetClassInfo(), 1.0f, false, RegisterBallPlugInStarFish);

// Built once on first call from kStarfishTypeRows and shared by every caller.
CCodeTableList* GetStarfishTypeCodeTable() {
    static CCodeTableList table(kStarfishTypeRows);
    return &table;
}

CListPropertyABC* GetStarfishOldImageProperty() {
    // Made and registered on the plug-in class only once, on the first call; offset 0 and
    // kPropertyHidden make it a dynamic property that is read from files but not shown.
    static CListProperty* s_Property = [] {
        auto* property = new CListProperty("Image", 0, sizeof(int32_t), 0, &GetSequenceList(), kPropertyHidden);
        CDynamicPropertyRegistrar(CBrickPlugInStarFish::SGetClassInfo(), property, 0);
        return property;
    }();
    return s_Property;
}

namespace {
// Older level files carrying "Image" load from the start.
const CListPropertyABC* const g_OldImageAtStart = GetStarfishOldImageProperty();
} // namespace

// The kind travels as 1 for space and 0 for normal. If no ball takes the starfish, the first
// ship's player AI keeps it pending; with no playfield, no ship or no player AI on that ship the
// starfish is lost.
void AwardStarfish(const CFPoint& point, bool space) {
    if (AttachStarfishToBall(&point, space ? 1 : 0))
        return;
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->GetShips().GetCount() == 0)
        return;
    if (CPlayerAI* ship = GetPlayerAI(playfield->GetShips().GetAt(0)))
        ship->AddPendingStarfish(space);
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStarfishGoal::CBrickStarfishGoal() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStarfishGoal::~CBrickStarfishGoal() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStarfishGoal::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetStarfishGoal::SGetClassInfo();
}

CJString CBrickStarfishGoal::GetKindDisplayName() const {
    return g_StarfishGoalName;
}

bool CBrickStarfishGoal::IsSpaceGoal() const {
    auto* style = dynamic_cast<CBrickStyleSheetStarfishGoal*>(GetStyleSheet());
    return style != nullptr && style->m_IsSpaceGoal;
}

// Restyling the goal starts it over: locked, with no hits counted and destruction refused.
void CBrickStarfishGoal::ApplyStyleImage() {
    CBrickBasicDestructible::ApplyStyleImage();
    m_HitCount = 0;
    m_Unlocked = false;
    m_MayBeDestroyed = false;
}

// A goal with an unlock overlay that is already unlocked only sounds. Otherwise the ball's
// plug-ins are searched from the last; a starfish of the goal's kind is removed and deleted.
// Without an overlay the goal is allowed to break and breaks on this hit; with one it unlocks and
// shows the overlay, which UpdateStyleAnimation plays out. Every hit that does not destroy at once
// counts toward kHitsBeforeDestroy; reaching 25 asks for destruction, which OnDestroyed still
// refuses until the goal has been allowed to break.
int32_t CBrickStarfishGoal::TakeHit(CHitterOfBricks* hitter, const CFPoint&) {
    auto* style = dynamic_cast<CBrickStyleSheetStarfishGoal*>(GetStyleSheet());
    // The overlay needs a style, so style is known to be non-null wherever overlay is true, as at
    // the unlock sound below.
    const bool overlay = style != nullptr && style->m_UnlockOverlaySequence > 0;
    if (!(overlay && m_Unlocked)) {
        if (auto* ball = dynamic_cast<CBallAI*>(hitter)) {
            const bool space = IsSpaceGoal();
            const CDynamicArray<CBallPlugIn*>& plugIns = ball->GetPlugIns();
            for (size_t i = plugIns.GetCount(); i-- > 0;) {
                auto* starfish = dynamic_cast<CBallPlugInStarFish*>(plugIns[i]);
                if (starfish == nullptr || starfish->IsSpace() != space)
                    continue;
                ball->RemovePlugIn(starfish);
                delete starfish;
                if (!overlay) {
                    m_MayBeDestroyed = true;
                    if (style != nullptr)
                        PlayGameSound(style->m_CompletedSound);
                    return kHitDestroy;
                }
                m_Unlocked = true;
                PlayGameSound(style->m_UnlockSound);
                if (CLayeredSprite* sprite = GetLayeredSprite()) {
                    // The overlay starts from its first frame; the optional second overlay goes on
                    // the layer after it.
                    const int first = sprite->AddLayer(StarfishSequenceAt(style->m_UnlockOverlaySequence));
                    sprite->GetLayer(first)->SetAnimationPosition(0.0f);
                    if (CSequence* more = StarfishSequenceAt(style->m_AdditionalUnlockOverlaySequence))
                        sprite->AddLayer(more);
                }
            }
        }
        if (++m_HitCount >= kHitsBeforeDestroy)
            return kHitDestroy;
    }
    if (style != nullptr)
        PlayGameSound(style->m_IndestructibleSound);
    return kHitNoEffect;
}

// Layer 1 is taken as the unlock overlay and layer 2 as the additional one. The additional overlay
// loops; when the unlock overlay reports its single run finished, the goal allows its destruction,
// plays the completed sound and destroys itself with itself as hitter. The return skips the base
// update for that frame.
void CBrickStarfishGoal::UpdateStyleAnimation() {
    auto* style = dynamic_cast<CBrickStyleSheetStarfishGoal*>(GetStyleSheet());
    CLayeredSprite* sprite = GetLayeredSprite();
    if (m_Unlocked && style != nullptr && style->m_UnlockOverlaySequence > 0 && sprite != nullptr &&
        sprite->GetLayerCount() > 1 && !IsDead()) {
        if (sprite->GetLayerCount() > 2)
            sprite->GetLayer(2)->AdvanceLooping();
        if (sprite->GetLayer(1)->AdvanceOnce()) {
            m_MayBeDestroyed = true;
            PlayGameSound(style->m_CompletedSound);
            CBrickHitterRecord record;
            record.m_pHitter = this;
            Destroy(record);
            return;
        }
    }
    CBrickBasicDestructible::UpdateStyleAnimation();
}

// Every destruction before the goal is opened (including the one asked for after 25 hits) is
// refused.
int32_t CBrickStarfishGoal::OnDestroyed(const CBrickHitterRecord& record) {
    if (!m_MayBeDestroyed)
        return kDestroyRefuse;
    return CBrickBasicDestructible::OnDestroyed(record);
}

// Anything that is not a ball is immune, and so is every ball once the goal has unlocked; a ball
// is let through only while it carries a starfish whose kind matches the goal's.
bool CBrickStarfishGoal::IsImmuneTo(CObject* object) {
    auto* ball = dynamic_cast<CBallAI*>(object);
    if (ball == nullptr || m_Unlocked)
        return true;
    const bool space = IsSpaceGoal();
    for (CBallPlugIn* plugIn : ball->GetPlugIns())
        if (auto* starfish = dynamic_cast<CBallPlugInStarFish*>(plugIn);
            starfish != nullptr && starfish->IsSpace() == space)
            return false;
    return true;
}

// Acid never harms a starfish goal.
void CBrickStarfishGoal::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetStarfishGoal::CBrickStyleSheetStarfishGoal() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetStarfishGoal::~CBrickStyleSheetStarfishGoal() {
    DestroyPropertyMembers(SGetClassInfo());
}

CClassInfo* CBrickStyleSheetStarfishGoal::GetBrickClassInfo() const {
    return CBrickStarfishGoal::SGetClassInfo();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickPlugInStarFish::CBrickPlugInStarFish() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickPlugInStarFish::~CBrickPlugInStarFish() {
    DestroyPropertyMembers(SGetClassInfo());
}

// An animation already present (for example one just loaded) is kept and only its image is reset.
void CBrickPlugInStarFish::SetDefaults() {
    CBrickPlugIn::SetDefaults();
    if (m_pAnimation == nullptr)
        m_pAnimation = new CSyncWithBrickFrameSelector;
    m_pAnimation->SetImageByName(CJString("Starfish1"));
}

// Only objects that carry a value for the old "Image" property are changed. A missing animation is
// made first; the sequence is copied only when the animation reads a sequence, the old value is
// then dropped so it is not saved again, and an "Automatic" type becomes "Actual Starfish".
void CBrickPlugInStarFish::AfterLoad(CUntypedCObjectPointer* owner) {
    CBrickPlugIn::AfterLoad(owner);
    CListPropertyABC* image = GetStarfishOldImageProperty();
    if (!HasDynamicValue(image))
        return;
    const int32_t sequence = image->GetDynamicIndex(this);
    if (m_pAnimation == nullptr) {
        m_pAnimation = new CSyncWithBrickFrameSelector;
        m_pAnimation->SetDefaults();
    }
    if (auto* animated = dynamic_cast<CFrameSelectorFromSequence*>(m_pAnimation))
        animated->m_Sequence = sequence;
    RemoveDynamicValue(image);
    if (m_Type == kAutomatic)
        m_Type = kActualStarfish;
}

// Without update info the animation advances by the standard step; when the animation wraps, the
// caller is told the plug-in is done.
void CBrickPlugInStarFish::Update(CPlugInUpdateInfo* info) {
    if (m_pAnimation == nullptr)
        return;
    const SBrickAnimationState state = BrickAnimationState(GetOwnerBrick());
    FrameSelectContext context;
    context.owner = GetOwnerBrick();
    context.brick = &state;
    context.seconds = info != nullptr ? info->m_Seconds : CPlugInUpdateInfo::kStepSeconds;
    m_pAnimation->Update(context);
    if (info != nullptr && context.wrapped)
        info->m_Done = true;
}

// Nothing is drawn once the starfish has been given away. Matching the brick draws into the
// brick's own frame at the offset alone; otherwise the offset is added to the sprite's position in
// the playfield frame.
void CBrickPlugInStarFish::Draw(CPlugInDrawContext* context) {
    CBrickBase* brick = GetOwnerBrick();
    CSprite* sprite = brick != nullptr ? brick->GetSprite() : nullptr;
    if (m_Released || m_pAnimation == nullptr || context == nullptr || sprite == nullptr)
        return;
    const SBrickAnimationState state = BrickAnimationState(brick);
    FrameSelectContext select;
    select.owner = brick;
    select.brick = &state;
    if (m_MatchBricksSizeAndRotation)
        m_pAnimation->DrawAt(context->m_pBrickFrame, m_PositionOffset.x, m_PositionOffset.y, select);
    else
        m_pAnimation->DrawAt(context->m_pPlayFrame, sprite->m_X + m_PositionOffset.x, sprite->m_Y + m_PositionOffset.y,
                             select);
}

// When the brick gives a starfish, a default ball plug-in of the same kind is made here only to
// add the ball pictures that starfish will need.
void CBrickPlugInStarFish::CollectArt(CPlugInArt* art) {
    if (auto* animated = dynamic_cast<CFrameSelectorFromSequence*>(m_pAnimation))
        art->AddSequence(animated->m_Sequence);
    if (!GivesStarfish())
        return;
    CBallPlugInStarFish carried;
    carried.SetDefaults();
    carried.m_ShouldUseSpaceImage = IsSpaceStarfish();
    carried.CollectArt(art);
}

// The search is case-insensitive and anywhere in the name, so "Starfish1" gives a starfish under
// "Automatic"; "No Starfish - Just Play An Effect" never does.
bool CBrickPlugInStarFish::GivesStarfish() const {
    if (m_Type == kActualStarfish)
        return true;
    return m_Type == kAutomatic && m_pAnimation != nullptr && m_pAnimation->GetImageName().FindNoCase("Starfish") >= 0;
}

// Only the file part is searched, so a sequence lying in a folder called "Space" is not a space
// starfish unless its own name also says it.
bool CBrickPlugInStarFish::IsSpaceStarfish() const {
    if (m_pAnimation == nullptr)
        return false;
    CJString folder;
    CJString file;
    SplitPath(m_pAnimation->GetImageName(), &folder, &file);
    return file.FindNoCase("Space") >= 0;
}

// Acts once, on the owner brick's destroyed message; m_Released blocks a second award. The
// starfish tutorial is shown first, except in special rounds or without a scoreboard.
void CBrickPlugInStarFish::ReceiveMessage(CMessage* message) {
    if (m_Released || message == nullptr || message->GetId() != GetBrickDestroyedMessageId() || !GivesStarfish())
        return;
    CBrickBase* brick = GetOwnerBrick();
    CSprite* sprite = brick != nullptr ? brick->GetSprite() : nullptr;
    if (sprite == nullptr)
        return;
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr && !playfield->IsSpecialRoundOrNoScoreboard()) {
        CProgressLink& progress = GetProgressLink();
        progress.DisplayTutorial(progress.FindTutorialOrFatal("Starfish"), false);
    }
    AwardStarfish(sprite->m_Position, IsSpaceStarfish());
    m_Released = true;
}

// ---------------------------------------------------------------------------------------------------------------

CBallPlugInStarFish::CBallPlugInStarFish() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBallPlugInStarFish::~CBallPlugInStarFish() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CBallPlugInStarFish::OnMessage(CMessage& message) {
    // The message id is looked up once and kept for later calls.
    static const int s_OutOfPlay = GetMessageId("BallOutOfPlay");
    CSprite* sprite = m_Ball != nullptr ? m_Ball->GetSprite() : nullptr;
    if (message.GetId() == s_OutOfPlay && sprite != nullptr)
        AwardStarfish(sprite->m_Position, m_ShouldUseSpaceImage);
}

// Only the two pictures of the plug-in's kind are collected.
void CBallPlugInStarFish::CollectArt(CPlugInArt* art) {
    // Drawn with the ball's turn, as a look of the ball is.
    art->AddBallLook(m_ShouldUseSpaceImage ? m_NormalSpaceImage : m_Image);
    art->AddBallLook(m_ShouldUseSpaceImage ? m_SmallSpaceImage : m_SmallImage);
}

// The frame follows the ball's first layer: with 8 frames and position 0.5 the index is 4,
// position 1.0 gives 8 and is clamped to 7, and a negative or missing position gives 0. Nothing is
// drawn for an empty or unset sequence.
void CBallPlugInStarFish::Draw(CFrameInterface* target) {
    auto* sprite = m_Ball != nullptr ? dynamic_cast<CLayeredSprite*>(m_Ball->GetSprite()) : nullptr;
    if (sprite == nullptr || target == nullptr)
        return;
    const bool small = m_Ball->IsSmall();
    const int32_t index =
        m_ShouldUseSpaceImage ? (small ? m_SmallSpaceImage : m_NormalSpaceImage) : (small ? m_SmallImage : m_Image);
    CSequence* sequence = StarfishSequenceAt(index);
    const uint32_t count = sequence != nullptr ? sequence->GetFrameCount() : 0;
    if (count == 0)
        return;
    CSpriteLayer* layer = sprite->GetLayerCount() > 0 ? sprite->GetLayer(0) : nullptr;
    const float position = layer != nullptr && layer->m_Position > 0.0f ? layer->m_Position : 0.0f;
    uint32_t frameIndex = static_cast<uint32_t>(position * static_cast<float>(count));
    if (frameIndex >= count)
        frameIndex = count - 1;
    CFrame* frame = sequence->GetFrame(frameIndex);
    if (layer != nullptr && GetUseTransformedFrames())
        frame = layer->GetTransformedFrame(frame);
    if (frame != nullptr)
        target->BlitAt(frame, sprite->m_X, sprite->m_Y, sequence->GetBlitType());
}
