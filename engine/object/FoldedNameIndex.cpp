// Open addressing over folded-name hashes (FNV-1a of the lower-case bytes), with linear probing.
#include "engine/object/FoldedNameIndex.h"

#include <algorithm>

namespace {

// Two 256-byte folding tables: m_Plain lowers only ASCII 'A' to 'Z', and m_Path also turns '\\'
// into '/'; bytes of 128 and up stay unchanged.
struct CFoldTable {
    unsigned char m_Plain[256];
    unsigned char m_Path[256];
    CFoldTable() {
        for (int c = 0; c < 256; ++c) {
            m_Plain[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            m_Path[c] = c == '\\' ? '/' : m_Plain[c];
        }
    }
};

const CFoldTable& Folds() {
    static const CFoldTable table;
    return table;
}

} // namespace

void CFoldedNameIndex::Clear(size_t expected) {
    m_Items.clear();
    if (expected == 0) {
        m_Slots.clear();
        return;
    }
    m_Items.reserve(expected);
    // The size is a power of two, 16 or more and at least twice the expected count, so masking
    // stands in for modulo: expected 20 gives 16, then 32, then 64.
    size_t size = 16;
    while (size < expected * 2)
        size *= 2;
    // A table of the same size is reused in place rather than freed and allocated again.
    if (m_Slots.size() == size)
        std::fill(m_Slots.begin(), m_Slots.end(), CSlot());
    else
        m_Slots.assign(size, CSlot());
}

// The FNV-1a 32-bit offset basis and prime run over the folded bytes, so names that Equal matches
// always hash alike.
uint32_t CFoldedNameIndex::Hash(const char* name) const {
    const unsigned char* fold = m_Paths ? Folds().m_Path : Folds().m_Plain;
    uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
        hash = (hash ^ fold[*p]) * 16777619u;
    return hash;
}

// Bytes are compared after folding, and the terminator is checked only after a match, so both
// strings end at the same place; with paths on, "Data\\A.png" equals "data/a.png".
bool CFoldedNameIndex::Equal(const char* a, const char* b) const {
    const unsigned char* fold = m_Paths ? Folds().m_Path : Folds().m_Plain;
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        if (fold[*x] != fold[*y])
            return false;
        if (*x == 0)
            return true;
    }
}

void CFoldedNameIndex::Grow() {
    std::vector<CSlot> old;
    old.swap(m_Slots);
    // Doubling keeps the size a power of two; stored hashes are reused, so no name is hashed
    // again.
    m_Slots.resize(old.empty() ? 16 : old.size() * 2);
    const size_t mask = m_Slots.size() - 1;
    for (const CSlot& slot : old) {
        if (slot.m_Item < 0)
            continue;
        size_t at = slot.m_Hash & mask;
        while (m_Slots[at].m_Item >= 0)
            at = (at + 1) & mask;
        m_Slots[at] = slot;
    }
}

void CFoldedNameIndex::Add(const char* name, int value) {
    // Negative values are refused because Find returns -1 for a missing name.
    if (name == nullptr || value < 0)
        return;
    // Growing keeps the table at most half full, so every probe loop reaches an empty slot (m_Item
    // below 0) and ends.
    if ((m_Items.size() + 1) * 2 > m_Slots.size())
        Grow();
    const uint32_t hash = Hash(name);
    const size_t mask = m_Slots.size() - 1;
    size_t at = hash & mask;
    for (; m_Slots[at].m_Item >= 0; at = (at + 1) & mask)
        if (m_Slots[at].m_Hash == hash && Equal(m_Items[static_cast<size_t>(m_Slots[at].m_Item)].m_Name, name))
            return; // the first one stays
    m_Slots[at] = {hash, static_cast<int32_t>(m_Items.size())};
    m_Items.push_back({name, value});
}

int CFoldedNameIndex::Find(const char* name) const {
    if (name == nullptr || m_Slots.empty())
        return -1;
    const uint32_t hash = Hash(name);
    const size_t mask = m_Slots.size() - 1;
    // Probing stops at the first empty slot; hashes are compared before the costlier Equal.
    for (size_t at = hash & mask; m_Slots[at].m_Item >= 0; at = (at + 1) & mask) {
        if (m_Slots[at].m_Hash != hash)
            continue;
        const CItem& item = m_Items[static_cast<size_t>(m_Slots[at].m_Item)];
        if (Equal(item.m_Name, name))
            return item.m_Value;
    }
    return -1;
}
