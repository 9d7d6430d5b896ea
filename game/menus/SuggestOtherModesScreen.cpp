// The suggestion of the other ways to play and the decision to show it.
#include "game/menus/SuggestOtherModesScreen.h"

#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/UILayout.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/CatalogNotAvailable.h"
#include "game/menus/MenuPage.h"
#include "game/menus/MyStuffWindow.h"
#include "game/play/Playfield.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/Stats.h"

#include <utility>

namespace {

// The page name selects both the layout that is drawn and the buttons taken from it.
constexpr const char* kPage = "SuggestOtherModes";

// The round-set index of the suggesting planet; -1 until found.
int g_SuggestRoundSet = -1;

// The result is cached once found. A planet setting that matches no planet leaves -1, so the
// lookup runs again on the next call.
void FindSuggestRoundSet() {
    if (g_SuggestRoundSet != -1)
        return;
    CQuestArray& quests = GetQuestArray();
    CQuest* quest = quests.GetAt(quests.FindOrFatal(kMainQuestName));
    const uint32_t planet = GetUILayoutOrDefaults()->m_PlanetToSuggestOtherModes;
    // The planet setting is 1-based, and a 0 is rejected before subtracting so the unsigned value
    // cannot wrap. For example, 3 on a quest with 5 planets reads planet index 2, while 0 or 6
    // leaves -1.
    if (quest != nullptr && planet >= 1 && planet - 1 < static_cast<uint32_t>(quest->GetPlanetCount()))
        g_SuggestRoundSet = quest->GetPlanet(static_cast<int>(planet - 1))->m_RoundSet;
}

// Ownership ends here: the command is run once and freed. Null does nothing.
void RunAndDelete(CCommand* command) {
    if (command == nullptr)
        return;
    command->Execute();
    delete command;
}

} // namespace

void ForgetSuggestOtherModesRoundSet() {
    g_SuggestRoundSet = -1;
}

bool IsSuggestOtherModesDue(int roundIndex) {
    FindSuggestRoundSet();
    CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer();
    const uint32_t level = GetUILayoutOrDefaults()->m_LevelToSuggestOtherModes;
    // roundIndex counts from 0 and the level setting from 1, so round index 4 matches level 5.
    return player != nullptr && !player->m_HasSeenSuggestOtherModes && g_SuggestRoundSet != -1 &&
           GetSelectedRoundSetIndex() == g_SuggestRoundSet && roundIndex + 1 == static_cast<int>(level);
}

void ContinueAfterLevel(CCommand* command) {
    CPlayfield* playfield = GetPlayfield();
    CCarombleServices* game = GetCarombleServices();
    if (playfield != nullptr && game != nullptr && game->GetScreenWindow() != nullptr &&
        IsSuggestOtherModesDue(playfield->m_RoundIndex)) {
        // Seen from now on; the flag reaches "Stats.dat" with the next save of the profile.
        CStats::GetInstance().GetCurrentPlayer()->m_HasSeenSuggestOtherModes = true;
        // The screen takes the command and the function returns without running it, so the next
        // round waits for "continue".
        game->OpenWindow(new CSuggestOtherModesScreen(nullptr, command), true);
        return;
    }
    // Not due: the next round starts at once and the command is freed.
    RunAndDelete(command);
}

CSuggestOtherModesScreen::CSuggestOtherModesScreen(CJWindow* parent, CCommand* command)
    : CMenuWindow(parent), m_Command(command) {
    SetModal(true);
    SetMovable(false);
    SetSize(800, 600);
    CFrameOverlayOptions* page = CMenuPage::Get(kPage);
    m_Continue = CMenuPage::AddButton(this, page, kPage, "continue", nullptr);
    m_TryOtherModes = CMenuPage::AddButton(this, page, kPage, "tryothermodes", nullptr);
    if (m_Continue != nullptr)
        ActivateChild(m_Continue);
    // Enter and Escape both act as "continue".
    SetDefaultButton(m_Continue);
    SetCancelButton(m_Continue);
}

// A command still held here was never run, as when "tryothermodes" closed the screen, and it is
// freed without running.
CSuggestOtherModesScreen::~CSuggestOtherModesScreen() {
    delete m_Command;
}

void CSuggestOtherModesScreen::Draw(CFrameInterface* frame) {
    CMenuPage::Get(kPage)->DrawInto(frame, nullptr, false);
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

int CSuggestOtherModesScreen::OnChildNotify(CJWindow* child, int code) {
    if (code == 0 && child != nullptr && child == m_Continue) {
        // The member is cleared before running, so the destructor cannot delete the command a
        // second time.
        CCommand* command = std::exchange(m_Command, nullptr);
        RequestClose();
        RunAndDelete(command);
        return 0;
    }
    if (code == 0 && child != nullptr && child == m_TryOtherModes) {
        // The held command is not run here; the destructor frees it.
        RequestClose();
        // The quest can be resumed later at the next round.
        LeaveBetweenLevelsForMenus();
        ShowCatalogNotAvailable(GetCurrentMainMenu());
        return 0;
    }
    return CMenuWindow::OnChildNotify(child, code);
}
