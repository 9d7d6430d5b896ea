// The tutorial pages, the players' record of pages shown, and the window that shows a page.
#include "game/progress/Tutorial.h"

#include "engine/app/Audio.h"
#include "engine/app/GameBase.h"
#include "engine/app/Keyboard.h"
#include "engine/app/Mouse.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/PObjectProperty.h"
#include "engine/shapes/Font.h"
#include "engine/shapes/FontList.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/ThemeSpecifier.h"
#include "engine/ui/WindowedBrowsableImage.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/Stats.h"
#include "game/progress/TutorialDisplayOptions.h"

#include <algorithm>

namespace {

// Holding either of these keys makes HasBeenDisplayed answer false for every page, so pages
// already shown display again.
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;

// These accessors are passed as function pointers to the list properties, which store their values
// as indexes into these lists.
CVirtualArray* TutorialList() {
    return &GetTutorialArray();
}

CVirtualArray* SequenceList() {
    return &GetSequenceList();
}

CVirtualArray* OverlayPageList() {
    return &GetFrameOverlayOptionsList();
}

// Art and overlay page are stored as list indexes where 0 means none: the window adds no picture
// when m_Art is 0, and PageCorner ignores overlay index 0.
void RegisterTutorial() {
    using C = CTutorial;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CProgressListProperty("Art", PROPERTY_MEMBER(C, m_Art), &SequenceList));
    info->AddProperty(new CProgressListProperty("Frame Overlay Options", PROPERTY_MEMBER(C, m_FrameOverlayOptions),
                                                &OverlayPageList));
    info->AddProperty(new CJStringProperty("Title Text", PROPERTY_MEMBER(C, m_TitleText)));
    info->AddProperty(new CJStringProperty("Text", PROPERTY_MEMBER(C, m_Text)));
}

void RegisterTutorialHistory() {
    using C = CTutorialHistory;
    CClassInfo* info = C::SGetClassInfo();
    // A stored name the list no longer has reads as index 0, which is never shown.
    info->AddProperty(new CPropertyArrayProperty(
        "Have Been Displayed", PROPERTY_ARRAY_MEMBER(C, m_TutorialIndexesHaveBeenDisplayed), false,
        new CProgressListProperty("Has Been Displayed", 0, sizeof(int32_t), 0, &TutorialList), kPropertyNormal,
        nullptr));
}

// Built on the first call only: the "Tutorial History" object property is registered on the player
// statistics' class, so each player's stats can carry one history object.
CPObjectProperty* HistoryProperty() {
    static CPObjectProperty* s_Property = [] {
        auto* property = new CPObjectProperty("Tutorial History", 0, sizeof(CObject*), 0,
                                              CTutorialHistory::SGetClassInfo(), kPropertyShown3);
        property->RegisterOn(CPlayerStats::SGetClassInfo(), 0);
        return property;
    }();
    return s_Property;
}

// Calls HistoryProperty at startup, so the player statistics' class carries the property from then
// on rather than only after the first GetTutorialHistory.
const CStartupCall s_RegisterTutorialHistory([](CStartupCall*) { HistoryProperty(); });

} // namespace

IMPLEMENT_CLASS_INFO(CTutorial, CObject::SGetClassInfo(), 1.0f, false, RegisterTutorial);
IMPLEMENT_CLASS_INFO(CTutorialHistory, CObject::SGetClassInfo(), 0.0f, false, RegisterTutorialHistory);

CTutorial::CTutorial() {
    ConstructPropertyMembers(SGetClassInfo());
}

CTutorial::~CTutorial() {
    DestroyPropertyMembers(SGetClassInfo());
}

// Without a game nothing opens, although DisplayTutorial has already recorded the page as shown by
// then.
void CTutorial::Show() {
    CGameBase* game = GetGameBase();
    if (game == nullptr)
        return;
    CThemeSpecifier specifier(GetTutorialDisplayOptions()->m_JWindowSkinTheme);
    game->OpenWindow(new CTutorialWindow(&specifier, this), false);
}

CTutorialArray::CTutorialArray() : CObjectArrayTemplate<CTutorial, CTutorialFileExtension>("Tutorial", "Resources") {}

CTutorialArray& GetTutorialArray() {
    static CTutorialArray s_Array;
    return s_Array;
}

CTutorialHistory::CTutorialHistory() {
    ConstructPropertyMembers(SGetClassInfo());
}

CTutorialHistory::~CTutorialHistory() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The shown indexes are searched linearly; the list grows by one per distinct page shown.
bool CTutorialHistory::HasBeenDisplayed(int index) const {
    const CKeyboard& keyboard = GetKeyboard();
    if (keyboard.IsKeyDown(kLeftShift) || keyboard.IsKeyDown(kRightShift))
        return false;
    const auto& shown = m_TutorialIndexesHaveBeenDisplayed;
    return std::find(shown.begin(), shown.end(), index) != shown.end();
}

// Duplicates are ignored. Growth goes through the array property's SetCount so the property system
// sizes the storage, then the new last slot is written. With [3, 7], Add(5) sets the count to 3
// and writes 5 into m_Data[2]; Add(7) changes nothing. The property lookup is cached in the static
// after the first call.
void CTutorialHistory::Add(int index) {
    const auto& shown = m_TutorialIndexesHaveBeenDisplayed;
    if (std::find(shown.begin(), shown.end(), index) != shown.end())
        return;
    static auto* s_Array = static_cast<CArrayPropertyBase*>(SGetClassInfo()->FindProperty("Have Been Displayed"));
    const int32_t count = m_TutorialIndexesHaveBeenDisplayed.m_Count;
    s_Array->SetCount(this, count + 1);
    m_TutorialIndexesHaveBeenDisplayed.m_Data[count] = index;
}

// Returns null only for a null player; a player with no history, or with an object of another
// class in the slot, gets a freshly defaulted history attached and returned.
CTutorialHistory* GetTutorialHistory(CPlayerStats* player) {
    if (player == nullptr)
        return nullptr;
    CPObjectProperty* property = HistoryProperty();
    CObject* existing = property->GetDynamicObject(player);
    if (existing != nullptr && existing->IsKindOf(CTutorialHistory::SGetClassInfo()))
        return static_cast<CTutorialHistory*>(existing);
    auto* made = new CTutorialHistory();
    made->SetDefaults();
    property->SetDynamicObject(player, made);
    return made;
}

// Index 0 and indexes past the list's end are ignored, as is a missing current player. The page is
// recorded before it is shown, so a forced display also marks it as seen.
void DisplayTutorial(int index, bool force) {
    if (index <= 0 || index >= GetTutorialArray().GetCount())
        return;
    CTutorialHistory* history = GetTutorialHistory(CStats::GetInstance().GetCurrentPlayer());
    if (history == nullptr)
        return;
    if (!force && history->HasBeenDisplayed(index))
        return;
    history->Add(index);
    if (CTutorial* tutorial = GetTutorialArray().GetAt(index))
        tutorial->Show();
}

// The window counts itself in s_Showing, starts fully transparent so Update can fade it in, and
// saves the pointer position and desktop-cursor state for the destructor to restore.
CTutorialWindow::CTutorialWindow(CJWindow* parent, CTutorial* tutorial) : CJFrameWindow(parent), m_Tutorial(tutorial) {
    ++s_Showing;
    const CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
    SetModal(true);
    GetAudioArray().PlayByIndex(options->m_OpenSound);
    SetOpacity(0.0f);
    GetPointerPosition(m_SavedPointerX, m_SavedPointerY);
    m_SavedSystemCursor = IsWindowsCursorShown();
    if (!m_SavedSystemCursor)
        ShowWindowsCursor();
    const CFrameOverlayPositionMarker* corner = PageCorner();
    // The "Corner" marker's bottom edge is the overlay page's height: a marker at y 20 with height
    // 80 pushes the title down 100 pixels, leaving room for the page drawn above it.
    const int pageHeight = corner != nullptr ? corner->m_Position.y + corner->m_Size.y : 0;
    m_ContinueTimer = options->m_ContinueDelay;
    CJWindow* picture = nullptr;
    if (tutorial->m_Art != 0) {
        picture = new CWindowedBrowsableImage(this, &GetSequenceList(), tutorial->m_Art);
        AddChild(picture, kPlaceTopLeft);
    }
    CJWindow* title = nullptr;
    if (!tutorial->m_TitleText.IsEmpty()) {
        auto* label = new CJStatic(this, tutorial->m_TitleText);
        if (CFont* font = options->m_TitleFont >= 0 ? GetFontList().GetAt(options->m_TitleFont) : nullptr)
            label->SetFont(font);
        AddChild(label, picture != nullptr ? kPlaceBelowPrev : kPlaceTopLeft, nullptr, 10);
        if (pageHeight != 0) {
            label->SetY(label->GetY() + pageHeight);
            GrowToFit(label);
        }
        title = label;
    }
    // The body starts with a placeholder text and gets its wrap width before its real text is set,
    // so that text is laid out within the maximum width.
    auto* body = new CJStatic(this, "x");
    body->SetWrapWidth(static_cast<int>(options->m_MaximumTextWidth), -1);
    body->SetText(tutorial->m_Text);
    AddChild(body, picture != nullptr || title != nullptr ? kPlaceBelowPrev : kPlaceTopLeft, nullptr, 10);
    // The continue hint stays hidden until the continue delay has run out in Update.
    m_Hint = new CJStatic(this, options->m_ContinueText);
    AddChild(m_Hint, kPlaceBelowCenterPrev, nullptr, 10);
    m_Hint->Show(false, false);
    // Picture and title are centred only after every child has been added, since the window's
    // width is final only then.
    for (CJWindow* child : {picture, title})
        if (child != nullptr)
            child->SetX((GetWidth() - child->GetWidth()) / 2);
    // The window's centre is placed on the display options' centre position.
    MoveTo(static_cast<int>(options->m_HorizontalCenterPosition) - GetWidth() / 2,
           static_cast<int>(options->m_VerticalCenterPosition) - GetHeight() / 2);
}

CTutorialWindow::~CTutorialWindow() {
    --s_Showing;
    // The desktop's cursor goes back to how the window found it, however often drawing hid it meanwhile.
    while (IsWindowsCursorShown() != m_SavedSystemCursor)
        if (m_SavedSystemCursor)
            ShowWindowsCursor();
        else
            HideWindowsCursor();
    // The pointer goes back to where it was when the window opened.
    SetPointerPosition(m_SavedPointerX, m_SavedPointerY);
}

// Null when the tutorial has no overlay page (index 0), the index is outside the list, or the page
// has no "Corner" marker; both the layout and Draw depend on it.
const CFrameOverlayPositionMarker* CTutorialWindow::PageCorner() const {
    CFrameOverlayOptionsList& pages = GetFrameOverlayOptionsList();
    const int index = m_Tutorial != nullptr ? m_Tutorial->m_FrameOverlayOptions : 0;
    CFrameOverlayOptions* page = index > 0 && index < pages.GetCount() ? pages.GetAt(index) : nullptr;
    return page != nullptr ? page->FindPositionMarker(CJString("Corner")) : nullptr;
}

void CTutorialWindow::Draw(CFrameInterface* frame) {
    CJFrameWindow::Draw(frame);
    if (const CFrameOverlayPositionMarker* corner = PageCorner()) {
        // The page sits centred across the top of the client area, above the title it pushed down.
        const int x = GetLeftInset() + (GetWidth() - (corner->m_Position.x + corner->m_Size.x)) / 2;
        const int y = GetTopInset();
        COffsetClippedProxyFrame client(frame);
        client.SetOffset(-x, -y);
        CIntRect window;
        window.Set(-x, -y, GetWidth() - x, GetHeight() - y);
        client.SetClipRect(window);
        CTextSubstitutionList none;
        // The unchecked GetAt is covered by PageCorner having returned a marker, which happens
        // only for an index inside the list.
        GetFrameOverlayOptionsList().GetAt(m_Tutorial->m_FrameOverlayOptions)->DrawInto(&client, &none, false);
    }
    // The game draws its own pointer over the page; the desktop's is kept out of the way while the page shows.
    if (IsWindowsCursorShown())
        HideWindowsCursor();
}

// While closing, opacity drops by seconds / fade-out time (a 0.5 s fade loses 0.2 in a 0.1 s
// frame) and the window asks to close once it reaches 0; otherwise it rises until fully opaque.
void CTutorialWindow::Update(float seconds) {
    const CTutorialDisplayOptions* options = GetTutorialDisplayOptions();
    if (m_Closing) {
        const float opacity = GetOpacity() - seconds / options->m_FadeOutTime;
        if (opacity <= 0.0f)
            RequestClose();
        else
            SetOpacity(std::clamp(opacity, 0.0f, 1.0f));
    } else if (GetOpacity() < 1.0f) {
        SetOpacity(std::clamp(GetOpacity() + seconds / options->m_FadeInTime, 0.0f, 1.0f));
    }
    // When the delay runs out, the timer is pinned at 0, which is what lets clicks and keys close
    // the window.
    if (m_ContinueTimer > 0.0f) {
        m_ContinueTimer -= seconds;
        if (m_ContinueTimer <= 0.0f) {
            m_ContinueTimer = 0.0f;
            m_Hint->Show(true, false);
        }
    }
    CJFrameWindow::Update(seconds);
}

// Input is always reported as handled, so clicks during the continue delay reach nothing behind
// the modal window.
bool CTutorialWindow::MouseDown(int, const CIntPoint&) {
    if (m_ContinueTimer <= 0.0f)
        BeginClosing();
    return true;
}

// Any key closes the window once the delay is over, just like a click.
bool CTutorialWindow::KeyPressed(int) {
    if (m_ContinueTimer <= 0.0f)
        BeginClosing();
    return true;
}

// Repeated clicks or keys while the window fades out neither replay the close sound nor restart
// the fade.
void CTutorialWindow::BeginClosing() {
    if (m_Closing)
        return;
    GetAudioArray().PlayByIndex(GetTutorialDisplayOptions()->m_CloseSound);
    m_Closing = true;
}
