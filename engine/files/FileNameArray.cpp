// The file-name array: entries found by an enumeration with their size and write time.
#include "engine/files/FileNameArray.h"

#include "engine/files/EnumerateFilesCallbackTemplate.h"
#include "engine/object/CharArray.h"

// RemoveAll is called by its qualified name, so this class's version runs and deletes the owned
// entries. FreeStorage then releases the array itself.
CFileNameArray::~CFileNameArray() {
    CFileNameArray::RemoveAll();
    m_Entries.FreeStorage();
}

void CFileNameArray::RemoveAll() {
    for (CFileNameArrayEntry* entry : m_Entries)
        delete entry;
    m_Entries.RemoveAll();
}

int CFileNameArray::Scan(const CFileSearchSpec& spec, uint32_t flags) {
    // Earlier entries are dropped first, so the array lists only this enumeration. The callback's
    // count is returned.
    RemoveAll();
    CEnumerateFilesCallbackTemplate<CFileNameArray> callback(*this);
    return EnumerateFiles(callback, spec, flags);
}

void CFileNameArray::AddFile(const char* name, const CFileInformation& information) {
    CFileNameArrayEntry* entry = new CFileNameArrayEntry;
    entry->m_Name = name;
    // The size is narrowed to 32 bits. The 64-bit write time is split into halves: for example,
    // 0x100000002 gives low 2 and high 1, and GetWriteTime joins them again.
    entry->m_Size = static_cast<uint32_t>(information.m_Size);
    entry->m_WriteTimeLow = static_cast<uint32_t>(information.m_WriteTime);
    entry->m_WriteTimeHigh = static_cast<uint32_t>(information.m_WriteTime >> 32);
    m_Entries.Append(entry);
}

bool CFileNameArray::IsListed(const char* name) {
    // A linear search without regard to case over every entry held.
    for (const CFileNameArrayEntry* entry : m_Entries) {
        if (StrICmp(entry->m_Name.GetText(), name) == 0)
            return true;
    }
    return false;
}

const char* CFileNameArray::GetItemName(int index) {
    return IsValidIndex(index) ? m_Entries[static_cast<size_t>(index)]->m_Name.GetText() : nullptr;
}

CJString CFileNameArray::GetItemNameString(int index) {
    return IsValidIndex(index) ? m_Entries[static_cast<size_t>(index)]->m_Name : CJString();
}

const CJString& CFileNameArray::GetItemText(int index) {
    // An index out of range falls back to the base class's text.
    return IsValidIndex(index) ? m_Entries[static_cast<size_t>(index)]->m_Name : CVirtualArray::GetItemText(index);
}
