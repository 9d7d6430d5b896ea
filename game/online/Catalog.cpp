// The catalog lines and the catalog: reading a reply's lines, keeping the good reply in "catalogx.bin", reading
// it back without a connection, completing the list with local round sets and indexing their tags.
#include "game/online/Catalog.h"

#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/platform/DurableFile.h"
#include "engine/platform/SlicedJob.h"
#include "game/menus/SelectRoundSetMenu.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/RatingData.h"
#include "game/online/WebTransfer.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <cctype>
#include <string>
#include <unordered_set>

namespace {

// Only SetCatalogOnline sets this; SetResponse clears it for a missing or failed reply, and
// LoadCache never sets it.
bool g_CatalogOnline = false;
// Lower-case copies of the known tags, so indexing a reply's tags takes one look-up each.
std::unordered_set<std::string> g_KnownTags;

std::string LowerKey(const CJString& text) {
    // The length comes from GetLength rather than a terminator, and each byte goes through
    // unsigned char because tolower is undefined for negative values other than EOF.
    std::string key(text.GetText(), static_cast<size_t>(text.GetLength()));
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}
// Made by RegisterCatalog. AppendLine and RemoveAllLines grow and empty m_LevelSets through it, so
// they need the class registration to have run first.
CPropertyArrayProperty* g_LevelSetsProperty = nullptr;

// PROPERTY_MEMBER supplies the three trailing arguments (offset, size and the ignored value) that
// these helpers forward unchanged.
void AddText(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(new CJStringProperty(name, offset, size, ignored));
}

void AddUint(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(new CUintProperty(name, offset, size, ignored, kPropertyNormal, 0, nullptr, 0, 0));
}

void AddInt(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(new CIntProperty(name, offset, size, ignored, kPropertyNormal, 0, nullptr, 0, 0));
}

void AddFloat(CClassInfo* info, const char* name, size_t offset, size_t size, size_t ignored) {
    info->AddProperty(new CFloatProperty(name, offset, size, ignored, kPropertyNormal, 0.0f, nullptr, 0.0f, 0.0f, 0));
}

void RegisterCatalogLine() {
    using C = CCatalogLineFromServer;
    // The registered names are the column names ReadLinesInto matches against the reply's header
    // line; a header name with no property here gets a null column, and its field is skipped.
    CClassInfo* info = C::SGetClassInfo();
    AddUint(info, "ID", PROPERTY_MEMBER(C, m_ID));
    AddText(info, "Name", PROPERTY_MEMBER(C, m_Name));
    AddText(info, "Description", PROPERTY_MEMBER(C, m_Description));
    AddText(info, "Author", PROPERTY_MEMBER(C, m_Author));
    AddText(info, "Tags", PROPERTY_MEMBER(C, m_Tags));
    AddText(info, "imageurl", PROPERTY_MEMBER(C, m_ImageURL));
    AddUint(info, "Rounds", PROPERTY_MEMBER(C, m_Rounds));
    AddText(info, "Date", PROPERTY_MEMBER(C, m_Date));
    AddFloat(info, "overall_rating", PROPERTY_MEMBER(C, m_OverallRating));
    AddInt(info, "overall_ratings", PROPERTY_MEMBER(C, m_OverallRatings));
    AddFloat(info, "fun_rating", PROPERTY_MEMBER(C, m_FunRating));
    AddInt(info, "fun_ratings", PROPERTY_MEMBER(C, m_FunRatings));
    AddFloat(info, "graphics_rating", PROPERTY_MEMBER(C, m_GraphicsRating));
    AddInt(info, "graphics_ratings", PROPERTY_MEMBER(C, m_GraphicsRatings));
    AddUint(info, "Downloads", PROPERTY_MEMBER(C, m_Downloads));
    AddUint(info, "GameVersion", PROPERTY_MEMBER(C, m_GameVersion));
    AddInt(info, "Featured", PROPERTY_MEMBER(C, m_Featured));
    info->AddProperty(
        new CBoolProperty("Prerelease", PROPERTY_MEMBER(C, m_Prerelease), kPropertyNormal, false, nullptr));
    AddText(info, "also_like", PROPERTY_MEMBER(C, m_AlsoLike));
    AddUint(info, "required_build", PROPERTY_MEMBER(C, m_RequiredBuild));
}

void RegisterCatalog() {
    // LevelSets is an array of object pointers whose element class is the catalog line, registered
    // above.
    g_LevelSetsProperty = new CPropertyArrayProperty(
        "LevelSets", PROPERTY_ARRAY_MEMBER(CCatalog, m_LevelSets), false,
        new CPObjectProperty("LevelSet", 0, sizeof(CObject*), 0, CCatalogLineFromServer::SGetClassInfo()),
        kPropertyNormal, nullptr);
    CCatalog::SGetClassInfo()->AddProperty(g_LevelSetsProperty);
}

void BeginBusy() {
    if (GetProgressHooks().m_BeginBusy != nullptr)
        GetProgressHooks().m_BeginBusy();
}

void EndBusy() {
    if (GetProgressHooks().m_EndBusy != nullptr)
        GetProgressHooks().m_EndBusy();
}

// The whole cache file in memory; null when it is missing, unreadable or larger than any catalog reply.
CMemFileBuf* ReadCacheFile(const CJString& path) {
    CFile file;
    if (!file.Open(path.GetText(), FILE_READ | FILE_ABSOLUTE | FILE_QUIET))
        return nullptr;
    const int64_t size = file.GetSize();
    // A negative size means the size could not be read; either way the file is closed before the
    // null return.
    if (size < 0 || size > static_cast<int64_t>(kMaxCatalogReplyBytes)) {
        file.Close();
        return nullptr;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    // A short read counts as a failure, so a truncated file is never parsed.
    const bool read = file.Read(bytes.data(), bytes.size()) == bytes.size();
    file.Close();
    if (!read)
        return nullptr;
    auto* buffer = new CMemFileBuf();
    buffer->Write(bytes.data(), bytes.size());
    // The buffer is rewound so that its reader starts at the header object, as LoadCache expects.
    buffer->Seek(0);
    return buffer;
}

} // namespace

IMPLEMENT_CLASS_INFO(CCatalogLineFromServer, CObject::SGetClassInfo(), 1.0f, false, RegisterCatalogLine);
IMPLEMENT_CLASS_INFO(CCatalog, CObject::SGetClassInfo(), 1.0f, false, RegisterCatalog);

CCatalogLineFromServer::CCatalogLineFromServer() {
    ConstructPropertyMembers(SGetClassInfo());
}

CCatalogLineFromServer::~CCatalogLineFromServer() {
    DestroyPropertyMembers(SGetClassInfo());
    // The preview frame belongs to the line and goes with it.
    delete m_PreviewImage;
}

CCatalog::CCatalog() {
    ConstructPropertyMembers(SGetClassInfo());
}

CCatalog::~CCatalog() {
    delete m_Response;
    DestroyPropertyMembers(SGetClassInfo());
}

CCatalog& CCatalog::GetInstance() {
    // This is a function-local static, built on the first call and shared by every caller after
    // that.
    static CCatalog s_Catalog;
    return s_Catalog;
}

void CCatalog::SetResponse(CWebResponse* response) {
    // The previous reply is deleted before the new one is taken. The online flag is only ever
    // cleared here, never set.
    delete m_Response;
    m_Response = response;
    if (response == nullptr || !response->m_Success)
        g_CatalogOnline = false;
}

int CCatalog::FindLevelSet(const CJString& name) const {
    // This is a linear, case-insensitive search that returns the first match, or -1.
    // AddLocalLevelSets uses it to skip round sets that are already listed.
    for (int i = 0; i < m_LevelSets.GetCount(); ++i)
        if (m_LevelSets.m_Data[i]->m_Name.CompareNoCase(name) == 0)
            return i;
    return -1;
}

CCatalogLineFromServer* CCatalog::FindLevelSetByName(const CJString& name) const {
    const int index = FindLevelSet(name);
    return index >= 0 ? m_LevelSets.m_Data[index] : nullptr;
}

CCatalogLineFromServer* CCatalog::FindLevelSetById(uint32_t id) const {
    for (CCatalogLineFromServer* line : m_LevelSets)
        if (line->m_ID == id)
            return line;
    return nullptr;
}

void CCatalog::AppendLine(CCatalogLineFromServer* line) {
    *static_cast<CCatalogLineFromServer**>(g_LevelSetsProperty->AppendElement(this)) = line;
}

void CCatalog::RemoveAllLines() {
    g_LevelSetsProperty->SetCount(this, 0);
}

CCatalog::CReadAhead::~CReadAhead() {
    // This deletes whatever ReceiveReply did not take. ReceiveReply nulls m_Response and clears
    // m_Lines for the parts it keeps, so those are not deleted twice.
    delete m_Response;
    for (CCatalogLineFromServer* line : m_Lines)
        delete line;
}

bool CCatalog::ReadReplyAhead(CWebTransfer& transfer) {
    auto ahead = std::make_unique<CReadAhead>();
    ahead->m_Serial = transfer.GetSerial();
    // The read-ahead owns this response until ReceiveReply swaps it out.
    ahead->m_Response = transfer.GetResponse();
    CMemFileBuf* buffer = transfer.GetReplyBuffer();
    // Only a good reply with bytes is cached and read. Otherwise the read-ahead keeps just the
    // serial and the response, and ReceiveReply writes the cache itself if it then has a buffer.
    if (ahead->m_Response->m_Success && buffer != nullptr) {
        // A good reply is kept while the game goes on: the durable write uses only the reply's bytes and the file.
        const std::string path = MakeOnlineWritePath(kCacheFileName).GetText();
        CSlicedJob::RunAside([&] { ahead->m_CacheWritten = KeepReply(path, *buffer, ahead->m_CacheError); });
        // Marking the attempt lets ReceiveReply use m_CacheWritten and m_CacheError instead of
        // writing the file a second time.
        ahead->m_CacheTried = true;
        ReadLinesInto(*buffer, ahead->m_Lines, &CSlicedJob::Pause);
    }
    // Any earlier read-ahead is replaced here, and its destructor frees its response and lines.
    m_ReadAhead = std::move(ahead);
    return true;
}

bool CCatalog::KeepReply(const std::string& path, const CMemFileBuf& reply, std::string& error) {
    // The session id is a credential: the cache is readable by the user alone.
    return WriteFileDurably(path.c_str(), reply.GetData(), reply.GetLength(), nullptr, &error, 0600);
}

void CCatalog::ReceiveReply(CWebTransfer& transfer) {
    std::unique_ptr<CReadAhead> ahead = std::move(m_ReadAhead);
    // A read-ahead made for another transfer is dropped, and its reply and lines are freed, so it
    // never fills the catalog from the wrong reply.
    if (ahead != nullptr && ahead->m_Serial != transfer.GetSerial())
        ahead.reset();
    CWebResponse* reply = nullptr;
    if (ahead != nullptr)
        std::swap(reply, ahead->m_Response);
    else
        reply = transfer.GetResponse();
    // The buffer is taken from the transfer and is owned here until the delete below.
    CMemFileBuf* buffer = transfer.TakeReplyBuffer();
    // The response is set first, so a failed reply takes the catalog offline before anything else
    // happens.
    SetResponse(reply);
    if (reply->m_Success && buffer != nullptr) {
        CStats* stats = GetStats();
        if (reply->IsKindOf(CCatalogWebResponse::SGetClassInfo()))
            stats->StoreURLDirectory(*reply);
        std::string error;
        // The read-ahead's result is used when it tried to write; otherwise the reply is written
        // now.
        const bool kept = ahead != nullptr && ahead->m_CacheTried
                              ? ahead->m_CacheWritten
                              : KeepReply(MakeOnlineWritePath(kCacheFileName).GetText(), *buffer, error);
        if (!kept) {
            // The reason names the file, never its content.
            const std::string message = "The catalog could not be kept for use without a connection: " +
                                        (ahead != nullptr && ahead->m_CacheTried ? ahead->m_CacheError : error);
            LogProgressMessage(message.c_str());
        }
        // The stats are saved only for a non-empty session id that differs from the stored one, so
        // an unchanged id causes no save.
        if (reply->m_SessionID.IsNotEmpty() && reply->m_SessionID.Compare(stats->m_SessionID) != 0) {
            stats->m_SessionID = reply->m_SessionID;
            stats->Save();
        }
        m_LoadedFromServer = true;
        if (ahead != nullptr) {
            // The lines move from the read-ahead into the catalog, and its vector is then cleared
            // so that its destructor does not delete them.
            RemoveAllLines();
            for (CCatalogLineFromServer* line : ahead->m_Lines)
                AppendLine(line);
            ahead->m_Lines.clear();
        } else {
            ReadLines(*buffer);
        }
    }
    delete buffer;
    // This runs on failure too. In that case the earlier lines stay, and only local sets not
    // already listed are added.
    AddLocalLevelSets();
}

void CCatalog::LoadCache() {
    BeginBusy();
    if (CMemFileBuf* buffer = ReadCacheFile(MakeOnlineReadPath(kCacheFileName))) {
        CJString error;
        // This reads the header object and expects a CWebResponse; on failure it returns null with
        // the reason in error.
        CObject* header = ReadExpectedObject(*buffer, CWebResponse::SGetClassInfo(), error);
        auto* response = static_cast<CWebResponse*>(header);
        if (response == nullptr) {
            // The header is kept so that the window reports the damaged cache once.
            response = new CCatalogWebResponse();
            response->SetDefaults();
            response->m_ErrorMessage = "The saved catalog \"";
            response->m_ErrorMessage += kCacheFileName;
            response->m_ErrorMessage += "\" could not be read: ";
            response->m_ErrorMessage += error;
        }
        SetResponse(response);
        if (response->m_Success)
            ReadLines(*buffer);
        delete buffer;
    }
    // With no cache file the catalog holds only the local round sets.
    AddLocalLevelSets();
    EndBusy();
}

void CCatalog::ReadLines(CMemFileBuf& buffer) {
    // The old lines go first. Without a pause function, ReadLinesInto reads to the buffer's end or
    // the line limit.
    RemoveAllLines();
    std::vector<CCatalogLineFromServer*> lines;
    ReadLinesInto(buffer, lines, nullptr);
    for (CCatalogLineFromServer* line : lines)
        AppendLine(line);
}

void CCatalog::ReadLinesInto(CMemFileBuf& buffer, std::vector<CCatalogLineFromServer*>& lines, bool (*pause)()) {
    CJString header;
    buffer.ReadLine(header);
    std::vector<CJString> names;
    SplitString(header, ',', names);
    // Header names past the 64th are dropped, so each line is split into at most 64 fields.
    if (names.size() > kMaxCatalogColumns)
        names.resize(kMaxCatalogColumns);
    CClassInfo* info = CCatalogLineFromServer::SGetClassInfo();
    std::vector<CProperty*> columns;
    for (const CJString& name : names) {
        CJString trimmed(name);
        trimmed.TrimLeft();
        trimmed.TrimRight();
        columns.push_back(trimmed.IsEmpty() ? nullptr : info->FindProperty(trimmed));
    }
    CJString text;
    std::vector<CJString> fields;
    int count = 0;
    // Every non-empty line counts toward kMaxCatalogLines, the ones refused for their names
    // included. So 50,000 lines with 10 bad names keep 49,990, and reading stops there.
    while (count < kMaxCatalogLines && buffer.ReadLine(text)) {
        if (pause != nullptr && !pause()) {
            for (CCatalogLineFromServer* line : lines)
                delete line;
            lines.clear();
            return;
        }
        if (text.IsEmpty())
            continue;
        ++count;
        auto* line = new CCatalogLineFromServer();
        line->SetDefaults();
        // Splitting stops at the column count, so the text past the last column is dropped. With 3
        // columns, "1,a,b,extra" gives "1", "a" and "b".
        SplitString(text, ',', fields, columns.size());
        for (size_t i = 0; i < fields.size() && i < columns.size(); ++i)
            if (columns[i] != nullptr)
                columns[i]->ParseValue(line, fields[i], nullptr);
        // Fields are split on every comma, so a name can carry a comma only as ';', which becomes
        // ',' here.
        line->m_Name.ReplaceChar(';', ',');
        // The name becomes a file name when the set is downloaded: a name that reaches into folders is refused.
        if (!IsSafeLevelSetName(line->m_Name)) {
            delete line;
            continue;
        }
        const int installed = GetRoundSetList().Find(line->m_Name);
        // A set counts as installed only if the round-set list has it and it was not deleted in
        // this run.
        line->m_Installed = installed >= 0 && !IsRoundSetDeletedInThisRun(installed);
        IndexTags(*line);
        lines.push_back(line);
    }
}

uint32_t GetLevelSetRoundCount(const CCatalogLineFromServer& line) {
    // The line's own count wins when it is non-zero. For example, Rounds 0 on an installed set
    // whose summary says 24 gives 24, while Rounds 0 on a set not installed gives 0.
    if (line.m_Rounds != 0 || !line.m_Installed)
        return line.m_Rounds;
    CRoundSetList& sets = GetRoundSetList();
    const int index = sets.Find(line.m_Name);
    if (index < 0 || IsRoundSetDeletedInThisRun(index))
        return 0;
    const CRoundSetInfoCacheItem* summary = GetRoundSetInfoCache().GetItemForRoundSet(index);
    return summary != nullptr ? summary->m_TotalRoundsInSet : 0;
}

void CCatalog::AddLocalLevelSets() {
    BeginBusy();
    // This is taken before anything is appended, so local lines get the "Not on Server" tag only
    // when the catalog already held lines.
    const bool serverLines = m_LevelSets.GetCount() > 0;
    CRoundSetList& sets = GetRoundSetList();
    for (int i = 0; i < sets.GetCount(); ++i) {
        const CJString itemName = sets.GetItemNameString(i);
        const CJString fileName(GetFileNameFromPath(itemName.GetText()));
        // Skipped here are the 13-character "Rounds/Planet" prefix, "Brick Layers", any file name
        // already listed (lines added earlier in this loop included), and sets deleted in this
        // run.
        if (itemName.CompareNoCaseN("Rounds/Planet", 13) == 0 || fileName.CompareNoCase("Brick Layers") == 0 ||
            FindLevelSet(fileName) >= 0 || IsRoundSetDeletedInThisRun(i))
            continue;
        auto* line = new CCatalogLineFromServer();
        line->SetDefaults();
        if (CRoundSetInfoCacheItem* summary = GetRoundSetInfoCache().GetItemForRoundSet(i)) {
            line->m_Name = summary->m_FileName;
            line->m_Author = summary->m_Author;
            line->m_Description = summary->m_Description;
            line->m_Rounds = summary->m_TotalRoundsInSet;
        }
        if (line->m_Name.IsEmpty())
            line->m_Name = fileName;
        // Version 3 is the value the filter's "Zenthari Only" choice keeps.
        line->m_GameVersion = 3;
        if (serverLines)
            line->m_Tags = "Not on Server";
        if (fileName.CompareNoCase("Examples") == 0) {
            if (line->m_Tags.IsNotEmpty())
                line->m_Tags += ";";
            line->m_Tags += "Examples";
        }
        line->m_Installed = true;
        line->m_PreviewAllowed = false;
        IndexTags(*line);
        AppendLine(line);
    }
    EndBusy();
}

void CCatalog::IndexTags(const CCatalogLineFromServer& line) {
    std::vector<CJString> pieces;
    // At most kMaxTagsPerLine pieces are read; the rest of a longer tag list is dropped.
    SplitString(line.m_Tags, ';', pieces, kMaxTagsPerLine);
    CDynamicList& tags = GetTagList();
    // The lower-case set is rebuilt whenever its size differs from the tag list's, for example
    // after the list is changed elsewhere.
    if (g_KnownTags.size() != static_cast<size_t>(tags.GetCount())) {
        g_KnownTags.clear();
        for (int i = 0; i < tags.GetCount(); ++i)
            g_KnownTags.insert(LowerKey(tags.GetItemNameString(i)));
    }
    for (CJString& piece : pieces) {
        if (tags.GetCount() >= kMaxKnownTags)
            return;
        std::string key = LowerKey(piece);
        // The insertion into the set comes before tags.Add, so the set and the list grow together.
        // A piece that differs from a known tag only in case adds nothing.
        if (key.empty() || !g_KnownTags.insert(std::move(key)).second)
            continue;
        piece.MakeLower();
        piece.CapitalizeWords();
        tags.Add(piece);
    }
}

bool IsSafeLevelSetName(const CJString& name) {
    const int length = name.GetLength();
    // The leading-dot test also turns away "." and "..".
    if (length == 0 || length > kMaxLevelSetNameLength || name.GetAtUnchecked(0) == '.')
        return false;
    for (int i = 0; i < length; ++i) {
        const unsigned c = name.GetAtUnchecked(i);
        if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

bool IsCatalogOnline() {
    return g_CatalogOnline;
}

void SetCatalogOnline() {
    g_CatalogOnline = true;
}

void SplitString(const CJString& text, char separator, std::vector<CJString>& list, size_t maxPieces) {
    list.clear();
    const char* data = text.GetText();
    const size_t length = static_cast<size_t>(text.GetLength());
    size_t start = 0;
    // Empty text gives an empty list. For example, "a;;b;" gives "a", "" and "b", and with
    // maxPieces 2 "a,b,c" gives just "a" and "b": the rest is dropped, not joined to the last
    // piece.
    for (size_t i = 0; i < length && list.size() < maxPieces; ++i) {
        if (data[i] != separator)
            continue;
        list.emplace_back(data + start, static_cast<int>(i - start));
        start = i + 1;
    }
    if (start < length && list.size() < maxPieces)
        list.emplace_back(data + start, static_cast<int>(length - start));
}

CJString JoinStrings(const char* separator, const std::vector<CJString>& list) {
    CJString text;
    // The separator goes only between items, so an empty list gives an empty string.
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += separator;
        text += list[i];
    }
    return text;
}

void AppendUniqueStrings(std::vector<CJString>& list, const std::vector<CJString>& other) {
    // The list grows as it is scanned, so duplicates within other are dropped too. The cost is
    // list size times other's size.
    for (const CJString& text : other) {
        bool held = false;
        for (const CJString& existing : list)
            held = held || existing.CompareNoCase(text) == 0;
        if (!held)
            list.push_back(text);
    }
}
