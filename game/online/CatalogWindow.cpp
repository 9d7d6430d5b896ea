// The catalog window and its helpers: the list and its header, the consent prompt and the connection error box,
// the catalog request, downloads stored safely in the writable "Rounds" folder, preview requests, the progress
// window and the filter's options window.
#include "game/online/CatalogWindow.h"
#include "game/online/RateSetWindow.h"

#include "engine/app/GameWindow.h"
#include "engine/app/Mouse.h"
#include "engine/blit/BlitNormal.h"
#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/files/InflateLimit.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/FrameOverlayOptions.h"
#include "engine/frames/JPEGCodec.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/Sequence.h"
#include "engine/frames/SequenceList.h"
#include "engine/object/Command.h"
#include "engine/platform/DurableFile.h"
#include "engine/platform/SlicedJob.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JComboBox.h"
#include "engine/ui/JEdit.h"
#include "engine/ui/JHeader.h"
#include "engine/ui/JListBox.h"
#include "engine/ui/JMessageBox.h"
#include "engine/ui/JStatic.h"
#include "game/bricks/BrickLayout.h"
#include "game/hud/CarombleServices.h"
#include "game/menus/MenuPage.h"
#include "game/menus/NewGameMenu.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogFilter.h"
#include "game/online/CatalogList.h"
#include "game/online/CatalogListBox.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/RatingData.h"
#include "game/online/WebTransfer.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"
#include "game/progress/StatsProgressLink.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This is process-wide: once the player cancels the connect prompt, no catalog window asks again
// by itself until ResetConsent. Meanwhile the "update" button stays enabled so the player can
// connect.
bool g_Declined = false;
// The window whose list is being sorted: the list's comparison has no context of its own.
CCatalogWindow* g_Sorting = nullptr;

// These are the window's texts in their English form; each is localized when used.
CLocalizedString s_Close("Close");
CLocalizedString s_All("All");
CLocalizedString s_DownloadingCatalog("Downloading catalog...");
CLocalizedString s_ConnectTitle("Connect to Internet");
CLocalizedString s_ConnectText("Would you like Caromble Zenthari to connect to the Internet to display an up to date "
                               "list of all the levels available to play?");
CLocalizedString s_Cancel("Cancel");
CLocalizedString s_Connect("Connect");
CLocalizedString s_ErrorTitle("Error downloading catalog");
CLocalizedString s_ErrorText("There was a problem communicating with the Internet.");
CLocalizedString s_Reason("Reason: ");
CLocalizedString s_ErrorAdvice("Make sure you are connected to the Internet. If you have a firewall program, you "
                               "must configure it to allow the game to connect to the Internet.");
CLocalizedString s_TryAgain("Try Connecting Again");
CLocalizedString s_FirewallButton("Check Firewall Setting");
CLocalizedString s_FirewallText("If you have a firewall program, you must configure it to allow the game to connect "
                                "to the Internet. If you have tried this and are still having problems, you may "
                                "want to disable the firewall.");
CLocalizedString s_UpgradeTitle("Upgrade Required");
CLocalizedString s_DownloadErrorTitle("Error downloading levels");
CLocalizedString s_SetErrorTitle("Level Set Contains Error");
CLocalizedString s_SetErrorText("The selected level set could not be loaded because it contains errors. The error is: "
                                "%s[Error]");
CLocalizedString s_NameRefused("The level set's name cannot be used as a file name.");
CLocalizedString s_CaseClash("A level set whose name differs only in letter case is already installed.");
CLocalizedString s_NotRoundSet("The download is not a level set.");
CLocalizedString s_AllTagsTip("Click to find ALL levels regardless of tags and authors.");
CLocalizedString s_WindowedButton("Switch To Windowed Mode");
CLocalizedString s_FirewallAdvice("If you have a firewall program running, you may need to run Caromble in Windowed "
                                  "mode to be able to see your firewall's confirmation window.");
CLocalizedString s_AlwaysWindowed("Always switch to windowed mode when connecting");
// The order matches the tables, values and fields arrays of CCatalogFilterWindow, which all index
// the same six rows by position.
CLocalizedString s_FilterLabels[6] = {CLocalizedString("Game Version"),   CLocalizedString("Date"),
                                      CLocalizedString("Played"),         CLocalizedString("Rating"),
                                      CLocalizedString("Extra Column 1"), CLocalizedString("Extra Column 2")};

// A downloaded set stays well inside what any round set needs.
constexpr size_t kMaxDownloadBytes = 32u << 20;
// This is 4 << 20, that is 4,194,304 bytes, and it is the body cap of a preview transfer.
constexpr size_t kMaxPreviewBytes = 4u << 20;

// Rows go through the view to catalog lines, and the header column's data is the id that
// CompareCatalogLines sorts by. A row without a line compares as equal. g_Sorting must be set
// before the list sorts, or every pair compares equal.
int CompareRows(int column, CVirtualTree*, int nodeA, int nodeB) {
    if (g_Sorting == nullptr)
        return 0;
    CCatalog& catalog = CCatalog::GetInstance();
    const int a = g_Sorting->GetView().GetCatalogIndex(nodeA);
    const int b = g_Sorting->GetView().GetCatalogIndex(nodeB);
    if (a < 0 || b < 0 || a >= catalog.GetCount() || b >= catalog.GetCount())
        return 0;
    const int32_t id = g_Sorting->GetHeader()->GetColumnData(column);
    return CompareCatalogLines(id, *catalog.GetAt(a), *catalog.GetAt(b));
}

// The list's rows in the order of the column, each line's key worked out once; the same order as CompareRows gives.
std::vector<int> OrderRows(int column, bool descending, CVirtualTree*, const std::vector<int>& nodes) {
    // The identity order is the fallback: position i stays at i whenever the rows cannot be
    // ordered.
    std::vector<int> order(nodes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    if (g_Sorting == nullptr)
        return order;
    CCatalog& catalog = CCatalog::GetInstance();
    std::vector<const CCatalogLineFromServer*> lines;
    lines.reserve(nodes.size());
    for (int node : nodes) {
        const int index = g_Sorting->GetView().GetCatalogIndex(node);
        // A row without its line (only while the catalog is being fetched) leaves the order as it is.
        if (index < 0 || index >= catalog.GetCount())
            return order;
        lines.push_back(catalog.GetAt(index));
    }
    // The column's id picks the key. The result is taken as the list's order of the given nodes.
    return OrderCatalogLines(g_Sorting->GetHeader()->GetColumnData(column), descending, lines);
}

// This returns null when the frame list has no frame of that name, so a check box may end up
// without a picture.
CFrame* FindNamedFrame(const char* name) {
    const int index = GetFrameList().Find(name);
    return index >= 0 ? GetFrameList().GetAt(index) : nullptr;
}

// This returns a localized copy of the English text and leaves the argument untouched.
CJString Localized(const char* english) {
    CJString text(english);
    LocalizeString(text);
    return text;
}

// Each choice's code becomes the item's data, so SelectByData with a stored filter value finds its
// item. Read back, the selection gives the code, not the position.
void FillChoices(CTypedDynamicList<unsigned int>& list, const std::vector<CCatalogChoice>& table) {
    list.RemoveAll();
    for (const CCatalogChoice& choice : table)
        list.Add((Localized(choice.m_Name)), static_cast<unsigned>(choice.m_Code));
}

// The unsigned char cast keeps std::tolower defined for bytes above 127.
std::string Lower(const std::string& text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// This page supplies the catalog window's overlays, its position markers and the buttons that
// CMenuPage::AddButton creates.
constexpr const char* kPage = "LevelSet Download Overlays";
constexpr const char* kProgressPage = "Download Progress";
// The header's width comes from the first catalog window of the process.
int g_HeaderWidth = 0;
// The game's own rating window; tests put their own in its place.
CRateSetWindowOpener g_RateSetOpener = &OpenRatingWindow;

// Puts a control where the page's position marker of that name stands, as wide as the marker when asked; a marker
// the page lacks is logged and leaves the control where it was.
void PlaceAtMarker(CJWindow* control, const CFrameOverlayOptions* page, const char* name, bool takeWidth) {
    // The marker name is matched as a CJString.
    const CFrameOverlayPositionMarker* marker = page->FindPositionMarker(CJString(name));
    if (marker == nullptr) {
        const std::string line = std::string("The page \"") + kPage + "\" has no marker \"" + name + "\".";
        LogProgressMessage(line.c_str());
        return;
    }
    // Only the width is taken; the control keeps its own height.
    if (takeWidth)
        control->SetSize(marker->m_Size.x, control->GetHeight());
    control->MoveTo(marker->m_Position.x, marker->m_Position.y);
}

// The screen shows again what changed on a page that the game does not redraw by itself.
void InvalidateGameScreen() {
    if (CCarombleServices* game = GetCarombleServices())
        game->InvalidateScreen();
}

// The pointer in the window's own coordinates, the way its page is drawn.
CIntPoint PointerIn(const CJWindow* window) {
    // This subtracts the window's screen corner. For example, a pointer at (300, 200) over a
    // window at (100, 50) gives (200, 150).
    int x = 0;
    int y = 0;
    GetMouse().GetPosition(x, y);
    return CIntPoint{x - window->GetScreenRect().left, y - window->GetScreenRect().top};
}

// Every word's first letter in upper case, the rest in lower case.
CJString CapitaliseWords(const CJString& text) {
    // A word starts after any whitespace character. For example, "big  RED ball" becomes "Big  Red
    // Ball", while "jump-off" becomes "Jump-off" because the hyphen does not start a word.
    std::string out(text.GetText());
    bool start = true;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = std::isspace(u) != 0;
    }
    return CJString(out.c_str());
}

} // namespace

// A null opener turns the rating feature off: the "rate" button is disabled and RateSelected
// returns.
void SetRateSetWindowOpener(CRateSetWindowOpener opener) {
    g_RateSetOpener = opener;
}

CRateSetWindowOpener GetRateSetWindowOpener() {
    return g_RateSetOpener;
}

// This walks JPEG segments from the start-of-image marker. Fill bytes of 0xFF are skipped. Each
// segment length is big-endian and counts its own two bytes, so a segment at 2 with length 16 puts
// the next marker at 20. A start-of-frame segment gives the height, then the width. The result is
// false when the walk leaves the buffer or meets a byte that is not a marker.
bool ReadJPEGSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const size_t length = (static_cast<size_t>(data[at + 2]) << 8) | data[at + 3];
        // This counts as a start-of-frame only in the C0 to CF range, without C4, C8 and CC, which
        // the JPEG standard gives to other segments.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (at + 9 > size)
                return false;
            height = (data[at + 5] << 8) | data[at + 6];
            width = (data[at + 7] << 8) | data[at + 8];
            return true;
        }
        // A length under 2 would not move the walk forward, so it ends the search.
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

// The size is read from the header before decoding, so a picture with oversized sides is refused
// without decoding its pixels. The caller owns the returned frame, and every failure returns null
// after logging a line.
CFrame* DecodeCheckedPreview(const CMemFileBuf& reply) {
    int width = 0;
    int height = 0;
    if (!ReadJPEGSize(reply.GetData(), reply.GetLength(), width, height)) {
        LogProgressMessage("A level set's preview picture is not a JPEG picture; it is not shown.");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > kMaxPreviewSide || height > kMaxPreviewSide) {
        LogProgressMessage("A level set's preview picture is larger than 4096 pixels; it is not shown.");
        return nullptr;
    }
    CImagePixels picture;
    CJString error;
    if (!DecodeJPEGQuietly(reply.GetData(), reply.GetLength(), picture, &error)) {
        const std::string line = std::string("A level set's preview picture could not be decoded: ") + error.GetText();
        LogProgressMessage(line.c_str());
        return nullptr;
    }
    auto* frame = new CFrame();
    // The picture is stored at 24 bits per pixel. A frame that gets no pixels from this is
    // dropped.
    StorePictureInFrame(picture, *frame, 24);
    if (frame->GetPixels() == nullptr) {
        delete frame;
        return nullptr;
    }
    return frame;
}

// ---- the view ----

int CCatalogWindowVirtualArray::GetCatalogIndex(int row) const {
    // The result is -1 for a row outside the view, and callers check for -1 before reaching into
    // the catalog.
    return row >= 0 && row < static_cast<int>(m_Rows.size()) ? m_Rows[static_cast<size_t>(row)] : -1;
}

const char* CCatalogWindowVirtualArray::GetItemName(int index) {
    // The text is kept in m_Scratch so the returned pointer stays valid until the next call.
    m_Scratch = GetItemNameString(index);
    return m_Scratch.GetText();
}

CJString CCatalogWindowVirtualArray::GetItemNameString(int index) {
    // The row is turned into its catalog index, and the window builds the row's tab-separated text
    // from it.
    return m_Window->GetRowText(GetCatalogIndex(index));
}

// ---- the progress window ----

int DownloadPercent(float fraction) {
    // The negated test also catches NaN. For example, 0.004 rounds to 0 but shows 1, so a started
    // download shows progress. 0.996 rounds to 100 but shows 99 until the transfer is complete.
    // Anything above 1 is capped at 100.
    if (!(fraction > 0))
        return 0;
    int percent = static_cast<int>(std::lround(fraction * 100));
    if (percent == 0)
        percent = 1;
    if (fraction < 1 && percent >= 100)
        percent = 99;
    return std::min(percent, 100);
}

CDownloadProgressWindow::CDownloadProgressWindow(CJWindow* parent, const CJString& fileName, CWebTransfer* transfer,
                                                 CCommand* cancel)
    : CMenuWindow(parent, CJString()), m_Transfer(transfer), m_CancelCommand(cancel), m_FileName(fileName) {
    // This window has no title, and it stays where ShowModal puts it.
    SetMovable(false);
    CFrameOverlayOptions* page = CMenuPage::Get(kProgressPage);
    const CFrameOverlay* frame = page->FindOverlay(CJString("Frame"));
    // The window is 360 by 140 unless the page's "Frame" overlay is a panel with a size or a
    // picture that exists.
    CIntPoint size{360, 140};
    if (const auto* panel = dynamic_cast<const CFrameOverlayJWindowOverlay*>(frame))
        size = panel->m_Size;
    else if (const auto* picture = dynamic_cast<const CFrameOverlayFrameOverlay*>(frame))
        if (CFrame* image = GetFrameOverlayFrame(picture->m_Image))
            size = CIntPoint{image->GetWidth(), image->GetHeight()};
    SetSize(size.x, size.y);
    // The button comes from the progress page's "Cancel" overlay, and its command calls OnCancel,
    // not the cancel command directly.
    m_Cancel = CMenuPage::AddButton(
        this, page, kProgressPage, "Cancel",
        new CObjectFunctionCommand<CDownloadProgressWindow>(this, &CDownloadProgressWindow::OnCancel));
    // The one button is both the default and the cancel button, so Enter and Escape both end the
    // download.
    if (m_Cancel != nullptr) {
        SetCancelButton(m_Cancel);
        SetDefaultButton(m_Cancel);
        ActivateChild(m_Cancel);
    }
}

CDownloadProgressWindow::~CDownloadProgressWindow() {
    // A cancel command that was never run is owned here and released with the window.
    delete m_CancelCommand;
}

int CDownloadProgressWindow::GetShownPercent() const {
    return m_Transfer != nullptr ? DownloadPercent(m_Transfer->GetDownloadFraction()) : 0;
}

void CDownloadProgressWindow::Draw(CFrameInterface* frame) {
    const int percent = GetShownPercent();
    if (percent != m_DrawnPercent) {
        // The game redraws only what changed: a new percentage asks for the screen once.
        m_DrawnPercent = percent;
        InvalidateGameScreen();
    }
    CTextSubstitutionList substitutions;
    // The set's name is the service's text: it is shown as it stands.
    substitutions.AddString("%s[FileName]", m_FileName);
    substitutions.AddInt("%s[P]", percent);
    CMenuPage::Get(kProgressPage)->DrawInto(frame, &substitutions, false);
    // The buttons are drawn after the page in both child layers, so they stay on top of the page's
    // pictures.
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

void CDownloadProgressWindow::OnCancel() {
    // The catalog window's command deletes this window: nothing of it is touched afterwards.
    CCommand* command = m_CancelCommand;
    // The member is cleared before Execute. The command deletes this window, and the destructor
    // must then find null instead of deleting the command that is still running.
    m_CancelCommand = nullptr;
    if (command != nullptr) {
        command->Execute();
        delete command;
    }
}

// ---- storing a download ----

bool IsDownloadedRoundSet(const uint8_t* data, size_t size, CJString& reason) {
    // The reason is filled in every time the result is false.
    if (data == nullptr || size == 0) {
        reason = "the reply is empty";
        return false;
    }
    // The game saves its sets compressed (one compressed block around the text) unless the player asked for plain
    // text; both are shared. The block is inflated within the cap of a plain download before its text is read.
    // Run as a download's reply check, both pause between pieces and lines for the frames between.
    CMemFileBuf* text = nullptr;
    uint8_t* inflated = nullptr;
    // A first byte of 1 takes the compressed path; any other first byte is read as plain text.
    if (data[0] == 1) {
        CFile packed;
        packed.AttachBuf(new CMemFileBuf(const_cast<uint8_t*>(data), size, false), FILE_READ);
        size_t length = 0;
        {
            // The cap covers only the inflation. The braces end it before the file is closed and
            // the text is read.
            CInflateLimit limit(kMaxDownloadBytes);
            inflated = ReadCompressedBlock(packed, &length, &CSlicedJob::Pause);
        }
        packed.Close();
        if (inflated == nullptr) {
            reason = "the compressed level set is damaged or larger than allowed";
            return false;
        }
        // The buffer reads the inflated bytes without owning them. They are released only at the
        // end, once the round set and the text are gone.
        text = new CMemFileBuf(inflated, length, false);
    } else {
        text = new CMemFileBuf(const_cast<uint8_t*>(data), size, false);
    }
    // Only an object of the round-set class counts. On failure, ReadExpectedObject fills the
    // reason and the result is null.
    CObject* set = ReadExpectedObject(*text, CRoundSet::SGetClassInfo(), reason, &CSlicedJob::Pause);
    if (set != nullptr) {
        // Let go a round at a time, with a pause between them as while reading.
        auto* rounds = static_cast<CRoundSet*>(set);
        // Rounds go from the last to the first. If a pause reports false, the loop stops and
        // delete releases the rest at once.
        for (int i = rounds->GetRoundCount(); i-- > 0 && CSlicedJob::Pause();)
            rounds->RemoveRound(i);
    }
    delete text;
    delete set;
    // Giving tens of megabytes back to the system takes a while; it needs nothing of the game.
    CSlicedJob::RunAside([inflated] { free(inflated); });
    return set != nullptr;
}

// A reply that is not a round-set file passes the check, so the completion handler can show the
// service's own error. A round-set reply must read as a whole set, and a false result marks the
// reply as refused (see IsReplyRefused).
bool CheckLevelSetDownload(CWebTransfer& transfer, CJString& reason) {
    if (!IsRoundSetFileReply(transfer))
        return true;
    const CMemFileBuf* reply = transfer.GetReplyBuffer();
    return IsDownloadedRoundSet(reply->GetData(), reply->GetLength(), reason);
}

bool StoreDownloadedRoundSet(const CJString& folder, const CJString& name, const uint8_t* data, size_t size,
                             CJString& error) {
    if (!IsSafeLevelSetName(name)) {
        error = s_NameRefused;
        return false;
    }
    std::string dir(folder.GetText());
    // This ensures exactly one slash between the folder and the file names.
    if (!dir.empty() && dir.back() != '/')
        dir += "/";
    ::mkdir(dir.c_str(), 0755);
    const std::string fileName = std::string(name.GetText()) + ".CarombleZ";
    // A name that differs only in case is another player's or an earlier version's file: it is never replaced.
    if (DIR* listing = ::opendir(dir.c_str())) {
        const std::string wanted = Lower(fileName);
        bool clash = false;
        // Only a name that is the same in lower case but not byte for byte is a clash. For
        // example, with "red" installed, "Red" is refused, while "Red" itself is replaced by the
        // rename. A folder that cannot be listed skips this check.
        while (dirent* entry = ::readdir(listing))
            clash = clash || (Lower(entry->d_name) == wanted && fileName != entry->d_name);
        ::closedir(listing);
        if (clash) {
            error = s_CaseClash;
            return false;
        }
    }
    std::random_device random;
    char suffix[32];
    // The temporary name takes eight hex digits from std::random_device. It sits in the target's
    // own folder, so the rename stays on one file system.
    std::snprintf(suffix, sizeof(suffix), ".download-%08x.part", static_cast<unsigned>(random()));
    const std::string temporary = dir + suffix;
    const std::string target = dir + fileName;
    std::string reason;
    // The download is written in full to the temporary file first. The target name appears only
    // through the rename, so a failed write leaves any earlier file as it was.
    if (!WriteFileDurably(temporary.c_str(), data, size, nullptr, &reason, 0644)) {
        ::unlink(temporary.c_str());
        error = CJString(("\"" + target + "\" could not be written: " + reason).c_str());
        return false;
    }
    // POSIX rename replaces an existing target of the same name in one step.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        error = CJString(("\"" + target + "\" could not be written").c_str());
        return false;
    }
    return true;
}

// ---- the catalog window ----

bool CCatalogWindow::HasPlayerDeclined() {
    return g_Declined;
}

void CCatalogWindow::ResetConsent() {
    g_Declined = false;
}

CCatalogWindow::CCatalogWindow(CJWindow* parent) : CMenuWindow(parent, CJString()), m_View(this) {
    SetMovable(false);
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    // The flag is cleared before the controls are built, because building them marks the filter as
    // changed.
    filter.m_Changed = false;
    CFrameOverlayOptions* page = CMenuPage::Get(kPage);

    // The placeholder gives the pop-up a list to construct with; FillTagList replaces it at once.
    m_TagList.Add(CJString("Place Holder Item"), 0);
    m_TagPopUp = new CJPopUpMenu(this, &m_TagList, 20);
    FillTagList();
    AddChild(m_TagPopUp, 0);
    PlaceAtMarker(m_TagPopUp, page, "tag", false);

    m_Search = new CJEdit(this, filter.m_SearchText);
    AddChild(m_Search, 0);
    PlaceAtMarker(m_Search, page, "search", true);

    // Each item's data is its position, so a sort entry is an index into GetCatalogSortTable.
    for (const CCatalogSortChoice& choice : GetCatalogSortTable())
        m_SortList.Add((Localized(choice.m_Name)), static_cast<unsigned>(m_SortList.GetCount()));
    m_SortPopUp = new CJPopUpMenu(this, &m_SortList, 24);
    m_SortPopUp->SetSortMode(0);
    // A saved sort outside 0 to 15 is pulled to the nearest end of that range before it is
    // selected.
    m_SortPopUp->SelectByData(std::clamp(filter.m_SortBy, 0, 15), true);
    AddChild(m_SortPopUp, 0);
    PlaceAtMarker(m_SortPopUp, page, "sort", true);

    const CFrameOverlayPositionMarker* list = page->FindPositionMarker(CJString("List"));
    // Without a "List" marker, the list stands at (20, 80) and is 760 by 300.
    const CIntPoint listAt = list != nullptr ? list->m_Position : CIntPoint{20, 80};
    const CIntPoint listSize = list != nullptr ? list->m_Size : CIntPoint{760, 300};
    // The width is fixed by the first window of the process, and later windows reuse it even if
    // their page's marker differs.
    if (g_HeaderWidth == 0)
        g_HeaderWidth = listSize.x;
    m_Header = new CJHeader(this, g_HeaderWidth);
    AddChild(m_Header, 0);
    m_Header->MoveTo(listAt.x, listAt.y);
    BuildColumns();
    m_List = new CCatalogListBox(this, &m_View);
    // The list fills the marker's height under the header, less one pixel, and is at least 20
    // high. For example, 300 - 20 - 1 = 279.
    m_List->SetSize(m_Header->GetWidth(), std::max(20, listSize.y - m_Header->GetHeight() - 1));
    AddChild(m_List, 0);
    m_List->MoveTo(listAt.x, listAt.y + m_Header->GetHeight());
    m_List->SetHeader(m_Header);
    // ApplySortChoice may rebuild the columns and mark the filter as changed through
    // ColumnIndexOf. The two flags are cleared afterwards so that Update does not refresh again at
    // once.
    ApplySortChoice(std::clamp(filter.m_SortBy, 0, 15));
    filter.m_Changed = false;
    filter.m_ColumnsChanged = false;
    m_Header->SetChangeCommand(new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::OnHeaderSortChanged));
    // Both functions read g_Sorting, which each sort sets to this window just before it runs.
    m_List->SetNodeComparison(&CompareRows);
    m_List->SetNodeOrder(&OrderRows);

    // Nothing is sent before the player agreed in this process; the cached catalog shows meanwhile.
    if (IsCatalogOnline()) {
        RequestCatalog();
        StartRatingsUpload(GetWebTransfers());
    } else if (CCatalog::GetInstance().GetCount() == 0) {
        CCatalog::GetInstance().LoadCache();
    }
    // This shows the rows, whether from the cache or the progress row, and then moves the
    // selection to the set that is current in the game.
    RefreshList(true);
    SelectCurrentRoundSet();

    // The helper makes a command that calls a member function of this window.
    auto command = [this](void (CCatalogWindow::*member)()) {
        return new CObjectFunctionCommand<CCatalogWindow>(this, member);
    };
    m_ClearSearch = CMenuPage::AddButton(this, page, kPage, "ClearSearch", command(&CCatalogWindow::ClearSearch));
    m_Play = CMenuPage::AddButton(this, page, kPage, "Play", command(&CCatalogWindow::PlaySelected));
    m_Rate = CMenuPage::AddButton(this, page, kPage, "rate", command(&CCatalogWindow::RateSelected));
    m_Options = CMenuPage::AddButton(this, page, kPage, "options", command(&CCatalogWindow::OpenFilterWindow));
    m_Cancel = CMenuPage::AddButton(this, page, kPage, "cancel",
                                    new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    m_Update = CMenuPage::AddButton(this, page, kPage, "update", command(&CCatalogWindow::AskToConnect));
    UpdateButtonStates();
    BuildTagButtons();
    // The size is set after the children are placed.
    SetSize(800, 600);
    SetDefaultButton(m_Play);
    SetCancelButton(m_Cancel);
    ActivateChild(m_List);
}

void CCatalogWindow::UpdateButtonStates() {
    // The "update" button can be used only when the player declined and the catalog is not online.
    if (m_Update != nullptr)
        m_Update->SetEnabled(g_Declined && !IsCatalogOnline());
    if (m_Rate != nullptr) {
        const CCatalogLineFromServer* line = GetSelectedLine();
        // Rating needs a selected line that is installed and an opener to call.
        m_Rate->SetEnabled(line != nullptr && line->m_Installed && g_RateSetOpener != nullptr);
    }
}

CCatalogWindow::~CCatalogWindow() {
    GetCurrentCatalogFilter().m_SearchText.Empty();
    // The pending transfers are deleted from the last one. Then every line's pointer is cleared,
    // because those transfers are gone.
    for (size_t i = m_Pending.size(); i-- > 0;)
        delete m_Pending[i];
    m_Pending.clear();
    // No line may keep a download this window owned.
    CCatalog& catalog = CCatalog::GetInstance();
    for (int i = 0; i < catalog.GetCount(); ++i)
        catalog.GetAt(i)->m_RunningDownload = nullptr;
    delete m_CatalogTransfer;
    // Another window may own the sort by now, so only this window's own entry is cleared.
    if (g_Sorting == this)
        g_Sorting = nullptr;
    // The controls are detached from lists that are members of this window, so they hold no
    // pointer to them.
    if (m_List != nullptr)
        m_List->SetList(nullptr);
    if (m_TagPopUp != nullptr)
        m_TagPopUp->SetList(nullptr);
    if (m_SortPopUp != nullptr)
        m_SortPopUp->SetList(nullptr);
}

// The list's selected data is a view row, and it is turned into a catalog line. The result is null
// when nothing is selected or the row has no line.
CCatalogLineFromServer* CCatalogWindow::GetSelectedLine() const {
    if (m_List == nullptr)
        return nullptr;
    const int index = m_View.GetCatalogIndex(m_List->GetSelectedData());
    CCatalog& catalog = CCatalog::GetInstance();
    return index >= 0 && index < catalog.GetCount() ? catalog.GetAt(index) : nullptr;
}

CCatalogLineFromServer* CCatalogWindow::GetLineOfRow(int row) const {
    // While the catalog downloads, the one row shows the progress, not a line.
    if (m_List == nullptr || row < 0 || row >= m_List->GetRowCount() ||
        (m_CatalogTransfer != nullptr && !m_CatalogTransfer->IsDone()))
        return nullptr;
    const int index = m_View.GetCatalogIndex(m_List->GetRowData(row));
    CCatalog& catalog = CCatalog::GetInstance();
    return index >= 0 && index < catalog.GetCount() ? catalog.GetAt(index) : nullptr;
}

// While the catalog transfer runs, each row reads the same text: an empty first cell, then the
// progress. A known fraction of 0.42 shows " 42%". An unknown size with 1500 bytes read shows "
// 2KB", rounded up in thousands.
CJString CCatalogWindow::GetRowText(int catalogIndex) {
    if (m_CatalogTransfer != nullptr && !m_CatalogTransfer->IsDone()) {
        CJString text("\t");
        text += s_DownloadingCatalog;
        const float fraction = m_CatalogTransfer->GetDownloadFraction();
        const CMemFileBuf* reply = m_CatalogTransfer->GetReplyBuffer();
        if (fraction > 0)
            text.AppendFormat(" %d%%", static_cast<int>(std::lround(fraction * 100)));
        else if (reply != nullptr && reply->GetLength() > 0)
            text.AppendFormat(" %uKB", static_cast<unsigned>((reply->GetLength() + 999) / 1000));
        return text;
    }
    CCatalog& catalog = CCatalog::GetInstance();
    if (catalogIndex < 0 || catalogIndex >= catalog.GetCount())
        return CJString();
    CCatalogLineFromServer& line = *catalog.GetAt(catalogIndex);
    // The player's figures on the line are brought up to date before the cells are made from them.
    UpdateLineForPlayer(line);
    // A fraction of -1 tells the cell maker that no download of this line is running.
    const float fraction = line.m_RunningDownload != nullptr ? line.m_RunningDownload->GetDownloadFraction() : -1.0f;
    CJString text;
    // The cells follow the header's columns in order, separated by tabs.
    for (int column = 0; column < m_Header->GetColumnCount(); ++column) {
        if (column > 0)
            text += "\t";
        text += MakeCatalogCellText(line, m_Header->GetColumnData(column), fraction);
    }
    return text;
}

void CCatalogWindow::BuildColumns() {
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    m_Header->ClearColumns();
    // An id with no column description is skipped. The remaining columns come in the order
    // MakeCatalogColumnIds gives.
    for (int32_t id : MakeCatalogColumnIds(filter.m_Column1, filter.m_Column2)) {
        const CCatalogColumn* column = FindCatalogColumn(id);
        if (column == nullptr)
            continue;
        // Column 1, and any of the first four columns added, keep their width. Later ones are held
        // to 160, so a column of 200 gets 160.
        const int width = id == 1 || m_Header->GetColumnCount() < 4 ? column->m_Width : std::min(column->m_Width, 160);
        m_Header->AddColumn((Localized(column->m_Title)), width, nullptr, column->m_Justification,
                            column->m_Numeric ? 0 : 1, column->m_Descending ? 1 : 0, id);
    }
    m_Header->SetFixedTotalWidth(m_Header->GetWidth() - 18);
    m_Header->UpdateColumnPositions();
    m_Header->SetColumnFlag(m_Header->GetColumnCount() - 1, false);
}

// When the id has no column, it becomes the filter's first extra column, the columns are rebuilt,
// and the filter is marked as changed so Update refreshes the list. The result is then 4 without
// another search.
int CCatalogWindow::ColumnIndexOf(int32_t id) {
    for (int i = 0; i < m_Header->GetColumnCount(); ++i)
        if (m_Header->GetColumnData(i) == id)
            return i;
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    filter.m_Column1 = id;
    BuildColumns();
    filter.m_Changed = true;
    return 4;
}

// The code is a column id, with the kSortDescending bit set for the descending order. An entry
// outside the table leaves the header as it is.
void CCatalogWindow::ApplySortChoice(int entry) {
    const auto& table = GetCatalogSortTable();
    if (entry < 0 || entry >= static_cast<int>(table.size()))
        return;
    const int32_t code = table[static_cast<size_t>(entry)].m_Code;
    const int position = ColumnIndexOf(code & ~kSortDescending);
    m_Header->SetDescending(position, (code & kSortDescending) != 0 ? 1 : 0);
    m_Header->SetSortColumn(position);
}

void CCatalogWindow::OnSortChanged() {
    const int entry = m_SortPopUp->GetSelectedData();
    ApplySortChoice(entry);
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    // This sorts at once only when the choice did not change the filter. If it did, the next
    // Update rebuilds and refreshes the list.
    if (!filter.m_Changed) {
        g_Sorting = this;
        m_List->SortAll();
        m_List->Refresh();
        if (m_List->GetRowCount() > 0)
            m_List->Select(0, false);
    }
    // A negative entry, meaning nothing selected, is not saved.
    if (entry >= 0)
        filter.m_SortBy = entry;
    ActivateChild(m_List);
}

void CCatalogWindow::OnHeaderSortChanged() {
    // The sort is not timed into a file here: header clicks write nothing.
    g_Sorting = this;
    m_List->SortAll();
    m_List->Refresh();
    if (m_List->GetRowCount() > 0)
        m_List->Select(0, false);
    // The header's column and direction are mapped back to a sort-table entry. A combination that
    // is not in the table leaves the pop-up and the saved choice unchanged.
    const int column = m_Header->GetSortColumn();
    const int32_t code = m_Header->GetColumnData(column) + (m_Header->IsDescending(column) ? kSortDescending : 0);
    const int entry = FindCatalogSortEntry(code);
    if (entry >= 0) {
        m_SortPopUp->SelectByData(entry, true);
        GetCurrentCatalogFilter().m_SortBy = entry;
    }
}

void CCatalogWindow::RefreshList(bool selectFirst) {
    FillTagList();
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    filter.m_Changed = false;
    CCatalog& catalog = CCatalog::GetInstance();
    // The failed response is removed before the box shows, so each failure opens the error box
    // only once.
    if (catalog.GetResponse() != nullptr && !catalog.GetResponse()->m_Success) {
        const CJString reason = catalog.GetResponse()->m_ErrorMessage;
        catalog.SetResponse(nullptr);
        ShowConnectionError(reason);
    }
    // While the catalog transfer runs, the view holds one row with index 0 and a level sum of 0.
    // GetRowText ignores that index and shows the progress.
    if (m_CatalogTransfer == nullptr || m_CatalogTransfer->IsDone()) {
        FilterCatalog(catalog, filter, std::time(nullptr), m_View.m_Rows, m_View.m_LevelSum);
    } else {
        m_View.m_Rows.assign(1, 0);
        m_View.m_LevelSum = 0;
    }
    // This is set before SetList, because the list sorts as the rows go in.
    g_Sorting = this;
    m_List->SetList(&m_View);
    m_List->Refresh();
    const bool transferRunning = m_CatalogTransfer != nullptr && !m_CatalogTransfer->IsDone();
    // The first row is picked only when nothing is selected and no transfer is running.
    if (selectFirst && m_List->GetSelectedRow() < 0 && !transferRunning && m_List->GetRowCount() > 0)
        m_List->Select(0, false);
    BuildTagButtons();
    InvalidateGameScreen();
}

void CCatalogWindow::SelectCurrentRoundSet() {
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    CJString name;
    // A pending selection is used once and then emptied.
    if (filter.m_PendingSelection.IsNotEmpty()) {
        name = filter.m_PendingSelection;
        filter.m_PendingSelection.Empty();
    } else {
        CRoundSetList& sets = GetRoundSetList();
        const int selected = GetSelectedRoundSetIndex();
        if (selected < 0 || selected >= sets.GetCount())
            return;
        // The round set's list name has its folders removed. For example, "Rounds/Red Rocks"
        // becomes "Red Rocks" before the catalog looks it up.
        std::string item(sets.GetItemNameString(selected).GetText());
        const size_t slash = item.find_last_of("/\\");
        if (slash != std::string::npos)
            item.erase(0, slash + 1);
        name = item.c_str();
    }
    const int index = CCatalog::GetInstance().FindLevelSet(name);
    // A set the catalog does not know, or a set that the filter has hidden, leaves the selection
    // unchanged.
    if (index < 0)
        return;
    for (size_t row = 0; row < m_View.m_Rows.size(); ++row)
        if (m_View.m_Rows[row] == index) {
            m_List->SelectByData(static_cast<int>(row), true);
            OnSelectionChanged();
            return;
        }
}

void CCatalogWindow::FillTagList() {
    if (m_TagPopUp == nullptr)
        return;
    std::vector<CJString> names;
    CDynamicList& tags = GetTagList();
    // The catalog's tags and the player's own are capitalised alike, so merging them keeps one
    // entry for each spelling.
    for (int i = 0; i < tags.GetCount(); ++i)
        names.push_back(CapitaliseWords(tags.GetItemNameString(i)));
    // The player's own tags are offered too, even those no listed set carries yet.
    if (CPlayerStats* player = GetStats()->GetCurrentPlayer()) {
        std::vector<CJString> own;
        for (int i = 0; i < player->m_StatsForRoundSets.GetCount(); ++i) {
            const CPlayerStatsForRoundSet* record = player->m_StatsForRoundSets.m_Data[i];
            const auto* rating = record != nullptr ? dynamic_cast<const CRatingData*>(record->m_RatingData) : nullptr;
            if (rating == nullptr || rating->m_Tags.IsEmpty())
                continue;
            std::vector<CJString> pieces;
            // A record's tags are split on ';', at most kMaxTagsPerLine of them, and empty pieces
            // are skipped.
            SplitString(rating->m_Tags, ';', pieces, kMaxTagsPerLine);
            for (const CJString& piece : pieces)
                if (piece.IsNotEmpty())
                    own.push_back(CapitaliseWords(piece));
        }
        AppendUniqueStrings(names, own);
    }
    // The sort ignores case. "All" goes in front afterwards as item 0, and each tag's data is its
    // position.
    std::sort(names.begin(), names.end(), [](const CJString& a, const CJString& b) { return a.CompareNoCase(b) < 0; });
    m_TagList.RemoveAll();
    m_TagList.Add(CJString(s_All), 0);
    for (const CJString& name : names)
        m_TagList.Add(name, static_cast<unsigned>(m_TagList.GetCount()));
    m_TagPopUp->SetSortMode(0);
    m_TagPopUp->SetList(&m_TagList);
    // The filter's tag is selected again after the list is rebuilt.
    SelectTagInPopUp(GetCurrentCatalogFilter().m_Tag);
}

void CCatalogWindow::SelectTagInPopUp(const CJString& tag) {
    if (m_TagPopUp == nullptr)
        return;
    int selected = 0;
    // The search starts at 1, past "All", and ignores case. If several items match, the last one
    // wins. An empty or unknown tag selects "All".
    for (int i = 1; i < m_TagList.GetCount() && tag.IsNotEmpty(); ++i)
        if (m_TagList.GetItemNameString(i).CompareNoCase(tag) == 0)
            selected = i;
    m_TagPopUp->SelectByData(selected, true);
}

void CCatalogWindow::FillTextSubstitutions(CTextSubstitutionList& substitutions, std::vector<CJString>* tags) {
    CCatalogLineFromServer* line = GetSelectedLine();
    // For each of the three grades there is the service's figure, the player's own, and the figure
    // shown. A non-zero own grade replaces the shown one. For example, a service grade of 3.5 with
    // an own grade of 4 shows 4, and with an own grade of 0 it shows 3.5.
    float shown[3] = {0, 0, 0};
    int32_t own[3] = {0, 0, 0};
    float service[3] = {0, 0, 0};
    // With no selection, the page receives a default line's values and blank tag and progress
    // fields, so its placeholders still have texts.
    if (line == nullptr) {
        CCatalogLineFromServer defaults;
        defaults.SetDefaults();
        AddObjectPropertiesAsTextSubstitutions(substitutions, &defaults);
        substitutions.AddString("%s[AllTags]", CJString());
        substitutions.AddString("%d[RingsPercent]", CJString());
        substitutions.AddString("%d[Played]", CJString());
    } else {
        // The service's texts stand as they are: the substitutions never scan a value again.
        AddObjectPropertiesAsTextSubstitutions(substitutions, line);
        service[0] = shown[0] = line->m_OverallRating;
        service[1] = shown[1] = line->m_FunRating;
        service[2] = shown[2] = line->m_GraphicsRating;
        std::vector<CJString> list;
        // This assumes a current player is set. A set the player has no record of keeps the
        // service's grades and tags.
        CPlayerStatsForRoundSet* record = GetStats()->GetCurrentPlayer()->FindStatsForRoundSet(line->m_Name);
        if (const auto* rating = record != nullptr ? dynamic_cast<const CRatingData*>(record->m_RatingData) : nullptr) {
            const int32_t values[3] = {rating->m_OverallRating, rating->m_FunRating, rating->m_GraphicsRating};
            for (int i = 0; i < 3; ++i)
                if (values[i] != 0)
                    shown[i] = static_cast<float>(own[i] = values[i]);
            SplitString(rating->m_Tags, ';', list, kMaxTagsPerLine);
        }
        std::vector<CJString> lineTags;
        SplitString(line->m_Tags, ';', lineTags, kMaxTagsPerLine);
        // The player's tags come first, and the line's tags are added unless they are already
        // present.
        AppendUniqueStrings(list, lineTags);
        list.erase(std::remove_if(list.begin(), list.end(), [](const CJString& t) { return t.IsEmpty(); }), list.end());
        if (tags != nullptr)
            *tags = list;
        CJString all = JoinStrings(", ", list);
        // For example, tags "fast" and "red" give "fast, red, ALL", and no tags give "ALL".
        all += list.empty() ? "ALL" : ", ALL";
        substitutions.AddString("%s[AllTags]", all);
        // The figures the list shows for the line, worked out alike: one round count, one rounding.
        UpdateLineForPlayer(*line);
        substitutions.AddInt("%d[RingsPercent]", GetRingsPercent(*line));
        substitutions.AddInt("%d[Played]", line->m_PlayedPercent);
    }
    const char* names[3][3] = {{"%s[overall]", "%s[my_overall]", "%s[their_overall]"},
                               {"%s[fun]", "%s[my_fun]", "%s[their_fun]"},
                               {"%s[Graphics]", "%s[my_graphics]", "%s[their_graphics]"}};
    for (int i = 0; i < 3; ++i) {
        substitutions.AddString(names[i][0], GetRatingImageName(shown[i]));
        substitutions.AddString(names[i][1], GetRatingImageName(static_cast<float>(own[i])));
        substitutions.AddString(names[i][2], GetRatingImageName(service[i]));
    }
    // The figures come from the view as last filtered.
    substitutions.AddInt("%d[SumOfLevels]", static_cast<int>(m_View.m_LevelSum));
    substitutions.AddInt("%d[LevelSets]", static_cast<int>(m_View.m_Rows.size()));
    // The grade pictures, where the page shows them as sequences and the game has a picture of that grade.
    CFrameOverlayOptions* page = CMenuPage::Get(kPage);
    const char* overlays[3] = {"Overall", "Gameplay", "Visuals"};
    for (int i = 0; i < 3; ++i) {
        auto* overlay = dynamic_cast<CFrameOverlaySequenceOverlay*>(page->FindOverlay(CJString(overlays[i])));
        if (overlay == nullptr)
            continue;
        const std::string grade = GetRatingImageName(shown[i]).GetText();
        // An empty grade, or a missing "Rating ..." sequence (Find's result), sets the overlay's
        // sequence to -1.
        overlay->m_Sequence = grade.empty() ? -1 : GetSequenceList().Find(CJString(("Rating " + grade).c_str()));
    }
}

CFrame* CCatalogWindow::GetSelectedPicture() {
    CCatalogLineFromServer* line = GetSelectedLine();
    if (line == nullptr)
        return nullptr;
    // A preview that has been downloaded and decoded comes first.
    if (line->m_PreviewImage != nullptr && line->m_PreviewImage->GetPixels() != nullptr &&
        line->m_PreviewImage->GetWidth() > 0 && line->m_PreviewImage->GetHeight() > 0)
        return line->m_PreviewImage;
    // The thumbnail is used only for a set whose preview is not allowed, or for an installed set
    // while the catalog is offline.
    const bool thumbnail = !line->m_PreviewAllowed || (line->m_Installed && !IsCatalogOnline());
    if (!thumbnail)
        return nullptr;
    if (m_ThumbnailSet.Compare(line->m_Name) == 0)
        return m_Thumbnail;
    // Looked up once per selected set: a set that does not load is not read again at every frame.
    m_ThumbnailSet = line->m_Name;
    // The name is recorded before loading, so a set without a picture keeps its null result for
    // later frames too.
    m_Thumbnail = nullptr;
    CRoundSetList& sets = GetRoundSetList();
    const int index = sets.Find(line->m_Name);
    CRoundSet* set = index >= 0 ? sets.GetObjectWithErrorMode(index, false) : nullptr;
    // A round index outside the set gives no thumbnail. Only a brick layout round provides one.
    if (set == nullptr || set->m_RoundToGetImageFrom >= static_cast<uint32_t>(set->GetRoundCount()))
        return nullptr;
    CObject* round = set->GetRound(static_cast<int>(set->m_RoundToGetImageFrom));
    if (round != nullptr && round->IsKindOf(CBrickLayout::SGetClassInfo()))
        m_Thumbnail = static_cast<CBrickLayout*>(round)->GetThumbnail();
    return m_Thumbnail;
}

void CCatalogWindow::Draw(CFrameInterface* frame) {
    // The button states are checked on every frame, because a selection or a finished download can
    // change them.
    UpdateButtonStates();
    DrawPage(frame);
    DrawChildren(frame, 0);
    DrawChildren(frame, 1);
}

void CCatalogWindow::DrawPage(CFrameInterface* frame) {
    CTextSubstitutionList substitutions;
    FillTextSubstitutions(substitutions, nullptr);
    CFrameOverlayOptions* page = CMenuPage::Get(kPage);
    CFrameOverlayDrawParams params;
    params.target = frame;
    params.substitutions = &substitutions;
    params.pointer = PointerIn(this);
    page->Draw(params);
    // The page's tool tip under the pointer is kept for OnMouseOver.
    m_HoverText = params.toolTip;
    const CFrameOverlayPositionMarker* image = page->FindPositionMarker(CJString("Image"));
    // The picture is drawn over the page at the "Image" marker and before the children, so the
    // controls stay on top.
    if (CFrame* picture = GetSelectedPicture(); picture != nullptr && image != nullptr)
        frame->BlitAt(picture, image->m_Position.x, image->m_Position.y, GetBlitNormal());
}

bool CCatalogWindow::OnMouseOver(const CIntPoint& point) {
    // A tool tip from the page takes precedence over the base window's handling.
    if (m_HoverText.IsNotEmpty()) {
        ShowToolTip(0, m_HoverText);
        return true;
    }
    return CMenuWindow::OnMouseOver(point);
}

void CCatalogWindow::DeleteTagButtons() {
    for (CJButton* button : m_TagButtons)
        delete button;
    m_TagButtons.clear();
}

void CCatalogWindow::BuildTagButtons() {
    DeleteTagButtons();
    // With no selection, the old buttons are removed and none are made.
    CCatalogLineFromServer* line = GetSelectedLine();
    if (line == nullptr)
        return;
    CTextSubstitutionList substitutions;
    std::vector<CJString> tags;
    FillTextSubstitutions(substitutions, &tags);
    CFrameOverlayOptions* page = CMenuPage::Get(kPage);
    using CTextCommand = CObjectFunctionLParamCommand<CCatalogWindow, CJString>;
    // The author button exists only if the page has an "AuthorSearch" overlay, and its command
    // searches for this line's author.
    if (CJButton* author = CMenuPage::AddButton(this, page, kPage, "AuthorSearch",
                                                new CTextCommand(this, &CCatalogWindow::SearchByAuthor, line->m_Author),
                                                &substitutions))
        m_TagButtons.push_back(author);
    const CFrameOverlayPositionMarker* stop = page->FindPositionMarker(CJString("TagStop"));
    // Buttons may reach up to the right edge of the "TagStop" marker, or to the window's width
    // without it. For example, a marker at x 500 with width 200 gives 700.
    const int limit = stop != nullptr ? stop->m_Position.x + stop->m_Size.x : GetWidth();
    // The empty tag added at the end becomes the "All" button, which clears the tag search.
    tags.emplace_back();
    CJButton* previous = nullptr;
    for (const CJString& tag : tags) {
        CTextSubstitutionList caption;
        caption.AddString("%s[Tag]", tag.IsEmpty() ? CJString(s_All) : CapitaliseWords(tag));
        CJButton* button = page->CreateButton(CJString("TagSearch"), &caption);
        if (button == nullptr)
            break;
        button->SetCommand(new CTextCommand(this, &CCatalogWindow::SearchByTag, tag));
        if (tag.IsEmpty())
            button->SetToolTip(CJString(s_AllTagsTip), 0);
        AddChild(button, 0);
        // The first button keeps the place the page gives it. Each following button sits 2 pixels
        // to the right of the one before.
        if (previous != nullptr)
            button->MoveTo(previous->GetRect().right + 2, previous->GetRect().top);
        // The first button that would cross the limit is deleted, and the row ends there.
        if (button->GetRect().right > limit) {
            delete button;
            break;
        }
        m_TagButtons.push_back(button);
        previous = button;
    }
}

void CCatalogWindow::SearchByAuthor(CJString author) {
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    // The search becomes "Author:" followed by the author and replaces any tag. Update refreshes
    // the list from the changed filter.
    filter.m_SearchText = "Author:";
    filter.m_SearchText += author;
    filter.m_Tag.Empty();
    filter.m_Changed = true;
    m_Search->SetText(filter.m_SearchText);
    SelectTagInPopUp(filter.m_Tag);
}

void CCatalogWindow::SearchByTag(CJString tag) {
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    // A tag search clears the text search; the empty tag means all sets.
    filter.m_Tag = tag;
    filter.m_SearchText.Empty();
    filter.m_Changed = true;
    SelectTagInPopUp(tag);
    m_Search->SetText(CJString());
}

void CCatalogWindow::OnTagChanged() {
    const int entry = m_TagPopUp->GetSelectedData();
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    // Item 0 is "All", and a negative selection means none; both clear the tag.
    filter.m_Tag = entry <= 0 ? CJString() : m_TagList.GetItemNameString(entry);
    filter.m_Changed = true;
}

void CCatalogWindow::Update(float seconds) {
    if (m_CatalogTransfer != nullptr)
        m_CatalogTransfer->Poll();
    // This goes from the end and checks the size again, because a completion run inside Poll can
    // remove transfers from m_Pending.
    for (size_t i = m_Pending.size(); i-- > 0;)
        if (i < m_Pending.size())
            m_Pending[i]->Poll();
    // The prompt opens only once per window, and never after the player declined in this process.
    if (!IsCatalogOnline() && !m_PromptShown && !g_Declined)
        AskToConnect();
    UpdateButtonStates();
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    if (filter.m_Changed || filter.m_ColumnsChanged) {
        if (filter.m_SearchText.Compare(m_Search->GetText()) != 0)
            m_Search->SetText(filter.m_SearchText);
        if (filter.m_ColumnsChanged) {
            const int sortColumn = m_Header->GetSortColumn();
            BuildColumns();
            // After the column change, a sort on position 4 or 5, where the extra columns sit,
            // falls back to the overall-rating sort, since that column may have changed.
            if (sortColumn == 4 || sortColumn == 5) {
                const int entry = FindCatalogSortEntry(kOverallRatingSortCode);
                m_SortPopUp->SelectByData(entry, true);
                ApplySortChoice(entry);
                filter.m_SortBy = entry;
            }
            filter.m_ColumnsChanged = false;
        }
        // The selection is cleared before the refresh, so the refresh selects the first row of the
        // new list.
        m_List->Select(-1, true);
        RefreshList(true);
    } else if (m_CatalogTransfer != nullptr && !m_CatalogTransfer->IsDone()) {
        // The progress row's text changes as the catalog arrives.
        m_List->Refresh();
    }
    if (filter.m_PendingSelection.IsNotEmpty())
        SelectCurrentRoundSet();
    // Last: a window asked to close goes inside it.
    CMenuWindow::Update(seconds);
}

int CCatalogWindow::OnChildNotify(CJWindow* child, int code) {
    // Using a row, by a double click or Enter, plays the set, or downloads it when it is not
    // installed.
    if (code == kNotifyUsed && child == m_List) {
        PlaySelected();
        return 0;
    }
    if (code == kNotifyUsed && child == m_TagPopUp) {
        OnTagChanged();
        ActivateChild(m_List);
        return 0;
    }
    if (code == kNotifyUsed && child == m_SortPopUp) {
        OnSortChanged();
        return 0;
    }
    // Each edit updates the filter's search text, and the next Update refilters the list.
    if ((code == kNotifyUsed || code == kNotifyChanged) && child == m_Search) {
        GetCurrentCatalogFilter().m_SearchText = m_Search->GetText();
        GetCurrentCatalogFilter().m_Changed = true;
        return 0;
    }
    if (code == kNotifyChanged && child == m_List) {
        OnSelectionChanged();
        return 0;
    }
    return CMenuWindow::OnChildNotify(child, code);
}

void CCatalogWindow::OnSelectionChanged() {
    DownloadPreviewImage();
    BuildTagButtons();
    InvalidateGameScreen();
}

void CCatalogWindow::ClearSearch() {
    m_Search->SetText(CJString());
    GetCurrentCatalogFilter().m_SearchText.Empty();
    GetCurrentCatalogFilter().m_Changed = true;
}

void CCatalogWindow::OpenFilterWindow() {
    ShowModal(new CCatalogFilterWindow(this), kPlaceCentered);
}

// ---- consent and errors ----

CJMessageBox* MakeConnectPrompt(CJWindow* parent, bool withFirewallAdvice, CCommand* onCancel, CCommand* onConnect) {
    // Cancel is the box's cancel button and runs onCancel. Connect is added after it.
    CJString text(s_ConnectText);
    if (withFirewallAdvice) {
        text += "\n \n";
        text += s_FirewallAdvice;
    }
    auto* box = new CJMessageBox(parent, s_ConnectTitle, text, nullptr, s_Cancel, onCancel);
    box->AddButton(s_Connect, onConnect);
    return box;
}

// Cancelling records the refusal, and connecting, like "Try Again", goes through OnUpdatePressed.
CJMessageBox* CCatalogWindow::MakeConnectBox(bool withFirewallAdvice) {
    return MakeConnectPrompt(this, withFirewallAdvice,
                             new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::OnConnectCancelled),
                             new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::OnUpdatePressed));
}

void CCatalogWindow::AskToConnect() {
    // This is set first, so Update does not open a second prompt while this one shows.
    m_PromptShown = true;
    CCarombleServices* game = GetCarombleServices();
    const bool fullScreen = IsScreenFullScreen();
    // Without game services, the option is 1, meaning the player is asked rather than switched.
    const int option = game != nullptr ? game->GetInternetConnectWindowOption() : 1;
    CJMessageBox* box = MakeConnectBox(fullScreen);
    // In full screen, option 1 offers a button to switch to windowed mode, while any other value
    // switches at once, before the box shows.
    if (fullScreen) {
        if (option == 1)
            box->AddButton(s_WindowedButton,
                           new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::SwitchToWindowedAndAsk));
        else
            SwitchToWindowForConnecting();
    }
    m_AlwaysWindowed = new CJImageCheckBox(box, s_AlwaysWindowed);
    m_AlwaysWindowed->SetFirstPicture(FindNamedFrame("CheckBoxUnchecked"));
    // The first two pictures are both the unchecked one, and the third is the checked one.
    m_AlwaysWindowed->SetSecondPicture(FindNamedFrame("CheckBoxUnchecked"));
    m_AlwaysWindowed->SetThirdPicture(FindNamedFrame("CheckBoxChecked"));
    // Option 0, always switch, shows the box checked.
    m_AlwaysWindowed->SetChecked(option == 0 ? 1 : 0);
    // A command of its own: a click toggles the option and leaves the box open.
    m_AlwaysWindowed->SetCommand(
        new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::OnAlwaysWindowedToggled));
    box->AddChild(m_AlwaysWindowed, kPlaceBelowRef, box->GetFirstButton());
    // The box grew to the check box's edge: the same margin below it as around the rest.
    box->SetHeight(box->GetHeight() + 6);
    ShowModal(box, kPlaceCentered);
}

void CCatalogWindow::SwitchToWindowedAndAsk() {
    // The box that held the check box has closed, so the pointer is dropped. If the screen is
    // already windowed, no new prompt opens.
    m_AlwaysWindowed = nullptr;
    if (!IsScreenFullScreen())
        return;
    SwitchToWindowForConnecting();
    ShowModal(MakeConnectBox(false), kPlaceCentered);
}

void CCatalogWindow::OnAlwaysWindowedToggled() {
    // This does nothing after the box has gone. Checked stores 0, always windowed, and unchecked
    // stores 1.
    if (m_AlwaysWindowed == nullptr)
        return;
    if (CCarombleServices* game = GetCarombleServices())
        game->SetInternetConnectWindowOption(m_AlwaysWindowed->IsChecked() ? 0 : 1);
}

void CCatalogWindow::SwitchToWindowForConnecting() {
    SetWindowedMode(false);
    if (CCarombleServices* game = GetCarombleServices())
        game->RecreateScreenFrame();
    // The player's preference stays full screen: only this connection needs the window.
    WriteIniInt(GetSettingsLocation().GetFileName(), GetSettingsLocation().GetSection(), "Full Screen", 1);
    // This is remembered so that a successful connection, or a cancelled error box, returns the
    // game to full screen.
    m_ForcedWindowed = true;
}

void CCatalogWindow::ReturnFromForcedWindow() {
    // This acts only after this window forced the switch itself.
    if (!m_ForcedWindowed)
        return;
    SetFullScreenMode();
    if (CCarombleServices* game = GetCarombleServices())
        game->RecreateScreenFrame();
    m_ForcedWindowed = false;
}

void CCatalogWindow::OnConnectCancelled() {
    m_AlwaysWindowed = nullptr;
    // The refusal holds for every catalog window until ResetConsent.
    g_Declined = true;
    ReturnFromForcedWindow();
}

void CCatalogWindow::ShowConnectionError(const CJString& reason) {
    CJString text(s_ErrorText);
    text += "\n\n";
    text += s_Reason;
    // The reason is the service's or the transfer's text, placed between the fixed texts.
    text += reason;
    text += "\n\n";
    text += s_ErrorAdvice;
    auto* box = new CJMessageBox(this, s_ErrorTitle, text, nullptr, s_Cancel,
                                 new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::OnErrorCancel));
    // "Try Connecting Again" runs the same path as the Connect button.
    box->AddButton(s_TryAgain, new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::OnUpdatePressed));
    // The help comes over the error box, which stays.
    CJButton* help = box->AddButton(s_FirewallButton, nullptr);
    help->SetCommand(new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::ShowFirewallHelp));
    ShowModal(box, kPlaceCentered);
}

void CCatalogWindow::OnErrorCancel() {
    ReturnFromForcedWindow();
}

void CCatalogWindow::ShowFirewallHelp() {
    MessageBox(s_FirewallButton, s_FirewallText);
}

// ---- requests ----

void CCatalogWindow::OnUpdatePressed() {
    // Pressing does nothing only when the catalog is online and came from the server. Otherwise it
    // records consent and starts the catalog request and the ratings upload.
    if (IsCatalogOnline() && CCatalog::GetInstance().IsLoadedFromServer())
        return;
    SetCatalogOnline();
    RequestCatalog();
    StartRatingsUpload(GetWebTransfers());
}

void CCatalogWindow::RequestCatalog() {
    CCatalog& catalog = CCatalog::GetInstance();
    // A successful catalog already received from the server is not requested again.
    if (catalog.IsLoadedFromServer() && catalog.GetResponse() != nullptr && catalog.GetResponse()->m_Success)
        return;
    // Downloads and previews are keyed by line ID: the lines may go while they run.
    catalog.RemoveAllLines();
    // The selection goes before the lines do, so no row points at a removed line.
    m_List->Select(-1, true);
    // An earlier catalog transfer is replaced and deleted.
    delete m_CatalogTransfer;
    m_CatalogTransfer = CreateCatalogRequest();
    m_CatalogTransfer->SetCompletionCommand(
        new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::OnCatalogReceived));
    StartCatalogRequest(*m_CatalogTransfer);
    // The view now shows the progress row.
    RefreshList(true);
}

void CCatalogWindow::OnCatalogReceived() {
    CCatalog& catalog = CCatalog::GetInstance();
    // The session id is copied before the reply is read, so a change made by the reply can be
    // detected.
    const CJString session = GetStats()->m_SessionID;
    catalog.ReceiveReply(*m_CatalogTransfer);
    if (catalog.IsLoadedFromServer()) {
        // A session given now (the first, or a new one for a session the service did not know) carries the
        // ratings that waited for it or were refused under the old one.
        if (GetStats()->m_SessionID.Compare(session) != 0)
            StartRatingsUpload(GetWebTransfers());
        ReturnFromForcedWindow();
    } else if (catalog.GetResponse() != nullptr && !catalog.GetResponse()->m_Success) {
        // The lines kept from the last good reply stay listed while the service cannot be reached; the failure is
        // kept for the error box.
        auto* failure = new CWebResponse();
        failure->SetDefaults();
        failure->m_Success = false;
        failure->m_ErrorMessage = catalog.GetResponse()->m_ErrorMessage;
        // The failure is set after LoadCache, so it is this failure that RefreshList finds and
        // shows in the error box.
        catalog.LoadCache();
        catalog.SetResponse(failure);
    }
    // The first row is not forced. SelectCurrentRoundSet picks the set that is current in the game
    // instead.
    RefreshList(false);
    SelectCurrentRoundSet();
}

void CCatalogWindow::CloseProgressWindow() {
    if (m_Progress == nullptr)
        return;
    // The window goes at its next update; the transfer it shows goes now.
    m_Progress->Detach();
    m_Progress->RequestClose();
    m_Progress = nullptr;
}

void CCatalogWindow::StartPending(CWebTransfer* transfer, const CJString& url) {
    // From here until RemovePending, the window owns the transfer; the destructor deletes any
    // transfer still listed.
    m_Pending.push_back(transfer);
    StartServiceRequest(*transfer, url);
}

void CCatalogWindow::RemovePending(CWebTransfer* transfer) {
    auto found = std::find(m_Pending.begin(), m_Pending.end(), transfer);
    // An unknown transfer is ignored, so each transfer is deleted at most once.
    if (found == m_Pending.end())
        return;
    m_Pending.erase(found);
    delete transfer;
}

void CCatalogWindow::DownloadLevelSet() {
    CCatalogLineFromServer* line = GetSelectedLine();
    if (line == nullptr || line->m_Installed)
        return;
    CJString message;
    // The build check comes before any connection, so a set this program cannot play is not
    // fetched.
    if (!CheckRequiredBuild(line->m_RequiredBuild, message)) {
        MessageBox(s_UpgradeTitle, message);
        return;
    }
    // Only one download runs at a time: a line already downloading, or an open progress window,
    // ends the attempt.
    if (line->m_RunningDownload != nullptr || m_Progress != nullptr)
        return;
    // A cached line is downloaded only once the player has agreed to connect in this process.
    if (!IsCatalogOnline()) {
        AskToConnect();
        return;
    }
    auto* transfer = new CWebTransfer();
    transfer->SetMaxBodyBytes(kMaxDownloadBytes);
    transfer->SetReplyCheck(&CheckLevelSetDownload);
    // The row text reads its percentage through this pointer until completion or cancellation
    // clears it.
    line->m_RunningDownload = transfer;
    // The completion finds the line by its ID, because RequestCatalog can replace every line while
    // the transfer runs.
    const uint32_t id = line->m_ID;
    transfer->SetCompletionCommand(new CObjectFunction2ParamCommand<CCatalogWindow, CWebTransfer*, uint32_t>(
        this, &CCatalogWindow::OnLevelSetDownloaded, transfer, id));
    StartPending(transfer, MakeLevelSetDownloadURL(*line));
    m_Progress = new CDownloadProgressWindow(this, line->m_Name, transfer,
                                             new CObjectFunction2ParamCommand<CCatalogWindow, CWebTransfer*, uint32_t>(
                                                 this, &CCatalogWindow::OnDownloadCancelled, transfer, id));
    ShowModal(m_Progress, kPlaceCentered);
}

void CCatalogWindow::OnLevelSetDownloaded(CWebTransfer* transfer, uint32_t id) {
    CloseProgressWindow();
    CCatalogLineFromServer* line = CCatalog::GetInstance().FindLevelSetById(id);
    bool stored = false;
    // If the line is gone, nothing is stored, and the transfer is still removed.
    if (line != nullptr) {
        line->m_RunningDownload = nullptr;
        CJString error;
        if (IsRoundSetFileReply(*transfer)) {
            // Only a round set is written, as it came: its text was read through a silent stream by the transfer's
            // reply check.
            CMemFileBuf* reply = transfer->GetReplyBuffer();
            // A round-set reply that failed its check is refused without being written.
            if (transfer->IsReplyRefused()) {
                error = s_NotRoundSet;
            } else {
                stored = StoreDownloadedRoundSet(CStats::MakePath("Rounds/"), line->m_Name, reply->GetData(),
                                                 reply->GetLength(), error);
            }
        } else {
            // A reply that is not a file is read as the service's error response, and this code
            // deletes it after taking the message.
            CWebResponse* response = transfer->GetResponse();
            error = response->m_ErrorMessage;
            delete response;
        }
        if (stored) {
            // Listed as the scan of the "Rounds" folder lists it; adding it as a new set would write a default set
            // over the download.
            CRoundSetList& sets = GetRoundSetList();
            // The set is added to the round-set list only if the list does not know it yet.
            const int listed = sets.Find(line->m_Name);
            if (listed < 0) {
                const std::string file = std::string("Rounds/") + line->m_Name.GetText();
                sets.AddFile(CStats::MakePath(file.c_str()).GetText(), CFileInformation());
            } else {
                // A set deleted in this run and downloaded again is there once more.
                ForgetRoundSetDeletion(listed);
            }
            line->m_Installed = true;
        } else {
            MessageBox(s_DownloadErrorTitle, error);
        }
    }
    // The transfer goes before playing, so the completion leaves nothing pending for this
    // download.
    RemovePending(transfer);
    if (stored) {
        // The downloaded line is selected and played, whatever row it stands on now. When a refresh has taken it
        // out of the list, the line selected instead is neither played nor downloaded.
        const int index = CCatalog::GetInstance().FindLevelSet(line->m_Name);
        for (size_t row = 0; row < m_View.m_Rows.size(); ++row)
            if (m_View.m_Rows[row] == index)
                m_List->SelectByData(static_cast<int>(row), true);
        m_List->Refresh();
        // The set is played only if the downloaded line ended up selected.
        if (GetSelectedLine() == line)
            PlaySelected();
    }
}

void CCatalogWindow::OnDownloadCancelled(CWebTransfer* transfer, uint32_t id) {
    CloseProgressWindow();
    // The line may have gone while the download ran, and then only the transfer is removed.
    if (CCatalogLineFromServer* line = CCatalog::GetInstance().FindLevelSetById(id))
        line->m_RunningDownload = nullptr;
    // Deleting the transfer aborts it; nothing was written, since files are written only when it completes.
    RemovePending(transfer);
}

void CCatalogWindow::DownloadPreviewImage() {
    CCatalogLineFromServer* line = GetSelectedLine();
    // A preview is fetched only for a selected line with no picture yet, with a URL, with previews
    // allowed, and while the catalog is online.
    if (line == nullptr || line->m_PreviewImage != nullptr || line->m_ImageURL.IsEmpty() || !line->m_PreviewAllowed ||
        !IsCatalogOnline())
        return;
    auto* transfer = new CWebTransfer();
    transfer->SetMaxBodyBytes(kMaxPreviewBytes);
    transfer->SetCompletionCommand(new CObjectFunction2ParamCommand<CCatalogWindow, CWebTransfer*, uint32_t>(
        this, &CCatalogWindow::OnPreviewImageReceived, transfer, line->m_ID));
    StartPending(transfer, MakePreviewImageURL(*line));
    // Fetched once.
    line->m_ImageURL.Empty();
}

void CCatalogWindow::OnPreviewImageReceived(CWebTransfer* transfer, uint32_t id) {
    CCatalogLineFromServer* line = CCatalog::GetInstance().FindLevelSetById(id);
    CMemFileBuf* reply = transfer->GetReplyBuffer();
    // A reply under 2 bytes, or one with error text, is dropped, and so is a reply for a line that
    // no longer exists.
    if (line != nullptr && reply != nullptr && reply->GetLength() >= 2 && transfer->GetErrorText().IsEmpty()) {
        CFrame* picture = DecodeCheckedPreview(*reply);
        if (picture != nullptr) {
            // Any earlier picture is released before the new one takes its place.
            delete line->m_PreviewImage;
            line->m_PreviewImage = picture;
            // The selected line's picture shows as soon as it is here.
            if (GetSelectedLine() == line)
                InvalidateGameScreen();
        }
    }
    RemovePending(transfer);
}

void CCatalogWindow::PlaySelected() {
    CCatalogLineFromServer* line = GetSelectedLine();
    if (line == nullptr)
        return;
    if (!line->m_Installed) {
        DownloadLevelSet();
        return;
    }
    CRoundSetList& sets = GetRoundSetList();
    const int index = sets.Find(line->m_Name);
    // A set that is missing from the list, or deleted in this run, counts as not installed and is
    // downloaded again.
    if (index < 0 || IsRoundSetDeletedInThisRun(index)) {
        // Deleted since the list was made: downloaded again rather than played from what memory kept of it.
        line->m_Installed = false;
        DownloadLevelSet();
        return;
    }
    CRoundSet* set = sets.GetObjectWithErrorMode(index, false);
    if (set == nullptr) {
        // The reason is the loader's text: substituted once, never used as a format.
        CTextSubstitutionList substitutions;
        // The loader's error text replaces "%s[Error]" through the substitution list.
        substitutions.AddString("%s[Error]", sets.GetLastError());
        MessageBox(s_SetErrorTitle, substitutions.Apply(CJString(s_SetErrorText)));
        return;
    }
    SetSelectedRoundSetIndex(index);
    CPlayerStatsForRoundSet* record = GetStats()->GetCurrentPlayer()->GetStatsForRoundSet(index);
    // A suspended game opens the resume menu. With fewer than 2 sets, the window just closes;
    // otherwise the new-game menu opens.
    if (record != nullptr && record->m_SuspendedGame != nullptr)
        SwitchToMenu(new CResumeGameMenu(nullptr, 1), true);
    else if (sets.GetCount() < 2)
        RequestClose();
    else
        SwitchToMenu(new CNewGameMenu(nullptr), true);
}

void CCatalogWindow::RateSelected() {
    CCatalogLineFromServer* line = GetSelectedLine();
    if (line == nullptr || !line->m_Installed || g_RateSetOpener == nullptr)
        return;
    CRoundSetList& sets = GetRoundSetList();
    const int index = sets.Find(line->m_Name);
    // The set must be listed and must load before the rating window opens.
    if (index < 0 || sets.GetObjectWithErrorMode(index, false) == nullptr)
        return;
    SetSelectedRoundSetIndex(index);
    // The rating screen takes the catalog's place; when it closes, the tag buttons and tags are brought up to date.
    auto* whenClosed =
        new CMultipleCommands(new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::BuildTagButtons));
    whenClosed->Add(new CObjectFunctionCommand<CCatalogWindow>(this, &CCatalogWindow::FillTagList));
    g_RateSetOpener(this, line->m_Name, whenClosed);
}

// ---- the filter's options window ----

CCatalogFilterWindow::CCatalogFilterWindow(CJWindow* parent) : CMenuWindow(parent, CJString()) {
    // Each of the six rows is a label with a pop-up to its right, and each row is placed below the
    // one before. The tables, the values and the labels share the same index.
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    const std::vector<CCatalogChoice>* tables[6] = {&GetGameVersionChoices(), &GetDateRangeChoices(),
                                                    &GetPlayedChoices(),      &GetRatingChoices(),
                                                    &GetColumnChoices(),      &GetColumnChoices()};
    const int32_t values[6] = {filter.m_GameVersion, filter.m_DateRange, filter.m_PlayedLimit,
                               filter.m_RatingLimit, filter.m_Column1,   filter.m_Column2};
    CJWindow* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        auto* label = new CJStatic(this, s_FilterLabels[i]);
        label->SetSize(160, label->GetHeight());
        AddChild(label, previous == nullptr ? kPlaceTopLeft : kPlaceBelowRef, previous);
        FillChoices(m_Lists[i], *tables[i]);
        m_PopUps[i] = new CJPopUpMenu(this, &m_Lists[i], 22);
        m_PopUps[i]->SetSortMode(0);
        // The pop-up selects the item whose data is the stored code.
        m_PopUps[i]->SelectByData(values[i], true);
        // Wide enough for the longest choice ("Partially Completed", "Installed Status").
        m_PopUps[i]->SetSize(200, m_PopUps[i]->GetHeight());
        AddChild(m_PopUps[i], kPlaceRightOfRef, label);
        previous = label;
    }
    auto* close = new CJButton(this, s_Close);
    close->SetCommand(new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    AddChild(close, kPlaceBelowCenterRef, previous);
    SetDefaultButton(close);
    SetCancelButton(close);
}

CCatalogFilterWindow::~CCatalogFilterWindow() {
    // The pop-ups are detached from m_Lists, which belongs to this window.
    for (CJPopUpMenu* popUp : m_PopUps)
        if (popUp != nullptr)
            popUp->SetList(nullptr);
}

int CCatalogFilterWindow::OnChildNotify(CJWindow* child, int code) {
    CCatalogFilter& filter = GetCurrentCatalogFilter();
    int32_t* fields[6] = {&filter.m_GameVersion, &filter.m_DateRange, &filter.m_PlayedLimit,
                          &filter.m_RatingLimit, &filter.m_Column1,   &filter.m_Column2};
    for (int i = 0; i < 6; ++i) {
        if (child == m_PopUps[i] && code == kNotifyUsed) {
            *fields[i] = std::max(0, m_PopUps[i]->GetSelectedData());
            if (i >= 4)
                filter.m_ColumnsChanged = true;
            else
                filter.m_Changed = true;
            return 0;
        }
    }
    return CMenuWindow::OnChildNotify(child, code);
}

// ---- opening ----

CMenuWindow* ShowCatalogWindow(CMenuWindow* from) {
    auto* window = new CCatalogWindow(from);
    // From a menu that has a parent, the catalog replaces that menu. Otherwise the game opens it
    // as a window. Without game services, the window is deleted and the result is null.
    if (from && from->GetParent()) {
        from->SwitchToMenu(window, true);
        return window;
    }
    if (CCarombleServices* game = GetCarombleServices()) {
        game->OpenWindow(window, true);
        return window;
    }
    delete window;
    return nullptr;
}
