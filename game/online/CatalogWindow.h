// The catalog window: a page of the game's look ("LevelSet Download Overlays") that places the list of level sets
// with its header, sort and tag pop-ups, search box and buttons, and draws the selected set's texts, grades and
// picture; the author and tag buttons; the consent prompt before anything is sent (switching a full screen to a
// window first when asked), the error box with a retry, the catalog request, downloads with their progress window
// and the preview requests. Also the download progress window, the options window of the filter, and the one call
// that opens the catalog from a menu.
#pragma once

#include "engine/object/DynamicList.h"
#include "engine/object/VirtualArray.h"
#include "engine/ui/MenuWindow.h"

#include <cstdint>
#include <vector>

class CCatalogLineFromServer;
class CCatalogWindow;
class CFrame;
class CJEdit;
class CJImageCheckBox;
class CMemFileBuf;
class CJHeader;
class CJListBox;
class CJMessageBox;
class CJPopUpMenu;
class CJStatic;
class CTextSubstitutionList;
class CWebTransfer;

// The list's rows: catalog indexes in display order; an item's name is its row text.
class CCatalogWindowVirtualArray : public CSimpleVirtualArray {
public:
    explicit CCatalogWindowVirtualArray(CCatalogWindow* window) : m_Window(window) {}
    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    int GetCount() override { return static_cast<int>(m_Rows.size()); }
    // The catalog index of a row; -1 for -1 or a row past the end.
    int GetCatalogIndex(int row) const;

    std::vector<int> m_Rows;
    uint32_t m_LevelSum = 0;

private:
    CCatalogWindow* m_Window;
    CJString m_Scratch;
};

// The small window over the catalog while a set downloads: the page "Download Progress" with the set's name and
// the percentage, and its "Cancel" button.
class CDownloadProgressWindow : public CMenuWindow {
public:
    CDownloadProgressWindow(CJWindow* parent, const CJString& fileName, CWebTransfer* transfer, CCommand* cancel);
    ~CDownloadProgressWindow() override;
    void Draw(CFrameInterface* frame) override;
    void OnCancel();
    // Forgets the transfer, which its owner deletes.
    void Detach() { m_Transfer = nullptr; }
    CJButton* GetCancelButtonWindow() const { return m_Cancel; }
    // The percentage shown now (0 once the transfer is forgotten).
    int GetShownPercent() const;

private:
    CWebTransfer* m_Transfer;
    CCommand* m_CancelCommand;
    CJString m_FileName;
    CJButton* m_Cancel = nullptr;
    int m_DrawnPercent = -1;
};

// The whole percentage of a download: 1 for a positive fraction that rounds to 0, 99 below 1 that rounds to 100.
int DownloadPercent(float fraction);

class CCatalogWindow : public CMenuWindow {
public:
    explicit CCatalogWindow(CJWindow* parent);
    ~CCatalogWindow() override;

    void Update(float seconds) override;
    void Draw(CFrameInterface* frame) override;
    int OnChildNotify(CJWindow* child, int code) override;
    bool OnMouseOver(const CIntPoint& point) override;
    // The page with the selected set's texts, grades and picture, under the controls.
    virtual void DrawPage(CFrameInterface* frame);

    CJString GetRowText(int catalogIndex);
    void RefreshList(bool selectFirst);
    void RequestCatalog();
    void OnCatalogReceived();
    void OnUpdatePressed();
    void AskToConnect();
    void SwitchToWindowedAndAsk();
    void OnConnectCancelled();
    void OnAlwaysWindowedToggled();
    void ShowConnectionError(const CJString& reason);
    void OnErrorCancel();
    void ShowFirewallHelp();
    void PlaySelected();
    void RateSelected();
    void SelectCurrentRoundSet();
    void FillTextSubstitutions(CTextSubstitutionList& substitutions, std::vector<CJString>* tags);
    void BuildTagButtons();
    void FillTagList();
    void SearchByAuthor(CJString author);
    void SearchByTag(CJString tag);
    void OnTagChanged();
    void DownloadLevelSet();
    void OnLevelSetDownloaded(CWebTransfer* transfer, uint32_t id);
    void OnDownloadCancelled(CWebTransfer* transfer, uint32_t id);
    void DownloadPreviewImage();
    void OnPreviewImageReceived(CWebTransfer* transfer, uint32_t id);
    void ApplySortChoice(int entry);
    void OnSortChanged();
    void OnHeaderSortChanged();
    void OpenFilterWindow();
    void ClearSearch();
    void BuildColumns();

    CCatalogLineFromServer* GetSelectedLine() const;
    // The line a list row shows; null for a row past the end, and while the catalog downloads (the one row then shows
    // the progress).
    CCatalogLineFromServer* GetLineOfRow(int row) const;
    CJListBox* GetList() const { return m_List; }
    CJHeader* GetHeader() const { return m_Header; }
    CCatalogWindowVirtualArray& GetView() { return m_View; }
    CDownloadProgressWindow* GetProgressWindow() const { return m_Progress; }
    int GetPendingCount() const { return static_cast<int>(m_Pending.size()); }
    CWebTransfer* GetCatalogTransfer() const { return m_CatalogTransfer; }
    CJButton* GetRateButton() const { return m_Rate; }
    CJButton* GetUpdateButton() const { return m_Update; }
    const std::vector<CJButton*>& GetTagButtons() const { return m_TagButtons; }
    CJEdit* GetSearchBox() const { return m_Search; }
    // The picture DrawPage shows for the selected line: its preview, or the thumbnail of an installed set's image
    // round when there is no preview to fetch; null for none.
    CFrame* GetSelectedPicture();
    bool IsForcedWindowed() const { return m_ForcedWindowed; }

    // Whether the player declined to connect in this process (the prompt is not shown again then).
    static bool HasPlayerDeclined();
    // Tests: forget the player's answer.
    static void ResetConsent();

private:
    void StartPending(CWebTransfer* transfer, const CJString& url);
    void CloseProgressWindow();
    void RemovePending(CWebTransfer* transfer);
    int ColumnIndexOf(int32_t id);
    void SelectTagInPopUp(const CJString& tag);
    void DeleteTagButtons();
    // What a newly selected line needs, however it came to be selected (the player's choice, or the window's own
    // choice of the player's set once the catalog arrived): its preview fetched, its tag buttons, a redraw.
    void OnSelectionChanged();
    void UpdateButtonStates();
    // The display switched from full screen to a window so that a firewall's question can be seen, and back.
    void SwitchToWindowForConnecting();
    void ReturnFromForcedWindow();
    CJMessageBox* MakeConnectBox(bool withFirewallAdvice);

    CCatalogWindowVirtualArray m_View;
    CJHeader* m_Header = nullptr;
    CJListBox* m_List = nullptr;
    CJButton* m_Play = nullptr;
    CTypedDynamicList<unsigned int> m_TagList;
    CJPopUpMenu* m_TagPopUp = nullptr;
    CTypedDynamicList<unsigned int> m_SortList;
    CJPopUpMenu* m_SortPopUp = nullptr;
    CJEdit* m_Search = nullptr;
    CJButton* m_ClearSearch = nullptr;
    CJButton* m_Options = nullptr;
    CJButton* m_Cancel = nullptr;
    CJButton* m_Update = nullptr;
    CJButton* m_Rate = nullptr;
    CWebTransfer* m_CatalogTransfer = nullptr;
    std::vector<CWebTransfer*> m_Pending;
    std::vector<CJButton*> m_TagButtons;
    CDownloadProgressWindow* m_Progress = nullptr;
    bool m_PromptShown = false;
    CJString m_HoverText;
    CJImageCheckBox* m_AlwaysWindowed = nullptr;
    bool m_ForcedWindowed = false;
    // The thumbnail shown for an installed set (the round set owns it), looked up once per selected set.
    CFrame* m_Thumbnail = nullptr;
    CJString m_ThumbnailSet;
};

// The rating window of a set, opened over the catalog by its "rate" button: the rating screen installs the opener
// at start-up. It opens the screen for the installed set of that file name in place of the catalog and runs the
// command (which it then owns) when that screen closes; false when it could not. Without an opener the "rate"
// button stays disabled.
using CRateSetWindowOpener = bool (*)(CMenuWindow* from, const CJString& setFileName, CCommand* whenClosed);
void SetRateSetWindowOpener(CRateSetWindowOpener opener);
CRateSetWindowOpener GetRateSetWindowOpener();

// The filter's options window: the game-version, date, played and rating choices and the two extra columns.
class CCatalogFilterWindow : public CMenuWindow {
public:
    explicit CCatalogFilterWindow(CJWindow* parent);
    ~CCatalogFilterWindow() override;
    int OnChildNotify(CJWindow* child, int code) override;

private:
    CTypedDynamicList<unsigned int> m_Lists[6];
    CJPopUpMenu* m_PopUps[6] = {};
};

// The prompt that asks the player's leave to connect ("Connect to Internet"), not yet shown: Cancel runs onCancel,
// Connect onConnect (either may be null); with the firewall advice for a player in full screen.
CJMessageBox* MakeConnectPrompt(CJWindow* parent, bool withFirewallAdvice, CCommand* onCancel, CCommand* onConnect);

// True when a download is a round set, saved compressed (inflated within the download cap first) or as plain
// text; false with the reason otherwise.
bool IsDownloadedRoundSet(const uint8_t* data, size_t size, CJString& reason);
// A level-set download's reply check (CWebTransfer::SetReplyCheck): a reply that is a round-set file
// (IsRoundSetFileReply) must be a round set (IsDownloadedRoundSet); any other reply is left to the completion.
bool CheckLevelSetDownload(CWebTransfer& transfer, CJString& reason);
// Writes a downloaded round set as "<name>.CarombleZ" in the folder: only a name that is one file-name component,
// through a temporary file renamed into place, never over a file whose name differs only in case. False with the
// reason otherwise; nothing is left behind then.
bool StoreDownloadedRoundSet(const CJString& folder, const CJString& name, const uint8_t* data, size_t size,
                             CJString& error);

inline constexpr int kMaxPreviewSide = 4096;
// Reads the size in a JPEG's frame header without decoding; false when there is none.
bool ReadJPEGSize(const uint8_t* data, size_t size, int& width, int& height);
// A preview picture: its size checked before decoding (at most kMaxPreviewSide each way); a picture that is not a
// JPEG, too large or damaged gives one log line and null.
CFrame* DecodeCheckedPreview(const CMemFileBuf& reply);

// Opens the catalog in place of the menu (centred); without a menu, over the game's screen.
CMenuWindow* ShowCatalogWindow(CMenuWindow* from);
