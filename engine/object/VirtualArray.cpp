// The base behaviour of the engine's indexed collections: searches, the not-found report, list ids and the
// views over constant tables.
#include "engine/object/VirtualArray.h"

#include "engine/object/CharArray.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/PerformanceMonitor.h"

#include <cstdlib>

namespace {

// Ids given back by destroyed lists wait here; the newest is handed out first.
struct CListIdAllocator {
    // Every id from m_Next upward is free; each free id below it waits in m_Released until
    // Allocate hands it out again.
    int m_Next = 0;
    CDynamicArray<int> m_Released;

    int Allocate() {
        if (m_Released.IsEmpty())
            return m_Next++;
        const int id = m_Released[m_Released.GetCount() - 1];
        m_Released.RemoveAt(m_Released.GetCount() - 1);
        return id;
    }

    // With ids 0, 1 and 2 out and m_Next 3, releasing 1 queues it and releasing 2 lowers m_Next to
    // 2; the next two Allocate calls hand out 1, then 2.
    void Release(int id) {
        if (id == m_Next - 1)
            m_Next = id;
        else
            m_Released.Append(id);
    }
};

// Never destroyed: lists that are themselves statics give their ids back while the program exits, possibly
// after every other static has gone.
CListIdAllocator& GetListIdAllocator() {
    // A function-local static is made on the first call, so a list created while globals are being
    // initialised already finds the allocator.
    static CListIdAllocator* allocator = new CListIdAllocator;
    return *allocator;
}

// Searches run for every reference between objects while data load, so they are timed.
CPerformanceMonitor& FindMonitor() {
    static CPerformanceMonitor monitor("VirtualArray_Find");
    return monitor;
}
CPerformanceMonitor& FindSpecialMonitor() {
    static CPerformanceMonitor monitor("VirtualArray_FindSpecial1");
    return monitor;
}
CPerformanceMonitor& FindFailingMonitor() {
    static CPerformanceMonitor monitor("VirtualArray_FindFailing");
    return monitor;
}

// For "art/units/tank.tga" the answer points at "tank.tga" inside path itself, not a copy; a path
// ending in a separator gives the empty text, and a path without one is returned whole.
const char* FileNamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

} // namespace

CVirtualArray::~CVirtualArray() {
    if (m_ListId != -1)
        GetListIdAllocator().Release(m_ListId);
    m_ListId = -1;
}

// The id is taken only on the first call, so a list that never asks holds none and its destructor
// gives nothing back.
int CVirtualArray::GetArrayId() {
    if (m_ListId == -1)
        m_ListId = GetListIdAllocator().Allocate();
    return m_ListId;
}

const CJString& CVirtualArray::GetItemText(int) {
    static const CJString empty;
    return empty;
}

// The base setters, RemoveAt, Swap and the item actions do nothing, and both Add forms and
// Duplicate answer -1 ("none"), so a list that does not override them ignores these requests.
void CVirtualArray::SetItemText(int, const CJString&) {}
CJString CVirtualArray::GetListName() {
    return CJString();
}
CObject* CVirtualArray::GetObject(int) {
    return nullptr;
}
CClassInfo* CVirtualArray::GetObjectClass(int) {
    return nullptr;
}
CObject* CVirtualArray::GetObject(int index, int) {
    return GetObject(index);
}
bool CVirtualArray::IsItemLoaded(int) {
    return false;
}
bool CVirtualArray::IsItemLoading(int) {
    return false;
}
void CVirtualArray::LoadWithReferences(int) {}
void CVirtualArray::DoItemAction(int) {}
void CVirtualArray::DoItemActionForwarded(int) {}
int CVirtualArray::Add(const CJString&) {
    return -1;
}
int CVirtualArray::Add(const char*) {
    return -1;
}
int CVirtualArray::Duplicate(CNewFileOptionsCObject*) {
    return -1;
}
void CVirtualArray::RemoveAt(int) {}
void CVirtualArray::Swap(int, int) {}
bool CVirtualArray::GetItemFlag(int) {
    return true;
}
void CVirtualArray::SetItemFlag(int, bool) {}
bool CVirtualArray::GetItemHook(int) {
    return true;
}

int CVirtualArray::FindOrFatal(const CJString& name, int hint) {
    const int index = Find(name, hint);
    // A wide name is turned into portable narrow text, as the report and the log line build the
    // name in with %s.
    if (index == -1)
        return AnswerMissing(name.IsWide() ? name.ToPortableText().GetText() : name.GetText(), false);
    return index;
}

int CVirtualArray::FindOrFatal(const char* name, int hint) {
    const int index = Find(name, hint);
    if (index == -1)
        return AnswerMissing(name ? name : "", true);
    return index;
}

int CVirtualArray::AnswerMissing(const char* name, bool characterForm) {
    // For a list that cannot do without its items, ReportNotFound ends the process, so only lists
    // that can do without reach the log line and the -1.
    if (!CanDoWithoutItems())
        ReportNotFound(name, characterForm);
    CJString line;
    line.Format("Missing \"%s\" (list \"%s\"): the game goes on without it", name, GetListName().GetText());
    LogProblem(line.GetText());
    return -1;
}

void CVirtualArray::ReportNotFound(const char* name, bool characterForm) {
    // The whole report is for whoever reads the log; the player gets a box that fits the window and names the file.
    CJString log("Fatal Not Found Error: ");
    log += MakeNotFoundReport(name, characterForm);
    LogProblem(log.GetText());
    FatalDataError("Missing Game File", MakeNotFoundSummary(name).GetText());
    // std::exit destroys the statics and ends the process, so ReportNotFound never returns, as its
    // [[noreturn]] declaration requires.
    std::exit(-1);
}

CJString CVirtualArray::MakeNotFoundSummary(const char* name) {
    CJString path;
    const char* folder = GetFolder();
    // A folder "sounds" and the name "boom.wav" give "sounds/boom.wav"; a null or empty folder
    // leaves the name alone.
    if (folder && *folder)
        path.Format("%s/%s", folder, name);
    else
        path = name;
    CJString text;
    text.Format("The game cannot go on without \"%s\", which is missing or damaged.", path.GetText());
    const CJString source = CurrentLoadSource;
    if (source.IsNotEmpty())
        text.AppendFormat("\r\n\r\nIt was needed by \"%s\".", source.GetText());
    text.Append("\r\n\r\nInstalling the game again restores its files.");
    return text;
}

CJString CVirtualArray::MakeNotFoundReport(const char* name, bool characterForm) {
    CJString text;
    text.Format("The game is looking for some data or a file but can not find it.  The item we are looking for is "
                "\"%s\"",
                name);
    const CJString listName = GetListName();
    const char* folder = GetFolder();
    const bool hasFolder = folder && *folder;
    if (listName.IsNotEmpty()) {
        text.AppendFormat(" which should be in the \"%s\" list", listName.GetText());
        // The folder is named only when it differs from the list's name without regard to case:
        // list "Sounds" in folder "sounds" adds nothing.
        if (hasFolder && StrICmp(folder, listName.GetText()) != 0)
            text.AppendFormat(" located in the \"%s\" folder", folder);
    } else if (hasFolder) {
        text.AppendFormat(" which should be in the \"%s\" folder", folder);
    }

    const int count = GetCount();
    if (count == 0) {
        text.Append("\r\n\r\n***List contains no items*** ");
    } else {
        text.AppendFormat("\r\n\r\nThat list does contain the following items but \"%s\" is missing:", name);
        // At most ten items are listed, numbered from 0; a list of 12 shows 0 to 9 and then a line
        // "...".
        for (int i = 0; i < count && i < 10; ++i) {
            const char* item = GetItemName(i);
            text.AppendFormat("\r\n %d) %s", i, item ? item : "");
        }
        if (count > 10)
            text.Append("\r\n ...");
    }

    const CJString source = CurrentLoadSource;
    const char* r = source.GetText();
    if (source.IsEmpty())
        text.Append("\r\n\r\nThe item was referenced by an unknown source");
    else
        text.AppendFormat("\r\n\r\nThe item was referenced by \"%s\"", r);
    text.Append("\r\n\r\nThis could mean:");
    // Only paragraph A has two texts, chosen by characterForm; paragraph B is the same for both
    // forms.
    if (characterForm)
        text.AppendFormat(
            "\r\n\r\n   A) You recently got a new file, some art or a new proram EXE, possible \"%s\", and the new "
            "file requires some other new file, \"%s\", to make them work.  You should be able to get these other "
            "files by doing a get.  It is also possable that someone else did not check these files in yet.  If "
            "doing a get doesn't fix the problem them find out who changed \"%s\" and ask them to add the new \"%s\" "
            "files.",
            r, name, r, name);
    else
        text.AppendFormat(
            "\r\n\r\n   A) You recently got a new file, some art or a new program EXE, possible \"%s\", and the new "
            "file requires some other new file, \"%s\", to make them work.  You should be able to get these other "
            "files by doing a get.  It is also passable that someone else did not check these files in yet.  If "
            "doing a get doesn't fix the problem them find out who changed \"%s\" and ask them to add the new \"%s\" "
            "files.",
            r, name, r, name);
    text.Append("\r\n\r\n or");
    text.AppendFormat("\r\n\r\n   B) You (or someone else) deleted \"%s\" but it is being used by \"%s\".  You need to "
                      "un-delete \"%s\" or manually edit the text for \"%s\" to make it no longer reference \"%s\"",
                      name, r, name, r, name);
    return text;
}

int CVirtualArray::CompareItemNames(const CJString& a, const CJString& b) {
    // Narrow texts already compare this way; only a wide side would fold the other way round.
    if (!a.IsWide() && !b.IsWide())
        return a.CompareNoCase(b);
    const int lengthA = a.GetLength();
    const int lengthB = b.GetLength();
    if (lengthA == 0 || lengthB == 0)
        return (lengthA != 0) - (lengthB != 0);
    // Only A to Z fold, so "_" (0x5F) sorts before "a" (0x61), where folding to upper case would
    // put "A" (0x41) before it.
    const auto fold = [](unsigned int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (int i = 0;; ++i) {
        // Past its end a text reads as 0, so a prefix sorts first: "ab" against "abc" meets 0
        // against 'c' at index 2 and gives -1; the loop ends when both reach 0 together.
        const unsigned int x = i < lengthA ? fold(a.GetAtUnchecked(i)) : 0;
        const unsigned int y = i < lengthB ? fold(b.GetAtUnchecked(i)) : 0;
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int CVirtualArray::BinarySearch(const CJString& name, int hint) {
    // Both BinarySearch forms hand BinarySearchNames the same probe order, so on the same list
    // they land on the same entry; this one compares by CompareItemNames so wide names match
    // narrow ones.
    return BinarySearchNames(GetCount(), name.GetAt(0) == '!', hint,
                             [&](int i) { return CompareItemNames(GetItemNameString(i), name); });
}

int CVirtualArray::BinarySearch(const char* name, int hint) {
    if (!name)
        return -1;
    return BinarySearchNames(GetCount(), name[0] == '!', hint, [&](int i) {
        const char* item = GetItemName(i);
        return StrICmp(item ? item : "", name);
    });
}

int CVirtualArray::FindSorted(const CJString& name, int hint) {
    const int index = BinarySearch(name, hint);
    // A binary-search miss falls back to the file-name match, which walks every item.
    return index != -1 ? index : FindByFileName(name);
}

int CVirtualArray::FindSorted(const char* name, int hint) {
    const int index = BinarySearch(name, hint);
    return index != -1 ? index : FindByFileName(name);
}

int CVirtualArray::FindByFileName(const CJString& name) {
    // A wide name (read from a Unicode file) is compared by its characters, not by the bytes of its text.
    CJString wanted;
    // Only the part of the name that SplitPath gives back is compared, against each item's part
    // after its last separator.
    SplitPath(name, nullptr, &wanted);
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        FindSpecialMonitor().Begin();
        const char* item = GetItemName(i);
        const bool found = item && wanted.CompareNoCase(FileNamePart(item)) == 0;
        FindSpecialMonitor().End();
        if (found)
            return i;
    }
    FindFailingMonitor().Begin();
    FindFailingMonitor().End();
    return -1;
}

int CVirtualArray::FindByFileName(const char* name) {
    return FindByFileName(CJString(name));
}

int CSimpleVirtualArray::Find(const CJString& name, int hint) {
    return m_Sorted ? FindSorted(name, hint) : FindLinear(name, hint);
}

int CSimpleVirtualArray::Find(const char* name, int hint) {
    FindMonitor().Begin();
    const int index = m_Sorted ? FindSorted(name, hint) : FindLinear(CJString(name), hint);
    FindMonitor().End();
    return index;
}

int CSimpleVirtualArray::FindLinear(const CJString& name, int hint) {
    // A hint that still holds the name answers without a scan; an out-of-range hint such as -1 is
    // simply passed over.
    if (IsValidIndex(hint) && GetItemNameString(hint).CompareNoCase(name) == 0)
        return hint;
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetItemNameString(i).CompareNoCase(name) == 0)
            return i;
    // A miss by whole name goes on to the file-name match, so a name found nowhere walks the list
    // twice.
    return FindByFileName(name);
}

// Where pointers take 8 bytes and align to 8, a CCodeTableRow takes 24 bytes, so the stride is 3
// and row 2's name is m_Names[6].
CStaticContentsList::CStaticContentsList(const char* const* names, size_t rowBytes, const void* table,
                                         const char* const* alternativeNames)
    : m_Names(names), m_AlternativeNames(alternativeNames), m_Table(table), m_Stride(rowBytes / sizeof(void*)) {
    // The table must end with a row whose name is null; the count stops at the first such row.
    while (NameAt(m_RowCount))
        ++m_RowCount;
}

const char* CStaticContentsList::GetItemName(int index) {
    return NameAt(index);
}

CJString CStaticContentsList::GetItemNameString(int index) {
    return CJString(NameAt(index));
}

int CStaticContentsList::Find(const CJString&, int) {
    return -1;
}

int CStaticContentsList::Find(const char* name, int hint) {
    if (!name)
        return -1;
    // A hint that matches answers at once; after that, primary names are tried in row order, then
    // alternative names, then file-name parts.
    if (IsValidIndex(hint) && StrICmp(NameAt(hint), name) == 0)
        return hint;
    for (int i = 0; i < m_RowCount; ++i)
        if (StrICmp(NameAt(i), name) == 0)
            return i;
    // Primary names win: when row 4's name equals row 1's alternative name, the search answers 4.
    if (m_AlternativeNames)
        for (int i = 0; i < m_RowCount; ++i)
            if (AlternativeNameAt(i) && StrICmp(AlternativeNameAt(i), name) == 0)
                return i;
    return FindByFileName(name);
}

// The rows' alternative names are passed on, so Find matches them too; the not-ordered table below
// passes none.
CCodeTableList::CCodeTableList(const CCodeTableRow* table)
    : CStaticContentsList(&table[0].m_Name, sizeof(CCodeTableRow), table, &table[0].m_AlternativeName) {}

CCodeTableListNotOrdered::CCodeTableListNotOrdered(const CCodeTableRow* table)
    : CStaticContentsList(&table[0].m_Name, sizeof(CCodeTableRow), table) {}

int CCodeTableListNotOrdered::GetIndexOfCode(int32_t code) const {
    // A linear scan; a code held by two rows answers the first of them.
    for (int i = 0; i < m_RowCount; ++i)
        if (GetTable()[i].m_Code == code)
            return i;
    return -1;
}
