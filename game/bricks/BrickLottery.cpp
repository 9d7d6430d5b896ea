// The slot machine's reel, spins and group matches, the level's lottery lists, and the slot machine's style sheet.
#include "game/bricks/BrickLottery.h"
#include "game/bricks/BrickLotteryEditor.h"

#include "engine/app/Audio.h"
#include "engine/editors/ObjectEditor.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/Random.h"
#include "engine/platform/Clock.h"
#include "game/bricks/BrickLayout.h"
#include "game/hud/Mascot.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/PowerUpBase.h"
#include "game/play/Sprite.h"
#include "game/scenery/PlainFrameCopy.h"

#include <cmath>

namespace {

// Returned by GetKindDisplayName as the shown name of this brick kind.
const CLocalizedString g_SlotMachineName("Slot Machine", "The name of the brick kind that spins through power-ups");

// These are set when the classes register. Append and FindOrAddList add elements through them.
CPropertyArrayProperty* g_PowerupIndexesProperty = nullptr;
CPropertyArrayProperty* g_LotteryListsProperty = nullptr;
CPropertyArrayProperty* g_DefaultListProperty = nullptr;

// Each lottery-list element is an int32 index into the power-up type array. Index 0 is the empty
// entry, which DrawEntry draws as the blank frame.
CProperty* PowerUpEntry(const char* defaultName) {
    return new CListProperty("Powerup", 0, sizeof(int32_t), 0, &GetPowerUpTypeArray(), kPropertyNormal, defaultName);
}

void RegisterLotteryList() {
    CClassInfo* info = CLotteryList::SGetClassInfo();
    info->AddProperty(new CJStringProperty("Group Name", PROPERTY_MEMBER(CLotteryList, m_GroupName)));
    g_PowerupIndexesProperty =
        new CPropertyArrayProperty("Powerup Indexes List", PROPERTY_ARRAY_MEMBER(CLotteryList, m_PowerupIndexes), false,
                                   PowerUpEntry("Fire Ball"), kPropertyNormal, nullptr);
    info->AddProperty(g_PowerupIndexesProperty);
}

void RegisterLotteryLists() {
    g_LotteryListsProperty = new CPropertyArrayProperty(
        "Lottery Lists List", PROPERTY_ARRAY_MEMBER(CLotteryLists, m_LotteryLists), true,
        new CPObjectProperty("Lottery Lists", 0, sizeof(CObject*), 0, CLotteryList::SGetClassInfo()), kPropertyNormal,
        nullptr);
    CLotteryLists::SGetClassInfo()->AddProperty(g_LotteryListsProperty);
}

void RegisterLottery() {
    CClassInfo* info = CBrickLottery::SGetClassInfo();
    // The range is 0 to 99 plus two named values, with Start Off as the default. ResolveStartIndex
    // reads other values as a 1-based position in the list.
    auto* start = new CUintProperty("Power-Up List Start Index", PROPERTY_MEMBER(CBrickLottery, m_StartIndex),
                                    kPropertyNormal, static_cast<uint32_t>(CBrickLottery::kStartOff), nullptr, 0, 99);
    start->AddNamedValue(CBrickLottery::kRandom, "Random");
    start->AddNamedValue(CBrickLottery::kStartOff, "Start Off");
    info->AddProperty(start);
    // The tint is forced to white: the class's copy of the inherited property is kept from the editor.
    if (CProperty* tint = info->FindProperty("Tint"))
        tint->SetKind(kPropertyHidden);
}

CListProperty* Sound(const char* name, size_t offset, size_t size, size_t ignored) {
    return new CListProperty(name, offset, size, ignored, &GetAudioArray());
}

CFloatProperty* Seconds(const char* name, size_t offset, size_t size, size_t ignored, float value) {
    return new CFloatProperty(name, "Seconds", offset, size, ignored, kPropertyNormal, value, nullptr, 0.0f, 0.0f, 0.0);
}

void RegisterStyleSheetLottery() {
    using C = CBrickStyleSheetLottery;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Film Strip Layer", PROPERTY_MEMBER(C, m_FilmStripLayer), &GetSequenceList()));
    info->AddProperty(
        new CListProperty("Blank Power Up Layer", PROPERTY_MEMBER(C, m_BlankPowerUpLayer), &GetSequenceList()));
    info->AddProperty(new CListProperty("Brick Layer", PROPERTY_MEMBER(C, m_BrickLayer), &GetSequenceList()));
    info->AddProperty(new CJStringProperty("Group Name", PROPERTY_MEMBER(C, m_GroupName)));
    g_DefaultListProperty =
        new CPropertyArrayProperty("Default Lottery List", PROPERTY_ARRAY_MEMBER(C, m_DefaultLotteryList), false,
                                   PowerUpEntry(nullptr), kPropertyNormal, nullptr);
    info->AddProperty(g_DefaultListProperty);
    info->AddProperty(Sound("Change Powerup Sound Index", PROPERTY_MEMBER(C, m_ChangePowerupSound)));
    // By default a spin lasts 0.5 seconds and a match waits 1 second before its power-up drops.
    // StartSpin and MakeMatch handle a delay of 0.
    info->AddProperty(Seconds("Change Powerup Delay For Effect", PROPERTY_MEMBER(C, m_ChangePowerupDelay), 0.5f));
    info->AddProperty(
        new CListProperty("Match Made Sequence", PROPERTY_MEMBER(C, m_MatchMadeSequence), &GetSequenceList()));
    info->AddProperty(Sound("Match Made Sound Index", PROPERTY_MEMBER(C, m_MatchMadeSound)));
    info->AddProperty(Seconds("Match Made Delay For Effect", PROPERTY_MEMBER(C, m_MatchMadeDelay), 1.0f));
    info->AddProperty(Sound("Indestructible Sound Index", PROPERTY_MEMBER(C, m_IndestructibleSound)));
    info->AddProperty(Sound("Drop Powerup Sound Index", PROPERTY_MEMBER(C, m_DropPowerupSound)));
    // Default 40 pixels: the vertical gap between the current icon and the next one on the reel
    // while it spins.
    info->AddProperty(new CIntProperty("Distance Between Power Up Centers", "pixels",
                                       PROPERTY_MEMBER(C, m_DistanceBetweenPowerUpCenters), kPropertyNormal, 40,
                                       nullptr, 0, 0));
}

// Index 0 stands for no sequence, as does any index past the end of the list.
CSequence* SequenceAtIndex(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index > 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

CFrame* FirstFrame(int32_t sequenceIndex) {
    CSequence* sequence = SequenceAtIndex(sequenceIndex);
    return sequence != nullptr && sequence->GetFrameCount() > 0 ? sequence->GetFrame(0) : nullptr;
}

// Draws the sequence's first frame with that sequence's own blit type, its top-left corner at (0,
// y). Nothing is drawn when there is no frame.
void BlitFirstFrame(CFrame* target, int32_t sequenceIndex, int y) {
    CSequence* sequence = SequenceAtIndex(sequenceIndex);
    if (CFrame* frame = FirstFrame(sequenceIndex))
        target->BlitAt(frame, 0, y, sequence->GetBlitType());
}

// The power-up's icon, or the blank frame for an empty entry.
void DrawEntry(CFrame* target, int32_t powerUp, int32_t blankSequence, int y) {
    CPowerUpTypeArray& list = GetPowerUpTypeArray();
    // Index 0, or any index outside the power-up array, draws the blank frame instead of an icon.
    CPowerUpBase* definition = powerUp > 0 && powerUp < list.GetCount() ? list.GetAt(powerUp) : nullptr;
    if (definition == nullptr) {
        BlitFirstFrame(target, blankSequence, y);
        return;
    }
    CPowerUpIconDraw icon;
    icon.m_X = 0;
    icon.m_Y = y;
    icon.m_Frame = target;
    definition->DrawIcon(icon);
}

} // namespace

IMPLEMENT_CLASS_INFO(CLotteryList, CObject::SGetClassInfo(), 1.0f, false, RegisterLotteryList);
IMPLEMENT_CLASS_INFO(CLotteryLists, CObject::SGetClassInfo(), 1.0f, false, RegisterLotteryLists);
IMPLEMENT_CLASS_INFO(CBrickLottery, CBrickBasicDestructible::SGetClassInfo(), 0.0f, false, RegisterLottery);
IMPLEMENT_CLASS_INFO(CBrickStyleSheetLottery, CBrickStyleSheetBasicDestructible::SGetClassInfo(), 0.0f, false,
                     RegisterStyleSheetLottery);

CProperty* GetLotteryListsProperty() {
    // Created once, hidden from the editor and registered at run time on CBrickLayout. Each level
    // can then hold one CLotteryLists object as a dynamic value.
    static CPObjectProperty* s_Property = [] {
        auto* property = new CPObjectProperty("Lottery Lists", 0, sizeof(CObject*), 0, CLotteryLists::SGetClassInfo(),
                                              kPropertyHidden);
        CDynamicPropertyRegistrar(CBrickLayout::SGetClassInfo(), property, 0);
        return property;
    }();
    return s_Property;
}

namespace {
// Every level class has the property from the start, so that level files carrying it load.
const CProperty* const g_LotteryListsAtStart = GetLotteryListsProperty();
} // namespace

// ---------------------------------------------------------------------------------------------------------------

CLotteryList::CLotteryList() {
    ConstructPropertyMembers(SGetClassInfo());
}

CLotteryList::~CLotteryList() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Any out-of-range index, negative ones included, reads as 0, the empty entry.
int32_t CLotteryList::GetEntry(int32_t index) const {
    return index >= 0 && index < m_PowerupIndexes.GetCount() ? m_PowerupIndexes[static_cast<size_t>(index)] : 0;
}

void CLotteryList::Append(int32_t powerUp) {
    // Called only for its effect: AppendElement below goes through g_PowerupIndexesProperty, which
    // RegisterLotteryList sets.
    SGetClassInfo();
    *static_cast<int32_t*>(g_PowerupIndexesProperty->AppendElement(this)) = powerUp;
}

CLotteryLists::CLotteryLists() {
    ConstructPropertyMembers(SGetClassInfo());
}

CLotteryLists::~CLotteryLists() {
    DestroyPropertyMembers(SGetClassInfo());
}

CLotteryList* CLotteryLists::FindOrAddList(const CBrickStyleSheetLottery* style) {
    const CJString group = style != nullptr ? style->m_GroupName : CJString();
    // Group names match ignoring case, and the first match wins. A null style looks for the empty
    // group name.
    for (CLotteryList* list : m_LotteryLists)
        if (list != nullptr && list->m_GroupName.CompareNoCase(group) == 0)
            return list;
    // A group met for the first time gets a new list seeded from the style's default lottery list.
    // From then on, every brick of that group reads this one list.
    auto* list = new CLotteryList;
    list->SetDefaults();
    list->m_GroupName = group;
    if (style != nullptr)
        for (int32_t powerUp : style->m_DefaultLotteryList)
            list->Append(powerUp);
    *static_cast<CLotteryList**>(g_LotteryListsProperty->AppendElement(this)) = list;
    return list;
}

// ---------------------------------------------------------------------------------------------------------------

CBrickLottery::CBrickLottery() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickLottery::~CBrickLottery() {
    // The layer that shows the composed image must not keep it.
    if (CLayeredSprite* sprite = GetLayeredSprite())
        if (sprite->GetLayerCount() > 0)
            sprite->GetLayer(0)->m_FixedFrame = nullptr;
    DestroyPropertyMembers(SGetClassInfo());
}

CJString CBrickLottery::GetKindDisplayName() const {
    return g_SlotMachineName;
}

CClassInfo* CBrickLottery::GetStyleSheetClassInfo() const {
    return CBrickStyleSheetLottery::SGetClassInfo();
}

CBrickStyleSheetLottery* CBrickLottery::GetLotteryStyle() const {
    return dynamic_cast<CBrickStyleSheetLottery*>(GetStyleSheet());
}

void CBrickLottery::CheckAcidImmunity(CAcidImmunityQuery* query) {
    if (query != nullptr)
        query->m_Immune = true;
}

// The lists live on the current round, not on the brick. Anything else found in the slot is
// deleted and replaced by fresh lists with default values. Returns null without a playfield, round
// or slot.
CLotteryLists* CBrickLottery::GetLevelLotteryLists() {
    CPlayfield* playfield = GetPlayfield();
    CBrickLayout* round = playfield != nullptr ? playfield->GetCurrentRound() : nullptr;
    if (round == nullptr)
        return nullptr;
    auto* slot = static_cast<CObject**>(round->GetOrCreateDynamicValue(GetLotteryListsProperty()));
    if (slot == nullptr)
        return nullptr;
    auto* lists = dynamic_cast<CLotteryLists*>(*slot);
    if (lists == nullptr) {
        delete *slot;
        lists = new CLotteryLists;
        lists->SetDefaults();
        *slot = lists;
    }
    return lists;
}

void CBrickLottery::AddCustomEditors(CObjectEditor* editor) {
    editor->AddCustomEditor(new CBrickLotteryEditor(this));
}

// Though const, this can add a list to the level when the brick's group has none yet. It returns
// null when the brick has no lottery style sheet.
CLotteryList* CBrickLottery::GetList() const {
    CBrickStyleSheetLottery* style = GetLotteryStyle();
    CLotteryLists* lists = style != nullptr ? GetLevelLotteryLists() : nullptr;
    return lists != nullptr ? lists->FindOrAddList(style) : nullptr;
}

int32_t CBrickLottery::GetListCount() const {
    CLotteryList* list = GetList();
    return list != nullptr ? list->GetCount() : 0;
}

// Passes 0 and the two named values through unchanged; any other value is 1-based and clamped to
// the list. For example, start 5 on a 3-entry list gives min(4, 2) = 2, and on an empty list
// max(0, -1) = 0.
int32_t CBrickLottery::ResolveStartIndex() const {
    const auto start = static_cast<int32_t>(m_StartIndex);
    if (start == 0 || start == kRandom || start == kStartOff)
        return start;
    return std::max(0, std::min(start - 1, GetListCount() - 1));
}

// Visits every live lottery brick on the playfield whose group name matches this brick's, ignoring
// case. This brick is included when its sprite is among the bricks. Nothing is visited without a
// playfield or style.
template <typename Visit> void CBrickLottery::ForEachInGroup(Visit visit) const {
    CPlayfield* playfield = GetPlayfield();
    CBrickStyleSheetLottery* mine = GetLotteryStyle();
    if (playfield == nullptr || mine == nullptr)
        return;
    CSpriteList& bricks = playfield->GetBricks();
    for (size_t i = 0; i < bricks.GetCount(); ++i) {
        CSprite* sprite = bricks.GetAt(i);
        auto* other =
            sprite != nullptr && !sprite->IsDead() ? dynamic_cast<CBrickLottery*>(GetBrickOfSprite(sprite)) : nullptr;
        CBrickStyleSheetLottery* style = other != nullptr ? other->GetLotteryStyle() : nullptr;
        if (style != nullptr && style->m_GroupName.CompareNoCase(mine->m_GroupName) == 0)
            visit(other);
    }
}

// Points layer 0 at the composed frame, or at its transformed copy when transformed frames are in
// use. The layer only borrows it.
void CBrickLottery::ShowComposedImage() {
    CLayeredSprite* sprite = GetLayeredSprite();
    if (sprite == nullptr || sprite->GetLayerCount() == 0 || m_ComposedImage == nullptr)
        return;
    CSpriteLayer* layer = sprite->GetLayer(0);
    layer->m_FixedFrame =
        GetUseTransformedFrames() ? layer->GetTransformedFrame(m_ComposedImage.get()) : m_ComposedImage.get();
}

// Layer frames are cleared before m_ComposedImage is reset, so no layer points at a freed frame.
// The base class then builds the sprite before the brick layer is added on top and the image is
// composed.
void CBrickLottery::ApplyStyleImage() {
    // The tint is forced to white on both the brick and its sprite.
    m_Tint.SetRGBA(255, 255, 255, 255);
    if (m_pSprite != nullptr)
        m_pSprite->m_Tint = m_Tint;
    // The start index is resolved again each time the style is applied, discarding any earlier
    // spin result.
    m_CurrentIndex = ResolveStartIndex();
    CBrickStyleSheetLottery* style = GetLotteryStyle();
    if (CLayeredSprite* sprite = GetLayeredSprite())
        for (int i = 0; i < sprite->GetLayerCount(); ++i)
            sprite->GetLayer(i)->m_FixedFrame = nullptr;
    m_ComposedImage.reset();
    if (style != nullptr) {
        CPlainFrameCopy plain;
        // The composed image begins as a copy of the style's primary frame and is redrawn in place
        // by Compose. Without a primary frame nothing is composed.
        if (CFrame* primary = plain.Get(FirstFrame(style->m_PrimarySequence))) {
            m_ComposedImage = std::make_unique<CFrame>();
            m_ComposedImage->CopyFrom(primary);
        }
    }
    m_DestroyedByGroup = false;
    CBrickBasicDestructible::ApplyStyleImage();
    CLayeredSprite* sprite = GetLayeredSprite();
    if (style != nullptr && sprite != nullptr) {
        sprite->AddLayer(SequenceAtIndex(style->m_BrickLayer));
        ShowComposedImage();
    }
    Compose();
    m_Redraw = false;
}

void CBrickLottery::Compose() {
    CFrame* image = m_ComposedImage.get();
    CBrickStyleSheetLottery* style = GetLotteryStyle();
    if (image == nullptr || style == nullptr)
        return;
    // Nothing turned or scaled from the last picture may be shown again.
    if (CLayeredSprite* sprite = GetLayeredSprite())
        if (sprite->GetLayerCount() > 0)
            sprite->GetLayer(0)->m_FixedFrame = nullptr;
    image->DeleteDynamicValues();
    float offset = 0.0f;
    // While spinning, the offset grows from 0 as the remaining spin time falls, eased at both ends
    // and scaled by the distance between centres. The next entry sits that distance below the
    // current one, so both slide up together.
    if (IsSpinning() && style->m_ChangePowerupDelay > 0.0f) {
        const float progress = (style->m_ChangePowerupDelay - m_SpinTimeLeft) / style->m_ChangePowerupDelay;
        offset = EaseInOut(progress, 0.2f, 0.2f) * static_cast<float>(style->m_DistanceBetweenPowerUpCenters);
    }
    const int y = -static_cast<int>(std::lround(offset));
    CPlainFrameCopy plain;
    // The background is restored from the primary frame only while the sizes still match;
    // otherwise the new layers are drawn over the previous picture.
    if (CFrame* primary = plain.Get(FirstFrame(style->m_PrimarySequence)))
        if (primary->GetWidth() == image->GetWidth() && primary->GetHeight() == image->GetHeight())
            image->CopyFrom(primary);
    BlitFirstFrame(image, style->m_FilmStripLayer, y);
    CLotteryList* list = GetList();
    const int32_t count = list != nullptr ? list->GetCount() : 0;
    // In the level editor only the blank layer is drawn. The chosen start entry is shown by
    // DrawEditorOverlay instead.
    if (!IsLevelEditorOpen()) {
        const bool showing = count > 0 && m_CurrentIndex != kStartOff && m_CurrentIndex != kRandom;
        DrawEntry(image, showing ? list->GetEntry(m_CurrentIndex) : 0, style->m_BlankPowerUpLayer, y);
        if (IsSpinning()) {
            // The entry coming into view is the first one when leaving Start Off, otherwise the
            // following one, wrapping from the last entry to the first. For example, with 3
            // entries index 2 is followed by 0.
            int32_t next = 0;
            if (count > 0 && m_CurrentIndex == kStartOff)
                next = list->GetEntry(0);
            else if (count > 0 && m_CurrentIndex >= 0)
                next = list->GetEntry(m_CurrentIndex + 1 < count ? m_CurrentIndex + 1 : 0);
            DrawEntry(image, next, style->m_BlankPowerUpLayer, y + style->m_DistanceBetweenPowerUpCenters);
        }
    } else {
        BlitFirstFrame(image, style->m_BlankPowerUpLayer, y);
    }
    ShowComposedImage();
}

void CBrickLottery::Draw(const CSpriteDrawContext& context) {
    // The image is recomposed only when a change flagged it; otherwise layer 0 is simply pointed
    // at the composed frame again.
    if (m_Redraw) {
        Compose();
        m_Redraw = false;
    } else {
        ShowComposedImage();
    }
    CBrickBasicDestructible::Draw(context);
}

void CBrickLottery::DrawEditorOverlay(CBrickEditorDrawInfo* info) {
    CBrickBase::DrawEditorOverlay(info);
    CSprite* sprite = info != nullptr && info->m_pBrickSprite != nullptr ? info->m_pBrickSprite : GetSprite();
    CLotteryList* list = GetList();
    if (info == nullptr || info->m_pTarget == nullptr || sprite == nullptr || list == nullptr || list->GetCount() == 0)
        return;
    int32_t index = ResolveStartIndex();
    // A random start cycles through the entries every 500 ticks as a preview. For example, with 3
    // entries tick 1700 shows 1700 / 500 % 3 = 0.
    if (index == kRandom)
        index = static_cast<int32_t>(PlatformGetTickCount() / 500 % static_cast<uint32_t>(list->GetCount()));
    const int32_t powerUp = index >= 0 ? list->GetEntry(index) : 0;
    CPowerUpTypeArray& powerUps = GetPowerUpTypeArray();
    CPowerUpBase* definition = powerUp > 0 && powerUp < powerUps.GetCount() ? powerUps.GetAt(powerUp) : nullptr;
    // An empty entry blits the blank frame into the composed image instead of drawing an icon at
    // the sprite's position.
    if (definition == nullptr) {
        if (CBrickStyleSheetLottery* style = GetLotteryStyle(); style != nullptr && m_ComposedImage != nullptr)
            BlitFirstFrame(m_ComposedImage.get(), style->m_BlankPowerUpLayer, 0);
        return;
    }
    CPowerUpIconDraw icon;
    icon.m_X = sprite->m_X;
    icon.m_Y = sprite->m_Y;
    icon.m_Frame = info->m_pTarget;
    definition->DrawIcon(icon);
}

void CBrickLottery::UpdateStyleAnimation() {
    CBrickBasicDestructible::UpdateStyleAnimation();
    // A random start is settled on the first update, using PickRandomIndex.
    if (m_CurrentIndex == kRandom) {
        m_CurrentIndex = PickRandomIndex();
        m_Redraw = true;
    }
    // Both timers count down by one fixed step per update, and the reel advances when the spin
    // time runs out.
    if (m_SpinTimeLeft > 0.0f) {
        m_Redraw = true;
        m_SpinTimeLeft -= CPlugInUpdateInfo::kStepSeconds;
        if (m_SpinTimeLeft <= 0.0f)
            AdvanceReel();
    }
    if (m_MatchTimeLeft > 0.0f) {
        m_MatchTimeLeft -= CPlugInUpdateInfo::kStepSeconds;
        // When the match delay ends, this brick drops its power-up, then the whole group is
        // destroyed and the mascot plays its animation.
        if (m_MatchTimeLeft <= 0.0f) {
            m_Redraw = true;
            DropPowerUp();
            DestroyGroup();
            if (CMascot* mascot = GetMascot()) {
                mascot->PlayNamedAnimation("Got All Rings On Level", true);
                mascot->PlayTrackBall();
            }
        }
    }
}

int32_t CBrickLottery::TakeHit(CHitterOfBricks*, const CFPoint&) {
    if (IsDead())
        return kHitNoEffect;
    // A hit starts a spin only when the list has entries, the group has not matched and no spin is
    // running. Otherwise it plays the indestructible sound and has no effect.
    if (GetListCount() > 0 && !m_Matched && m_SpinTimeLeft <= 0.0f) {
        StartSpin();
        return kHitCounted;
    }
    if (CBrickStyleSheetLottery* style = GetLotteryStyle())
        PlayGameSound(style->m_IndestructibleSound);
    return kHitNoEffect;
}

void CBrickLottery::StartSpin() {
    CBrickStyleSheetLottery* style = GetLotteryStyle();
    if (style == nullptr)
        return;
    m_Redraw = true;
    m_SpinTimeLeft = style->m_ChangePowerupDelay;
    PlayGameSound(style->m_ChangePowerupSound);
    // A spin of no time ends at once, as the next step would end it.
    if (m_SpinTimeLeft <= 0.0f)
        AdvanceReel();
}

void CBrickLottery::AdvanceReel() {
    m_Redraw = true;
    m_SpinTimeLeft = 0.0f;
    const int32_t count = GetListCount();
    // Start Off and the last entry both go to 0; any other index moves one forward, so 3 entries
    // run 0, 1, 2, 0. An empty list gives count - 1 = -1, so the index becomes 0.
    m_CurrentIndex = m_CurrentIndex == kStartOff || m_CurrentIndex >= count - 1 ? 0 : m_CurrentIndex + 1;
    // The brick whose advance brings the whole group onto one non-empty entry makes the match for
    // all of them.
    if (GroupShowsSameIndex())
        MakeMatch();
}

void CBrickLottery::MakeMatch() {
    CBrickStyleSheetLottery* style = GetLotteryStyle();
    if (style == nullptr)
        return;
    m_Redraw = true;
    // Marking the group matched stops hits from starting spins and makes OnDestroyed refuse, until
    // DestroyGroup clears the flag.
    SetGroupMatched();
    m_MatchTimeLeft = style->m_MatchMadeDelay;
    // A match of no delay drops at the next step.
    if (m_MatchTimeLeft <= 0.0f)
        m_MatchTimeLeft = CPlugInUpdateInfo::kStepSeconds;
    m_SpinTimeLeft = 0.0f;
    PlayGameSound(style->m_MatchMadeSound);
}

// Tries up to kRandomTries times for an index that no group member shows yet, so members tend to
// start on different entries. With no bricks the first pick is kept, and once the tries run out
// any index is returned. Lists under 2 entries give 0.
int32_t CBrickLottery::PickRandomIndex() {
    const int32_t count = GetListCount();
    if (count < 2)
        return 0;
    CPlayfield* playfield = GetPlayfield();
    const bool noBricks = playfield == nullptr || playfield->GetBricks().GetCount() == 0;
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        const auto pick = static_cast<int32_t>(g_GameRandom.GetInt(static_cast<uint32_t>(count)));
        bool shown = false;
        ForEachInGroup([&](CBrickLottery* other) { shown = shown || other->m_CurrentIndex == pick; });
        if (!shown || noBricks)
            return pick;
    }
    return static_cast<int32_t>(g_GameRandom.GetInt(static_cast<uint32_t>(count)));
}

bool CBrickLottery::GroupShowsSameIndex() {
    CLotteryList* list = GetList();
    if (list == nullptr || list->GetCount() == 0 || m_CurrentIndex == kStartOff)
        return false;
    // An empty entry never counts as a match.
    if (list->GetEntry(m_CurrentIndex) == 0)
        return false;
    bool same = true;
    // True only if every group member, this one included, shows the same index.
    ForEachInGroup([&](CBrickLottery* other) { same = same && other->m_CurrentIndex == m_CurrentIndex; });
    return same;
}

void CBrickLottery::SetGroupMatched() {
    CPlayfield* playfield = GetPlayfield();
    ForEachInGroup([&](CBrickLottery* other) {
        CBrickStyleSheetLottery* style = other->GetLotteryStyle();
        if (playfield != nullptr && style != nullptr)
            if (CSequence* effect = SequenceAtIndex(style->m_MatchMadeSequence))
                playfield->SpawnEffectAtSprite(other->GetSprite(), effect);
        other->m_Matched = true;
    });
}

void CBrickLottery::DropPowerUp() {
    m_Redraw = true;
    // m_Dropped lets each brick drop at most once, though the redraw is still requested.
    if (m_Dropped)
        return;
    m_Dropped = true;
    CLotteryList* list = GetList();
    const int32_t powerUp = list != nullptr && m_CurrentIndex >= 0 ? list->GetEntry(m_CurrentIndex) : 0;
    CPlayfield* playfield = GetPlayfield();
    // An empty entry never matches; were one to drop, the playfield would pick a power-up at random instead.
    if (playfield == nullptr || powerUp <= 0 || GetSprite() == nullptr)
        return;
    playfield->DropPowerUp(GetSprite(), powerUp, false, CDynamicArray<int32_t>());
    if (CBrickStyleSheetLottery* style = GetLotteryStyle())
        PlayGameSound(style->m_DropPowerupSound);
}

void CBrickLottery::DestroyGroup() {
    // The group is gathered before any Destroy runs, so the walk over the playfield's bricks
    // finishes first.
    CDynamicArray<CBrickLottery*> group;
    ForEachInGroup([&](CBrickLottery* other) { group.Append(other); });
    for (CBrickLottery* other : group) {
        if (other->IsDead())
            continue;
        // Each brick is credited to the player of the brick that made the match. Clearing
        // m_Matched lets OnDestroyed accept, and m_DestroyedByGroup stops it from checking the
        // group again.
        other->m_PlayerIndex = m_PlayerIndex;
        other->m_Matched = false;
        other->m_DestroyedByGroup = true;
        CBrickHitterRecord record;
        record.m_pHitter = other;
        other->Destroy(record);
    }
}

int32_t CBrickLottery::OnDestroyed(const CBrickHitterRecord& record) {
    // A matched brick refuses destruction; only DestroyGroup, after clearing the flag, removes it.
    if (m_Matched)
        return kDestroyRefuse;
    const int32_t answer = CBrickBasicDestructible::OnDestroyed(record);
    // Destroying a slot machine in any other way can leave the rest of its group agreeing, which
    // then counts as a match.
    if (answer == kDestroyGoOn && !m_DestroyedByGroup)
        CheckGroupAfterDestruction();
    return answer;
}

void CBrickLottery::CheckGroupAfterDestruction() {
    m_Redraw = true;
    CLotteryList* list = GetList();
    if (list == nullptr || list->GetCount() == 0)
        return;
    // Every other live member must show the same non-empty entry. The last one visited makes the
    // match, credited to this brick's player. With no other member, last stays null and nothing
    // happens.
    CBrickLottery* last = nullptr;
    bool agree = true;
    ForEachInGroup([&](CBrickLottery* other) {
        if (other == this || !agree)
            return;
        if (other->m_CurrentIndex == kStartOff || list->GetEntry(other->m_CurrentIndex) == 0 ||
            (last != nullptr && last->m_CurrentIndex != other->m_CurrentIndex)) {
            agree = false;
            return;
        }
        last = other;
    });
    if (!agree || last == nullptr)
        return;
    last->m_PlayerIndex = m_PlayerIndex;
    last->MakeMatch();
}

// ---------------------------------------------------------------------------------------------------------------

CBrickStyleSheetLottery::CBrickStyleSheetLottery() {
    ConstructPropertyMembers(SGetClassInfo());
}

CBrickStyleSheetLottery::~CBrickStyleSheetLottery() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Pairs the style sheet with its brick class, just as GetStyleSheetClassInfo pairs the brick with
// this style sheet.
CClassInfo* CBrickStyleSheetLottery::GetBrickClassInfo() const {
    return CBrickLottery::SGetClassInfo();
}
