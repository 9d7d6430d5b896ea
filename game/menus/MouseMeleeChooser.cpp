// The chooser's buttons come from the page's markers; a marker whose number gives no unlocked ship or ball makes
// no button, and a ship without a sequence has none either.
#include "game/menus/MouseMeleeChooser.h"

#include "engine/files/File.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "game/menus/MainMenuOptions.h"
#include "game/play/LayeredSprite.h"
#include "game/play/ship/PlayerShipStyleSheet.h"
#include "game/progress/Ranks.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// The n-th entry of the start list followed by the unlocks of each rank up to the current player's, -1 past them.
int32_t GetUnlocked(int n, bool ships) {
    // Returns -1 when there are no ranks or n is negative. Otherwise the start list answers first,
    // and whatever is left of n counts through the rank unlocks.
    CRanks* ranks = GetRanks();
    if (ranks == nullptr || n < 0)
        return -1;
    const CPropertyArray<int32_t>& start = ships ? ranks->m_PreUnlockedShips : ranks->m_PreUnlockedBalls;
    // Past the start list, n becomes an index into the rank unlocks. For example, with 3 start
    // ships, n = 4 leaves n = 1 for the ranks.
    if (n < start.GetCount())
        return start.m_Data[n];
    n -= start.GetCount();
    const CPlayerStats* player = GetStats()->GetCurrentPlayer();
    // With no current player the count uses 0 XP, so only the ranks held at 0 XP add unlocks.
    const int held = ranks->GetRankIndexForXP(player != nullptr ? player->m_ExperiencePoints : 0);
    // Walks ranks 0 to the held one inclusive, clipped to the rank count, so unlocks of higher
    // ranks never count.
    for (int r = 0; r <= held && r < ranks->GetRankCount(); ++r) {
        const CRank* rank = ranks->GetRank(r);
        const int32_t unlocked = rank == nullptr ? 0 : ships ? rank->m_ShipStyleSheetToUnlock : rank->m_BallToUnlock;
        // A null rank or a rank with 0 to unlock is skipped without using up n. For example, with
        // n = 1 and ranks unlocking 0, 7, 9: rank 1 takes n to 0 and rank 2 returns 9.
        if (unlocked != 0 && n-- == 0)
            return unlocked;
    }
    return -1;
}

// The number after a two-letter prefix such as "S_", or -1 when the ID does not start so.
int MarkerNumber(const CJString& id, char kind) {
    const char* text = id.GetText();
    // The kind letter is compared case-insensitively, so "s_3" also counts as a ship marker. The
    // digit check makes sure strtol starts on a number.
    if (text == nullptr || std::toupper(static_cast<unsigned char>(text[0])) != kind || text[1] != '_' ||
        text[2] < '0' || text[2] > '9')
        return -1;
    const long number = std::strtol(text + 2, nullptr, 10);
    // Values above INT_MAX / 2 give -1. This includes the LONG_MAX that strtol returns on
    // overflow, so a huge marker number makes no button.
    return number > INT_MAX / 2 ? -1 : static_cast<int>(number);
}

} // namespace

CMouseMeleeChoiceButton::CMouseMeleeChoiceButton(CJWindow* parent, int32_t sequence)
    : CJButton(parent), m_Sequence(sequence) {
    SetTabStop(false);
    SetOutlined(false);
}

void CMouseMeleeChoiceButton::Draw(CFrameInterface* frame) {
    CSequenceList& list = GetSequenceList();
    // Index 0 is treated as no sequence, and out-of-range indices are ignored, so such a button
    // draws nothing.
    if (m_Sequence <= 0 || m_Sequence >= list.GetCount())
        return;
    if (CSequence* sequence = list.GetAt(m_Sequence))
        sequence->DrawAtTime(frame, GetWidth() / 2, GetHeight() / 2);
}

CMouseMeleeChooser::CMouseMeleeChooser(const CFrameOverlayOptions* page) : CJWindow(nullptr) {
    SetTabStop(false);
    struct CPlaced {
        CFrameOverlayPositionMarker* m_Marker;
        char m_Kind;
        int m_Number;
    };
    std::vector<CPlaced> placed;
    // The bounds start inverted so that the first marker sets all four edges.
    CIntRect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; page != nullptr && i < page->m_ListOfOverlays.GetCount(); ++i) {
        auto* marker = dynamic_cast<CFrameOverlayPositionMarker*>(page->m_ListOfOverlays.m_Data[i]);
        // Only plain position markers count; button overlays of the page are left to other code.
        if (marker == nullptr || dynamic_cast<CFrameOverlayButton*>(marker) != nullptr)
            continue;
        // Each marker is tried as both kinds, but a marker can match at most one because its first
        // letter decides.
        for (char kind : {'S', 'B'}) {
            const int number = MarkerNumber(marker->m_ID, kind);
            if (number < 0)
                continue;
            placed.push_back({marker, kind, number});
            // Markers are taken as squares of their width; the height of the marker is never read.
            const int side = marker->m_Size.x;
            bounds.left = std::min(bounds.left, marker->m_Position.x);
            bounds.top = std::min(bounds.top, marker->m_Position.y);
            bounds.right = std::max(bounds.right, marker->m_Position.x + side);
            bounds.bottom = std::max(bounds.bottom, marker->m_Position.y + side);
        }
    }
    if (placed.empty()) {
        // A page with no matching markers gives an empty window with no buttons.
        SetPositionAndSize(0, 0, 0, 0);
        return;
    }
    // The window covers only its buttons, so that the rest of the menu keeps its own input.
    SetPositionAndSize(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    for (const CPlaced& entry : placed) {
        int32_t sequence = 0;
        CCommand* command = nullptr;
        const unsigned number = static_cast<unsigned>(entry.m_Number);
        if (entry.m_Kind == 'S') {
            const int32_t ship = GetUnlockedShip(entry.m_Number);
            // A number past the unlocked ships gives -1, which maps to sequence 0, so that marker
            // gets no button.
            sequence = ship >= 0 ? GetShipSequenceIndex(ship) : 0;
            command = new CObjectFunctionLParamCommand<CMouseMeleeChooser, unsigned>(
                this, &CMouseMeleeChooser::OnShipChosen, number);
        } else {
            // A ball's unlock value is itself the sequence index, and -1 past the list also fails
            // the check below.
            sequence = GetUnlockedBall(entry.m_Number);
            command = new CObjectFunctionLParamCommand<CMouseMeleeChooser, unsigned>(
                this, &CMouseMeleeChooser::OnBallChosen, number);
        }
        if (sequence <= 0) {
            // No button takes the command, so it is deleted here to avoid leaking it.
            delete command;
            continue;
        }
        auto* button = new CMouseMeleeChoiceButton(this, sequence);
        CJString title;
        // The title, such as "S_3", is the key that FindButton rebuilds, so both places must
        // format it the same way.
        title += entry.m_Kind == 'S' ? "S_" : "B_";
        title.AppendInt(entry.m_Number);
        button->SetText(title);
        button->SetCommand(command);
        const int side = entry.m_Marker->m_Size.x;
        // Button positions are relative to the window's origin at the bounds. For example, a
        // marker at (120, 80) with bounds at (100, 60) gives a button at (20, 20).
        button->SetPositionAndSize(entry.m_Marker->m_Position.x - bounds.left,
                                   entry.m_Marker->m_Position.y - bounds.top, side, side);
        AddChild(button, kPlaceNone, nullptr, kDefaultGap, kDefaultGap, kPlaceFlagNoGrow);
    }
}

// The chooser owns both commands, including those handed over by SetChooseOnlyMode.
CMouseMeleeChooser::~CMouseMeleeChooser() {
    delete m_ShipCommand;
    delete m_BallCommand;
}

void CMouseMeleeChooser::SetChooseOnlyMode(bool chooseOnly, CCommand* shipCommand, CCommand* ballCommand) {
    m_ChooseOnly = chooseOnly;
    // The commands held before are deleted before the new ones are stored.
    delete m_ShipCommand;
    delete m_BallCommand;
    m_ShipCommand = shipCommand;
    m_BallCommand = ballCommand;
}

int32_t CMouseMeleeChooser::GetUnlockedShip(int n) {
    return GetUnlocked(n, true);
}

int32_t CMouseMeleeChooser::GetUnlockedBall(int n) {
    return GetUnlocked(n, false);
}

void CMouseMeleeChooser::OnShipChosen(unsigned number) {
    // Loading the chosen pictures shows no loading feedback.
    SuspendFileLoadCallback("OnShipChosen");
    PlayGameSound(GetMainMenuOptions()->m_ShipSelectedAudio);
    // The button's number is resolved to the unlocked ship again at click time, against the
    // current player's rank.
    const int32_t ship = GetUnlockedShip(static_cast<int>(number));
    if (CPlayerStats* player = GetStats()->GetCurrentPlayer())
        player->m_ShipArt = ship;
    // The chosen value is kept for the owner to read only in choose-only mode; the player's stats
    // are updated either way.
    if (m_ChooseOnly)
        m_ChosenShip = ship;
    // Runs after the chosen value is stored, so the owner's command can read it through
    // GetChosenShip.
    if (m_ShipCommand != nullptr)
        m_ShipCommand->Execute();
    ResumeFileLoadCallback();
}

void CMouseMeleeChooser::OnBallChosen(unsigned number) {
    SuspendFileLoadCallback("OnBallChosen");
    PlayGameSound(GetMainMenuOptions()->m_BallSelectedAudio);
    // Works the same way as OnShipChosen, but for the ball art and the ball command.
    const int32_t ball = GetUnlockedBall(static_cast<int>(number));
    if (CPlayerStats* player = GetStats()->GetCurrentPlayer())
        player->m_BallArt = ball;
    if (m_ChooseOnly)
        m_ChosenBall = ball;
    if (m_BallCommand != nullptr)
        m_BallCommand->Execute();
    ResumeFileLoadCallback();
}

CJButton* CMouseMeleeChooser::FindButton(char kind, int n) const {
    CJString title;
    title += kind == 'S' ? "S_" : "B_";
    title.AppendInt(n);
    // Looks the button up by the same "S_n" or "B_n" title the constructor gave it.
    return static_cast<CJButton*>(FindChildByTitle(title));
}

CJButton* CMouseMeleeChooser::GetShipButton(int n) const {
    return FindButton('S', n);
}

CJButton* CMouseMeleeChooser::GetBallButton(int n) const {
    return FindButton('B', n);
}
