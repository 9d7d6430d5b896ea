// The power-up definition's properties, the fall, the catch and the activation of a dropped copy, and the cheat
// codes of the definition list.
#include "game/play/PowerUpBase.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/ListProperty.h"
#include "engine/object/Message.h"
#include "engine/object/NumericProperties.h"
#include "game/hud/ZuzEZivadoDisplay.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/PrintPowerUpTextAI.h"
#include "game/play/ProgressLink.h"
#include "game/play/Sprite.h"

#include <cctype>

namespace {

// Extra HUD line appended under the power-up's name when the definition asks for it.
CLocalizedString g_PowerUpText("Power Up");

// The zero row with null text ends the table.
const CCodeTableRow kKarmaRows[] = {{kKarmaNeutral, "Neutral Effect", nullptr},
                                    {kKarmaGood, "Good Effect", nullptr},
                                    {kKarmaBad, "Bad Effect", nullptr},
                                    {0, nullptr, nullptr}};

// Built on first use and shared by every definition's Karma Type property.
CCodeTableList* GetKarmaCodeTable() {
    static CCodeTableList table(kKarmaRows);
    return &table;
}

// The tutorial list belongs to the player statistics; it is asked for whenever the property needs it.
class CTutorialListProperty : public CListPropertyABC {
public:
    // Arguments are passed straight to the base; the list is always the one held by the progress
    // link.
    CTutorialListProperty(const char* name, size_t offset, size_t size, size_t ignored)
        : CListPropertyABC(name, offset, size, ignored, kPropertyNormal, nullptr, nullptr, 0) {}
    CProperty* Clone() const override { return new CTutorialListProperty(*this); }
    // The object argument is ignored: every power-up sees the same tutorial list.
    CVirtualArray* GetList(const CObject*) const override { return GetProgressLink().GetTutorialList(); }
};

const char kLevelBreakerDescription[] =
    "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can "
    "destroy otherwise indestructible bricks. Or it could be anything else what has a high chance of running a "
    "carefully planned level.";

// Registers every editable field with its default value; the constructor's SetDefaults relies on
// these entries.
void RegisterPowerUpBase() {
    CClassInfo* info = CPowerUpBase::SGetClassInfo();
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Name", PROPERTY_MEMBER(CPowerUpBase, m_Name)));
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Specialty Name",
                                           PROPERTY_MEMBER(CPowerUpBase, m_SpecialtyName)));
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Description",
                                           PROPERTY_MEMBER(CPowerUpBase, m_Description)));
    CProperty* breaker = new CBoolProperty("Is A Level Breaker", PROPERTY_MEMBER(CPowerUpBase, m_IsALevelBreaker),
                                           kPropertyNormal, false, nullptr);
    breaker->SetDescription(kLevelBreakerDescription);
    info->AddProperty(breaker);
    info->AddProperty(new CJStringProperty("Force Feedback Effect Name",
                                           PROPERTY_MEMBER(CPowerUpBase, m_ForceFeedbackEffectName), kPropertyNormal,
                                           "PowerUp"));
    info->AddProperty(
        new CListProperty("Primary Sequence", PROPERTY_MEMBER(CPowerUpBase, m_PrimarySequence), &GetSequenceList()));
    info->AddProperty(
        new CListProperty("Activation Sound", PROPERTY_MEMBER(CPowerUpBase, m_ActivationSound), &GetAudioArray()));
    info->AddProperty(new CBoolProperty("Call a Power-up in HUD", PROPERTY_MEMBER(CPowerUpBase, m_CallAPowerUpInHUD),
                                        kPropertyNormal, true, nullptr));
    info->AddProperty(new CTutorialListProperty("Tutorial", PROPERTY_MEMBER(CPowerUpBase, m_Tutorial)));
    info->AddProperty(new CListProperty("Karma Type", PROPERTY_MEMBER(CPowerUpBase, m_KarmaType), GetKarmaCodeTable()));
    info->AddProperty(new CIntProperty("Collection Score", PROPERTY_MEMBER(CPowerUpBase, m_CollectionScore),
                                       kPropertyNormal, 100, nullptr, 0, 0));
    info->AddProperty(new CFloatProperty("Drop Speed", "Pixels/Sec", PROPERTY_MEMBER(CPowerUpBase, m_DropSpeed),
                                         kPropertyNormal, 100.0f, nullptr, 0.0f, 0.0f, 1.0));
    info->AddProperty(
        new CJStringProperty("Cheat Code", PROPERTY_MEMBER(CPowerUpBase, m_CheatCode), kPropertyNormal, nullptr));
    info->AddProperty(new CUintProperty("Occurrence Frequency Weighting",
                                        PROPERTY_MEMBER(CPowerUpBase, m_OccurrenceFrequencyWeighting), kPropertyNormal,
                                        10, nullptr, 0, 0));
}

// ASCII only, so cheat codes are matched without regard to the case of plain letters.
int ToUpperLetter(int character) {
    return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
}

} // namespace

IMPLEMENT_CLASS_INFO(CPowerUpBase, CSpriteAI::SGetClassInfo(), 0.0f, false, RegisterPowerUpBase);

CPowerUpBase::CPowerUpBase() {
    // Property members are built before SetDefaults fills them, and destroyed in the destructor.
    ConstructPropertyMembers(SGetClassInfo());
    SetDefaults();
}

CPowerUpBase::~CPowerUpBase() {
    DestroyPropertyMembers(SGetClassInfo());
}

const CJString& CPowerUpBase::GetDisplayName() const {
    // The specialty name takes precedence whenever it is set.
    return m_SpecialtyName[1].IsEmpty() ? m_Name[1] : m_SpecialtyName[1];
}

void CPowerUpBase::Launch(CSprite* sprite) {
    m_Sprite = sprite;
    sprite->AddAI(this);
    // Drop Speed is in pixels per second; dividing by 60 gives the per-step fall, so the default
    // 100 moves about 1.67 pixels per step, with friction 1 keeping it constant.
    sprite->m_Velocity = CFPoint(0.0f, m_DropSpeed / 60.0f);
    sprite->m_Friction = 1.0f;
    // An index of zero or below means no sequence; a layered sprite gets it as a new layer rather
    // than as its own sequence.
    CSequence* sequence = m_PrimarySequence > 0 ? GetSequenceList().GetAt(m_PrimarySequence) : nullptr;
    if (auto* layered = dynamic_cast<CLayeredSprite*>(sprite))
        layered->AddLayer(sequence);
    else
        sprite->SetSequence(sequence);
}

void CPowerUpBase::OnHitByBall(CBallAI*) {}

void CPowerUpBase::ApplyToShip(CSprite*) {}

void CPowerUpBase::AddCatcher(CSprite* ship) {
    if (ship != nullptr && !m_Catchers.Contains(ship))
        m_Catchers.Append(ship);
}

void CPowerUpBase::Update(CSprite* sprite, int argument) {
    auto* layered = dynamic_cast<CLayeredSprite*>(sprite);
    if (layered != nullptr && layered->GetLayerCount() > 0)
        layered->GetLayer(0)->AdvanceLooping();
    // A power-up below y 600 is killed, but the rest of this step still runs on it, including a
    // pending activation.
    if (sprite->m_Position.y > 600.0f)
        sprite->Kill();
    // The count starts with the first catcher, so activation comes kActivationDelay + 1 steps
    // after the first catch, with every ship that touched it by then.
    if (!m_Catchers.IsEmpty())
        ++m_FramesSinceCatch;
    if (m_FramesSinceCatch > kActivationDelay) {
        CPowerUpActivation record;
        for (CSprite* ship : m_Catchers)
            record.m_Ships.Append(ship);
        // Only one activation, however long the sprite lives on in this step.
        m_Catchers.RemoveAll();
        m_FramesSinceCatch = 0;
        CPlayfield* playfield = GetPlayfield();
        if (playfield == nullptr || !playfield->IsSpecialRoundOrNoScoreboard())
            GetProgressLink().DisplayTutorial(m_Tutorial, false);
        Activate(record);
        GetProgressLink().OnPowerUpCaught();
        if (playfield != nullptr) {
            // Bricks hear two messages: a generic one and one carrying the power-up's name, such
            // as "<name> caught".
            playfield->SendMessageToBricks(new CMessage("PowerUp caught"));
            CJString name = m_Name[0];
            name += " caught";
            playfield->SendMessageToBricks(new CMessage(name.GetText()));
        }
        sprite->Kill();
    }
    // The next AI on the sprite always updates, even after a kill.
    UpdateNext(sprite, argument);
}

// Replaces whatever ships the record held with every ship on the playfield; with no playfield the
// record is left empty.
void CPowerUpBase::FillAllShips(CPowerUpActivation& record) {
    record.m_Ships.RemoveAll();
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr)
        return;
    CSpriteList& ships = playfield->GetShips();
    for (size_t i = 0; i < ships.GetCount(); ++i)
        if (CSprite* ship = ships.GetAt(i))
            record.m_Ships.Append(ship);
}

void CPowerUpBase::Activate(CPowerUpActivation& record) {
    // Order: fill the ships, play the sound unless silent, show feedback, then apply to each ship.
    if (record.m_AllShips)
        FillAllShips(record);
    if (!record.m_Silent)
        PlayGameSound(m_ActivationSound);
    ShowActivationFeedback(record);
    for (CSprite* ship : record.m_Ships)
        ApplyToShip(ship);
}

void CPowerUpBase::PlayActivationFeedback(CPowerUpActivation& record, int mode) {
    // Mode 0 plays the activation sound, 1 the score sound, any other value none; the feedback is
    // shown in every mode.
    if (mode == 0)
        PlayGameSound(m_ActivationSound);
    else if (mode == 1)
        PlayGameSoundByName("Score.wav");
    ShowActivationFeedback(record);
}

void CPowerUpBase::ShowActivationFeedback(CPowerUpActivation& record) {
    // Silent activations and those from a ball show nothing and give no score.
    if (record.m_Silent || record.m_Ball != nullptr)
        return;
    if (CZuzEZivadoDisplay* display = GetZuzEZivado()) {
        display->ShowText(m_Name[1], 0, 4.0f);
        if (m_CallAPowerUpInHUD)
            display->AddText(g_PowerUpText, 1);
    }
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr)
        for (CSprite* ship : record.m_Ships)
            playfield->AddScoreForSprite(ship, m_CollectionScore);
    if (!m_CallAPowerUpInHUD)
        return;
    // The text appears at the power-up's sprite, else at the first listed ship, else at the
    // playfield's first ship.
    CSprite* at = m_Sprite;
    if (at == nullptr && !record.m_Ships.IsEmpty())
        at = record.m_Ships[0];
    if (at == nullptr && playfield != nullptr)
        at = playfield->GetShips().GetFirst();
    if (at != nullptr)
        SpawnPowerUpText(at->m_Position, m_Name[1]);
}

void CPowerUpBase::DrawIcon(const CPowerUpIconDraw& icon) {
    if (m_PrimarySequence <= 0 || icon.m_Frame == nullptr)
        return;
    CSequence* sequence = GetSequenceList().GetAt(m_PrimarySequence);
    if (sequence == nullptr || sequence->GetFrameCount() == 0)
        return;
    // Animated icons show the current frame, still ones the last frame.
    CFrame* frame = icon.m_Animated ? sequence->GetFrameAtTime() : sequence->GetFrame(sequence->GetFrameCount() - 1);
    if (frame != nullptr)
        icon.m_Frame->BlitAt(frame, icon.m_X, icon.m_Y, sequence->GetBlitType());
}

CJString CPowerUpTypeArray::GetDisplayName(int index) {
    CPowerUpBase* definition = GetAt(index);
    if (definition != nullptr && !definition->m_Name[1].IsEmpty())
        return definition->m_Name[1];
    // Without a displayable name the list's item name is used.
    return GetItemNameString(index);
}

void CPowerUpTypeArray::OnKeyTyped(int character) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield == nullptr || playfield->GetShips().GetCount() == 0)
        return;
    int upper = ToUpperLetter(character);
    int count = GetCount();
    // Each definition keeps its own progress. A mismatch resets it to 0 without testing the typed
    // key against the first letter: with code "AB", typing "AAB" never completes, because the
    // second A resets progress and B then fails against A.
    for (int i = 0; i < count; ++i) {
        CPowerUpBase* definition = GetAt(i);
        if (definition == nullptr || definition->m_CheatCode.IsEmpty())
            continue;
        const CJString& code = definition->m_CheatCode;
        int expected = ToUpperLetter(static_cast<int>(code.GetAt(definition->m_CheatProgress)));
        if (upper != expected) {
            definition->m_CheatProgress = 0;
            continue;
        }
        if (++definition->m_CheatProgress < code.GetLength())
            continue;
        definition->m_CheatProgress = 0;
        CPowerUpActivation record;
        // A cheat activates for the first ship only, then marks the game as cheated.
        if (CSprite* ship = playfield->GetShips().GetFirst())
            record.m_Ships.Append(ship);
        definition->Activate(record);
        playfield->PenalizeCheating(true);
    }
}

CPowerUpTypeArray& GetPowerUpTypeArray() {
    // Created on first call and shared for the program's life.
    static CPowerUpTypeArray s_List;
    return s_List;
}
