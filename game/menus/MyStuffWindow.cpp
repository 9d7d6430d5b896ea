// The ship and ball panel and its between-levels buttons.
#include "game/menus/MyStuffWindow.h"

#include "engine/app/Mouse.h"
#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/ui/SequenceWindow.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/MenuPage.h"
#include "game/menus/SuggestOtherModesScreen.h"
#include "game/menus/TrophyWindow.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ProgressLink.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Ranks.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"

#include <algorithm>

namespace {

// The page of the menu pages that holds the ship and ball markers, the "Ship" and "Ball" previews
// and the between-levels buttons; BuildButtons, OnChosen, UpdatePageImages and Draw all look it up
// by this name.
constexpr const char* kPage = "MyStuff";
// Pixels by which, after the last round, Continue moves down and Trophies moves up, closing the
// gap of Stop, which is not made then.
constexpr int kLastRoundShift = 20;

CLocalizedString
    s_StopTip("This will save the game in progress\nand allow you to continue playing it\nat a later time.");

CPlayerStats* CurrentPlayer() {
    return CStats::GetInstance().GetCurrentPlayer();
}

uint32_t CurrentExperience() {
    CPlayerStats* player = CurrentPlayer();
    // Without a current player the experience counts as 0, so the rank is whatever the ranks give
    // for 0 points.
    return player != nullptr ? player->m_ExperiencePoints : 0;
}

int RankIndexFor(uint32_t points) {
    return GetRanks()->GetRankIndexForXP(points);
}

bool IsBetweenLevels() {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr && playfield->IsBetweenLevels();
}

// The n-th of the pre-unlocked items followed by the non-zero unlocks of ranks 0 to lastRank; -1 past the end.
int32_t NthUnlocked(const CPropertyArray<int32_t>& preUnlocked, int32_t CRank::*unlock, int lastRank, int n) {
    // A negative n, such as the -1 of no hovered ship, gives -1 at once.
    if (n < 0)
        return -1;
    if (n < preUnlocked.GetCount())
        return preUnlocked[size_t(n)];
    // Trace: with 3 pre-unlocked items and n = 4, n becomes 1 here, and the loop returns the
    // unlock of the second rank (counting from rank 0) whose unlock is non-zero; ranks with a zero
    // unlock are skipped and not counted.
    n -= preUnlocked.GetCount();
    const CRanks* ranks = GetRanks();
    // Stops at lastRank or at the last rank that exists, whichever comes first, so a rank index
    // beyond the table reads no further.
    for (int r = 0; r <= lastRank && r < ranks->GetRankCount(); ++r) {
        const CRank* rank = ranks->GetRank(r);
        if (rank == nullptr || rank->*unlock == 0)
            continue;
        if (n-- == 0)
            return rank->*unlock;
    }
    return -1;
}

// The number after the two-letter prefix of a marker's ID ("S_3" gives 3), or -1.
int MarkerNumber(const CJString& id, const char* prefix) {
    // Only the first letter is checked, upper-cased, against prefix[0], and the second must be
    // '_'; "s_12" gives 12, while "S_" (too short), "SX3" or "S_1a" give -1.
    if (id.GetLength() < 3 || std::toupper(static_cast<unsigned char>(id.GetText()[0])) != prefix[0] ||
        id.GetText()[1] != '_')
        return -1;
    int n = 0;
    for (const char* c = id.GetText() + 2; *c; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

CPlayerShipStyleSheet* ShipStyle(int32_t index) {
    CPlayerShipStyleSheetArray& list = GetPlayerShipStyleSheetArray();
    // Indices outside the list, -1 included, give null.
    return index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// The panel's page changed where the game does not redraw by itself.
void RedrawScreen() {
    if (CCarombleServices* game = GetCarombleServices())
        game->InvalidateScreen();
}

} // namespace

void LeaveBetweenLevelsForMenus() {
    // Without a playfield only the main menu is shown.
    if (CPlayfield* playfield = GetPlayfield()) {
        playfield->SaveSuspendedGame(true);
        // The profile's copy was taken when the finished level started: the game resumes with what it scored, and
        // the set's "Last Game Played" (which the planet screen's quest score reads) holds it as after Continue.
        CStatsProgressLink::RecordGameSoFar();
        CStats::GetInstance().RefreshWorkingSuspendedGame(playfield->m_SpareBalls);
        // The ending round is clamped at 0 before the unsigned cast, so a negative value is stored
        // as round 0.
        CStats::GetInstance().SuspendGame(static_cast<uint32_t>(std::max(0, playfield->m_SuspendedGame.m_EndingRound)),
                                          playfield->m_SuspendedBallsLeft);
        // The tally ends last, after the suspended game has been stored from the playfield's
        // state.
        playfield->FinishEndLevelXPTally();
    }
    if (CCarombleServices* game = GetCarombleServices())
        game->ShowMainMenu();
}

// ---- the sequence button ----

CSpecialButton::CSpecialButton(CJWindow* parent, int32_t sequence, const CJString& title)
    : CJButton(parent, title), m_Sequence(sequence) {
    // Sequence buttons stay out of the keyboard's tab order.
    SetTabStop(false);
    CSequenceList& list = GetSequenceList();
    if (sequence >= 0 && sequence < list.GetCount())
        list.GetAt(sequence);
}

CSpecialButton::~CSpecialButton() = default;

void CSpecialButton::Draw(CFrameInterface* frame) {
    CSequenceList& list = GetSequenceList();
    CSequence* sequence = m_Sequence >= 0 && m_Sequence < list.GetCount() ? list.GetAt(m_Sequence) : nullptr;
    // An index outside the list or a sequence with no current frame leaves the button blank;
    // otherwise the frame is blitted at the button's centre with the sequence's own blit type.
    if (CFrame* picture = sequence != nullptr ? sequence->GetFrameAtTime() : nullptr)
        frame->BlitAt(picture, GetWidth() / 2, GetHeight() / 2, sequence->GetBlitType());
}

// ---- the panel ----

CMyStuffWindow::CMyStuffWindow() : CJWindow(nullptr) {
    SetSize(800, 600);
    SetFileLoadCallback(nullptr);
    // Without a current player no buttons are made and m_LastRank stays -1; m_LastRank is set
    // before BuildButtons because GetUnlockedShip and GetUnlockedBall count unlocks only up to it.
    if (CurrentPlayer() != nullptr) {
        m_LastExperience = CurrentExperience();
        m_LastRank = RankIndexFor(m_LastExperience);
        BuildButtons();
    }
}

CMyStuffWindow::~CMyStuffWindow() {
    // The panel owns the two commands handed over by SetChooseOnlyMode.
    delete m_ShipCommand;
    delete m_BallCommand;
}

void CMyStuffWindow::SetChooseOnlyMode(bool chooseOnly, CCommand* shipCommand, CCommand* ballCommand) {
    m_ChooseOnlyMode = chooseOnly;
    // Passing the held command again keeps it alive; only a replaced one is deleted.
    if (shipCommand != m_ShipCommand)
        delete m_ShipCommand;
    if (ballCommand != m_BallCommand)
        delete m_BallCommand;
    m_ShipCommand = shipCommand;
    m_BallCommand = ballCommand;
}

int32_t CMyStuffWindow::GetUnlockedShip(int n) const {
    return NthUnlocked(GetRanks()->m_PreUnlockedShips, &CRank::m_ShipStyleSheetToUnlock, m_LastRank, n);
}

int32_t CMyStuffWindow::GetUnlockedBall(int n) const {
    return NthUnlocked(GetRanks()->m_PreUnlockedBalls, &CRank::m_BallToUnlock, m_LastRank, n);
}

void CMyStuffWindow::BuildButtons() {
    // Each pass deletes the current front child until none is left, so a rebuild after a rank
    // change starts from an empty panel.
    while (CJWindow* child = GetFrontChild())
        delete child;
    // These pointed at children just deleted.
    m_ContinueButton = m_ContinueButtonMade = m_TrophiesButton = m_StopButton = nullptr;
    RedrawScreen();
    CFrameOverlayOptions* page = CMenuPage::Get(kPage);
    m_ShipButtonCount = 0;
    CJButton* lastShip = nullptr;
    CJButton* lastBall = nullptr;
    for (int32_t i = 0; i < page->m_ListOfOverlays.GetCount(); ++i) {
        auto* marker = dynamic_cast<CFrameOverlayPositionMarker*>(page->m_ListOfOverlays[size_t(i)]);
        if (marker == nullptr)
            continue;
        const int shipNumber = MarkerNumber(marker->m_ID, "S");
        const int ballNumber = MarkerNumber(marker->m_ID, "B");
        CSpecialButton* button = nullptr;
        if (shipNumber >= 0) {
            const int32_t ship = GetUnlockedShip(shipNumber);
            CPlayerShipStyleSheet* style = ShipStyle(ship);
            if (ship == -1)
                continue;
            // A ship is counted even when it has no style or picture and so gets no button, so the
            // count that IsPointerInShipButtonArea uses covers every unlocked ship the markers
            // reach.
            ++m_ShipButtonCount;
            if (style == nullptr || style->m_ShipSequence == 0)
                continue;
            button = new CSpecialButton(this, GetShipIconSequence(style->m_ShipSequence), marker->m_Title);
            // The marker's number, not the style sheet index, is bound into the commands;
            // OnShipChosen maps it back through GetUnlockedShip, and the hover commands compare it
            // with m_HoveredShip.
            const unsigned n = static_cast<unsigned>(shipNumber);
            button->SetCommand(
                new CObjectFunctionLParamCommand<CMyStuffWindow, unsigned>(this, &CMyStuffWindow::OnShipChosen, n));
            button->SetPointerEnterCommand(
                new CObjectFunctionLParamCommand<CMyStuffWindow, unsigned>(this, &CMyStuffWindow::SetHoveredShip, n));
            button->SetPointerLeaveCommand(
                new CObjectFunctionLParamCommand<CMyStuffWindow, unsigned>(this, &CMyStuffWindow::ClearHoveredShip, n));
            lastShip = button;
        } else if (ballNumber >= 0) {
            const int32_t ball = GetUnlockedBall(ballNumber);
            if (ball == -1)
                continue;
            // A ball button's sequence is the unlocked ball value itself, whereas a ship button
            // shows the icon sequence of its style's ship sequence.
            button = new CSpecialButton(this, ball, marker->m_Title);
            button->SetCommand(new CObjectFunctionLParamCommand<CMyStuffWindow, unsigned>(
                this, &CMyStuffWindow::OnBallChosen, static_cast<unsigned>(ballNumber)));
            lastBall = button;
        } else {
            continue;
        }
        button->SetPositionAndSize(marker->m_Position.x, marker->m_Position.y, marker->m_Size.x, marker->m_Size.x);
        AddChild(button, kPlaceNone);
    }
    // Outside the between-levels tally the panel has only the ship and ball buttons.
    if (!IsBetweenLevels())
        return;

    const uint32_t experience = CurrentExperience();
    const int rank = RankIndexFor(experience);
    // The rank is compared with that of the experience last seen, so a rank reached during the
    // tally plays its unlock once: the ship-unlocked sequence over the last ship button made if
    // the reached rank unlocks a ship, else the ball-unlocked sequence over the last ball button,
    // and the unlock sound in either case.
    if (RankIndexFor(m_LastExperience) != rank) {
        const CRanks* ranks = GetRanks();
        const CRank* reached = ranks->GetRank(rank);
        if (reached != nullptr && reached->m_ShipStyleSheetToUnlock != 0) {
            if (lastShip != nullptr)
                PlaySequenceOnWindow(ranks->m_ShipUnlockedSequence, lastShip);
        } else if (lastBall != nullptr) {
            PlaySequenceOnWindow(ranks->m_BallUnlockedSequence, lastBall);
        }
        PlayGameSound(ranks->m_ShipOrBallUnlockedAudio);
        m_LastExperience = experience;
        // Reaching rank 1 turns on the unlock tutorial page, which Draw then shows over the
        // panel's page.
        if (rank == 1)
            m_ShowUnlockTutorial = true;
    }
    CPlayfield* playfield = GetPlayfield();
    // With 10 rounds, index 9 and above count as the last round; then Stop is left out and
    // Continue and Trophies are shifted toward each other.
    const bool lastRound = playfield->m_RoundIndex >= playfield->GetRoundCount() - 1;
    m_ContinueButton = CMenuPage::AddButton(
        this, page, kPage, "Continue", new CObjectFunctionCommand<CMyStuffWindow>(this, &CMyStuffWindow::OnContinue));
    if (m_ContinueButton != nullptr) {
        m_ContinueButton->SetShortcutKey(13);
        if (lastRound)
            m_ContinueButton->SetY(m_ContinueButton->GetY() + kLastRoundShift);
    }
    // Draw clears m_ContinueButton after moving the pointer onto it, so this copy keeps the button
    // for GetContinueButton.
    m_ContinueButtonMade = m_ContinueButton;
    m_TrophiesButton = CMenuPage::AddButton(
        this, page, kPage, "Trophies", new CObjectFunctionCommand<CMyStuffWindow>(this, &CMyStuffWindow::OnTrophies));
    if (m_TrophiesButton != nullptr && lastRound)
        m_TrophiesButton->SetY(m_TrophiesButton->GetY() - kLastRoundShift);
    if (!lastRound) {
        m_StopButton = CMenuPage::AddButton(this, page, kPage, "Stop",
                                            new CObjectFunctionCommand<CMyStuffWindow>(this, &CMyStuffWindow::OnStop));
        if (m_StopButton != nullptr)
            m_StopButton->SetToolTip(s_StopTip, 1);
    }
}

void CMyStuffWindow::OnShipChosen(unsigned n) {
    CMainMenuOptions* options = GetMainMenuOptions();
    // n is a marker number from BuildButtons, turned back into the ship style sheet index here.
    const int32_t ship = GetUnlockedShip(static_cast<int>(n));
    OnChosen(ship, &CPlayerStats::m_ShipArt, m_ChosenShip, m_ShipCommand, "Ship",
             options ? options->m_ShipSelectedAudio : -1, options ? options->m_ShipSelectedSequence : -1);
}

void CMyStuffWindow::OnBallChosen(unsigned n) {
    CMainMenuOptions* options = GetMainMenuOptions();
    const int32_t ball = GetUnlockedBall(static_cast<int>(n));
    OnChosen(ball, &CPlayerStats::m_BallArt, m_ChosenBall, m_BallCommand, "Ball",
             options ? options->m_BallSelectedAudio : -1, options ? options->m_BallSelectedSequence : -1);
}

void CMyStuffWindow::OnChosen(int32_t value, int32_t CPlayerStats::*art, int32_t& chosen, CCommand* command,
                              const char* preview, int32_t audio, int32_t sequence) {
    // Loading the chosen pictures shows no loading feedback.
    SuspendFileLoadCallback("MyStuff");
    // Both fades drop to zero and hovering ends, so the specialty overlay and its background
    // vanish at once after a choice instead of fading out.
    m_SpecialtyFade = m_BackgroundFade = 0.0f;
    m_HoveringShip = false;
    PlayGameSound(audio);
    // art points at the player's ship or ball field, so one body serves both choices.
    if (CPlayerStats* player = CurrentPlayer())
        player->*art = value;
    // In choose-only mode the value is kept for GetChosenShip or GetChosenBall and no sequence
    // plays; otherwise the selection sequence plays at the preview overlay named by preview, on
    // draw layer 1, which Draw paints after the page.
    if (m_ChooseOnlyMode) {
        chosen = value;
    } else if (auto* overlay =
                   dynamic_cast<CFrameOverlaySequenceOverlay*>(CMenuPage::Get(kPage)->FindOverlay(preview))) {
        if (CSequenceWindow* played = PlaySequenceAt(sequence, overlay->m_Position, this))
            played->SetDrawLayer(1);
    }
    // The command runs after the player's art is set, so it sees the new choice.
    if (command != nullptr)
        command->Execute();
    UpdatePageImages();
    // Pairs with SuspendFileLoadCallback at the start of the choice.
    ResumeFileLoadCallback();
}

void CMyStuffWindow::SetHoveredShip(unsigned n) {
    m_HoveringShip = true;
    m_HoveredShip = static_cast<int>(n);
}

void CMyStuffWindow::ClearHoveredShip(unsigned n) {
    // Only leaving the button being hovered ends the hover, so a leave of the old button that
    // arrives after entering a new one does not clear it.
    if (static_cast<int>(n) == m_HoveredShip)
        m_HoveringShip = false;
}

void CMyStuffWindow::UpdatePageImages() {
    CPlayerStats* player = CurrentPlayer();
    if (player == nullptr)
        return;
    CFrameOverlayOptions* page = CMenuPage::Get(kPage);
    auto* ship = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay("Ship"));
    auto* ball = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay("Ball"));
    // The sequences shown before are kept so that a redraw is asked for only when a preview really
    // changes.
    const int32_t shownShip = ship != nullptr ? ship->m_Sequence : -1;
    const int32_t shownBall = ball != nullptr ? ball->m_Sequence : -1;
    // A ship art that names no ship with a picture leaves the preview as it was.
    const int32_t shipSequence = GetShipSequenceIndex(player->m_ShipArt);
    if (ship != nullptr && shipSequence > 0)
        ship->m_Sequence = GetShipBigSequence(shipSequence);
    if (ball != nullptr)
        ball->m_Sequence = player->m_BallArt;
    if ((ship != nullptr && ship->m_Sequence != shownShip) || (ball != nullptr && ball->m_Sequence != shownBall))
        RedrawScreen();
}

void CMyStuffWindow::OnContinue() {
    // The continue is not done here: ContinueAfterLevel gets a command that only sets
    // m_ContinueRequested, and the next Update ends the tally.
    ContinueAfterLevel(new CObjectFunctionCommand<CMyStuffWindow>(this, &CMyStuffWindow::RequestContinue));
}

void CMyStuffWindow::OnTrophies() {
    ShowOnTop(new CTrophyWindow(this), kPlaceCentered);
}

void CMyStuffWindow::OnStop() {
    // The game is saved and the main menu shown before the level selection opens.
    LeaveBetweenLevelsForMenus();
    // The planet select of the quest, else the catalog.
    if (GetCarombleServices() != nullptr)
        GetProgressLink().OpenLevelSelection();
}

bool CMyStuffWindow::IsPointerInShipButtonArea(const CIntPoint& point) const {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    const int index = pages.Find("ShipSpecialtyBackgroundOverlay");
    CFrameOverlayOptions* page = index >= 0 ? pages.GetAt(index) : nullptr;
    const CFrameOverlayPositionMarker* one = page ? page->FindPositionMarker(CJString("ButtonArea1")) : nullptr;
    const CFrameOverlayPositionMarker* two = page ? page->FindPositionMarker(CJString("ButtonArea2")) : nullptr;
    const CFrameOverlayPositionMarker* limit =
        page ? page->FindPositionMarker(CJString("ButtonAreaLowerLimit")) : nullptr;
    // Cells run in rows of six: ships 1 to 6 lie in area one's first row, 7 to 12 in area two's
    // first row, 13 to 18 below area one down to the lower limit, and 19 to 24 below area two;
    // with c = 14 the test covers 6 cells in each first row and 2 below area one.
    const int c = m_ShipButtonCount;
    auto inside = [&point](int left, int top, int right, int bottom) {
        // Left and top edges count as inside, right and bottom edges do not.
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    };
    if (one != nullptr) {
        const CIntPoint p = one->m_Position;
        const CIntPoint s = one->m_Size;
        if (inside(p.x, p.y, p.x + std::min(c, 6) * s.x, p.y + s.y))
            return true;
        if (c > 12 && limit != nullptr && inside(p.x, p.y + s.y, p.x + std::min(c - 12, 6) * s.x, limit->m_Position.y))
            return true;
    }
    if (two != nullptr && c >= 7) {
        const CIntPoint p = two->m_Position;
        const CIntPoint s = two->m_Size;
        if (inside(p.x, p.y, p.x + std::min(c - 6, 6) * s.x, p.y + s.y))
            return true;
        if (c >= 19 && limit != nullptr && inside(p.x, p.y + s.y, p.x + std::min(c - 18, 6) * s.x, limit->m_Position.y))
            return true;
    }
    return false;
}

void CMyStuffWindow::Update(float seconds) {
    // With kFadeSeconds 0.2 and a frame of 1/60 s, step is about 0.083, so a fade from 0 to 1
    // takes 12 frames.
    const float step = seconds / kFadeSeconds;
    const float specialty = m_SpecialtyFade;
    const float background = m_BackgroundFade;
    if (m_HoveringShip) {
        m_SpecialtyFade = std::min(1.0f, m_SpecialtyFade + step);
        m_BackgroundFade = std::min(1.0f, m_BackgroundFade + step);
    } else {
        m_SpecialtyFade = std::max(0.0f, m_SpecialtyFade - step);
        int x = 0;
        int y = 0;
        GetMouse().GetPosition(x, y);
        // Screen mouse coordinates are turned into window coordinates; while the pointer stays
        // over the ship cells the background holds even though no ship is hovered, so moving
        // between buttons does not fade it out.
        if (!IsPointerInShipButtonArea(CIntPoint{x - GetScreenRect().left, y - GetScreenRect().top}))
            m_BackgroundFade = std::max(0.0f, m_BackgroundFade - step);
    }
    // Only a change in either fade asks for a redraw.
    if (specialty != m_SpecialtyFade || background != m_BackgroundFade)
        RedrawScreen();
    if (m_ContinueRequested) {
        // Ending the tally closes this window; the close happens in the update below.
        m_ContinueRequested = false;
        if (CPlayfield* playfield = GetPlayfield())
            playfield->FinishEndLevelXPTally();
    }
    CJWindow::Update(seconds);
}

void CMyStuffWindow::Draw(CFrameInterface* frame) {
    // Layer 0 children go below the page and layer 1 children, the selection sequences, above it.
    DrawChildren(frame, 0);
    if (m_ContinueButton != nullptr) {
        const CIntRect& rect = m_ContinueButton->GetScreenRect();
        // Once after the buttons are made the pointer moves to Continue's centre; clearing the
        // pointer keeps it from being moved again each frame.
        GetMouse().SetPosition((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        m_ContinueButton = nullptr;
    }
    if (!m_ChooseOnlyMode) {
        const int rank = RankIndexFor(CurrentExperience());
        // A rank reached since the last draw rebuilds the buttons with its unlock; choose-only
        // mode skips the rebuild, the previews and all drawing of pages.
        if (rank != m_LastRank) {
            m_LastRank = rank;
            BuildButtons();
        }
        UpdatePageImages();
        CMenuPage::Get(kPage)->DrawInto(frame, nullptr, false);
        if (m_ShowUnlockTutorial)
            CMenuPage::Get("BallShip Unlock tutorial")->DrawInto(frame, nullptr, false);
        if (m_BackgroundFade > 0.0f) {
            CFrameOverlayDrawParams params;
            params.target = frame;
            params.opacity = std::clamp(m_BackgroundFade, 0.0f, 1.0f);
            CMenuPage::Get("ShipSpecialtyBackgroundOverlay")->Draw(params);
        }
        // A hover of -1 or a marker past the unlocks gives -1, and then the specialty overlay is
        // not drawn.
        const int32_t hovered = GetUnlockedShip(m_HoveredShip);
        if (m_SpecialtyFade > 0.0f && hovered != -1) {
            CFrameOverlayOptions* overlay = CMenuPage::Get("ShipSpecialtyOverlay");
            CTextSubstitutionList substitutions;
            SetUpPlayerHudItems(hovered, 0, overlay, &substitutions, 1, nullptr);
            CFrameOverlayDrawParams params;
            params.target = frame;
            params.substitutions = &substitutions;
            params.opacity = std::clamp(m_SpecialtyFade, 0.0f, 1.0f);
            overlay->Draw(params);
        }
    }
    DrawChildren(frame, 1);
}
