// The two-player result window: both delays run from its opening, the level's winner is revealed first unless the
// match winner's delay is the shorter one, and its two commands tell the playfield to go on or end the game.
#include "game/menus/EndLevelCompetitiveWindow.h"

#include "engine/app/MouseMeleePlayerList.h"
#include "engine/files/Localization.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/ScreenWindow.h"
#include "engine/ui/SequenceWindow.h"
#include "game/hud/CarombleServices.h"
#include "game/hud/UILayout.h"
#include "game/menus/MenuPage.h"
#include "game/play/EndLevelXPCounter.h"
#include "game/play/LayeredSprite.h"
#include "game/play/Playfield.h"
#include "game/play/ship/PlayerShipStyleSheet.h"

namespace {

// Name of the menu page in CMenuPage that supplies the layout, the markers, the overlays and the
// buttons.
const char kPageName[] = "End Of Level Competitive Display";
// The key code used as the Continue button's hot key.
constexpr int kEnterKey = 13;

CLocalizedString s_LevelComplete("Level Complete");
CLocalizedString s_MatchComplete("Match Complete");
CLocalizedString s_Winner("Winner!");
CLocalizedString s_Tie("Tie");
CLocalizedString s_PlayerWins("Player %s[playernumber] Wins!");
CLocalizedString s_ItsATie("It's A Tie!");

// Gives the centre of a named marker, or (-1, -1) when the marker is missing, which ShowEffectAt
// treats as no effect.
CIntPoint CentreOf(const char* name) {
    const CFrameOverlayPositionMarker* marker = CMenuPage::Get(kPageName)->FindPositionMarker(CJString(name));
    if (marker == nullptr)
        return CIntPoint{-1, -1};
    return CIntPoint{marker->m_Position.x + marker->m_Size.x / 2, marker->m_Position.y + marker->m_Size.y / 2};
}

CIntPoint PositionOfOverlay(const char* name) {
    // Unlike CentreOf, this gives the overlay's own position and not a centre. A missing overlay,
    // or one of another type, gives (-1, -1).
    auto* overlay = dynamic_cast<CFrameOverlaySequenceOverlay*>(CMenuPage::Get(kPageName)->FindOverlay(CJString(name)));
    return overlay != nullptr ? overlay->m_Position : CIntPoint{-1, -1};
}

void SetSequence(CFrameOverlayOptions* page, const char* name, int32_t sequence) {
    if (auto* overlay = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString(name))))
        overlay->m_Sequence = sequence;
}

// Gives 0 when there is no playfield, so both players tie.
int32_t Score(int player) {
    CPlayfield* playfield = GetPlayfield();
    return playfield != nullptr ? playfield->GetPlayerScore(player) : 0;
}

} // namespace

CEndLevelCompetitiveWindow::CEndLevelCompetitiveWindow(CJWindow* parent) : CMenuWindow(parent, s_LevelComplete) {
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr) {
        playfield->ClearForMainMenu();
        // True for the final round. For example, with 5 rounds, index 4 gives 4 + 1 == 5.
        m_LastLevel = playfield->m_RoundIndex + 1 == playfield->GetRoundCount();
    }
    SetSize(800, 600);
    const CUILayout* layout = GetUILayoutOrDefaults();
    // Both delays come from the layout and count down from the window's opening.
    m_LevelWinnerDelay = layout->m_DelayForLevelWinnerReveal;
    m_MatchWinnerDelay = layout->m_DelayForMatchWinnerReveal;

    CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    using CCommandOfThis = CObjectFunctionCommand<CEndLevelCompetitiveWindow>;
    // On the last level only Continue exists: it ends the game and is centred. Otherwise Continue
    // goes on, and "endgame" ends the game.
    if (m_LastLevel) {
        m_ContinueButton = CMenuPage::AddButton(this, page, kPageName, "Continue",
                                                new CCommandOfThis(this, &CEndLevelCompetitiveWindow::OnEndGame));
        if (m_ContinueButton != nullptr) {
            m_ContinueButton->SetHotKey(static_cast<char>(kEnterKey));
            m_ContinueButton->CenterHorizontally();
        }
    } else {
        m_ContinueButton = CMenuPage::AddButton(this, page, kPageName, "Continue",
                                                new CCommandOfThis(this, &CEndLevelCompetitiveWindow::OnContinue));
        if (m_ContinueButton != nullptr)
            m_ContinueButton->SetHotKey(static_cast<char>(kEnterKey));
        m_EndGameButton = CMenuPage::AddButton(this, page, kPageName, "endgame",
                                               new CCommandOfThis(this, &CEndLevelCompetitiveWindow::OnEndGame));
    }
    SetDefaultButton(m_ContinueButton);
}

CEndLevelCompetitiveWindow::~CEndLevelCompetitiveWindow() {
    // A window that goes without its commands (the game closing) leaves the playfield nothing to wait for.
    if (CPlayfield* playfield = GetPlayfield(); playfield != nullptr && playfield->m_pCompetitiveWindow == this)
        playfield->ForgetCompetitiveWindow();
}

void CEndLevelCompetitiveWindow::Update(float seconds) {
    // A requested close deletes the window in its own update: the delays count only while it stays.
    if (IsCloseRequested()) {
        CMenuWindow::Update(seconds);
        return;
    }
    // Each reveal happens once. The match reveal counts only on the last level. When both delays
    // run out in the same update, the level winner is revealed first.
    if (!m_LevelWinnerRevealed) {
        m_LevelWinnerDelay -= seconds;
        if (m_LevelWinnerDelay <= 0.0f) {
            RevealLevelWinner();
            m_LevelWinnerRevealed = true;
        }
    }
    if (m_LastLevel && !m_MatchWinnerRevealed) {
        m_MatchWinnerDelay -= seconds;
        if (m_MatchWinnerDelay <= 0.0f) {
            RevealMatchWinner();
            m_MatchWinnerRevealed = true;
        }
    }
    CMenuWindow::Update(seconds);
}

void CEndLevelCompetitiveWindow::ShowEffectAt(const CIntPoint& point) {
    if (point.x < 0)
        return;
    if (CSequenceWindow* effect = PlaySequenceAt(GetUILayoutOrDefaults()->m_WinnerRevealedEffect, point, this))
        effect->SetDrawLayer(1);
}

void CEndLevelCompetitiveWindow::RevealLevelWinner() {
    const int32_t first = Score(0);
    const int32_t second = Score(1);
    // On a tie both checks pass, so the effect plays over both players.
    if (first >= second)
        ShowEffectAt(CentreOf("P1WonPosition"));
    if (second >= first)
        ShowEffectAt(CentreOf("P2WonPosition"));
    PlayGameSound(GetUILayoutOrDefaults()->m_LevelWinnerSound);
}

void CEndLevelCompetitiveWindow::RevealMatchWinner() {
    CPlayfield* playfield = GetPlayfield();
    const uint32_t first = playfield != nullptr ? playfield->m_Player1Wins : 0;
    const uint32_t second = playfield != nullptr ? playfield->m_Player2Wins : 0;
    if (first >= second)
        ShowEffectAt(PositionOfOverlay("player1trophy"));
    if (second >= first)
        ShowEffectAt(PositionOfOverlay("player2trophy"));
    PlayGameSound(GetUILayoutOrDefaults()->m_MatchWinnerSound);
}

int32_t CEndLevelCompetitiveWindow::GetBigShipSequence(int32_t shipSequence) {
    // A sequence that is not positive gives 0 without any lookup.
    if (shipSequence <= 0)
        return 0;
    CSequenceList& list = GetSequenceList();
    const CJString item = list.GetItemNameString(shipSequence);
    const char* text = item.GetText();
    const char* last = text;
    // Keeps the text after the last '/' or '\'. For example, "Ships/Hawk" looks up "Big Hawk", and
    // FindOrFatal handles a name that is not found.
    for (const char* c = text; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\')
            last = c + 1;
    CJString name("Big ");
    name += last;
    return list.FindOrFatal(name);
}

void CEndLevelCompetitiveWindow::FillPage(CFrameOverlayOptions* page, CTextSubstitutionList& substitutions) {
    const int32_t first = Score(0);
    const int32_t second = Score(1);
    substitutions.AddInt(CJString("%s[player1score]"), first);
    substitutions.AddInt(CJString("%s[player2score]"), second);
    CJString won1;
    CJString won2;
    // The winner texts show only between the level reveal and the match reveal. Before the level
    // reveal and after the match reveal they are blank.
    if (m_LevelWinnerRevealed && !m_MatchWinnerRevealed) {
        if (first == second) {
            won1 = s_Tie;
            won2 = s_Tie;
        } else {
            (first > second ? won1 : won2) = s_Winner;
        }
    }
    substitutions.AddString(CJString("%s[player1won]"), won1);
    substitutions.AddString(CJString("%s[player2won]"), won2);
    CPlayfield* playfield = GetPlayfield();
    const uint32_t wins1 = playfield != nullptr ? playfield->m_Player1Wins : 0;
    const uint32_t wins2 = playfield != nullptr ? playfield->m_Player2Wins : 0;
    const uint32_t ties = playfield != nullptr ? playfield->m_Draws : 0;
    substitutions.AddInt(CJString("%s[player1wins]"), static_cast<int>(wins1));
    substitutions.AddInt(CJString("%s[player2wins]"), static_cast<int>(wins2));
    substitutions.AddInt(CJString("%s[ties]"), static_cast<int>(ties));
    // Levels played is the sum of both players' wins and the ties.
    substitutions.AddInt(CJString("%s[levelsplayed]"), static_cast<int>(wins1 + wins2 + ties));

    // Both trophies are cleared on each fill and set again only after the match reveal, so none
    // shows before it.
    SetSequence(page, "player1trophy", 0);
    SetSequence(page, "player2trophy", 0);
    CJString matchWinner;
    if (m_LastLevel && m_MatchWinnerRevealed) {
        SetText(s_MatchComplete);
        const int32_t trophy = GetUILayoutOrDefaults()->m_MatchTrophySequence;
        if (wins1 == wins2) {
            matchWinner = s_ItsATie;
            SetSequence(page, "player1trophy", trophy);
            SetSequence(page, "player2trophy", trophy);
        } else {
            matchWinner = s_PlayerWins;
            matchWinner.ReplaceAll(CJString("%s[playernumber]"), CJString(wins1 > wins2 ? "1" : "2"));
            SetSequence(page, wins1 > wins2 ? "player1trophy" : "player2trophy", trophy);
        }
    }
    substitutions.AddString(CJString("%s[matchwinner]"), matchWinner);

    CMouseMeleePlayerList& players = GetMouseMeleePlayerList();
    const char* overlays[] = {"player1ship", "player2ship"};
    for (int i = 0; i < 2; ++i) {
        const CMouseMeleePlayer* player = players.GetAt(i);
        const int32_t sequence = player != nullptr ? GetShipSequenceIndex(player->m_Ship) : 0;
        // A negative ship index is clamped to 0, and GetBigShipSequence gives 0 for it.
        SetSequence(page, overlays[i], GetBigShipSequence(sequence < 0 ? 0 : sequence));
    }
}

void CEndLevelCompetitiveWindow::Draw(CFrameInterface* frame) {
    // The substitutions and overlays are rebuilt on every draw. The children are drawn in layer 0
    // and then layer 1, so the reveal effects set to layer 1 come on top.
    DrawFrame(frame);
    CFrameOverlayOptions* page = CMenuPage::Get(kPageName);
    CTextSubstitutionList substitutions;
    FillPage(page, substitutions);
    page->DrawInto(frame, &substitutions, false);
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

void CEndLevelCompetitiveWindow::Leave() {
    // The screen fades through black before the window asks to close.
    CEndLevelXPCounter::FadeScreenThroughBlack();
    RequestClose();
}

void CEndLevelCompetitiveWindow::OnContinue() {
    if (CPlayfield* playfield = GetPlayfield()) {
        playfield->OnCompetitiveWindowClosed();
        // Both players' points go back to 0 for the next level once the playfield has been told
        // that the window closed.
        playfield->m_Game.m_PlayerPoints[0] = 0;
        playfield->m_Game.m_PlayerPoints[1] = 0;
    }
    Leave();
}

void CEndLevelCompetitiveWindow::OnEndGame() {
    if (CPlayfield* playfield = GetPlayfield()) {
        playfield->SetGameOver(false);
        // The playfield forgets this window, so its destructor leaves the playfield alone.
        playfield->ForgetCompetitiveWindow();
    }
    Leave();
}
