// The planet select screen: its row of planet buttons with their pictures and badges, the celebration of a newly
// completed and a newly unlocked planet, the texts of the planet under the pointer, the choice of a planet and the
// way back to it from play; and the page overlay that shows a planet's environments.
#include "game/menus/PlanetSelectWindow.h"

#include "engine/app/Audio.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/MathTables.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PointProperty.h"
#include "engine/ui/JButton.h"
#include "engine/ui/SequenceWindow.h"
#include "engine/ui/WindowedBrowsableImage.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/UILayout.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MenuPage.h"
#include "game/menus/NewGameMenu.h"
#include "game/online/CatalogWindow.h"
#include "game/play/Playfield.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/scenery/BackgroundDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kPageName = "Planet Select";
const CJString kPlanetInfoKey("%s[PlanetInfo]");
CLocalizedString s_AllRingsTip("Every golden ring on this planet was collected");

// The smallest wait a timer keeps, so that a delay of 0 still fires once.
constexpr float kShortestDelay = 1e-6f;

// Creates an image of the sequence as a child of the button and sets it not to notify on click.
// onTop picks AddChildOnTop over AddChild, and the picture is placed with the no-grow flag.
CWindowedBrowsableImage* AddPicture(CJWindow* button, int sequence, bool onTop, int placement) {
    auto* image = new CWindowedBrowsableImage(button, &GetSequenceList(), sequence);
    image->m_NotifyOnClick = false;
    if (onTop)
        button->AddChildOnTop(image, placement, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    else
        button->AddChild(image, placement, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    return image;
}

// Index 0 and any index past the audio array play nothing. Callers pass 0 when there is no layout,
// so a missing layout or an unset layout entry means silence.
void PlayLayoutAudio(int32_t index) {
    if (index > 0 && index < GetAudioArray().GetCount())
        if (CAudio* sound = GetAudioArray().GetAt(index))
            sound->Play(CAudioPlayParameters{1.0f, 1.0f, 0.0f});
}

// A round set with no cache item counts as 0 rounds. PercentPlayed turns that into 0%.
uint32_t TotalRounds(int roundSetIndex) {
    CRoundSetInfoCacheItem* item = GetRoundSetInfoCache().GetItemForRoundSet(roundSetIndex);
    return item ? item->m_TotalRoundsInSet : 0;
}

// Formats with thousands separators, so 4301 becomes "4,301".
CJString Thousands(int value) {
    CJString text;
    text.FormatThousands(value);
    return text;
}

// Plain digits with no separators, for the percentages.
CJString Decimal(int value) {
    CJString text;
    text.AppendInt(value);
    return text;
}

// Gives the environment overlay two editable properties. "Iten Number" picks which of the planet's
// environments is drawn, and "Positon" is where its brick is blitted. IMPLEMENT_CLASS_INFO below
// runs this.
void RegisterEnvironmentOverlay() {
    using C = CPlanetEnvironmentFrameOverlayOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(
        new CUintProperty("Iten Number", PROPERTY_MEMBER(C, m_ItenNumber), kPropertyNormal, 0, nullptr, 0, 0));
    info->AddProperty(new CPointProperty("Positon", PROPERTY_MEMBER(C, m_Positon), kPropertyNormal, 0, 0, nullptr));
}

} // namespace

IMPLEMENT_CLASS_INFO(CPlanetEnvironmentFrameOverlayOverlay, CFrameOverlay::SGetClassInfo(), 1.0f, false,
                     RegisterEnvironmentOverlay);

// An index out of range, or a null planet, returns the look as default-constructed. Taking the
// first reveal or first check mark happens here, so the first build after an unlock hides the
// planet picture until the celebration rebuilds. A newly completed planet gets its check mark
// later rather than at once.
CPlanetButtonLook DecidePlanetButton(const CQuest& quest, int position) {
    CPlanetButtonLook look;
    const CPlanetInfo* planet =
        position >= 0 && position < quest.GetPlanetCount() ? quest.GetPlanet(position) : nullptr;
    if (planet == nullptr)
        return look;
    if (quest.IsPlanetUnlocked(position)) {
        look.m_Chooseable = true;
        look.m_Reveal = quest.TakeFirstReveal(position);
        look.m_ShowsPlanet = !look.m_Reveal;
    } else if (quest.IsPlanetPlayable(position)) {
        look.m_Chooseable = true;
        look.m_ShowsPlanet = true;
    }
    if (planet->IsCompleted()) {
        look.m_CheckMarkLater = quest.TakeFirstCheckMark(position);
        look.m_CheckMark = !look.m_CheckMarkLater;
    }
    look.m_Coin = ShowsRingBadge(planet);
    return look;
}

// Centres the row of buttons, each a fifth of a width apart. For example, width 100, count 3 and
// centreX 400 give gap 20 and step 120. The row spans 340, so the buttons start at 230, 350 and
// 470, and the row runs from 230 to 570, centred on 400.
int PlanetButtonX(int centreX, int width, int count, int index) {
    const int gap = width / 5;
    const int step = width + gap;
    return centreX - (step * count - gap) / 2 + index * step;
}

// Rounds half up. For example, 2 of 3 gives floor(66.67 + 0.5) = 67. A total of 0 gives 0 instead
// of dividing by zero.
int32_t PercentPlayed(uint32_t played, uint32_t total) {
    if (total == 0)
        return 0;
    return static_cast<int32_t>(std::floor(100.0 * played / total + 0.5));
}

void CPlanetCelebration::StartCheckMark(float delay) {
    m_CheckMarkTimer = std::max(delay, kShortestDelay);
}

// The unlock timer starts only when the check-mark timer runs out with a reveal pending, so the
// reveal follows the check mark by unlockDelay. With an unlock delay at or below the frame's
// seconds, both steps come in the same update.
CPlanetCelebration::CSteps CPlanetCelebration::Update(float seconds, float unlockDelay) {
    CSteps steps;
    if (m_CheckMarkTimer > 0.0f) {
        m_CheckMarkTimer -= seconds;
        if (m_CheckMarkTimer <= 0.0f) {
            m_CheckMarkTimer = 0.0f;
            steps.m_ShowCheckMark = true;
            if (m_RevealPending) {
                m_RevealPending = false;
                m_UnlockTimer = std::max(unlockDelay, kShortestDelay);
            }
        }
    }
    if (m_UnlockTimer > 0.0f) {
        m_UnlockTimer -= seconds;
        if (m_UnlockTimer <= 0.0f) {
            m_UnlockTimer = 0.0f;
            steps.m_Reveal = true;
        }
    }
    return steps;
}

CPlanetSelectWindow::CPlanetSelectWindow(CJWindow* parent) : CMenuWindow(parent) {
    BuildPlanetButtons();
}

// Returns -1 when the page has no overlay of that name or when it is not a sequence overlay.
// Callers then skip the picture.
int CPlanetSelectWindow::OverlaySequence(const char* name) const {
    const CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    auto* overlay = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString(name)));
    return overlay ? overlay->m_Sequence : -1;
}

// Builds the page's back button (also the cancel button) and one button per planet, then focuses
// the planet of the selected round set. Rebuild runs this again after deleting every child.
void CPlanetSelectWindow::BuildPlanetButtons() {
    CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    CMenuPage::SizeFromCorner(this, page);
    m_BackButton = CMenuPage::AddButton(this, page, kPageName, "Back",
                                        new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    SetCancelButton(m_BackButton);
    m_PlanetButtons.clear();
    CQuest* quest = GetSelectedQuest();
    const CFrameOverlayPositionMarker* marker = page->FindPositionMarker(CJString("Planet"));
    const int locked = OverlaySequence("Locked");
    const int finished = OverlaySequence("Finished");
    // The button of the planet whose round set is selected. It is activated after the loop, so
    // focus comes back to the planet the player last chose.
    CJButton* remembered = nullptr;
    if (quest != nullptr && marker != nullptr) {
        const int selected = quest->GetRoundSetForPlanetSelect();
        const int count = quest->GetPlanetCount();
        for (int i = 0; i < count; ++i) {
            const CPlanetInfo* planet = quest->GetPlanet(i);
            CTextSubstitutionList none;
            // A null planet, or a failed button creation, is skipped. m_PlanetButtons can then
            // hold fewer entries than the quest has planets, while index stays the planet's
            // position in the quest.
            CJButton* button = planet ? page->CreateButton(CJString("Planet"), &none) : nullptr;
            if (button == nullptr)
                continue;
            // Uses count, including any skipped planets, so each planet keeps its slot in the row.
            button->SetX(PlanetButtonX(marker->m_Position.x, button->GetWidth(), count, i));
            const CPlanetButtonLook look = DecidePlanetButton(*quest, i);
            const auto index = static_cast<unsigned>(i);
            if (look.m_Chooseable) {
                button->SetCommand(new CObjectFunctionLParamCommand<CPlanetSelectWindow, unsigned>(
                    this, &CPlanetSelectWindow::OnPlanetChosen, index));
                button->SetPointerEnterCommand(new CObjectFunctionLParamCommand<CPlanetSelectWindow, unsigned>(
                    this, &CPlanetSelectWindow::SetHighlightedPlanet, index));
            } else {
                // A locked planet's button does nothing when clicked.
                button->SetCommand(new CNullCommand);
            }
            // m_PlanetsToReveal is not cleared between builds, so it survives Rebuild.
            if (look.m_Reveal) {
                m_Celebration.SetRevealPending();
                m_PlanetsToReveal.push_back(index);
            }
            if (look.m_ShowsPlanet) {
                AddPicture(button, planet->m_SmallPlanetImage, false, kPlaceCentered);
                // On a later build, where a revealed planet now shows its picture, its index is
                // still in m_PlanetsToReveal. Its new button is then remembered for the unlock
                // sequence that Update plays.
                if (std::find(m_PlanetsToReveal.begin(), m_PlanetsToReveal.end(), index) != m_PlanetsToReveal.end())
                    m_RevealedButtons.push_back(button);
            } else if (locked >= 0) {
                AddPicture(button, locked, false, kPlaceCentered);
            }
            // Only one button is kept for the delayed check mark; a later planet in the loop
            // replaces an earlier one.
            if (look.m_CheckMarkLater) {
                m_CheckMarkButton = button;
                const CUILayout* layout = GetUILayoutOrDefaults();
                // Without a layout the check mark waits 1 second.
                m_Celebration.StartCheckMark(layout ? layout->m_PlanetCheckMarkDelay : 1.0f);
            } else if (look.m_CheckMark && finished >= 0) {
                AddPicture(button, finished, true, kPlaceCentered);
            }
            if (look.m_Coin) {
                CWindowedBrowsableImage* coin =
                    AddPicture(button, GetSequenceList().FindOrFatal("Coin"), true, kPlaceBottomLeft);
                // The ring badge draws on layer 1, one layer above the planet picture.
                coin->SetDrawLayer(1);
                coin->SetToolTip(s_AllRingsTip, 1);
            }
            AddChild(button, kPlaceNone);
            m_PlanetButtons.push_back(button);
            // Matches by round set, so the highlight and focus land on the planet the player came
            // from.
            if (planet->m_RoundSet == selected) {
                m_HighlightedPlanet = index;
                remembered = button;
            }
        }
    }
    if (remembered)
        ActivateChild(remembered);
    // Any old Stats button went with the children or never existed. Clearing it lets
    // UpdateStatsButton add a fresh one for the highlighted planet.
    m_StatsButton = nullptr;
    UpdateStatsButton();
}

// The pointers are cleared first because deleting the children leaves them dangling. The default
// and cancel buttons are cleared for the same reason. m_HighlightedPlanet and m_PlanetsToReveal
// are kept.
void CPlanetSelectWindow::Rebuild() {
    m_PlanetButtons.clear();
    m_BackButton = nullptr;
    m_StatsButton = nullptr;
    m_CheckMarkButton = nullptr;
    // The buttons go with the children; the new build names the revealed ones again.
    m_RevealedButtons.clear();
    SetDefaultButton(nullptr);
    SetCancelButton(nullptr);
    while (HasChildren())
        delete GetFrontChild();
    BuildPlanetButtons();
}

void CPlanetSelectWindow::SetHighlightedPlanet(unsigned planet) {
    m_HighlightedPlanet = planet;
    UpdateStatsButton();
}

// Keeps a Stats button present exactly while the highlighted planet is completed, and does nothing
// when that already holds.
void CPlanetSelectWindow::UpdateStatsButton() {
    const CQuest* quest = GetSelectedQuest();
    const int index = static_cast<int>(m_HighlightedPlanet);
    // The unsigned index is cast to int. Any index at or past the planet count gives no planet.
    const CPlanetInfo* planet = quest && index < quest->GetPlanetCount() ? quest->GetPlanet(index) : nullptr;
    const bool wanted = planet != nullptr && planet->IsCompleted();
    if (wanted == (m_StatsButton != nullptr))
        return;
    if (!wanted) {
        // The pointer moving over a planet button gets here while this window walks its children: the button goes
        // at its own next update, not under the walk.
        m_StatsButton->Show(false, false);
        m_StatsButton->RequestClose();
        m_StatsButton = nullptr;
        return;
    }
    m_StatsButton =
        CMenuPage::AddButton(this, CMenuPage::Get(kPageName), kPageName, "Stats",
                             new CObjectFunctionCommand<CPlanetSelectWindow>(this, &CPlanetSelectWindow::OnShowStats));
}

// Selects the planet's round set, then has the playfield show the planet-completed screen with
// false.
void CPlanetSelectWindow::OnShowStats() {
    const CQuest* quest = GetSelectedQuest();
    const int index = static_cast<int>(m_HighlightedPlanet);
    const CPlanetInfo* planet = quest && index < quest->GetPlanetCount() ? quest->GetPlanet(index) : nullptr;
    if (planet == nullptr)
        return;
    SetSelectedRoundSetIndex(planet->m_RoundSet);
    if (CPlayfield* playfield = GetPlayfield())
        playfield->ShowPlanetCompleted(false);
}

// Order matters here. A suspended game in the chosen round set opens the resume menu. With fewer
// than two round sets this window just closes. Otherwise the level select opens.
void CPlanetSelectWindow::OnPlanetChosen(unsigned planetIndex) {
    m_HighlightedPlanet = planetIndex;
    UpdateStatsButton();
    const CQuest* quest = GetSelectedQuest();
    const int index = static_cast<int>(planetIndex);
    const CPlanetInfo* planet = quest && index < quest->GetPlanetCount() ? quest->GetPlanet(index) : nullptr;
    if (planet == nullptr)
        return;
    SetSelectedRoundSetIndex(planet->m_RoundSet);
    // The stats are read after SetSelectedRoundSetIndex, so they belong to the chosen planet's
    // round set.
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentRoundSetStats();
    if (record && record->m_SuspendedGame) {
        SwitchToMenu(new CResumeGameMenu(this, 1), true);
        return;
    }
    if (GetRoundSetList().GetCount() < 2) {
        RequestClose();
        return;
    }
    SwitchToMenu(new CNewGameMenu(this), true);
}

// The back button stays disabled while the check mark is pending. It is re-enabled when the check
// mark shows, unless an unlock is still timed. In that case the button made by Rebuild replaces
// it.
void CPlanetSelectWindow::Update(float seconds) {
    const CUILayout* layout = GetUILayoutOrDefaults();
    const bool waiting = m_Celebration.m_CheckMarkTimer > 0.0f;
    if (waiting && m_BackButton)
        m_BackButton->SetEnabled(false);
    const CPlanetCelebration::CSteps steps = m_Celebration.Update(seconds, layout ? layout->m_PlanetUnlockDelay : 1.0f);
    if (steps.m_ShowCheckMark) {
        const int finished = OverlaySequence("Finished");
        if (m_CheckMarkButton && finished >= 0)
            AddPicture(m_CheckMarkButton, finished, true, kPlaceCentered);
        PlayLayoutAudio(layout ? layout->m_PlanetCheckMarkedAudio : 0);
        if (m_Celebration.m_UnlockTimer <= 0.0f && m_BackButton)
            m_BackButton->SetEnabled(true);
    }
    if (steps.m_Reveal) {
        // The rebuild shows the revealed planets' pictures and fills m_RevealedButtons with the
        // new buttons. The unlock sequence therefore plays on buttons that exist now.
        Rebuild();
        for (CJButton* button : m_RevealedButtons)
            if (button)
                PlaySequenceOnWindow(layout ? layout->m_PlanetUnlockedSequence : 0, button);
        PlayLayoutAudio(layout ? layout->m_PlanetUnlockedAudio : 0);
    }
    // Children update last, after any rebuild in this update.
    CJWindow::Update(seconds);
}

// Draws the frame window, then the page with the highlighted planet's texts filled in, then the
// children on layers 0 and 1, so buttons lie over the page.
void CPlanetSelectWindow::Draw(CFrameInterface* frame) {
    CJFrameWindow::Draw(frame);
    CQuest* quest = GetSelectedQuest();
    const int p = static_cast<int>(m_HighlightedPlanet);
    CPlanetInfo* planet = quest && p < quest->GetPlanetCount() ? quest->GetPlanet(p) : nullptr;
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    CTextSubstitutionList substitutions;
    substitutions.AddString(CJString("%s[Never]"), CJString());
    CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    if (planet != nullptr && player != nullptr) {
        CPlayerStatsForRoundSet* stats = player->GetStatsForRoundSet(planet->m_RoundSet);
        const uint32_t total = TotalRounds(planet->m_RoundSet);
        // Completed rounds are capped at the set's total, so the percentage never passes 100.
        const uint32_t played = std::min(stats->m_NumberOfRoundsCompleted, total);
        substitutions.AddString(CJString("%s[PlanetName]"), planet->GetDisplayName());
        // The planet goes with its description, for the environment overlay (its position in the quest, plus 1).
        substitutions.Add(kPlanetInfoKey, planet->m_Description[1], static_cast<uint32_t>(p) + 1);
        substitutions.AddInt(CJString("%s[PlanetDifficulty]"), static_cast<int>(planet->m_Difficulty));
        const uint32_t lives = GetStats()->GetCurrentQuestStats()->m_NumLivesLeft;
        // The lives text stays empty unless the player has more lives than the starting count for
        // their difficulty.
        const bool extraLives = lives > CPlayfield::GetStartingLives(static_cast<int>(player->m_Difficulty));
        substitutions.AddString(CJString("%s[NumLivesLeft]"),
                                extraLives ? Thousands(static_cast<int>(lives)) : CJString());
        // Sums, over every planet, the better of the career best and the last game's points. The
        // sum is kept as int64 and capped at INT32_MAX before formatting.
        int64_t tournament = 0;
        for (int i = 0; i < quest->GetPlanetCount(); ++i)
            if (const CPlanetInfo* other = quest->GetPlanet(i)) {
                const CPlayerStatsForRoundSet* record = player->GetStatsForRoundSet(other->m_RoundSet);
                tournament += std::max(record->m_CareerBest.m_PointsScored, record->m_LastGamePlayed.m_PointsScored);
            }
        substitutions.AddString(CJString("%S[TournamentScore]"),
                                Thousands(static_cast<int>(std::min<int64_t>(tournament, INT32_MAX))));
        // Both scores in the same form, with thousands separated ("4,301").
        substitutions.AddString(CJString("%S[BestScore]"),
                                Thousands(static_cast<int>(stats->m_CareerBest.m_PointsScored)));
        substitutions.AddInt(CJString("%S[ShowBestScore]"), HasCompletedRoundSet(stats) ? 1 : 0);
        substitutions.AddString(
            CJString("%s[PercentGoldRingsFound]"),
            Decimal(DisplayPercentOf(static_cast<float>(stats->CountRingsFound()), 5.0f * static_cast<float>(total))));
        substitutions.AddString(CJString("%s[PercentPlayed]"), Decimal(PercentPlayed(played, total)));
        substitutions.AddInt(CJString("%d[LevelsPlayed]"), static_cast<int>(played));
        substitutions.AddInt(CJString("%d[TotalLevels]"), static_cast<int>(total));
        // The page's big planet picture is switched to the highlighted planet's large image.
        if (auto* image = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString("PlanetImage"))))
            image->m_Sequence = planet->m_LargePlanetImage;
    }
    if (player != nullptr)
        if (auto* ball = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString("playerBall"))))
            ball->m_Sequence = player->m_BallArt;
    page->DrawInto(frame, &substitutions, false);
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

// Shows the main menu and then puts the planet select in its place when the selected round set
// belongs to the selected quest, else the catalog. Without services, or with a main menu that has
// no parent, it stops early.
void ShowPlanetSelectOrCatalog() {
    CCarombleServices* game = GetCarombleServices();
    if (game == nullptr)
        return;
    game->ShowMainMenu();
    CCarombleMainMenu* menu = GetCurrentMainMenu();
    if (menu == nullptr || menu->GetParent() == nullptr)
        return;
    if (IsSelectedRoundSetInSelectedQuest())
        menu->SwitchToMenu(new CPlanetSelectWindow(nullptr), true);
    else
        ShowCatalogWindow(menu);
}

// The property members registered by RegisterEnvironmentOverlay are set up from the class info,
// and the destructor tears them down.
CPlanetEnvironmentFrameOverlayOverlay::CPlanetEnvironmentFrameOverlayOverlay() {
    ConstructPropertyMembers(SGetClassInfo());
}

CPlanetEnvironmentFrameOverlayOverlay::~CPlanetEnvironmentFrameOverlayOverlay() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Blits the example brick of one of the planet's environments. The planet comes from
// kPlanetInfoKey's data, which is position plus 1, so 0 means no planet. An item number past the
// planet's environments draws nothing. With no planet the "Alien" background is used.
void CPlanetEnvironmentFrameOverlayOverlay::Draw(CFrameOverlayDrawParams& params) {
    if (params.target == nullptr)
        return;
    CBackgroundDefinitionList& backgrounds = GetBackgroundDefinitionList();
    CBackgroundDefinition* background = nullptr;
    uint32_t attached = 0;
    const CQuest* quest = GetSelectedQuest();
    if (params.substitutions && params.substitutions->FindData(kPlanetInfoKey, attached) && attached != 0 && quest &&
        static_cast<int>(attached - 1) < quest->GetPlanetCount() && quest->GetPlanet(static_cast<int>(attached - 1))) {
        const CPlanetInfo* planet = quest->GetPlanet(static_cast<int>(attached - 1));
        if (m_ItenNumber >= static_cast<uint32_t>(planet->m_Environments.GetCount()))
            return;
        background = backgrounds.GetAt(planet->m_Environments.m_Data[m_ItenNumber]);
    } else {
        background = backgrounds.GetAt(backgrounds.FindOrFatal("Alien"));
    }
    // A sequence index of 0 or less counts as no brick.
    CSequence* sequence = background && background->m_ExampleBrickSequence > 0
                              ? GetSequenceList().GetAt(background->m_ExampleBrickSequence)
                              : nullptr;
    CFrame* frame = sequence ? sequence->GetFrameAtTime() : nullptr;
    if (frame)
        params.target->BlitAt(frame, m_Positon.x, m_Positon.y, sequence->GetBlitType());
}

void CPlanetEnvironmentFrameOverlayOverlay::Move(int dx, int dy) {
    m_Positon.x += dx;
    m_Positon.y += dy;
}

// The overlay is described by its environment item number.
CJString CPlanetEnvironmentFrameOverlayOverlay::GetDescription() const {
    CJString text;
    text.AppendInt(static_cast<int>(m_ItenNumber));
    return text;
}
