// The trophy room, the new-trophy window and the achievement element of their pages.
#include "game/menus/TrophyWindow.h"

#include "engine/app/Mouse.h"
#include "engine/files/Localization.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Command.h"
#include "engine/object/ListProperty.h"
#include "engine/object/PointProperty.h"
#include "engine/ui/JButton.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/MenuPage.h"
#include "game/play/Playfield.h"
#include "game/progress/Achievement.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/Quest.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"

namespace {

// The trophy room's title, and the hint shown for earned trophies that can be clicked.
CLocalizedString s_Title("Trophy Room");
CLocalizedString s_ClickMessage("Click on trophy to view more information");

constexpr const char* kTrophyRoomPage = "Trophy Room";
constexpr const char* kNewTrophyPage = "New Trophy Earned";

// Written by achievement elements while a page is drawn, then read and reset by the trophy room's
// next Draw.
int g_HoveredAchievement = -1;
// The trophy room whose commands the page's trophies hold (the page is shared by every trophy room).
CTrophyWindow* g_TrophyCommandsOwner = nullptr;

// Gives page files two fields per element: the achievement, stored as its index in the achievement
// array, and the position of its top-left corner.
void RegisterAchievementOverlay() {
    using C = CAchievementFrameOverlayOverlay;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CListProperty("Achievement", PROPERTY_MEMBER(C, m_Achievement), &GetAchievementArray()));
    info->AddProperty(new CPointProperty("Position", PROPERTY_MEMBER(C, m_Position), kPropertyNormal, 0, 0, nullptr));
}

// Bounds-checked lookup: -1 or a stale index gives null, and the callers then draw or name
// nothing.
CAchievement* AchievementAt(int index) {
    CAchievementArray& list = GetAchievementArray();
    return index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// Achievement images are stored as indices into the sequence list; an index outside it gives null.
CSequence* SequenceAt(int32_t index) {
    CSequenceList& list = GetSequenceList();
    return index >= 0 && index < list.GetCount() ? list.GetAt(index) : nullptr;
}

// With no current player, nothing counts as earned.
bool HasEarned(int index) {
    CAchievementHistory* history = GetCurrentPlayerAchievementHistory();
    return history != nullptr && history->HasEarned(index);
}

// The pointer in the window's own coordinates, the way the page is drawn.
CIntPoint PointerIn(const CJWindow* window) {
    // The screen position of the mouse minus the window's top-left corner. For example, the
    // pointer at (500, 300) over a window at (100, 50) gives (400, 250).
    int x = 0;
    int y = 0;
    GetMouse().GetPosition(x, y);
    return CIntPoint{x - window->GetScreenRect().left, y - window->GetScreenRect().top};
}

// Replays a quest's game-completed screen, without its sound and without recording a win.
void ShowQuestCompleted(const char* questName) {
    CPlayfield* playfield = GetPlayfield();
    CQuestArray& quests = GetQuestArray();
    const int index = quests.Find(questName);
    // A missing playfield or an unknown quest name shows nothing.
    if (playfield == nullptr || index < 0)
        return;
    playfield->ShowGameCompleted(false, quests.GetAt(index), false);
}

// The screen shows again what changed on a page that the game does not redraw by itself.
void InvalidateGameScreen() {
    if (CCarombleServices* game = GetCarombleServices())
        game->InvalidateScreen();
}

} // namespace

IMPLEMENT_CLASS_INFO(CAchievementFrameOverlayOverlay, CFrameOverlay::SGetClassInfo(), 1.0f, false,
                     RegisterAchievementOverlay);

int GetHoveredAchievement() {
    return g_HoveredAchievement;
}

void SetHoveredAchievement(int index) {
    g_HoveredAchievement = index;
}

CAchievementFrameOverlayOverlay::~CAchievementFrameOverlayOverlay() {
    delete m_ClickCommand;
}

// Passing the pointer already held keeps it. Any other value deletes the old command, so no caller
// may keep using it.
void CAchievementFrameOverlayOverlay::SetClickCommand(CCommand* command) {
    if (command != m_ClickCommand)
        delete m_ClickCommand;
    m_ClickCommand = command;
}

void CAchievementFrameOverlayOverlay::Move(int dx, int dy) {
    // The position is both where the image is drawn and the origin of its hit test, so both move
    // together.
    m_Position.x += dx;
    m_Position.y += dy;
}

CJString CAchievementFrameOverlayOverlay::GetDescription() const {
    const CAchievement* achievement = AchievementAt(m_Achievement);
    // An invalid index gives an empty description.
    return achievement != nullptr ? achievement->m_DisplayName : CJString();
}

void CAchievementFrameOverlayOverlay::Draw(CFrameOverlayDrawParams& params) {
    const CAchievement* achievement = AchievementAt(m_Achievement);
    if (achievement == nullptr || params.target == nullptr)
        return;
    // A missing image draws nothing and cannot be pointed at.
    CSequence* image = SequenceAt(HasEarned(m_Achievement) ? achievement->m_EarnedImage : achievement->m_UnEarnedImage);
    CFrame* frame = image != nullptr ? image->GetFrameAtTime() : nullptr;
    if (frame == nullptr)
        return;
    params.target->BlitAt(frame, m_Position.x, m_Position.y, image->GetBlitType());
    // The hit test reads the first frame, while the current frame of the animation is what was
    // drawn. The pointer is made relative to the element's top-left corner.
    CFrame* first = image->GetFrame(0);
    const bool under = params.HasPointer() && first != nullptr &&
                       first->IsOpaqueAt(params.pointer.x - m_Position.x, params.pointer.y - m_Position.y);
    const bool pressed = under && (GetMouse().GetButtons() & CMouse::kLeft) != 0;
    if (under) {
        if (CSequence* hover = SequenceAt(achievement->m_HoverSequence))
            if (CFrame* glow = hover->GetFrameAtTime())
                params.target->BlitAt(glow, m_Position.x, m_Position.y, hover->GetBlitType());
        // The trophy room builds its texts from this on its next Draw.
        g_HoveredAchievement = m_Achievement;
        // Once per press: the replayed screen waits for a button, which a held one would end at once.
        if (pressed && !m_WasPressed && m_ClickCommand != nullptr) {
            // Set before running, and the early return skips the final assignment, so while the
            // button stays held later draws see it as already pressed.
            m_WasPressed = true;
            m_ClickCommand->Execute();
            return;
        }
    }
    // The button state is recorded on every draw. Off the element it reads as released, so a new
    // press is needed to run the command again.
    m_WasPressed = pressed;
}

// ---- the trophy room ----

CTrophyWindow::CTrophyWindow(CJWindow* parent) : CMenuWindow(parent, s_Title) {
    CFrameOverlayOptions* page = CMenuPage::Get(kTrophyRoomPage);
    SetSize(800, 600);
    // The page is shared, so the latest trophy room to open owns the click commands. Its
    // destructor clears them only while it is still the owner.
    g_TrophyCommandsOwner = this;
    // Pairs each trophy's element name on the page with the member that replays its screen.
    const struct {
        const char* m_Element;
        void (CTrophyWindow::*m_Show)();
    } trophies[] = {{"WorldCup", &CTrophyWindow::ShowWorldCup},
                    {"DeltaCup", &CTrophyWindow::ShowDeltaCup},
                    {"RingTrophy", &CTrophyWindow::ShowRingTrophy}};
    for (const auto& trophy : trophies) {
        // Elements are matched by name; a trophy missing from the page is skipped.
        auto* element = dynamic_cast<CAchievementFrameOverlayOverlay*>(page->FindOverlay(CJString(trophy.m_Element)));
        if (element == nullptr)
            continue;
        // An unearned trophy gets null, which deletes any command an earlier window left on that
        // element. Each command is bound to this window.
        element->SetClickCommand(HasEarned(element->m_Achievement)
                                     ? new CObjectFunctionCommand<CTrophyWindow>(this, trophy.m_Show)
                                     : nullptr);
    }
    m_Done = CMenuPage::AddButton(this, page, kTrophyRoomPage, "DoneButton", nullptr);
    SetDefaultButton(m_Done);
    // Enter and Escape both close the room through Done.
    SetCancelButton(m_Done);
}

CTrophyWindow::~CTrophyWindow() {
    // The commands are bound to this window; the page outlives it.
    if (g_TrophyCommandsOwner != this)
        return;
    g_TrophyCommandsOwner = nullptr;
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    const int index = pages.Find(kTrophyRoomPage);
    // If the page is not in the list there is nothing to clear.
    if (CFrameOverlayOptions* page = index >= 0 ? pages.GetAt(index) : nullptr)
        for (int32_t i = 0; i < page->m_ListOfOverlays.GetCount(); ++i)
            if (auto* element = dynamic_cast<CAchievementFrameOverlayOverlay*>(page->m_ListOfOverlays[size_t(i)]))
                element->SetClickCommand(nullptr);
}

void CTrophyWindow::AddHoverTexts(int index, CTextSubstitutionList& substitutions) {
    const CAchievement* achievement = AchievementAt(index);
    CJString name;
    // All three keys are added even for -1, with empty text.
    CJString description;
    CJString click;
    if (achievement != nullptr) {
        name = achievement->m_DisplayName;
        description = achievement->m_Description;
        // The hint appears only for a clickable achievement that the current player has earned.
        if (achievement->m_IsClickableWhenEarned && HasEarned(index))
            click = s_ClickMessage;
    }
    substitutions.AddString("%s[Name]", name);
    substitutions.AddString("%s[Description]", description);
    substitutions.AddString("%s[ClickMessage]", click);
}

void CTrophyWindow::Draw(CFrameInterface* frame) {
    CFrameOverlayOptions* page = CMenuPage::Get(kTrophyRoomPage);
    // The texts name what the previous draw found under the pointer.
    CTextSubstitutionList substitutions;
    // The elements set the hovered index during the DrawInto below, so these texts name what the
    // previous draw found.
    AddHoverTexts(g_HoveredAchievement, substitutions);
    // The screen is invalidated only when the hovered achievement changes, not on every draw.
    if (g_HoveredAchievement != m_ShownAchievement) {
        m_ShownAchievement = g_HoveredAchievement;
        InvalidateGameScreen();
    }
    // Reset so that a draw with no element under the pointer leaves -1 for the next draw.
    g_HoveredAchievement = -1;
    // The pointer is passed so each element can hit-test against it.
    page->DrawInto(frame, &substitutions, false, PointerIn(this));
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

int CTrophyWindow::OnChildNotify(CJWindow* child, int code) {
    if (code == 0 && child != nullptr && child == m_Done) {
        RequestClose();
        return 0;
    }
    return CMenuWindow::OnChildNotify(child, code);
}

void CTrophyWindow::ShowWorldCup() {
    ShowQuestCompleted(kMainQuestName);
}

void CTrophyWindow::ShowDeltaCup() {
    ShowQuestCompleted(kSecondEpisodeQuestName);
}

// This trophy has no quest to replay. A completion splash is shown instead, filled with the
// playfield's common texts and the current player's ring game stats.
void CTrophyWindow::ShowRingTrophy() {
    CTextSubstitutionList substitutions;
    if (CPlayfield* playfield = GetPlayfield())
        playfield->AddCommonTextSubstitutions(substitutions);
    if (CPlayerStats* player = CStats::GetInstance().GetCurrentPlayer())
        AddObjectPropertiesAsTextSubstitutions(substitutions, &player->m_RingMasterWinStats);
    GetProgressLink().ShowCompletionSplash("Completed Ring Game", "Completed Ring Game", substitutions);
}

// ---- the new-trophy window ----

CNewTrophyEarnedWindow::CNewTrophyEarnedWindow(CJWindow* parent) : CMenuWindow(parent, s_Title) {
    CFrameOverlayOptions* page = CMenuPage::Get(kNewTrophyPage);
    SetSize(800, 600);
    m_Done = CMenuPage::AddButton(this, page, kNewTrophyPage, "DoneButton", nullptr);
    m_TrophyRoom = CMenuPage::AddButton(this, page, kNewTrophyPage, "TrophyRoom", nullptr);
    SetDefaultButton(m_Done);
    SetCancelButton(m_Done);
}

CNewTrophyEarnedWindow::~CNewTrophyEarnedWindow() {
    // Closed other than by Done (the game left, say): the playfield must not wait for it, nor open it again.
    CPlayfield* playfield = GetPlayfield();
    if (playfield != nullptr && playfield->m_pTrophyWindow == this) {
        // Emptied first, so the playfield has nothing left to show once it is told the window is
        // gone.
        playfield->m_EarnedAchievements.RemoveAll();
        playfield->OnTrophyWindowClosed();
    }
}

void CNewTrophyEarnedWindow::Draw(CFrameInterface* frame) {
    CFrameOverlayOptions* page = CMenuPage::Get(kNewTrophyPage);
    CPlayfield* playfield = GetPlayfield();
    CAchievement* shown = nullptr;
    // The first entry of the playfield's earned list is shown. With no list, or an entry that is
    // not an achievement, achievement 0 is shown.
    if (playfield != nullptr && !playfield->m_EarnedAchievements.IsEmpty())
        shown = dynamic_cast<CAchievement*>(playfield->m_EarnedAchievements[0]);
    if (shown == nullptr)
        shown = AchievementAt(0);
    if (shown != m_Shown) {
        m_Shown = shown;
        InvalidateGameScreen();
    }
    CTextSubstitutionList substitutions;
    if (shown != nullptr) {
        substitutions.AddString("%s[TrophyName]", shown->m_DisplayName);
        substitutions.AddString("%s[TrophyReason]", shown->m_JustEarnedDescription);
        // The shared page's "trophy" image element is set to the shown achievement's earned image.
        if (auto* image = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString("trophy"))))
            image->m_Sequence = shown->m_EarnedImage;
    }
    page->DrawInto(frame, &substitutions, false);
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

int CNewTrophyEarnedWindow::OnChildNotify(CJWindow* child, int code) {
    if (code == 0 && child != nullptr && child == m_Done) {
        CPlayfield* playfield = GetPlayfield();
        // More achievements are waiting: drop the one shown and stay open, and the next Draw shows
        // the new first entry.
        if (playfield != nullptr && playfield->m_EarnedAchievements.GetCount() > 1) {
            playfield->PopNewlyEarnedAchievement();
            return 0;
        }
        // The last one: close, drop it, and tell the playfield only if it still waits for this
        // window.
        RequestClose();
        if (playfield != nullptr) {
            playfield->PopNewlyEarnedAchievement();
            if (playfield->m_pTrophyWindow == this)
                playfield->OnTrophyWindowClosed();
        }
        return 0;
    }
    if (code == 0 && child != nullptr && child == m_TrophyRoom)
        ShowModal(new CTrophyWindow(this), kPlaceCentered);
    return CMenuWindow::OnChildNotify(child, code);
}
