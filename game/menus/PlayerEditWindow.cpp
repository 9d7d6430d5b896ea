// The player edit window and the checks of a player's name.
#include "game/menus/PlayerEditWindow.h"

#include "engine/files/Localization.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JStatic.h"
#include "game/menus/NewGameMenu.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/Stats.h"

#include <utility>

namespace {

CLocalizedString s_NameLabel("Player Name:");
CLocalizedString s_DifficultyLabel("&Difficulty:");
CLocalizedString s_Save("Save");
CLocalizedString s_Cancel("Cancel");
CLocalizedString s_IncompleteTitle("Incomplete Player");
CLocalizedString s_IncompleteText("You must enter a name for the new player.");
CLocalizedString s_UsedTitle("Name Already Used");
CLocalizedString s_UsedText("You must enter a name that has not already been used.");
CLocalizedString s_TooLongTitle("Name Too Long");
// The count in this text is written out by hand and must match kMaximumPlayerNameLength.
CLocalizedString s_TooLongText("A player's name may have at most 13 characters.");

// Only space, tab, carriage return and line feed count as blank. An empty string is blank because
// the loop never runs.
bool IsBlank(const CJString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text.GetAtUnchecked(i);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

} // namespace

EPlayerNameProblem CheckPlayerName(const CJString& name, const CPlayerStats* edited) {
    // Blankness is tested before length, so a name of twenty spaces is reported empty, not too
    // long.
    if (IsBlank(name))
        return EPlayerNameProblem::kEmpty;
    if (name.GetLength() > kMaximumPlayerNameLength)
        return EPlayerNameProblem::kTooLong;
    CStats* stats = GetStats();
    // Null entries are skipped. Comparing with edited by pointer lets a player keep its own name,
    // even with only a change of case such as "bob" to "Bob".
    for (int i = 0; i < stats->GetPlayerCount(); ++i) {
        const CPlayerStats* other = stats->GetPlayer(i);
        if (other && other != edited && other->m_Name.CompareNoCase(name) == 0)
            return EPlayerNameProblem::kDuplicate;
    }
    return EPlayerNameProblem::kNone;
}

CPlayerEditWindow::CPlayerEditWindow(CJWindow* parent, const CJString& title, CPlayerStats* player,
                                     CCommand* completion)
    : CMenuWindow(parent, title), m_Completion(completion), m_Player(player) {
    // Without a record the window makes one from the defaults with an empty name, so the edit
    // starts blank. The window owns that record until Save hands it to the profile.
    if (!m_Player) {
        m_Player = new CPlayerStats;
        m_Player->SetDefaults();
        m_Player->m_Name = CJString();
        // The hook is optional, and a negative ship keeps the default ship art.
        if (auto firstShip = GetProgressHooks().m_GetFirstPreUnlockedShip) {
            const int32_t ship = firstShip();
            if (ship >= 0)
                m_Player->m_ShipArt = ship;
        }
        m_OwnsPlayer = true;
    }
    m_NameLabel = new CJStatic(this, s_NameLabel);
    AddChild(m_NameLabel, kPlaceTopLeft);
    m_NameEdit = new CJEdit(this, m_Player->m_Name);
    m_NameEdit->SetWidth(200);
    // The edit takes no more characters than CheckPlayerName allows.
    m_NameEdit->SetMaximumLength(kMaximumPlayerNameLength);
    AddChild(m_NameEdit, kPlaceRightMiddlePrev);

    m_DifficultyLabel = new CJStatic(this, s_DifficultyLabel);
    AddChild(m_DifficultyLabel, kPlaceBelowRightRef, m_NameLabel);
    // Five radio buttons for difficulties 0 to 4; every button after the first joins the group of
    // button 0. The button equal to the stored difficulty starts checked, and a stored value above
    // 4 leaves none checked.
    for (int value = 0; value < 5; ++value) {
        auto* radio = new CJRadioButton(this, GetDifficultyCaption(value), value ? m_DifficultyButtons[0] : nullptr);
        radio->SetToolTip(GetDifficultyDescription(value), 1);
        AddChild(radio, kPlaceRightMiddlePrev);
        if (static_cast<uint32_t>(value) == m_Player->m_Difficulty)
            radio->SetChecked(1);
        m_DifficultyButtons[value] = radio;
    }
    m_SaveButton = new CJButton(this, s_Save);
    AddChild(m_SaveButton, kPlaceBelowRef, m_DifficultyLabel);
    m_CancelButtonWindow = new CJButton(this, s_Cancel);
    AddChild(m_CancelButtonWindow, kPlaceRightOfPrev);
    ArrangeRow(m_SaveButton, m_CancelButtonWindow, 0, true, false, -999, true);

    ActivateChild(m_NameEdit);
    SetDefaultButton(m_SaveButton);
    SetCancelButton(m_CancelButtonWindow);
}

CPlayerEditWindow::~CPlayerEditWindow() {
    // The completion command is still here only when Save did not take it out. A new record that
    // was never saved is deleted with the window.
    delete m_Completion;
    if (m_OwnsPlayer)
        delete m_Player;
}

bool CPlayerEditWindow::AcceptName(const CJString& name) {
    const CJString* title = nullptr;
    const CJString* text = nullptr;
    // Each problem other than kNone has a case, so title and text are set whenever the switch does
    // not return.
    switch (CheckPlayerName(name, m_Player)) {
    case EPlayerNameProblem::kNone:
        return true;
    case EPlayerNameProblem::kEmpty:
        title = &s_IncompleteTitle;
        text = &s_IncompleteText;
        break;
    case EPlayerNameProblem::kTooLong:
        title = &s_TooLongTitle;
        text = &s_TooLongText;
        break;
    case EPlayerNameProblem::kDuplicate:
        title = &s_UsedTitle;
        text = &s_UsedText;
        break;
    }
    // Focus goes back to the name edit before the box is shown, ready for the player to correct
    // the name.
    ActivateChild(m_NameEdit);
    MessageBox(*title, *text);
    return false;
}

int CPlayerEditWindow::OnChildNotify(CJWindow* child, int code) {
    // Once a close is requested, further Save or Cancel reports are passed on without acting, so a
    // second click cannot save twice.
    if (code == kNotifyUsed && child && !IsCloseRequested()) {
        if (child == m_CancelButtonWindow) {
            RequestClose();
            return 0;
        }
        if (child == m_SaveButton) {
            Save();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

bool CPlayerEditWindow::Save() {
    const CJString name = m_NameEdit->GetText();
    if (!AcceptName(name))
        return false;
    // 2 is kept only when no radio button is checked; otherwise the last checked button, in order,
    // gives the value.
    uint32_t difficulty = 2;
    for (int value = 0; value < 5; ++value)
        if (m_DifficultyButtons[value]->IsChecked())
            difficulty = static_cast<uint32_t>(value);
    m_Player->m_Difficulty = difficulty;
    m_Player->m_Name = name;
    CStats* stats = GetStats();
    // AddPlayer passes ownership to the profile, so the flag is dropped and the destructor leaves
    // the record alone. An existing record is only changed in place.
    if (m_OwnsPlayer) {
        stats->AddPlayer(m_Player);
        m_OwnsPlayer = false;
    }
    stats->Save();
    // The window goes at its next update: the button that reported is still inside its own handler.
    CCommand* completion = std::exchange(m_Completion, nullptr);
    RequestClose();
    if (completion) {
        completion->Execute();
        delete completion;
    }
    return true;
}
