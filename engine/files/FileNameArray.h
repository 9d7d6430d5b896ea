// A list of file names found by an enumeration, each with its size and last-write time (CFileNameArray); the
// font list keeps the TrueType files it can offer in one.
#pragma once

#include "engine/files/FileSearch.h"
#include "engine/object/DynamicArray.h"
#include "engine/object/JString.h"
#include "engine/object/VirtualArray.h"

#include <cstdint>

struct CFileNameArrayEntry {
    CJString m_Name;
    uint32_t m_Size = 0;
    uint32_t m_WriteTimeLow = 0;
    uint32_t m_WriteTimeHigh = 0;

    uint64_t GetWriteTime() const { return (static_cast<uint64_t>(m_WriteTimeHigh) << 32) | m_WriteTimeLow; }
};

class CFileNameArray : public CSimpleVirtualArray {
public:
    CFileNameArray() = default;
    ~CFileNameArray() override;

    // Forgets the entries, then enumerates the spec (disk and archives, FILE_* flags). Returns the count.
    int Scan(const CFileSearchSpec& spec, uint32_t flags = 0);
    void AddFile(const char* name, const CFileInformation& information);
    // Whether the name is listed already, without regard to case.
    bool IsListed(const char* name);
    void RemoveAll() override;

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    // The item's text is its name as found.
    const CJString& GetItemText(int index) override;
    int GetCount() override { return static_cast<int>(m_Entries.GetCount()); }
    const CFileNameArrayEntry& GetEntry(int index) const { return *m_Entries[static_cast<size_t>(index)]; }

private:
    CDynamicArray<CFileNameArrayEntry*> m_Entries;
};
