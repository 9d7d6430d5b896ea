// The quest select screen: its buttons and badges, the choice of a quest and the change of player.
#include "game/menus/QuestSelectWindow.h"

#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/WindowedBrowsableImage.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/CatalogNotAvailable.h"
#include "game/menus/MenuPage.h"
#include "game/menus/PlanetSelectWindow.h"
#include "game/menus/PlayerSelectWindow.h"
#include "game/online/CatalogWebResponse.h"
#include "game/progress/Quest.h"
#include "game/progress/Ranks.h"
#include "game/progress/Stats.h"

namespace {

constexpr const char* kPageName = "Quest Select";

CLocalizedString s_LockedTitle("Quest Locked");
CLocalizedString
    s_LockedText("You need to complete the Caromble Zenthari Quest before you can play Episode 2: The Delta Quadrant.");

// The main quest's index (a data error stops the game when it is missing) and the second episode's (-1 without one).
int MainQuestIndex() {
    // A missing main quest stops the game here, while Find gives -1 for a missing second episode.
    return GetQuestArray().FindOrFatal(kMainQuestName);
}

int SecondEpisodeIndex() {
    return GetQuestArray().Find(kSecondEpisodeQuestName);
}

bool IsMainQuestCompleted() {
    // An empty slot at that index counts as not completed.
    const CQuest* main = GetQuestArray().GetAt(MainQuestIndex());
    return main != nullptr && main->IsCompleted();
}

// A picture of the sequence list on a quest button that takes no clicks.
CWindowedBrowsableImage* AddPicture(CJWindow* button, int sequence, int placement) {
    auto* image = new CWindowedBrowsableImage(button, &GetSequenceList(), sequence);
    // Clicks on the picture are not reported by the image, so the button keeps its own click
    // behaviour.
    image->m_NotifyOnClick = false;
    button->AddChild(image, placement, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    return image;
}

int LockedBadgeSequence(const CFrameOverlayOptions* page) {
    // -1 when there is no page, no overlay named "Locked", or that overlay is not a sequence
    // overlay.
    CFrameOverlay* overlay = page ? page->FindOverlay(CJString("Locked")) : nullptr;
    auto* sequence = dynamic_cast<CFrameOverlaySequenceOverlay*>(overlay);
    return sequence ? sequence->m_Sequence : -1;
}

} // namespace

CQuestBadges GetQuestBadges(int questIndex) {
    CQuestBadges badges;
    CQuestArray& quests = GetQuestArray();
    const CQuest* quest = quests.GetAt(questIndex);
    // Without a quest at that index the badges stay as they were constructed.
    if (quest == nullptr)
        return badges;
    const bool main = questIndex == MainQuestIndex();
    const bool second = questIndex == SecondEpisodeIndex();
    // Only the main quest and the second episode get badges; every other quest keeps the
    // constructed ones.
    if (!main && !second)
        return badges;
    // Only the second episode is locked, and only until the main quest is completed; the main
    // quest is never locked.
    if (second)
        badges.m_Locked = !IsMainQuestCompleted();
    badges.m_Completed = quest->IsCompleted();
    badges.m_AllRings = quest->AreAllRingsFound();
    return badges;
}

CQuestSelectWindow::CQuestSelectWindow(CJWindow* parent) : CMenuWindow(parent) {
    CMenuPage::SizeFromCorner(this, CMenuPage::Get(kPageName));
    BuildQuestButtons();
}

void CQuestSelectWindow::BuildQuestButtons() {
    CCarombleServices* game = GetCarombleServices();
    // BeginBusy and EndBusy bracket the whole build. Both are skipped when there are no game
    // services.
    if (game)
        game->BeginBusy();
    m_HighlightedQuest = 0;
    // Only the list is cleared here, not the buttons themselves. OnPlayerChanged deletes the old
    // children before it calls this again.
    m_QuestButtons.clear();
    CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    CJButton* back = CMenuPage::AddButton(this, page, kPageName, "Back",
                                          new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    SetCancelButton(back);
    CMenuPage::AddButton(this, page, kPageName, "changeplayer",
                         new CObjectFunctionCommand<CQuestSelectWindow>(this, &CQuestSelectWindow::OnChangePlayer));

    CQuestArray& quests = GetQuestArray();
    const int selected = GetSelectedQuestIndex();
    const int lockedSequence = LockedBadgeSequence(page);
    // Without a "Quest" position marker no quest buttons are made at all.
    const CFrameOverlayPositionMarker* marker = page->FindPositionMarker(CJString("Quest"));
    const bool catalogSet = !GetURLDirectory()->m_CatalogURL.IsEmpty();
    CJButton* remembered = nullptr;
    int offset = 0;
    for (int index : GetQuestsInDisplayOrder()) {
        CQuest* quest = quests.GetAt(index);
        if (quest == nullptr || marker == nullptr)
            continue;
        // A quest without planets is shown only when a catalog address is set. Choosing it then
        // opens the message that the catalog is not available.
        if (quest->GetPlanetCount() == 0 && !catalogSet)
            continue;
        CTextSubstitutionList none;
        CJButton* button = page->CreateButton(CJString("Quest"), &none);
        if (button == nullptr)
            continue;
        const auto questIndex = static_cast<unsigned>(index);
        button->SetCommand(new CObjectFunctionLParamCommand<CQuestSelectWindow, unsigned>(
            this, &CQuestSelectWindow::OnQuestChosen, questIndex));
        button->SetPointerEnterCommand(new CObjectFunctionLParamCommand<CQuestSelectWindow, unsigned>(
            this, &CQuestSelectWindow::SetHighlightedQuest, questIndex));
        button->SetText(quest->GetDisplayName());
        const int height = button->GetHeight();
        button->SetY(marker->m_Position.y + offset);
        // Buttons stack down from the marker with a fifth of a button's height between them.
        // Buttons 40 high land at y, y + 48 and y + 96.
        offset += height + height / 5;

        CWindowedBrowsableImage* picture = AddPicture(button, quest->m_QuestImage, kPlaceCentered);
        // The quest's picture is centred first, then moved to x = 5 inside the button.
        picture->SetX(5);
        const CQuestBadges badges = GetQuestBadges(index);
        if (badges.m_Locked && lockedSequence >= 0)
            AddPicture(button, lockedSequence, kPlaceTopRight)->CenterVertically();
        if (badges.m_Completed)
            AddPicture(button, GetSequenceList().FindOrFatal("Planet Complete"), kPlaceBottomRight);
        if (badges.m_AllRings)
            AddPicture(button, GetSequenceList().FindOrFatal("Coin"), kPlaceTopRight);
        AddChild(button, kPlaceNone);
        m_QuestButtons.emplace_back(questIndex, button);
        // The button of the quest selected earlier gets focus after the loop.
        if (index == selected)
            remembered = button;
    }
    if (remembered)
        ActivateChild(remembered);
    if (game)
        game->EndBusy();
}

void CQuestSelectWindow::SetHighlightedQuest(unsigned quest) {
    m_HighlightedQuest = quest;
}

void CQuestSelectWindow::OnQuestChosen(unsigned quest) {
    m_HighlightedQuest = quest;
    // The choice is stored even when it leads only to a message box.
    SetSelectedQuestIndex(static_cast<int>(quest));
    const CQuest* chosen = GetQuestArray().GetAt(static_cast<int>(quest));
    if (chosen == nullptr)
        return;
    // A quest without planets is handled before the lock check, so it shows the catalog message
    // even while locked.
    if (chosen->GetPlanetCount() == 0) {
        ShowCatalogNotAvailable(this);
        return;
    }
    if (static_cast<int>(quest) == SecondEpisodeIndex() && !IsMainQuestCompleted()) {
        MessageBox(s_LockedTitle, s_LockedText);
        return;
    }
    // The planet select screen takes this screen's place and shows the quest just stored as
    // selected.
    SwitchToMenu(new CPlanetSelectWindow(this), true);
}

void CQuestSelectWindow::OnChangePlayer() {
    ShowModal(new CPlayerSelectWindow(
                  this, new CObjectFunctionCommand<CQuestSelectWindow>(this, &CQuestSelectWindow::OnPlayerChanged)),
              kPlaceCentered);
}

void CQuestSelectWindow::OnPlayerChanged() {
    m_QuestButtons.clear();
    // Every child goes, including Back and the change-player button. The default and cancel
    // buttons are then cleared, because they pointed to deleted buttons. The rebuild shows the new
    // player's badges.
    while (HasChildren())
        delete GetFrontChild();
    SetDefaultButton(nullptr);
    SetCancelButton(nullptr);
    BuildQuestButtons();
}

bool CQuestSelectWindow::KeyPressed(int key) {
    // Esc closes the screen here, before the base class sees the key.
    if (key == kKeyEscape) {
        RequestClose();
        return true;
    }
    return CMenuWindow::KeyPressed(key);
}

void CQuestSelectWindow::Draw(CFrameInterface* frame) {
    // The children are drawn first, and the page is drawn over them with its text filled in.
    CJFrameWindow::Draw(frame);
    CTextSubstitutionList substitutions;
    CPlayerStats* player = GetStats()->GetCurrentPlayer();
    CJString rank;
    if (CRanks* ranks = GetRanks())
        if (CRank* current = ranks->GetRank(ranks->GetRankIndexForXP(player ? player->m_ExperiencePoints : 0)))
            rank = current->m_Name;
    substitutions.AddString(CJString("%s[name]"), player ? player->m_Name : CJString());
    substitutions.AddString(CJString("%s[rank]"), rank);
    // The quest under the pointer, or quest 0 until the pointer enters a button; unknown indexes
    // give empty text.
    const CQuest* quest = GetQuestArray().GetAt(static_cast<int>(m_HighlightedQuest));
    substitutions.AddString(CJString("%s[QuestName]"), quest ? quest->GetDisplayName() : CJString());
    // Entry 1 of the quest's descriptions is shown.
    substitutions.AddString(CJString("%s[QuestDescription]"), quest ? quest->m_Description[1] : CJString());
    CMenuPage::Get(kPageName)->DrawInto(frame, &substitutions, false);
}
