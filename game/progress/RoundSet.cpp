// Round sets of both kinds, the round-set list with its disk folder and key-collision check, display names, the
// renaming of old round-set files and the summary cache "Levelsets.dat".
#include "game/progress/RoundSet.h"

#include "engine/app/ProductInfo.h"
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/InflateLimit.h"
#include "engine/files/Localization.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/JStringProperty.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/PObjectProperty.h"
#include "engine/platform/DurableFile.h"
#include "engine/platform/FileSystem.h"
#include "game/progress/PlayerStats.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/ProgressListProperty.h"
#include "game/progress/Quest.h"
#include "game/progress/Stats.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// These keep the array properties created at registration, so SetCount and AppendElement can
// resize the arrays later; they stay null until the class registration has run.
CPropertyArrayProperty* g_SeparateRoundsProperty = nullptr;
CPropertyArrayProperty* g_UserMadeRoundsProperty = nullptr;
CPropertyArrayProperty* g_CacheItemsProperty = nullptr;
// -1 means not yet decided, 0 means compressed files, 1 means plain text; the file check is made
// only while the value is -1.
int g_PlainTextDecision = -1;
// Created on first use by GetRoundSetInfoCache and deleted by DiscardRoundSetInfoCache.
CRoundSetInfoCache* g_Cache = nullptr;

void RegisterRoundSet() {
    using C = CRoundSet;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty(CJStringProperty::kLocalized, "Author", PROPERTY_MEMBER(C, m_Author)));
    info->AddProperty(
        new CJStringProperty(CJStringProperty::kLocalized, "Description", PROPERTY_MEMBER(C, m_Description)));
    // Limited to the range 0 to 9999.
    info->AddProperty(new CUintProperty("Round To Get Image From", PROPERTY_MEMBER(C, m_RoundToGetImageFrom),
                                        kPropertyNormal, 0, nullptr, 0, 9999));
    info->AddProperty(new CPropertyArrayProperty("Brick Layer Effects/Brick Layer Effects",
                                                 PROPERTY_ARRAY_MEMBER(C, m_BrickLayerEffects), false,
                                                 new CPObjectProperty("Brick Layer Effects/Brick Layer Effect", 0,
                                                                      sizeof(CObject*), 0, CObject::SGetClassInfo()),
                                                 kPropertyNormal, nullptr));
}

CVirtualArray* RoundList() {
    return GetProgressList(EProgressList::kRounds);
}

// A separate-files set holds int32 entry indexes into the shared round list, not round objects, so
// the same round file can appear in several sets.
void RegisterRoundSetSeparateFiles() {
    g_SeparateRoundsProperty = new CPropertyArrayProperty(
        "Rounds/Round List", PROPERTY_ARRAY_MEMBER(CRoundSetSeparateFiles, m_RoundList), false,
        new CProgressListProperty("Round", 0, sizeof(int32_t), 0, &RoundList), kPropertyNormal, nullptr);
    CRoundSetSeparateFiles::SGetClassInfo()->AddProperty(g_SeparateRoundsProperty);
}

// A user-made set owns its round objects directly, and they are saved inside the set's own file.
void RegisterRoundSetUserMade() {
    g_UserMadeRoundsProperty = new CPropertyArrayProperty(
        "Rounds/Round List", PROPERTY_ARRAY_MEMBER(CRoundSetUserMade, m_RoundList), false,
        new CPObjectProperty("Round", 0, sizeof(CObject*), 0, CObject::SGetClassInfo()), kPropertyNormal, nullptr);
    CRoundSetUserMade::SGetClassInfo()->AddProperty(g_UserMadeRoundsProperty);
}

void RegisterCacheItem() {
    using C = CRoundSetInfoCacheItem;
    CClassInfo* info = C::SGetClassInfo();
    info->AddProperty(new CJStringProperty("File Name", PROPERTY_MEMBER(C, m_FileName)));
    info->AddProperty(new CJStringProperty("Author", PROPERTY_MEMBER(C, m_Author)));
    info->AddProperty(new CJStringProperty("Description", PROPERTY_MEMBER(C, m_Description)));
    info->AddProperty(new CUintProperty("Total Rounds In Set", PROPERTY_MEMBER(C, m_TotalRoundsInSet), kPropertyNormal,
                                        0, nullptr, 0, 0));
}

void RegisterCache() {
    g_CacheItemsProperty = new CPropertyArrayProperty(
        "Level Sets", PROPERTY_ARRAY_MEMBER(CRoundSetInfoCache, m_LevelSets), false,
        new CPObjectProperty("Level Set", 0, sizeof(CObject*), 0, CRoundSetInfoCacheItem::SGetClassInfo()),
        kPropertyNormal, nullptr);
    CRoundSetInfoCache::SGetClassInfo()->AddProperty(g_CacheItemsProperty);
}

// A text property of a level object by name: its display form.
CJString GetRoundText(CObject* round, const char* name) {
    if (round == nullptr)
        return CJString();
    // dynamic_cast yields null when the named property is missing or is not text, and the result
    // is then empty.
    auto* property = dynamic_cast<CJStringProperty*>(round->GetClassInfo()->FindProperty(name));
    return property != nullptr ? property->GetTranslatedText(round) : CJString();
}

void SetRoundText(CObject* round, const char* name, const CJString& text) {
    if (round == nullptr)
        return;
    if (auto* property = dynamic_cast<CJStringProperty*>(round->GetClassInfo()->FindProperty(name)))
        property->ParseValue(round, text, nullptr);
}

// A copy of the round list's "Template" round (null when the list is not installed).
CObject* CopyTemplateRound() {
    CVirtualArray* list = RoundList();
    if (list == nullptr) {
        LogProgressMessage("There is no round list to take the \"Template\" round from.");
        return nullptr;
    }
    // A copy is returned so that edits to the new round never reach the shared "Template".
    CObject* round = list->GetObject(list->FindOrFatal("Template"));
    return round != nullptr ? round->Duplicate() : nullptr;
}

// Adds the round (now the list's) as a new level file beside the "Template" round, under the first free name
// "New Round N", and writes it. The entry's index, -1 when the file cannot be written.
int AddRoundFile(CObjectArrayBase& files, CObject* round) {
    CJString folder;
    // The new file goes in the Template's folder: for an item named "Rounds/Base/Template", the
    // later of the last '/' and the last '\\' gives "Rounds/Base/"; with neither character present
    // the folder stays empty.
    const int templateIndex = files.Find("Template");
    if (templateIndex >= 0) {
        const CJString name = files.GetItemNameString(templateIndex);
        const int slash =
            std::max(name.FindChar('/', name.GetLength() - 1, false), name.FindChar('\\', name.GetLength() - 1, false));
        if (slash >= 0)
            folder = name.Left(slash + 1);
    }
    CJString name;
    // Tries "New Round 1", "New Round 2" and so on, stopping at the first name that Find does not
    // know.
    for (int n = 1;; ++n) {
        name.Format("%sNew Round %d", folder.GetText(), n);
        if (files.Find(name) < 0)
            break;
    }
    const int entry = files.AddObject(round, name);
    // The round is written only when the list accepted it; a negative entry from AddObject is
    // returned as it is.
    if (entry >= 0 && !SaveObject(round)) {
        LogProgressMessage("The new round could not be written.");
        return -1;
    }
    return entry;
}

// Out-of-range indexes are ignored and nothing happens.
template <class T> void SwapEntries(CPropertyArray<T>& array, int i, int j) {
    if (i < 0 || j < 0 || i >= array.GetCount() || j >= array.GetCount())
        return;
    std::swap(array.m_Data[i], array.m_Data[j]);
}

} // namespace

IMPLEMENT_CLASS_INFO(CRoundSet, CObject::SGetClassInfo(), 1.0f, true, RegisterRoundSet);
IMPLEMENT_CLASS_INFO(CRoundSetSeparateFiles, CRoundSet::SGetClassInfo(), 1.0f, false, RegisterRoundSetSeparateFiles);
IMPLEMENT_CLASS_INFO(CRoundSetUserMade, CRoundSet::SGetClassInfo(), 1.0f, false, RegisterRoundSetUserMade);
IMPLEMENT_CLASS_INFO(CRoundSetInfoCacheItem, CObject::SGetClassInfo(), 1.0f, false, RegisterCacheItem);
IMPLEMENT_CLASS_INFO(CRoundSetInfoCache, CObject::SGetClassInfo(), 1.0f, false, RegisterCache);

CRoundSet::CRoundSet() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRoundSet::~CRoundSet() {
    DestroyPropertyMembers(SGetClassInfo());
}

int CRoundSet::GetTotalRings() {
    const int count = GetRoundCount();
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += GetRoundRings(i);
    return total;
}

// The result is 0 outside the range and for a first round marked as having no rings. Without a
// counting hook, or when the round cannot be fetched, each round counts as 5, so a set of 4 rounds
// whose first is marked "No Rings" totals 15.
int CRoundSet::GetRoundRings(int index) {
    if (index < 0 || index >= GetRoundCount() || (index == 0 && IsFirstRoundWithoutRings()))
        return 0;
    int (*countRings)(CObject*) = GetProgressHooks().m_CountRoundRings;
    CObject* round = countRings != nullptr ? GetRound(index) : nullptr;
    return round != nullptr ? countRings(round) : 5;
}

bool CRoundSet::IsFirstRoundWithoutRings() {
    if (GetRoundCount() <= 0)
        return false;
    const CJString note = GetRoundText(GetRound(0), "Note 1");
    // The comparison uses only the first 8 characters and ignores case, so "no rings here" also
    // matches.
    return note.GetLength() >= 8 && note.CompareNoCaseN("No Rings", 8) == 0;
}

// A set that is not in the list gets index -1, and GetRoundSetDisplayName then gives an empty
// name.
CJString CRoundSet::GetDisplayName() {
    CJString name;
    GetRoundSetDisplayName(name, GetRoundSetList().FindIndexOfObject(this));
    return name;
}

CRoundSetSeparateFiles::CRoundSetSeparateFiles() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRoundSetSeparateFiles::~CRoundSetSeparateFiles() {
    DestroyPropertyMembers(SGetClassInfo());
}

// The stored entry is mapped through the round list, so a missing list or a bad index gives null.
CObject* CRoundSetSeparateFiles::GetRound(int index) {
    CVirtualArray* list = RoundList();
    if (list == nullptr || index < 0 || index >= m_RoundList.GetCount())
        return nullptr;
    return list->GetObject(m_RoundList.m_Data[index]);
}

void CRoundSetSeparateFiles::SwapRounds(int i, int j) {
    SwapEntries(m_RoundList, i, j);
}

// Ownership of the round passes to this call: when the round list is not an object array, the
// round is deleted.
void CRoundSetSeparateFiles::InsertRound(int position, CObject* round) {
    auto* files = dynamic_cast<CObjectArrayBase*>(RoundList());
    if (files == nullptr) {
        delete round;
        return;
    }
    // A round already in the list is referenced by its existing entry, so no second file is made
    // for it.
    int32_t entry = round != nullptr ? files->FindIndexOfObject(round) : -1;
    if (entry < 0) {
        // Never the shared "Template" itself (an edit of it would change every new round): a level file of its
        // own beside it, holding the round or a copy of the template.
        if (round == nullptr)
            round = CopyTemplateRound();
        if (round == nullptr)
            return;
        entry = AddRoundFile(*files, round);
        if (entry < 0)
            return;
    }
    // For example, position 99 in a list of 3 becomes 3, which appends the round.
    position = std::clamp(position, 0, m_RoundList.GetCount());
    // SetCount with an insert position opens an empty slot there, and the entry is written into it
    // next.
    g_SeparateRoundsProperty->SetCount(this, m_RoundList.GetCount() + 1, position);
    m_RoundList.m_Data[position] = entry;
}

void CRoundSetSeparateFiles::RemoveRound(int index) {
    // Only this set's reference is dropped; the round-list entry and its file are not touched
    // here.
    if (index >= 0 && index < m_RoundList.GetCount())
        g_SeparateRoundsProperty->SetCount(this, m_RoundList.GetCount() - 1, index);
}

CRoundSetUserMade::CRoundSetUserMade() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRoundSetUserMade::~CRoundSetUserMade() {
    DestroyPropertyMembers(SGetClassInfo());
}

CObject* CRoundSetUserMade::GetRound(int index) {
    return index >= 0 && index < m_RoundList.GetCount() ? m_RoundList.m_Data[index] : nullptr;
}

void CRoundSetUserMade::SwapRounds(int i, int j) {
    SwapEntries(m_RoundList, i, j);
}

void CRoundSetUserMade::InsertRound(int position, CObject* round) {
    // A null round means a fresh copy of the template, and nothing is inserted when no copy can be
    // made.
    if (round == nullptr)
        round = CopyTemplateRound();
    if (round == nullptr)
        return;
    position = std::clamp(position, 0, m_RoundList.GetCount());
    g_UserMadeRoundsProperty->SetCount(this, m_RoundList.GetCount() + 1, position);
    m_RoundList.m_Data[position] = round;
}

void CRoundSetUserMade::RemoveRound(int index) {
    if (index >= 0 && index < m_RoundList.GetCount())
        g_UserMadeRoundsProperty->SetCount(this, m_RoundList.GetCount() - 1, index);
}

// Appends ten template copies, one at a time, at the end of the list.
void CRoundSetUserMade::AddInitialRounds() {
    for (int i = 0; i < 10; ++i)
        InsertRound(m_RoundList.GetCount(), nullptr);
}

// Fills in each round's empty "Source" as first round's author, "/", set display name, "/",
// 1-based position; for example, the third round of set "Y" by author "X" gets "X/Y/3". Sources
// that are already set are kept.
void CRoundSetUserMade::AfterLoad(CUntypedCObjectPointer* owner) {
    CRoundSet::AfterLoad(owner);
    if (m_RoundList.GetCount() == 0)
        return;
    CJString prefix = GetRoundText(m_RoundList.m_Data[0], "Author");
    prefix += "/";
    prefix += GetDisplayName();
    prefix += "/";
    for (int32_t i = 0; i < m_RoundList.GetCount(); ++i) {
        CObject* round = m_RoundList.m_Data[i];
        if (round == nullptr || GetRoundText(round, "Source").IsNotEmpty())
            continue;
        CJString source(prefix);
        source.AppendInt(i + 1);
        SetRoundText(round, "Source", source);
    }
}

// User-made sets are compressed unless the plain-text marker file was found.
uint32_t CRoundSetUserMade::GetSaveFlags() const {
    return CRoundSet::GetSaveFlags() | (IsPlainTextRoundSetsWanted() ? 0u : FILE_COMPRESSED);
}

// Looks for either marker file name in the stats folder once, and the answer holds until
// ResetPlainTextRoundSetDecision.
bool IsPlainTextRoundSetsWanted() {
    if (g_PlainTextDecision < 0) {
        const bool plain = PlatformFileExists(CStats::MakePath("Plain Text Roundsets.txt").GetText()) ||
                           PlatformFileExists(CStats::MakePath("Plain Text Roundsets.txt.txt").GetText());
        g_PlainTextDecision = plain ? 1 : 0;
    }
    return g_PlainTextDecision == 1;
}

void ResetPlainTextRoundSetDecision() {
    g_PlainTextDecision = -1;
}

CRoundSetList::CRoundSetList() : CObjectArrayTemplate<CRoundSet, CRoundSetFileExtension>("Round Sets", "Resources") {
    // Sets come from other players and the catalog: one that cannot be read is refused, never the end of the
    // game. Only the product's own default set is fetched with errors fatal (GetObjectWithErrorMode). One that
    // claims more than any real set needs is refused before it is inflated.
    SetFatalOnLoadError(false);
    SetInflateLimit(kMaxInflatedOutsideFile);
}

const char* CRoundSetList::GetExtraFolder() {
    // The path is stored in a member so that the returned text outlives the call; it is rebuilt on
    // each call.
    m_ExtraFolder = CStats::MakePath("Rounds/");
    return m_ExtraFolder.GetText();
}

void CRoundSetList::Declare(const char* listName, const char* folderSpecification, uint32_t flags) {
    CObjectArrayTemplate<CRoundSet, CRoundSetFileExtension>::Declare(listName, folderSpecification, flags);
    // A new declaration can change the file names, so collisions are checked again on the next
    // request.
    m_CollisionsChecked = false;
}

void CRoundSetList::LoadItem(int index) {
    const CProgressHooks& hooks = GetProgressHooks();
    if (hooks.m_BeginBusy != nullptr)
        hooks.m_BeginBusy();
    // A refusal is reported only when the entry goes from not failed to failed in this call, so a
    // set that already failed is not reported again.
    const bool failedBefore = IsValidIndex(index) && GetEntry(index)->m_Failed;
    CObjectArrayTemplate<CRoundSet, CRoundSetFileExtension>::LoadItem(index);
    if (hooks.m_EndBusy != nullptr)
        hooks.m_EndBusy();
    if (!failedBefore && IsValidIndex(index) && GetEntry(index)->m_Failed && !IsFatalOnLoadError())
        TellRefusal(index);
    // Whenever a set loads its summary is brought up to date, so a count cached while it could not load is
    // corrected.
    if (IsItemLoaded(index) && !m_Refreshing) {
        // The flag stops recursion: refreshing the summary can load the set again through
        // FindOrAdd, which comes back into LoadItem.
        m_Refreshing = true;
        GetRoundSetInfoCache().GetItemForRoundSet(index);
        m_Refreshing = false;
    }
}

void CRoundSetList::TellRefusal(int index) {
    CJString path;
    GetItemPath(index, path);
    CJString message("The round set \"");
    message += path;
    message += "\" cannot be played: ";
    const CJString& error = GetEntry(index)->m_Error;
    // When no error text was recorded, a general reason is given instead.
    message += error.IsEmpty() ? CJString("the file could not be read") : error;
    message += ". The file is left as it is.";
    TellPlayer("Round Set Refused", message.GetText());
}

// The list's fatal mode is changed only around this one fetch and then restored, so later loads
// keep the non-fatal mode.
CRoundSet* CRoundSetList::GetObjectWithErrorMode(int index, bool reportErrors) {
    const bool fatal = IsFatalOnLoadError();
    SetFatalOnLoadError(reportErrors);
    CRoundSet* set = GetAt(index);
    SetFatalOnLoadError(fatal);
    return set;
}

const std::vector<CJString>& CRoundSetList::GetKeyCollisions() {
    if (!m_CollisionsChecked)
        CheckKeyCollisions();
    return m_KeyCollisions;
}

// Compares every name's key with every earlier name's key, ignoring case. At its first match a
// name is recorded and logged once; the earliest name of a group is never recorded, so three names
// sharing a key give two entries.
void CRoundSetList::CheckKeyCollisions() {
    const int count = GetCount();
    m_CollisionsChecked = true;
    m_KeyCollisions.clear();
    for (int i = 0; i < count; ++i) {
        const CJString name = GetItemNameString(i);
        const CJString key = MakeProgressKey(name);
        for (int j = 0; j < i; ++j) {
            const CJString earlier = GetItemNameString(j);
            if (MakeProgressKey(earlier).CompareNoCase(key) != 0)
                continue;
            m_KeyCollisions.push_back(name);
            CJString message("Round sets \"");
            message += earlier;
            message += "\" and \"";
            message += name;
            message += "\" have the same file name \"";
            message += key;
            message += "\": players' progress and the summary cache cannot tell them apart.";
            LogProgressMessage(message.GetText());
            break;
        }
    }
}

// A function-local static, built on first use.
CRoundSetList& GetRoundSetList() {
    static CRoundSetList s_List;
    return s_List;
}

CRoundSet* GetSelectedRoundSet() {
    CRoundSetList& list = GetRoundSetList();
    // Runs the collision check (logged once) before any set is fetched.
    list.GetKeyCollisions();
    if (CRoundSet* set = list.GetObjectWithErrorMode(GetSelectedRoundSetIndex(), false))
        return set;
    // When the selected set cannot be loaded, the default set is selected and fetched with errors
    // fatal.
    return list.GetObjectWithErrorMode(GetStats()->SelectDefaultRoundSet(), true);
}

void GetSelectedRoundSetFilePath(CJString& out) {
    // Cleared first, so the output holds only what GetItemPath writes.
    out.Empty();
    GetRoundSetList().GetItemPath(GetSelectedRoundSetIndex(), out);
}

void GetRoundSetDisplayName(CJString& out, int index) {
    out.Empty();
    if (index == -1)
        return;
    CQuestArray& quests = GetQuestArray();
    // The first quest, in array order, that has a planet for this round set supplies the name.
    for (int i = 0; i < quests.GetCount(); ++i) {
        const CQuest* quest = quests.GetAt(i);
        if (quest == nullptr)
            continue;
        if (const CPlanetInfo* planet = quest->FindPlanetForRoundSet(index)) {
            out = planet->GetDisplayName();
            return;
        }
    }
    // Otherwise the name is the file's progress key, with the standard name replaced by its
    // localized text and, in the edition the hook reports, "Caromble" replaced throughout.
    static CLocalizedString s_StandardName("Caromble Emberwastes Standard");
    out = MakeProgressKey(GetRoundSetList().GetItemNameString(index));
    out.ReplaceAll(CJString("Caromble Emberwastes Standard"), s_StandardName);
    if (GetProgressHooks().m_IsVorpellEdition != nullptr && GetProgressHooks().m_IsVorpellEdition())
        out.ReplaceAll(CJString("Caromble"), CJString("Vorpell"));
}

int RenameOldRoundSetFiles() {
    static const char kOld[] = ".CarombleEW";
    const int oldLength = static_cast<int>(sizeof(kOld) - 1);
    const CJString folder = CStats::MakePath("Rounds");
    std::vector<std::string> names;
    // All names are collected before any renaming, so the renames do not happen during the search.
    PlatformFindFiles((std::string(folder.GetText()) + "/*" + kOld).c_str(), [&names](const PlatformFoundFile& found) {
        if (!found.m_IsFolder)
            names.push_back(found.m_Name);
        return true;
    });
    int renamed = 0;
    for (const std::string& name : names) {
        const CJString oldName(name.c_str());
        // The ending is checked again here, ignoring case, and a name that is nothing but the old
        // extension is skipped.
        if (oldName.GetLength() <= oldLength || oldName.Mid(oldName.GetLength() - oldLength).CompareNoCase(kOld) != 0)
            continue;
        const std::string from = std::string(folder.GetText()) + "/" + name;
        // For example, ".../Rounds/My Set.CarombleEW" becomes ".../Rounds/My Set.CarombleZ"; an
        // existing file is never replaced.
        const std::string to = from.substr(0, from.size() - oldLength) + ".CarombleZ";
        if (RenameFileNoReplace(from.c_str(), to.c_str())) {
            ++renamed;
            continue;
        }
        const std::string message = "Kept \"" + from + "\" under its old name: \"" + to + "\" " +
                                    (PlatformFileExists(to.c_str()) ? "already exists." : "could not be made.");
        LogProgressMessage(message.c_str());
    }
    return renamed;
}

CRoundSetInfoCacheItem::CRoundSetInfoCacheItem() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRoundSetInfoCacheItem::~CRoundSetInfoCacheItem() {
    DestroyPropertyMembers(SGetClassInfo());
}

void CRoundSetInfoCacheItem::UpdateFromRoundSet(CRoundSet& set) {
    // A negative round count is stored as 0.
    m_TotalRoundsInSet = static_cast<uint32_t>(std::max(set.GetRoundCount(), 0));
    m_Author = set.GetAuthor();
    m_Description = set.GetDescription();
}

CRoundSetInfoCache::CRoundSetInfoCache() {
    ConstructPropertyMembers(SGetClassInfo());
}

CRoundSetInfoCache::~CRoundSetInfoCache() {
    DestroyPropertyMembers(SGetClassInfo());
}

CRoundSetInfoCacheItem* CRoundSetInfoCache::FindOrAdd(const CJString& name) {
    // Matches file names without regard to case; the first match wins.
    for (CRoundSetInfoCacheItem* item : m_LevelSets)
        if (item != nullptr && item->m_FileName.CompareNoCase(name) == 0)
            return item;
    auto* item = new CRoundSetInfoCacheItem();
    item->SetDefaults();
    item->m_FileName = name;
    // In the cache before the set is loaded: the load refreshes this same entry instead of adding another.
    *static_cast<CRoundSetInfoCacheItem**>(g_CacheItemsProperty->AppendElement(this)) = item;
    CRoundSetList& list = GetRoundSetList();
    const int index = list.Find(name);
    // A name that is not in the list keeps its default summary. A set that cannot load gets a
    // count of 0 and its name changed to the progress key.
    if (index >= 0) {
        if (CRoundSet* set = list.GetObjectWithErrorMode(index, false)) {
            item->UpdateFromRoundSet(*set);
        } else {
            item->m_TotalRoundsInSet = 0;
            item->m_FileName = MakeProgressKey(name);
        }
    }
    return item;
}

// The summary is refreshed only from a set that is already loaded, so this method itself starts no
// load beyond the one FindOrAdd may make.
CRoundSetInfoCacheItem* CRoundSetInfoCache::GetItemForRoundSet(int index) {
    CRoundSetList& list = GetRoundSetList();
    CRoundSetInfoCacheItem* item = FindOrAdd(MakeProgressKey(list.GetItemNameString(index)));
    if (index >= 0 && index < list.GetCount() && list.IsItemLoaded(index))
        if (CRoundSet* set = list.GetAt(index))
            item->UpdateFromRoundSet(*set);
    return item;
}

// Sets the name and count directly, overriding whatever FindOrAdd derived from the set.
void CRoundSetInfoCache::SetEntry(const CJString& name, uint32_t totalRounds) {
    CRoundSetInfoCacheItem* item = FindOrAdd(name);
    item->m_FileName = name;
    item->m_TotalRoundsInSet = totalRounds;
}

bool CRoundSetInfoCache::Load() {
    // Starts from defaults, so a missing file gives an empty cache and still counts as success.
    SetDefaults();
    const CJString path = CStats::MakePath(kFileName);
    if (!PlatformFileExists(path.GetText()))
        return true;
    CObjectStream stream;
    bool read = stream.OpenFile(path.GetText(), FILE_READ | FILE_ABSOLUTE | FILE_QUIET, true);
    if (read) {
        stream.SetSilent(true);
        CLoadSourceScope source(path.GetText());
        read = LoadFromStream(stream) && !stream.HasError();
        stream.Close();
    }
    // Walks backwards so that removing a null entry at i leaves the lower indexes still to be
    // visited unchanged.
    for (int32_t i = m_LevelSets.GetCount(); i-- > 0;)
        if (m_LevelSets.m_Data[i] == nullptr)
            g_CacheItemsProperty->SetCount(this, m_LevelSets.GetCount() - 1, i);
    if (!read) {
        // Only summaries: they are made again from the sets, so the file is simply started afresh.
        SetDefaults();
        CJString message("The round-set summaries in \"");
        message += path;
        message += "\" could not be read; they are made again.";
        LogProgressMessage(message.GetText());
    }
    return read;
}

bool CRoundSetInfoCache::Save() {
    size_t size = 0;
    uint8_t* text = SaveToMemory(size);
    std::vector<uint8_t> bytes;
    if (CStats::IsCompressionOn()) {
        CFile file;
        auto* memory = new CMemFileBuf();
        file.AttachBuf(memory, FILE_WRITE | FILE_CREATE);
        // Compresses at level 6; when that produces nothing, the plain text below is written
        // instead.
        if (WriteCompressedBlock(file, text, size, 6))
            bytes.assign(memory->GetData(), memory->GetData() + memory->GetLength());
        file.Close();
    }
    if (bytes.empty())
        bytes.assign(text, text + size);
    FreeMemoryBlock(text);
    std::string error;
    const CJString path = CStats::MakePath(kFileName);
    if (WriteFileDurably(path.GetText(), bytes.data(), bytes.size(), nullptr, &error))
        return true;
    LogProgressMessage(("Could not save the round-set summaries: " + error).c_str());
    return false;
}

CRoundSetInfoCache& GetRoundSetInfoCache() {
    if (g_Cache == nullptr) {
        // The list is built before the atexit registration, and C++ runs that handler before
        // destroying statics completed earlier, so the list still exists when the cache is saved
        // at exit.
        GetRoundSetList();
        g_Cache = new CRoundSetInfoCache();
        g_Cache->Load();
        // Registered only once, even when the cache is discarded and created again.
        static bool s_ExitRegistered = false;
        if (!s_ExitRegistered) {
            s_ExitRegistered = true;
            std::atexit(&SaveAndDiscardRoundSetInfoCache);
        }
    }
    return *g_Cache;
}

void SaveAndDiscardRoundSetInfoCache() {
    // Does nothing when no cache was created or it has already been discarded.
    if (g_Cache == nullptr)
        return;
    g_Cache->Save();
    DiscardRoundSetInfoCache();
}

void DiscardRoundSetInfoCache() {
    // The next GetRoundSetInfoCache creates a new cache and reloads it from disk.
    delete g_Cache;
    g_Cache = nullptr;
}
