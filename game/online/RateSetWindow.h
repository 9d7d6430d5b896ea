// The rating window: the current player's results in the selected level set, the three grade pop-ups, the tags
// with their add and delete controls, and the buttons that take the player to the catalog filtered by the set's
// author, one of its tags or a set its players also like. Also the rules the window follows, kept apart so that
// they can be checked without a screen, and the call that opens it for a set's file name.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/DynamicList.h"
#include "engine/ui/MenuWindow.h"

#include <cstdint>
#include <vector>

class CCatalogLineFromServer;
class CCommand;
class CFrameOverlayOptions;
class CJEdit;
class CJPopUpMenu;
class CJStatic;
class CPlayerStatsForRoundSet;
class CRatingData;
class CRoundSet;

// The catalog line of a round set, found by the set's file name (the item name without folder and extension):
// the catalog lists sets under the names their files have. Null when the catalog has none.
CCatalogLineFromServer* FindCatalogLineForRoundSet(const CJString& fileName);
// A set may be rated when the catalog lists it from the service and the player finished at least one round.
bool MayRateRoundSet(const CCatalogLineFromServer* line, const CPlayerStatsForRoundSet* record);

// Tags are stored joined by ";"; an empty part adds no separator.
CJString AppendTag(const CJString& tags, const CJString& tag);
// What the tag box's text becomes: "," and ":" separate tags as ";" does, every word capitalised.
CJString NormalizeTypedTags(const CJString& text);
// A known or earlier tag is offered unless it is one of the rating's own (exact comparison), "Not on Server", or a
// star tag ("*...") that the service does not allow.
bool IsTagOffered(const CJString& tag, const std::vector<CJString>& ownTags, bool starTagsAllowed);
// The characters the tag box refuses.
const char* GetForbiddenTagCharacters(bool starTagsAllowed);

// Where the tag area's elements go: each tag's label and delete button side by side from the "Tags" marker,
// wrapping to the "More Tags" marker when a label would pass the "Tags" row's right edge.
struct CTagRowLayout {
    struct CItem {
        int m_LabelX, m_LabelY, m_ButtonX, m_ButtonY;
    };
    std::vector<CItem> m_Items;
    int m_CursorX = 0;
    int m_CursorY = 0;
    int m_Rows = 1;
    // The add-tag pop-up is made only while fewer than three rows are used.
    bool HasRoomForPopUp() const { return m_Rows < 3; }
};
struct CTagRowMarkers {
    int m_TagsX, m_TagsY, m_TagsRight, m_MoreX, m_MoreY, m_AddTagX;
};
CTagRowLayout LayoutTagRows(const CTagRowMarkers& markers, const std::vector<int>& labelWidths, int buttonWidth);

class CRateSetWindow : public CMenuWindow {
public:
    static constexpr const char* kPageName = "Roundset Stats and Rating";
    static constexpr int kMaxAlsoLike = 8;
    static constexpr int kMaxTagLength = 20;

    // The completion command (may be null) belongs to the window from here on.
    CRateSetWindow(CJWindow* parent, bool returnToCatalog, CCommand* completion);
    ~CRateSetWindow() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    int OnChildNotify(CJWindow* child, int code) override;
    bool OnMouseOver(const CIntPoint& point) override;

    void OnContinue();
    void StoreRatings();
    void OnAuthorSearch(CJString author);
    void OnTagSearch(CJString tag);
    void OnAlsoLike(CJString name);
    void OnAddTagPopUp();
    void ShowTagEditBox();
    void AddTagsFromEditBox();
    void DeleteTag(unsigned int index);

    bool MayRate() const { return m_MayRate; }
    CJPopUpMenu* GetGradePopUp(int which) const { return m_GradePopUps[which]; }
    CJPopUpMenu* GetAddTagPopUp() const { return m_AddTagPopUp; }
    CJEdit* GetTagEditBox() const { return m_TagEditBox; }
    CJButton* GetTagAddButton() const { return m_TagAddButton; }
    CJButton* GetContinueButton() const { return m_Continue; }
    const CDynamicArray<CJButton*>& GetTagDeleteButtons() const { return m_TagDeleteButtons; }
    const CDynamicArray<CJButton*>& GetTagSearchButtons() const { return m_TagSearchButtons; }
    const CDynamicArray<CJButton*>& GetAlsoLikeButtons() const { return m_AlsoLikeButtons; }
    CDynamicList& GetAddTagChoices() { return m_AddTagChoices; }
    // The player's rating of the selected set (made on first use).
    CRatingData* GetRating() const;

private:
    void BuildTagRows();
    void BuildTagSearchButtons();
    void BuildAlsoLikeButtons();
    void DeleteTagElements();
    CCatalogLineFromServer* GetLine() const;
    CPlayerStatsForRoundSet* GetRecord() const;

    CFrameOverlayOptions* m_Page = nullptr;
    CJString m_FileName;
    CDynamicList m_GradeChoices;
    CJPopUpMenu* m_GradePopUps[3] = {};
    CJEdit* m_TagEditBox = nullptr;
    CJButton* m_TagAddButton = nullptr;
    CDynamicArray<CJStatic*> m_TagLabels;
    CDynamicArray<CJButton*> m_TagDeleteButtons;
    CDynamicList m_AddTagChoices;
    CJPopUpMenu* m_AddTagPopUp = nullptr;
    int32_t m_CursorX = 0;
    int32_t m_CursorY = 0;
    CCommand* m_Completion = nullptr;
    bool m_ReturnToCatalog = false;
    CJString m_HoverText;
    CDynamicArray<CJButton*> m_TagSearchButtons;
    CDynamicArray<CJButton*> m_AlsoLikeButtons;
    CJButton* m_Continue = nullptr;
    bool m_MayRate = false;
    bool m_RebuildTags = false;
    // The rings the set's rounds hold, counted once: the page shows them every frame.
    int m_TotalRings = 0;
};

// Opens the rating window on the round set whose file name is given, after making it the player's selected set.
// From a menu (the catalog window), the rating window takes that menu's place and runs the command when it
// closes; without one it opens over the game's screen. False (nothing opened, the command deleted) when no set
// has that file name or it does not load. Its signature is the catalog window's rating-screen opener.
bool OpenRatingWindow(CMenuWindow* from, const CJString& fileName, CCommand* whenClosed);
// The rating window of the selected set over the game's screen (the end of a set, the pause menu's rate box);
// after saving and leaving a game its Continue leads to the catalog.
void OpenRatingWindowForSelectedSet(bool returnToCatalog);
