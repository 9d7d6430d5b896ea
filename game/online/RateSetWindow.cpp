// The rating window and its tag area. Tag changes reach the player's rating at once, grades only with Continue;
// the rating goes to the service with the next upload from the catalog window, so a rating given offline waits in
// the profile until then.
#include "game/online/RateSetWindow.h"

#include "engine/blit/BlitTrans.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/object/CharArray.h"
#include "engine/object/Command.h"
#include "engine/object/MathTables.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JStatic.h"
#include "game/bricks/BrickLayout.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/menus/MenuPage.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/CatalogWindow.h"
#include "game/online/RatingData.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The first grade choice: "Select" while the set may be rated, "Cannot Rate" otherwise.
CLocalizedString s_Select("Select");
CLocalizedString s_CannotRate("Cannot Rate");
CLocalizedString s_CannotAddTag("Cannot Add Tag");
// The last choice of the add-tag pop-up; OnAddTagPopUp recognises it by its text and opens the
// edit box in place of adding a tag.
CLocalizedString s_Other("Other...");
CLocalizedString s_SetComplete("Level Set Complete");
CLocalizedString s_SetInformation("Level Set Information");

// The index the edit box's close button passes to DeleteTag: no tag is removed, only the rebuild
// is asked for.
constexpr unsigned int kNoTag = 0xFFFFFFFFu;

// A grade as the pop-ups show it and the code stored in the player's rating.
struct CGrade {
    const char* m_Name;
    int32_t m_Code;
};
// Listed best first and added to the choices in this order after the prompt item, whose value is
// 0; a stored rating of 0, or of any code not in this table, therefore selects the prompt.
constexpr CGrade kGrades[] = {{"A+", 15}, {"A", 14}, {"A-", 13}, {"B+", 12}, {"B", 11}, {"B-", 10}, {"C+", 9},
                              {"C", 8},   {"C-", 7}, {"D+", 6},  {"D", 5},   {"D-", 4}, {"F", 2}};

// A copy with its words capitalized; the argument is left as it was.
CJString Capitalized(const CJString& text) {
    CJString copy(text);
    copy.CapitalizeWords();
    return copy;
}

// Whether tags beginning with '*' may be offered and typed; false when there is no URL directory
// at all.
bool StarTagsAllowed() {
    CCatalogWebResponse* directory = GetURLDirectory();
    return directory != nullptr && directory->m_CanApplyStarTags;
}

// The selected set's file name without its folder and without a ".CarombleZ" ending (compared
// without case), e.g. "My Set.carombleZ" gives "My Set"; any other ending is kept, and so is a
// name whose only dot is its first character.
CJString FileNameOfSelectedSet() {
    CJString path;
    GetSelectedRoundSetFilePath(path);
    CJString name(GetFileNameFromPath(path.GetText()));
    const int dot = name.FindChar('.', name.GetLength() - 1, false);
    if (dot > 0 && name.Mid(dot).CompareNoCase(".CarombleZ") == 0)
        name = name.Left(dot);
    return name;
}

// An empty rect when there is no page or no marker of that name; callers test Width() > 0 before
// using it.
CIntRect MarkerRect(CFrameOverlayOptions* page, const char* name) {
    CIntRect rect;
    const CFrameOverlayPositionMarker* marker = page ? page->FindPositionMarker(CJString(name)) : nullptr;
    if (marker != nullptr)
        rect.SetFromSize(marker->m_Position.x, marker->m_Position.y, marker->m_Size.x, marker->m_Size.y);
    return rect;
}

// E.g. 3725 seconds gives "01:02:05"; the hours are not wrapped, so 360000 gives "100:00:00".
CJString FormatHoursMinutesSeconds(uint32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "%02u:%02u:%02u", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return CJString(text);
}

// Deletes from the last window to the first and then empties the array, so it holds no deleted
// pointers afterwards; an empty array does nothing.
template <typename T> void DeleteWindows(CDynamicArray<T*>& windows) {
    for (size_t i = windows.GetCount(); i-- > 0;)
        delete windows[i];
    windows.RemoveAll();
}

} // namespace

// ---- the rules ----

CCatalogLineFromServer* FindCatalogLineForRoundSet(const CJString& fileName) {
    // An empty name gives null without searching the catalog.
    return fileName.IsEmpty() ? nullptr : CCatalog::GetInstance().FindLevelSetByName(fileName);
}

// Also needs the player's record for the set with at least one round completed; any null argument
// means no rating.
bool MayRateRoundSet(const CCatalogLineFromServer* line, const CPlayerStatsForRoundSet* record) {
    // Lines the catalog made for local sets carry no service ID.
    return line != nullptr && line->m_ID != 0 && record != nullptr && record->m_NumberOfRoundsCompleted >= 1;
}

// Joins with ';' only when both sides have text: "Fun" and "Hard" give "Fun;Hard", "" and "Hard"
// give "Hard", "Fun" and "" give "Fun". A tag already present is not checked for.
CJString AppendTag(const CJString& tags, const CJString& tag) {
    CJString joined(tags);
    if (joined.IsNotEmpty() && tag.IsNotEmpty())
        joined += ";";
    joined += tag;
    return joined;
}

// Commas and colons count as separators as well, so "fun,hard:long ride" becomes "Fun;Hard;Long
// Ride".
CJString NormalizeTypedTags(const CJString& text) {
    CJString tags(text);
    tags.ReplaceChar(',', ';');
    tags.ReplaceChar(':', ';');
    // Each tag's words, not only those after a blank.
    std::vector<CJString> parts;
    SplitString(tags, ';', parts);
    for (CJString& part : parts)
        part.CapitalizeWords();
    return JoinStrings(";", parts);
}

// Not offered: an empty tag, "Not on Server" in any case, a '*' tag while star tags are not
// allowed, and a tag the player already gave (compared with case).
bool IsTagOffered(const CJString& tag, const std::vector<CJString>& ownTags, bool starTagsAllowed) {
    if (tag.IsEmpty() || tag.CompareNoCase("Not on Server") == 0)
        return false;
    if (tag.GetAt(0) == '*' && !starTagsAllowed)
        return false;
    return std::none_of(ownTags.begin(), ownTags.end(), [&tag](const CJString& own) { return own.Compare(tag) == 0; });
}

// The separators may never be typed into a tag; '*' is forbidden too unless star tags are allowed.
const char* GetForbiddenTagCharacters(bool starTagsAllowed) {
    return starTagsAllowed ? ";:," : ";:,*";
}

// Places each tag label followed by its remove button, left to right from the Tags marker. A label
// that would pass the right edge starts at the More position instead, and every wrap goes to that
// same position. Example: TagsX 10, right 100, button 12, widths 40 and 40: the first label is at
// 10 and its button at 52, leaving the cursor at 68; 68 + 40 > 100, so the second label moves to
// More.
CTagRowLayout LayoutTagRows(const CTagRowMarkers& markers, const std::vector<int>& labelWidths, int buttonWidth) {
    CTagRowLayout layout;
    layout.m_CursorX = markers.m_TagsX;
    layout.m_CursorY = markers.m_TagsY;
    for (int width : labelWidths) {
        // Only the label's width is tested against the edge, not its button's.
        if (layout.m_CursorX + width > markers.m_TagsRight) {
            layout.m_CursorX = markers.m_MoreX;
            layout.m_CursorY = markers.m_MoreY;
            ++layout.m_Rows;
        }
        CTagRowLayout::CItem item{};
        item.m_LabelX = layout.m_CursorX;
        item.m_LabelY = layout.m_CursorY;
        // The remove button stands just right of its tag, not over the tag's last letters.
        layout.m_CursorX += width + 2;
        item.m_ButtonX = layout.m_CursorX;
        item.m_ButtonY = layout.m_CursorY;
        layout.m_CursorX += buttonWidth + 4;
        layout.m_Items.push_back(item);
    }
    // Where the cursor ends is where the add-tag pop-up or edit box goes; past the Add Tag marker
    // it moves to the More position.
    if (layout.m_CursorX > markers.m_AddTagX) {
        layout.m_CursorX = markers.m_MoreX;
        layout.m_CursorY = markers.m_MoreY;
        ++layout.m_Rows;
    }
    return layout;
}

// ---- the window ----

CRateSetWindow::CRateSetWindow(CJWindow* parent, bool returnToCatalog, CCommand* completion)
    : CMenuWindow(parent), m_Completion(completion), m_ReturnToCatalog(returnToCatalog) {
    // Looked up once: the file name ties the window to a catalog line, and the ring total feeds
    // Draw.
    m_FileName = FileNameOfSelectedSet();
    if (CRoundSet* set = GetSelectedRoundSet())
        m_TotalRings = set->GetTotalRings();
    CCatalogLineFromServer* line = GetLine();
    // Decided once per window: it enables the grade and tag pop-ups and lets StoreRatings write
    // the grades.
    m_MayRate = MayRateRoundSet(line, GetRecord());

    m_Page = CMenuPage::Get(kPageName);
    // Continue is also made the window's cancel button.
    m_Continue = CMenuPage::AddButton(this, m_Page, kPageName, "Continue",
                                      new CObjectFunctionCommand<CRateSetWindow>(this, &CRateSetWindow::OnContinue));
    SetCancelButton(m_Continue);

    // The author comes from the catalog line, else from the installed set, else is empty; it is
    // bound into the search command now, so it does not change later.
    CJString author;
    if (line != nullptr)
        author = line->m_Author;
    else if (CRoundSet* set = GetSelectedRoundSet())
        author = set->GetAuthor();
    CTextSubstitutionList authorText;
    authorText.AddString(CJString("%s[Author]"), author);
    CMenuPage::AddButton(
        this, m_Page, kPageName, "AuthorSearch",
        new CObjectFunctionLParamCommand<CRateSetWindow, CJString>(this, &CRateSetWindow::OnAuthorSearch, author),
        &authorText);

    CMenuPage::SizeFromCorner(this, m_Page);
    SetModal(true);

    // One choice list shared by the three grade pop-ups, the prompt first.
    m_GradeChoices.Add(m_MayRate ? CJString(s_Select) : CJString(s_CannotRate), 0);
    for (const CGrade& grade : kGrades)
        m_GradeChoices.Add(CJString(grade.m_Name), static_cast<unsigned>(grade.m_Code));
    const char* markers[3] = {"OverallRatingPopUp", "FunRatingPopUp", "GraphicsRatingPopUp"};
    for (int i = 0; i < 3; ++i) {
        auto* popUp = new CJPopUpMenu(this, &m_GradeChoices, 10);
        popUp->SetSortMode(0);
        popUp->SetEnabled(m_MayRate);
        // A pop-up whose marker is missing keeps its default place.
        const CIntRect rect = MarkerRect(m_Page, markers[i]);
        if (rect.Width() > 0)
            popUp->SetRect(rect);
        AddChild(popUp, kPlaceNone);
        m_GradePopUps[i] = popUp;
    }

    // Tags first: BuildTagRows sets the cursor the add-tag pop-up uses.
    BuildTagRows();
    BuildTagSearchButtons();
    BuildAlsoLikeButtons();

    // Without rating data all three stored values are 0.
    CRatingData* rating = GetRating();
    const int32_t stored[3] = {rating ? rating->m_OverallRating : 0, rating ? rating->m_FunRating : 0,
                               rating ? rating->m_GraphicsRating : 0};
    // Finds the choice whose code equals the stored value; when none matches, item stays 0, the
    // prompt.
    for (int i = 0; i < 3; ++i) {
        int item = 0;
        for (int j = 0; j < m_GradeChoices.GetCount(); ++j)
            if (static_cast<int32_t>(m_GradeChoices.GetItem(j)->m_Value) == stored[i])
                item = j;
        m_GradePopUps[i]->SelectByData(item, true);
    }
    // Continue starts with the focus.
    if (m_Continue != nullptr)
        ActivateChild(m_Continue);
}

// The completion is still owned only if OnContinue never ran, which nulls it. The pop-ups are
// detached from the window's own choice lists so they hold no pointer into them once this window's
// members are gone.
CRateSetWindow::~CRateSetWindow() {
    delete m_Completion;
    for (CJPopUpMenu* popUp : m_GradePopUps)
        if (popUp != nullptr)
            popUp->SetList(nullptr);
    if (m_AddTagPopUp != nullptr)
        m_AddTagPopUp->SetList(nullptr);
}

// Looked up again on every call, by the file name kept at construction.
CCatalogLineFromServer* CRateSetWindow::GetLine() const {
    return FindCatalogLineForRoundSet(m_FileName);
}

// The stats' current round-set record, not one looked up by m_FileName.
CPlayerStatsForRoundSet* CRateSetWindow::GetRecord() const {
    return CStats::GetInstance().GetCurrentRoundSetStats();
}

// Null unless the record's rating object really is a CRatingData; callers then skip writing.
CRatingData* CRateSetWindow::GetRating() const {
    CPlayerStatsForRoundSet* record = GetRecord();
    CObject* rating = record != nullptr ? record->GetRatingData() : nullptr;
    return rating != nullptr && rating->IsKindOf(CRatingData::SGetClassInfo()) ? static_cast<CRatingData*>(rating)
                                                                               : nullptr;
}

// Removes every tag-area window, including the edit box's close button, which sits in
// m_TagDeleteButtons, and nulls the pointers so a rebuild or ShowTagEditBox starts from none.
void CRateSetWindow::DeleteTagElements() {
    DeleteWindows(m_TagLabels);
    DeleteWindows(m_TagDeleteButtons);
    if (m_AddTagPopUp != nullptr) {
        m_AddTagPopUp->SetList(nullptr);
        delete m_AddTagPopUp;
        m_AddTagPopUp = nullptr;
    }
    delete m_TagEditBox;
    m_TagEditBox = nullptr;
    delete m_TagAddButton;
    m_TagAddButton = nullptr;
}

// Rebuilt from scratch: in the constructor, and from Update after any tag change.
void CRateSetWindow::BuildTagRows() {
    DeleteTagElements();
    CRatingData* rating = GetRating();
    std::vector<CJString> tags;
    if (rating != nullptr && rating->m_Tags.IsNotEmpty())
        SplitString(rating->m_Tags, ';', tags);

    const CIntRect tagsRect = MarkerRect(m_Page, "Tags");
    const CIntRect moreRect = MarkerRect(m_Page, "More Tags");
    const CIntRect addRect = MarkerRect(m_Page, "Add Tag");
    // A remove button made only to learn its width, then deleted.
    CJButton* probe = m_Page ? m_Page->CreateButton(CJString("DeleteTag"), nullptr) : nullptr;
    const int buttonWidth = probe != nullptr ? probe->GetWidth() : 0;
    delete probe;
    std::vector<CJStatic*> labels;
    std::vector<int> widths;
    for (const CJString& tag : tags) {
        auto* label = new CJStatic(this, Capitalized(tag));
        // A tag longer than a whole row with its remove button ends in "...".
        const int room = tagsRect.Width() - buttonWidth - 4;
        if (CFont* font = label->GetFont(); font != nullptr && room > 0 && label->GetWidth() > room) {
            // A label only ever widens to a new text: it is fitted again from nothing.
            const CJString shortened = font->ShortenText(label->GetText(), room);
            label->SetSize(0, 0);
            label->SetText(shortened);
        }
        labels.push_back(label);
        widths.push_back(label->GetWidth());
    }
    const CTagRowLayout layout = LayoutTagRows(
        {tagsRect.left, tagsRect.top, tagsRect.right, moreRect.left, moreRect.top, addRect.left}, widths, buttonWidth);
    for (size_t i = 0; i < labels.size(); ++i) {
        const CTagRowLayout::CItem& item = layout.m_Items[i];
        labels[i]->MoveTo(item.m_LabelX, item.m_LabelY);
        AddChild(labels[i], kPlaceNone);
        m_TagLabels.Append(labels[i]);
        CJButton* remove = m_Page ? m_Page->CreateButton(CJString("DeleteTag"), nullptr) : nullptr;
        // Without the page's button the tag is still shown but cannot be removed.
        if (remove == nullptr)
            continue;
        // The button's index is the tag's place in the split m_Tags, the same split DeleteTag
        // makes.
        remove->SetCommand(new CObjectFunctionLParamCommand<CRateSetWindow, unsigned int>(
            this, &CRateSetWindow::DeleteTag, static_cast<unsigned int>(i)));
        remove->MoveTo(item.m_ButtonX, item.m_ButtonY);
        AddChild(remove, kPlaceNone);
        m_TagDeleteButtons.Append(remove);
    }
    // Kept for the pop-up here or for the edit box that may replace it later.
    m_CursorX = layout.m_CursorX;
    m_CursorY = layout.m_CursorY;

    // The choices: the prompt, the known tags, the player's earlier tags, and the way to type a new one.
    m_AddTagChoices.RemoveAll();
    const CFrameOverlayPositionMarker* addMarker = m_Page ? m_Page->FindPositionMarker(CJString("Add Tag")) : nullptr;
    // The prompt takes the Add Tag marker's title; "Cannot Add Tag" when the set may not be rated
    // or the marker is missing.
    m_AddTagChoices.Add(m_MayRate && addMarker != nullptr ? addMarker->m_Title : CJString(s_CannotAddTag), 0);
    const bool stars = StarTagsAllowed();
    std::vector<CJString> known;
    CDynamicList& tagList = GetTagList();
    for (int i = 0; i < tagList.GetCount(); ++i)
        known.push_back(tagList.GetItemNameString(i));
    // Known tags sorted without case.
    std::sort(known.begin(), known.end(), [](const CJString& a, const CJString& b) { return a.CompareNoCase(b) < 0; });
    for (const CJString& tag : known) {
        const CJString shown = Capitalized(tag);
        // Each choice's value is its position in the list, so the pop-up's data and the item index
        // agree in OnAddTagPopUp.
        if (IsTagOffered(shown, tags, stars))
            m_AddTagChoices.Add(shown, static_cast<unsigned>(m_AddTagChoices.GetCount()));
    }
    std::vector<CJString> earlier;
    CStats::GetInstance().CollectRatingTags(earlier);
    for (const CJString& tag : earlier) {
        const CJString shown = Capitalized(tag);
        // Earlier tags already in the list by text, or not offered, are skipped.
        if (m_AddTagChoices.Find(shown) >= 0 || !IsTagOffered(shown, tags, stars))
            continue;
        m_AddTagChoices.Add(shown, static_cast<unsigned>(m_AddTagChoices.GetCount()));
    }
    m_AddTagChoices.Add(CJString(s_Other), static_cast<unsigned>(m_AddTagChoices.GetCount()));

    // Without room no pop-up is made, so no tag can be added from it.
    if (!layout.HasRoomForPopUp())
        return;
    m_AddTagPopUp = new CJPopUpMenu(this, &m_AddTagChoices, 16);
    m_AddTagPopUp->SetSortMode(0);
    // As wide as the page's place for it, and when it cannot be used as well ("Cannot Add Tag" would show as
    // "Ca" in the pop-up's narrow default width).
    if (addRect.Width() > 0)
        m_AddTagPopUp->SetSize(addRect.Width(), m_AddTagPopUp->GetHeight());
    // Starts on the prompt, value 0.
    m_AddTagPopUp->SelectByData(0, true);
    m_AddTagPopUp->SetEnabled(m_MayRate);
    m_AddTagPopUp->MoveTo(m_CursorX, m_CursorY);
    AddChild(m_AddTagPopUp, kPlaceNone);
}

// One search button per tag: the player's own tags first, then the catalog line's tags not among
// them (compared with case); empty names are skipped. Buttons flow left to right and wrap below
// the one before; the first stays where the page puts it. Building stops at the first button the
// page cannot make or that would pass the wrap marker's bottom.
void CRateSetWindow::BuildTagSearchButtons() {
    DeleteWindows(m_TagSearchButtons);
    std::vector<CJString> tags;
    CRatingData* rating = GetRating();
    if (rating != nullptr && rating->m_Tags.IsNotEmpty())
        SplitString(rating->m_Tags, ';', tags);
    if (CCatalogLineFromServer* line = GetLine()) {
        std::vector<CJString> lineTags;
        SplitString(line->m_Tags, ';', lineTags);
        for (const CJString& tag : lineTags)
            if (std::none_of(tags.begin(), tags.end(), [&tag](const CJString& t) { return t.Compare(tag) == 0; }))
                tags.push_back(tag);
    }
    const CIntRect first = MarkerRect(m_Page, "TagSearch");
    const CIntRect wrap = MarkerRect(m_Page, "TagSearchWrap");
    CJButton* previous = nullptr;
    for (const CJString& raw : tags) {
        if (raw.IsEmpty())
            continue;
        const CJString tag = Capitalized(raw);
        CTextSubstitutionList text;
        text.AddString(CJString("%s[Tag]"), tag);
        CJButton* button = m_Page ? m_Page->CreateButton(CJString("TagSearch"), &text) : nullptr;
        if (button == nullptr)
            return;
        button->SetCommand(
            new CObjectFunctionLParamCommand<CRateSetWindow, CJString>(this, &CRateSetWindow::OnTagSearch, tag));
        // A long tag widens its button to the whole name, up to the width of the place the buttons fill.
        if (CFont* font = button->GetFont()) {
            // E.g. text 80 wide with a unit of 4 wants 90.
            const int padding = 2 * button->GetUnit() + 2;
            const int wanted = font->GetTextWidth(button->GetText()) + padding;
            // Without a wrap marker the room is what the button wants, so nothing is shortened.
            const int room = wrap.Width() > 0 ? wrap.Width() : wanted;
            // Longer than the whole place: the name ends in "...".
            if (wanted > room)
                button->SetText(font->ShortenText(button->GetText(), room - padding));
            // Buttons only widen here, never narrow.
            if (button->GetWidth() < wanted)
                button->SetSize(std::min(wanted, room), button->GetHeight());
        }
        if (previous != nullptr) {
            int x = previous->GetX() + previous->GetWidth() + 2;
            int y = previous->GetY();
            // A button past the wrap marker's right edge starts a new row at the first marker's
            // left, two pixels below the previous button.
            if (x + button->GetWidth() > wrap.right) {
                x = first.left;
                y = previous->GetY() + previous->GetHeight() + 2;
            }
            button->MoveTo(x, y);
            // Checked after the move, so the button that does not fit is deleted and no later tag
            // gets one.
            if (button->GetY() + button->GetHeight() > wrap.bottom) {
                delete button;
                return;
            }
        }
        AddChild(button, kPlaceNone);
        m_TagSearchButtons.Append(button);
        previous = button;
    }
}

// Buttons for the line's also-like IDs (at most kMaxAlsoLike parts), stacked two pixels apart
// under the page's first place. Made only once, in the constructor.
void CRateSetWindow::BuildAlsoLikeButtons() {
    CCatalogLineFromServer* line = GetLine();
    if (line == nullptr || line->m_AlsoLike.IsEmpty())
        return;
    std::vector<CJString> parts;
    SplitString(line->m_AlsoLike, ';', parts, kMaxAlsoLike);
    CJButton* previous = nullptr;
    for (const CJString& part : parts) {
        const double number = ParseFloatText(part.GetText());
        // Keeps 1 to 4294967295; the negation also rejects a text that does not parse to a number.
        // A fraction is cut down by the cast, e.g. "12.7" looks up set 12.
        if (!(number >= 1 && number <= 4294967295.0))
            continue;
        CCatalogLineFromServer* other = CCatalog::GetInstance().FindLevelSetById(static_cast<uint32_t>(number));
        if (other == nullptr)
            continue;
        CTextSubstitutionList text;
        text.AddString(CJString("%s[AlsoLikeName]"), other->m_Name);
        CJButton* button = m_Page ? m_Page->CreateButton(CJString("AlsoLike"), &text) : nullptr;
        if (button == nullptr)
            return;
        button->SetCommand(new CObjectFunctionLParamCommand<CRateSetWindow, CJString>(this, &CRateSetWindow::OnAlsoLike,
                                                                                      other->m_Name));
        if (previous != nullptr)
            button->MoveTo(previous->GetX(), previous->GetY() + previous->GetHeight() + 2);
        AddChild(button, kPlaceNone);
        m_AlsoLikeButtons.Append(button);
        previous = button;
    }
}

// The rebuild is deferred to here because DeleteTag and the tag callbacks run inside the very
// buttons, pop-up and edit box it deletes; it is skipped once the window is closing.
void CRateSetWindow::Update(float seconds) {
    if (m_RebuildTags && !IsCloseRequested()) {
        m_RebuildTags = false;
        BuildTagRows();
        BuildTagSearchButtons();
    }
    // Last: a window asked to close goes inside it.
    CMenuWindow::Update(seconds);
}

// The page's texts come from the catalog line's properties, or from the installed set when it has
// no line. Scores and times come from the last game played; bricks and lives add the current
// game's counts; the best score is the larger of the last game and the career best.
void CRateSetWindow::Draw(CFrameInterface* frame) {
    CTextSubstitutionList substitutions;
    CCatalogLineFromServer* line = GetLine();
    CRoundSet* set = GetSelectedRoundSet();
    if (line != nullptr) {
        AddObjectPropertiesAsTextSubstitutions(substitutions, line);
    } else if (set != nullptr) {
        CJString name;
        GetRoundSetDisplayName(name, GetSelectedRoundSetIndex());
        substitutions.AddString(CJString("%s[Name]"), name);
        substitutions.AddString(CJString("%s[Description]"), set->GetDescription());
        substitutions.AddInt(CJString("%s[Rounds]"), set->GetRoundCount());
    }
    CPlayerStatsForRoundSet* record = GetRecord();
    substitutions.AddString(CJString("%s[windowTitle]"),
                            HasCompletedRoundSet(record) ? CJString(s_SetComplete) : CJString(s_SetInformation));
    substitutions.AddString(CJString("%s[PlayerName]"), GetCurrentPlayerName());
    if (record != nullptr) {
        const CGameStats& last = record->m_LastGamePlayed;
        const CGameStats& current = CStats::GetInstance().GetCurrentGameStats();
        substitutions.AddInt(CJString("%d[Score]"), static_cast<int>(last.m_PointsScored));
        substitutions.AddInt(CJString("%d[BestScore]"),
                             static_cast<int>(std::max(last.m_PointsScored, record->m_CareerBest.m_PointsScored)));
        substitutions.AddInt(CJString("%d[bricksDestroyed]"),
                             static_cast<int>(last.m_BricksDestroyed + current.m_BricksDestroyed));
        substitutions.AddInt(CJString("%d[livesLost]"), static_cast<int>(last.m_BallsLost + current.m_BallsLost));
        const int found = record->CountRingsFound();
        const int total = m_TotalRings;
        substitutions.AddInt(CJString("%d[RingsCollected]"), found);
        substitutions.AddInt(CJString("%d[TotalRings]"), total);
        substitutions.AddInt(CJString("%d[RingsCollectedPercent]"),
                             DisplayPercentOf(static_cast<float>(found), static_cast<float>(total)));
        // The key is kept as the page spells it, with a string value.
        substitutions.AddString(CJString("%d[timePlayed]"), FormatHoursMinutesSeconds(last.m_SecondsPlayed));
    }
    DrawFrame(frame);
    if (m_Page != nullptr) {
        CFrameOverlayDrawParams params;
        params.target = frame;
        params.substitutions = &substitutions;
        params.page = m_Page;
        int x = 0;
        int y = 0;
        GetPointerPosition(x, y);
        // The page reports the tooltip under the pointer while drawing; OnMouseOver shows it.
        params.pointer = ScreenToClient(CIntPoint{x, y});
        m_Page->Draw(params);
        m_HoverText = params.toolTip;
    }
    // Children are drawn in two layers, and the picture last, over both.
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);

    // The catalog preview when it has pixels; otherwise the thumbnail of the set's image round,
    // when that index is in range and the round is a brick layout.
    CFrame* preview = line != nullptr ? line->m_PreviewImage : nullptr;
    if ((preview == nullptr || preview->GetPixels() == nullptr) && set != nullptr &&
        set->m_RoundToGetImageFrom < static_cast<uint32_t>(set->GetRoundCount())) {
        CObject* round = set->GetRound(static_cast<int>(set->m_RoundToGetImageFrom));
        if (round != nullptr && round->IsKindOf(CBrickLayout::SGetClassInfo()))
            preview = static_cast<CBrickLayout*>(round)->GetThumbnail();
    }
    const CIntRect image = MarkerRect(m_Page, "Image2");
    if (preview != nullptr && preview->GetPixels() != nullptr)
        frame->BlitAt(preview, image.left, image.top, GetBlitTrans());
}

// The tooltip from the last draw takes precedence over the base window's.
bool CRateSetWindow::OnMouseOver(const CIntPoint& point) {
    if (m_HoverText.IsNotEmpty()) {
        ShowToolTip(1, m_HoverText);
        return true;
    }
    return CMenuWindow::OnMouseOver(point);
}

// The base class handles the notice first; only a used notice from the add-tag pop-up, the edit
// box or its add button is acted on here.
int CRateSetWindow::OnChildNotify(CJWindow* child, int code) {
    const int result = CMenuWindow::OnChildNotify(child, code);
    if (code != kNotifyUsed || child == nullptr)
        return result;
    if (child == m_AddTagPopUp)
        OnAddTagPopUp();
    else if (child == m_TagEditBox || child == m_TagAddButton)
        AddTagsFromEditBox();
    return result;
}

// Writes nothing, not even typed tags, when there is no rating data. The edit box's pending text
// is added so Continue does not lose it, and the stats are saved last.
void CRateSetWindow::StoreRatings() {
    CRatingData* rating = GetRating();
    if (rating == nullptr)
        return;
    auto value = [this](int which) {
        // The selected data is taken as an item index; 0, the prompt, or anything out of range
        // stores 0.
        const int item = m_GradePopUps[which] ? m_GradePopUps[which]->GetSelectedData() : 0;
        return item > 0 && item < m_GradeChoices.GetCount()
                   ? static_cast<int32_t>(m_GradeChoices.GetItem(item)->m_Value)
                   : 0;
    };
    // Grades can only have been chosen while the set may be rated; a set that may not keeps what it has.
    if (m_MayRate) {
        rating->SetOverallRating(value(0));
        rating->SetFunRating(value(1));
        rating->SetGraphicsRating(value(2));
    }
    // The figure the catalog shows for the set, over the same round count: the catalog line's, else the set's own.
    CRoundSet* set = GetSelectedRoundSet();
    CPlayerStatsForRoundSet* record = GetRecord();
    if (set != nullptr && record != nullptr) {
        const CCatalogLineFromServer* line = GetLine();
        // Round count from the catalog line when there is one, else the set's own count, never
        // below 0.
        const uint32_t rounds =
            line != nullptr ? GetLevelSetRoundCount(*line) : static_cast<uint32_t>(std::max(set->GetRoundCount(), 0));
        rating->SetPercentComplete(GetPlayedPercent(record, rounds));
    }
    if (m_TagEditBox != nullptr && m_TagEditBox->GetText().IsNotEmpty())
        AddTagsFromEditBox();
    CStats::GetInstance().Save();
}

void CRateSetWindow::OnContinue() {
    StoreRatings();
    // Taken out of the member so the destructor does not delete it as well; the return choice is
    // read before the close request and before the command runs.
    CCommand* command = std::exchange(m_Completion, nullptr);
    const bool toCatalog = m_ReturnToCatalog;
    RequestClose();
    if (command != nullptr) {
        command->Execute();
        delete command;
    }
    if (CCarombleServices* game = GetCarombleServices()) {
        if (toCatalog) {
            // Both happen only with the game's services present.
            game->ShowMainMenu();
            // The catalog opens from the main menu, which it keeps as its way back: replacing the main menu left
            // nothing but the title picture once the catalog was closed.
            if (CMenuWindow* menu = GetCurrentMainMenu())
                ShowCatalogWindow(menu);
        }
    }
}

// The author search, the tag search and the also-like choice each set the catalog filter and then
// finish exactly as Continue does.
void CRateSetWindow::OnAuthorSearch(CJString author) {
    GetCurrentCatalogFilter().SetSearchAuthor(author);
    OnContinue();
}

void CRateSetWindow::OnTagSearch(CJString tag) {
    GetCurrentCatalogFilter().SetTag(tag);
    OnContinue();
}

// Nothing happens once the set has no catalog line.
void CRateSetWindow::OnAlsoLike(CJString name) {
    CCatalogLineFromServer* line = GetLine();
    if (line == nullptr)
        return;
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    filter.SetSearchLike(line->m_Name);
    filter.SetPendingSelection(name);
    OnContinue();
}

void CRateSetWindow::OnAddTagPopUp() {
    if (m_AddTagPopUp == nullptr)
        return;
    // Item 0 is the prompt and is ignored, as is anything out of range.
    const int item = m_AddTagPopUp->GetSelectedData();
    if (item <= 0 || item >= m_AddTagChoices.GetCount())
        return;
    const CJString chosen = m_AddTagChoices.GetItemNameString(item);
    if (chosen.Compare(CJString(s_Other)) == 0) {
        ShowTagEditBox();
        return;
    }
    if (CRatingData* rating = GetRating())
        rating->SetTags(AppendTag(rating->m_Tags, chosen));
    // The chosen tag leaves the offered list at the next rebuild.
    m_RebuildTags = true;
}

// The pop-up is detached from its choices, asked to close and forgotten, so DeleteTagElements does
// not delete it too.
void CRateSetWindow::ShowTagEditBox() {
    if (m_AddTagPopUp != nullptr) {
        // The pop-up reported the choice from inside its own code: it goes once that has returned.
        m_AddTagPopUp->SetList(nullptr);
        m_AddTagPopUp->RequestClose();
        m_AddTagPopUp = nullptr;
    }
    const CIntRect addRect = MarkerRect(m_Page, "Add Tag");
    m_TagEditBox = new CJEdit(this, CJString());
    // As wide as the Add Tag marker, else 120.
    m_TagEditBox->SetSize(addRect.Width() > 0 ? addRect.Width() : 120, m_TagEditBox->GetHeight());
    m_TagEditBox->SetMaximumLength(kMaxTagLength);
    m_TagEditBox->SetForbiddenCharacters(CJString(GetForbiddenTagCharacters(StarTagsAllowed())));
    m_TagEditBox->MoveTo(m_CursorX, m_CursorY);
    AddChild(m_TagEditBox, kPlaceNone);
    m_TagAddButton = m_Page ? m_Page->CreateButton(CJString("AddTag"), nullptr) : nullptr;
    if (m_TagAddButton != nullptr) {
        m_TagAddButton->SetHotKey(13);
        AddChild(m_TagAddButton, kPlaceRightOfRef, m_TagEditBox, 2);
    }
    // A close button that removes no tag and only asks for the rebuild, which brings the pop-up
    // back; it is kept with the remove buttons so that rebuild deletes it.
    if (CJButton* close = m_Page ? m_Page->CreateButton(CJString("DeleteTag"), nullptr) : nullptr) {
        close->SetCommand(
            new CObjectFunctionLParamCommand<CRateSetWindow, unsigned int>(this, &CRateSetWindow::DeleteTag, kNoTag));
        close->SetHotKey(27);
        AddChild(close, kPlaceRightOfPrev, nullptr, 2);
        m_TagDeleteButtons.Append(close);
    }
    ActivateChild(m_TagEditBox);
}

// Typed text is normalized, appended to the rating, and each new part is added to the known tag
// list; the box is emptied either way and the rebuild, which removes it, is asked for.
void CRateSetWindow::AddTagsFromEditBox() {
    if (m_TagEditBox == nullptr)
        return;
    const CJString typed = NormalizeTypedTags(m_TagEditBox->GetText());
    if (typed.IsNotEmpty()) {
        if (CRatingData* rating = GetRating())
            rating->SetTags(AppendTag(rating->m_Tags, typed));
        std::vector<CJString> parts;
        SplitString(typed, ';', parts);
        CDynamicList& known = GetTagList();
        for (const CJString& part : parts)
            if (part.IsNotEmpty() && known.Find(part) < 0)
                known.Add(Capitalized(part), 0);
    }
    m_TagEditBox->SetText(CJString());
    m_RebuildTags = true;
}

// An index past the player's tags is ignored.
void CRateSetWindow::DeleteTag(unsigned int index) {
    CRatingData* rating = GetRating();
    if (index != kNoTag && rating != nullptr) {
        std::vector<CJString> tags;
        SplitString(rating->m_Tags, ';', tags);
        if (index < tags.size()) {
            tags.erase(tags.begin() + index);
            rating->SetTags(JoinStrings(";", tags));
        }
    }
    // The button running this is one of those the rebuild deletes: that waits for the next update.
    m_RebuildTags = true;
}

// ---- opening ----

namespace {

// Finds the first installed set whose file name, without folder, equals the name without case, and
// selects it. The command is always either handed to the new window or deleted: on no set, a set
// that cannot be loaded, or no game screen to open over.
bool OpenRatingWindowOn(const CJString& fileName, CMenuWindow* from, CCommand* whenClosed, bool returnToCatalog) {
    CRoundSetList& sets = GetRoundSetList();
    int index = -1;
    for (int i = 0; i < sets.GetCount() && index < 0; ++i) {
        CJString name(GetFileNameFromPath(sets.GetItemNameString(i).GetText()));
        if (name.CompareNoCase(fileName) == 0)
            index = i;
    }
    if (index < 0 || sets.GetObjectWithErrorMode(index, false) == nullptr) {
        delete whenClosed;
        return false;
    }
    SetSelectedRoundSetIndex(index);
    // With a menu that has a parent the rating window replaces it; otherwise it opens over the
    // game's screen.
    if (from != nullptr && from->GetParent() != nullptr) {
        from->SwitchToMenu(new CRateSetWindow(from, returnToCatalog, whenClosed), false);
        return true;
    }
    CCarombleServices* game = GetCarombleServices();
    if (game == nullptr || game->GetScreenWindow() == nullptr) {
        delete whenClosed;
        return false;
    }
    game->OpenWindow(new CRateSetWindow(nullptr, returnToCatalog, whenClosed), true);
    return true;
}

} // namespace

bool OpenRatingWindow(CMenuWindow* from, const CJString& fileName, CCommand* whenClosed) {
    return OpenRatingWindowOn(fileName, from, whenClosed, false);
}

// No menu is passed, so the window opens over the game's screen; a failure is silent.
void OpenRatingWindowForSelectedSet(bool returnToCatalog) {
    OpenRatingWindowOn(FileNameOfSelectedSet(), nullptr, nullptr, returnToCatalog);
}
