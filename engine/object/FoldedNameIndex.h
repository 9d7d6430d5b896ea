// A hash index of names that ignores the case of ASCII letters (and, for paths, tells '\' from '/' no more than
// the path lookups do), kept beside a list that keeps its own order for enumeration: a lookup folds the name once
// to hash it and compares only the entries of that hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CFoldedNameIndex {
public:
    explicit CFoldedNameIndex(bool paths = false) : m_Paths(paths) {}

    // Empties the index; with an expected count it is sized for that many names at once, so that filling it
    // never rehashes.
    void Clear(size_t expected = 0);
    // The names must stay valid while they are in the index. Of equal names the first added is found.
    void Add(const char* name, int value);
    // The value of the name, or -1.
    int Find(const char* name) const;
    size_t GetCount() const { return m_Items.size(); }

private:
    uint32_t Hash(const char* name) const;
    bool Equal(const char* a, const char* b) const;
    void Grow();

    // The slots hold only the hash and where the name lies in m_Items, so that the part of the index a lookup
    // reaches at random stays small; names added in the order they are looked up are then read in that order.
    struct CSlot {
        uint32_t m_Hash = 0;
        int32_t m_Item = -1;
    };
    struct CItem {
        const char* m_Name;
        int m_Value;
    };
    bool m_Paths;
    std::vector<CItem> m_Items; // in the order added
    std::vector<CSlot> m_Slots; // a power of two in size, at most half full
};
