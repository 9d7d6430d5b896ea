// The level select and resume menus and the level button.
#include "game/menus/NewGameMenu.h"

#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontOverlayTextDrawer.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SkinThemeList.h"
#include "engine/ui/WindowedBrowsableImage.h"
#include "game/bricks/BrickLayout.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MenuPage.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <vector>

namespace {

// Indexed by difficulty 0 to 4; GetDifficultyCaption and GetDifficultyDescription fall back to
// index 2 for any other value.
CLocalizedString s_DifficultyCaptions[5] = {CLocalizedString("Kids"), CLocalizedString("Easy"),
                                            CLocalizedString("Medium"), CLocalizedString("Hard"),
                                            CLocalizedString("Insane")};
CLocalizedString s_DifficultyDescriptions[5] = {
    CLocalizedString(" Impossible to lose\n Permanent bumper on bottom of screen \n Slow Ball Speed \n Infinite Lives"),
    CLocalizedString(" Slow Ball Speed \n 5 Lives"),
    CLocalizedString(" Medium Ball Speed \n 3 Lives \n 10% Score Bonus"),
    CLocalizedString(" Fast Ball Speed \n 3 Lives \n 20% Score Bonus"),
    CLocalizedString(" Very Fast Ball Speed \n Small Ball \n 3 Lives \n 30% Score Bonus")};
CLocalizedString s_LevelSelectTitle("Select Level and Difficulty");
CLocalizedString s_DifficultyLabel("&Difficulty:");
CLocalizedString s_LevelLabel("Select the level you would like to start from");
CLocalizedString s_NotEnabledTitle("Level Not Enabled Yet");
CLocalizedString s_NotEnabledText("You cannot start from that level because you have not progressed that far in the "
                                  "game.  You must complete the previous levels before you can play this one.");
CLocalizedString s_Completed("Completed");
CLocalizedString s_NotCompleted("Not Completed");
CLocalizedString s_Locked("Locked");
CLocalizedString s_OneRing("Only 1 golden ring collected");
CLocalizedString s_SomeRings("Only %d[Rings] golden rings collected");
CLocalizedString s_ResumeTitle("Resume Game");
CLocalizedString s_ResumeText0("The selected player has a previously suspended game.  You can resume where you left "
                               "off, or you can start a new game from any unlocked level in the selected level set "
                               "which will delete the suspended one.");
CLocalizedString s_ResumeText1("The selected level set has a previously suspended game.  You can resume where you left "
                               "off with your previous score and lives, or you can start a new game from any "
                               "previously played level.  Starting a new game will delete the suspended one.");
CLocalizedString s_Cancel("&Cancel");
CLocalizedString s_StartNew("&Start New Game From Any Level");
CLocalizedString s_Resume("&Resume Where You Left Off");

// A picture of the sequence list on a level button: centred, in a corner, or faded.
CWindowedBrowsableImage* AddBadge(CJWindow* button, const char* sequence, int placement, int gap, float opacity) {
    CSequenceList& sequences = GetSequenceList();
    // The badge is a child window of the button, placed by the placement given with a gap on both
    // axes and without growing the button, and it sends no click notice.
    auto* image = new CWindowedBrowsableImage(button, &sequences, sequences.FindOrFatal(sequence));
    image->m_NotifyOnClick = false;
    image->SetOpacity(opacity);
    button->AddChild(image, placement, nullptr, gap, gap, kPlaceFlagNoGrow);
    return image;
}

void InvalidateGameScreen() {
    if (CCarombleServices* game = GetCarombleServices())
        game->InvalidateScreen();
}

} // namespace

const CJString& GetDifficultyCaption(int value) {
    // Values outside 0 to 4, such as -1 or 5, give the caption at index 2.
    return s_DifficultyCaptions[value < 0 || value > 4 ? 2 : value];
}

const CJString& GetDifficultyDescription(int value) {
    return s_DifficultyDescriptions[value < 0 || value > 4 ? 2 : value];
}

void CJButtonWithTextOnTop::Draw(CFrameInterface* frame) {
    CJButton::Draw(frame);
    const int margin = GetMargin();
    // The text goes on after the button's own drawing, so it lies over the button's image, inset
    // by the margin.
    if (CFont* font = GetFont())
        font->DrawText(frame, margin, margin, GetText());
}

CNewGameMenu::CNewGameMenu(CJWindow* parent) : CMenuWindow(parent, s_LevelSelectTitle) {
    InvalidateGameScreen();
    m_Page = CMenuPage::Get("Level Select");

    m_DifficultyLabel = new CJStatic(this, s_DifficultyLabel);
    AddChild(m_DifficultyLabel, kPlaceTopLeft);
    // The radio that matches the player's stored difficulty starts checked; a stored value above 4
    // leaves none checked, and GetChosenDifficulty then gives 2.
    const uint32_t difficulty = GetCurrentPlayerDifficulty();
    for (int value = 0; value < 5; ++value) {
        // Each button after the first joins the first one's group, so the five radios exclude each
        // other.
        auto* radio = new CJRadioButton(this, s_DifficultyCaptions[value], value ? m_DifficultyButtons[0] : nullptr);
        radio->SetToolTip(s_DifficultyDescriptions[value], 1);
        AddChild(radio, kPlaceRightOfPrev);
        if (static_cast<uint32_t>(value) == difficulty)
            radio->SetChecked(1);
        m_DifficultyButtons[value] = radio;
    }
    m_LevelLabel = new CJStatic(this, s_LevelLabel);
    AddChild(m_LevelLabel, kPlaceBelowRef, m_DifficultyLabel, kDefaultGap, 7);

    m_LevelHolder = new CJWindow(this, "~StartingLevelButtonHolder");
    m_LevelHolder->SetTheme(GetSkinThemeList().GetThemeByName("Zenthari Plain"));
    m_LevelHolder->SetMargin(2);
    m_LevelHolder->SetHorizontalGap(2);
    m_LevelHolder->SetVerticalGap(2);

    CRoundSet* roundSet = GetSelectedRoundSet();
    // Without a selected round set there are no level buttons.
    const int rounds = roundSet ? roundSet->GetRoundCount() : 0;
    const int lastSelected = static_cast<int>(GetLastSelectedStartingRound());
    const bool locksOpen = LastGameTypeAllowsLocked();
    CPlayfield* playfield = GetPlayfield();
    CJButton* remembered = nullptr;
    m_LevelButtons.reserve(static_cast<size_t>(rounds));
    std::vector<CJButtonWithTextOnTop*> tiles;
    int tileWidth = 0;
    int tileHeight = 0;
    // First pass: makes every tile, finds the largest width and height among them and collects
    // each round's ring count in round order.
    for (int r = 0; r < rounds; ++r) {
        CJString number;
        if (playfield)
            number = playfield->FormatLevelNumber(r);
        else
            number.AppendInt(r + 1);
        auto* button = new CJButtonWithTextOnTop(m_LevelHolder, number);
        CObject* round = roundSet->GetRound(r);
        if (round && round->IsKindOf(CBrickLayout::SGetClassInfo()))
            button->SetImage(static_cast<CBrickLayout*>(round)->GetThumbnail());
        m_RoundRings.push_back(roundSet->GetRoundRings(r));
        tileWidth = std::max(tileWidth, button->GetWidth());
        tileHeight = std::max(tileHeight, button->GetHeight());
        tiles.push_back(button);
    }
    // A refused level has no picture; its tile still takes a whole cell, so that the grid stays a grid.
    if (tileWidth < CBrickLayout::kThumbnailWidth || tileHeight < CBrickLayout::kThumbnailHeight) {
        tileWidth = std::max(tileWidth, CBrickLayout::kThumbnailWidth + 8);
        tileHeight = std::max(tileHeight, CBrickLayout::kThumbnailHeight + 8);
    }
    // Second pass: gives every tile the same size, then its badges and its place in the grid.
    for (int r = 0; r < rounds; ++r) {
        CJButtonWithTextOnTop* button = tiles[static_cast<size_t>(r)];
        button->SetWidth(tileWidth);
        button->SetHeight(tileHeight);
        button->SetToolTip("", 1);
        button->SetPointerEnterCommand(new CObjectFunctionLParamCommand<CNewGameMenu, unsigned>(
            this, &CNewGameMenu::SetStartingRound, static_cast<unsigned>(r)));
        // When the last game type allows locked levels no lock badge is drawn.
        if (!locksOpen && !CanStartRound(static_cast<uint32_t>(r)))
            AddBadge(button, "Locked Checkpoint", kPlaceCentered, 0, 1.0f);
        if (IsRoundCompletedInSelectedRoundSet(static_cast<uint32_t>(r)))
            AddBadge(button, "Planet Complete", kPlaceBottomRight, 0, 1.0f);
        const int rings = CountRingsFoundInRound(static_cast<uint32_t>(r));
        // Five or more rings found show a full coin; one to four show a coin at 0.3 opacity whose
        // tooltip gives the count, so 3 rings give s_SomeRings with "%d[Rings]" replaced by 3.
        if (rings >= 5) {
            AddBadge(button, "Coin", kPlaceBottomLeft, kDefaultGap, 1.0f);
        } else if (rings >= 1) {
            CJString tip;
            if (rings == 1) {
                tip = s_OneRing;
            } else {
                tip = s_SomeRings;
                CJString count;
                count.AppendInt(rings);
                tip.ReplaceAll(CJString("%d[Rings]"), count);
            }
            AddBadge(button, "Coin", kPlaceBottomLeft, kDefaultGap, 0.3f)->SetToolTip(tip, 1);
        }
        // Tiles fill rows of kColumns: a tile that starts a row goes below the tile kColumns
        // before it, the others right of the previous tile; with 5 columns, tile 5 goes below tile
        // 0 and tile 6 right of tile 5.
        if (r == 0)
            m_LevelHolder->AddChild(button, kPlaceTopLeft);
        else if (r % kColumns != 0)
            m_LevelHolder->AddChild(button, kPlaceRightOfRef, m_LevelButtons[static_cast<size_t>(r - 1)]);
        else
            m_LevelHolder->AddChild(button, kPlaceBelowRef, m_LevelButtons[static_cast<size_t>(r - kColumns)]);
        m_LevelButtons.push_back(button);
        // The remembered round's tile becomes active and its round the starting round; if none
        // matches, m_StartingRound keeps its first value.
        if (r == lastSelected) {
            remembered = button;
            m_StartingRound = static_cast<unsigned>(r);
        }
    }
    // The scroll extent takes the whole grid's size before the holder is cut to kHolderHeight and
    // widened by 20.
    m_LevelHolder->SetScrollExtent(m_LevelHolder->GetWidth(), m_LevelHolder->GetHeight());
    m_LevelHolder->SetHeight(kHolderHeight);
    m_LevelHolder->SetWidth(m_LevelHolder->GetWidth() + 20);
    m_LevelHolder->EnableScrolling(true);

    // The box is 4 larger than the holder each way, matching its margin of 2 on both sides.
    auto* box = new CJStaticBox(this, m_LevelHolder->GetWidth() + 4, m_LevelHolder->GetHeight() + 4);
    box->SetMargin(2);
    box->AddChild(m_LevelHolder, kPlaceTopLeft);
    AddChild(box, kPlaceBelowRef, m_LevelLabel, kDefaultGap, 3);

    if (roundSet)
        SetText(roundSet->GetDisplayName());
    if (remembered)
        m_LevelHolder->ActivateChild(remembered);

    m_CloseButton = CMenuPage::AddButton(this, m_Page, "Level Select", "close",
                                         new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    SetCancelButton(m_CloseButton);
    CMenuPage::SizeFromCorner(this, m_Page);
}

CNewGameMenu::~CNewGameMenu() {
    InvalidateGameScreen();
}

CJButton* CNewGameMenu::GetLevelButton(int round) const {
    // Outside the buttons made this gives null.
    return round >= 0 && round < GetLevelButtonCount() ? m_LevelButtons[static_cast<size_t>(round)] : nullptr;
}

void CNewGameMenu::SetStartingRound(unsigned round) {
    m_StartingRound = round;
}

int CNewGameMenu::GetChosenDifficulty() const {
    // Medium unless a radio is checked; if several were, the highest checked value wins.
    int difficulty = 2;
    for (int value = 0; value < 5; ++value)
        if (m_DifficultyButtons[value] && m_DifficultyButtons[value]->IsChecked())
            difficulty = value;
    return difficulty;
}

void CNewGameMenu::StartGame() {
    // The start is deferred: difficulty and starting round are stored now, and the next Update
    // leaves the menus and starts the game.
    m_PendingDifficulty = GetChosenDifficulty();
    SetCurrentPlayerDifficulty(static_cast<uint32_t>(m_PendingDifficulty));
    SetLastSelectedStartingRound(m_StartingRound);
    m_StartPending = true;
}

void CNewGameMenu::LeaveMenusAndStart() {
    // Read before the windows close, so the start call uses these copies and not this menu's
    // members.
    const int difficulty = m_PendingDifficulty;
    const int round = static_cast<int>(m_StartingRound);
    CloseSubWindows();
    CloseMainMenu();
    Close();
    if (CCarombleServices* game = GetCarombleServices())
        game->StartNewGame(difficulty, round, false);
}

void CNewGameMenu::Update(float seconds) {
    // A pending start replaces the menu's own update for this frame.
    if (m_StartPending) {
        LeaveMenusAndStart();
        return;
    }
    CMenuWindow::Update(seconds);
}

void CNewGameMenu::Draw(CFrameInterface* frame) {
    CJFrameWindow::Draw(frame);
    const uint32_t s = m_StartingRound;
    CTextSubstitutionList substitutions;
    // The page shows the round one-based: round index 0 is level 1.
    substitutions.AddInt(CJString("%s[LevelNumber]"), static_cast<int>(s) + 1);
    CJString name;
    CRoundSet* roundSet = GetSelectedRoundSet();
    // A starting round past the set's rounds leaves the name empty.
    CObject* round =
        roundSet && static_cast<int>(s) < roundSet->GetRoundCount() ? roundSet->GetRound(static_cast<int>(s)) : nullptr;
    if (round && round->IsKindOf(CBrickLayout::SGetClassInfo()))
        name = static_cast<CBrickLayout*>(round)->m_DisplayName[1];
    // The name is fitted to the page's "Level" line with the substitutions made so far and the
    // menu's width.
    substitutions.AddString(CJString(kLevelNameKey), FitNameToPage(name, substitutions));
    CJString status;
    // With locks open the status stays empty; otherwise completed comes before startable, and any
    // other round is locked.
    if (!LastGameTypeAllowsLocked()) {
        if (IsRoundCompletedInSelectedRoundSet(s))
            status = s_Completed;
        else if (CanStartRound(s))
            status = s_NotCompleted;
        else
            status = s_Locked;
    }
    substitutions.AddString(CJString("%s[Status]"), status);
    substitutions.AddInt(CJString("%s[RingsFound]"), CountRingsFoundInRound(s));
    // A round without rings has no ring line.
    substitutions.AddInt(CJString("%s[RingsInLevel]"), s < m_RoundRings.size() ? m_RoundRings[s] : 0);
    if (m_Page)
        m_Page->DrawInto(frame, &substitutions, false);
}

CJString CNewGameMenu::FitNameToPage(const CJString& name, const CTextSubstitutionList& before) const {
    return FitValueToOverlayLine(m_Page, "Level", kLevelNameKey, name, before, GetWidth());
}

int CNewGameMenu::GetActiveLevelButton() const {
    for (size_t i = 0; i < m_LevelButtons.size(); ++i)
        if (m_LevelButtons[i]->IsActive())
            return static_cast<int>(i);
    return -1;
}

void CNewGameMenu::MoveFocus(int by) {
    const int from = GetActiveLevelButton();
    // With no active tile the focus goes to the first tile; a move past either end or onto the
    // same tile does nothing, and Left and Right step across row ends since the index moves by
    // one.
    const int to = from < 0 ? 0 : from + by;
    if (to < 0 || to >= GetLevelButtonCount() || to == from)
        return;
    SetFocusVisible(true);
    m_LevelHolder->ActivateChild(m_LevelButtons[static_cast<size_t>(to)]);
    m_StartingRound = static_cast<unsigned>(to);
}

bool CNewGameMenu::KeyPressed(int key) {
    // Keys the base window handles come first.
    if (CJWindow::KeyPressed(key))
        return true;
    const int before = GetActiveLevelButton();
    switch (key) {
    // Up and Down always count as handled, even at the grid's edge; Left and Right count only when
    // the active tile changed, so an unmoved one leaves the key unhandled.
    case kKeyUp:
        MoveFocus(-kColumns);
        return true;
    case kKeyDown:
        MoveFocus(kColumns);
        return true;
    case kKeyLeft:
        MoveFocus(-1);
        return GetActiveLevelButton() != before;
    case kKeyRight:
        MoveFocus(1);
        return GetActiveLevelButton() != before;
    case kKeyEnter:
        // Enter acts on the active tile as a click would; with no active tile it is not handled.
        if (before >= 0)
            return m_LevelButtons[static_cast<size_t>(before)]->OnHotKey();
        return false;
    case kKeyEscape:
        RequestClose();
        return true;
    default:
        return false;
    }
}

int CNewGameMenu::OnChildNotify(CJWindow* child, int code) {
    // Once a start is pending, tile clicks are no longer matched here, so a second click cannot
    // start twice.
    if (code == kNotifyUsed && child && !m_StartPending) {
        for (size_t r = 0; r < m_LevelButtons.size(); ++r) {
            if (m_LevelButtons[r] != child)
                continue;
            // A round that CanStartRound refuses shows the not-enabled message and does not start.
            if (!CanStartRound(static_cast<uint32_t>(r))) {
                MessageBox(s_NotEnabledTitle, s_NotEnabledText);
                return 0;
            }
            m_StartingRound = static_cast<unsigned>(r);
            StartGame();
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}

CResumeGameMenu::CResumeGameMenu(CJWindow* parent, int mode) : CMenuWindow(parent, s_ResumeTitle) {
    AddCloseButton();
    // Mode 0 shows the text for the player's suspended game, any other mode the one for the level
    // set's.
    auto* text = new CJStatic(this, mode == 0 ? s_ResumeText0 : s_ResumeText1);
    text->SetWrapWidth(600);
    AddChild(text, kPlaceTopLeft);
    m_Cancel = new CJButton(this, s_Cancel);
    AddChild(m_Cancel, kPlaceBelowPrev);
    m_StartNew = new CJButton(this, s_StartNew);
    AddChild(m_StartNew, kPlaceRightOfPrev);
    m_Resume = new CJButton(this, s_Resume);
    AddChild(m_Resume, kPlaceRightOfPrev);
    ArrangeRow(m_Cancel, m_Resume, 0, true, false, -999, true);
    // Resume starts active and is the default button; Cancel is the cancel button.
    ActivateChild(m_Resume);
    SetDefaultButton(m_Resume);
    SetCancelButton(m_Cancel);
}

void CResumeGameMenu::StartNewGameFromAnyLevel() {
    // Without a record for the current round set nothing is deleted.
    if (CPlayerStatsForRoundSet* record = GetStats()->GetCurrentRoundSetStats()) {
        // The discarded game's streaks end with it.
        if (record->m_SuspendedGame != nullptr)
            GetProgressLink().OnGameAbandoned();
        delete record->m_SuspendedGame;
        // Cleared after the delete, so the record no longer holds the deleted game.
        record->m_SuspendedGame = nullptr;
    }
    // With any number of round sets the level select takes this menu's place (with one set or none the chain
    // would otherwise close and leave the player without a screen).
    auto* menu = new CNewGameMenu(this);
    menu->SetModal(true);
    ReplaceWithMenu(menu, true);
}

void CResumeGameMenu::Update(float seconds) {
    // Both choices run here and not in the notify because they close or replace this menu; their
    // flags also stop further clicks in OnChildNotify.
    if (m_StartNewPending) {
        StartNewGameFromAnyLevel();
        return;
    }
    if (m_ResumePending) {
        CloseSubWindows();
        CloseMainMenu();
        Close();
        if (CCarombleServices* game = GetCarombleServices())
            game->StartNewGameFromMenu();
        return;
    }
    CMenuWindow::Update(seconds);
}

int CResumeGameMenu::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child && !m_ResumePending && !m_StartNewPending) {
        if (child == m_Cancel) {
            RequestClose();
            return 0;
        }
        if (child == m_Resume) {
            m_ResumePending = true;
            return 0;
        }
        if (child == m_StartNew) {
            m_StartNewPending = true;
            return 0;
        }
    }
    return CJFrameWindow::OnChildNotify(child, code);
}
