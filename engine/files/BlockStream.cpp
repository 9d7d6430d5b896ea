// The block stream's byte buffer, bit packing, ranged integers, list references and block dispatch, with the
// global block-reader list and the index managers that remember which list sizes and names have travelled.
#include "engine/files/BlockStream.h"

#include "engine/files/FileListList.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/LoadSourceScope.h"
#include "engine/object/Message.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Counts the bits needed to hold x. For example, 5 (binary 101) gives 3, and 0 gives 0.
int BitLength(uint64_t x) {
    int n = 0;
    for (; x != 0; x >>= 1)
        ++n;
    return n;
}

// A coordinate rounded to the nearest integer and held within the range, so that huge or undefined floats
// never reach an integer conversion.
int32_t RoundIntoRange(float value, int32_t min, int32_t max) {
    // A NaN fails both comparisons and so becomes min.
    if (!(value >= static_cast<float>(min)))
        return min;
    if (!(value <= static_cast<float>(max)))
        return max;
    // The clamp is still needed after these tests because float(max) can round up past max. For
    // example, INT32_MAX becomes 2^31 as a float, so a value can pass the test above and still
    // round beyond max.
    const long long rounded = std::llround(value);
    return static_cast<int32_t>(std::clamp<long long>(rounded, min, max));
}

// Tells a readable handler name apart from garbage: at least two characters, every one printable
// ASCII.
bool IsPrintableName(const CJString& name) {
    const int length = name.GetLength();
    if (length < 2)
        return false;
    for (int i = 0; i < length; ++i) {
        const unsigned int c = name.GetAt(i);
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

} // namespace

CDynamicArray<CBlockReaderObject*>& GetBlockReaderList() {
    static CDynamicArray<CBlockReaderObject*> list;
    return list;
}

// A null name is stored as an empty one.
CBlockReaderObject::CBlockReaderObject(const char* name, int32_t flags) : m_Name(name ? name : ""), m_Flags(flags) {
    GetBlockReaderList().Append(this);
}

CBlockReaderObject::~CBlockReaderObject() {
    // The list is created by the first reader's constructor, so it outlives every static reader.
    CDynamicArray<CBlockReaderObject*>& list = GetBlockReaderList();
    // The reader is looked up by pointer and removed at its position.
    list.RemoveAt(static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin()));
}

const char* CBlockReaderVirtualArrayInterface::GetItemName(int index) {
    return IsValidIndex(index) ? m_Readers[static_cast<size_t>(index)]->GetName() : nullptr;
}

CJString CBlockReaderVirtualArrayInterface::GetItemNameString(int index) {
    return CJString(GetItemName(index));
}

bool CRemapListIndexManager::OnMessage(CMessage& message) {
    // Only the item-added message is handled, and true is returned for it. Dropping a table makes
    // the next reference to that list send or expect its count and names again.
    if (message.GetId() != CItemAddedToVirtualArrayMessage::GetClassMessageId())
        return false;
    // Asset lists take the first ids, so the ids below their number are theirs.
    const size_t end = std::min(m_Tables.size(), static_cast<size_t>(GetFileListList().GetCount()));
    for (size_t id = 0; id < end; ++id)
        m_Tables[id].reset();
    return true;
}

// Negative or unknown ids give null, which tells the caller that this list has not been seen yet.
CRemapListIndexManager::STable* CRemapListIndexManager::Find(int arrayId) {
    if (arrayId < 0 || static_cast<size_t>(arrayId) >= m_Tables.size())
        return nullptr;
    return m_Tables[static_cast<size_t>(arrayId)].get();
}

// Any earlier table for the id is replaced. Every slot starts at -1, meaning that index's name has
// not travelled yet. At least one slot is made, so a list of size 0 still has the slot for index 0
// that the readers and writers use.
CRemapListIndexManager::STable& CRemapListIndexManager::Create(int arrayId, int32_t count) {
    const auto id = static_cast<size_t>(arrayId);
    if (id >= m_Tables.size())
        m_Tables.resize(id + 1);
    auto table = std::make_unique<STable>();
    table->m_Count = count;
    table->m_Indexes.assign(static_cast<size_t>(std::max<int32_t>(count, 1)), -1);
    m_Tables[id] = std::move(table);
    return *m_Tables[id];
}

// m_ReaderList is built over m_Readers, so a block's reader is written and read with the same
// list-index coding as any other list.
CBlockStream::CBlockStream() : m_ReaderList(m_Readers) {}

// The buffer comes from realloc, so it is released with free.
CBlockStream::~CBlockStream() {
    std::free(m_Data);
}

// Capacity at least doubles, so appending is amortised linear. For example, capacity 16 needing 4
// more bytes grows to 32, and capacity 0 grows to exactly n. The returned bytes are uninitialised,
// and the pointer is invalidated by the next Grow.
uint8_t* CBlockStream::Grow(size_t n) {
    if (m_Length + n > m_Capacity) {
        const size_t capacity = std::max(m_Capacity + n, 2 * m_Capacity);
        auto* data = static_cast<uint8_t*>(std::realloc(m_Data, capacity));
        if (data == nullptr)
            throw std::bad_alloc();
        m_Data = data;
        m_Capacity = capacity;
    }
    uint8_t* place = m_Data + m_Length;
    m_Length += n;
    return place;
}

void CBlockStream::AppendBytes(const void* data, size_t n) {
    if (data == nullptr || n == 0)
        return;
    // Any byte write ends bit packing, so the next WriteBits starts a fresh byte.
    m_WriteBits = 0;
    std::memcpy(Grow(n), data, n);
}

void CBlockStream::WriteByte(uint8_t value) {
    AppendBytes(&value, 1);
}

// The value is stored little-endian whatever the host's order. For example, 0x12345678 is written
// as 78 56 34 12.
void CBlockStream::WriteInt(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    AppendBytes(bytes, sizeof bytes);
}

void CBlockStream::WritePair(int32_t a, int32_t b) {
    WriteInt(a);
    WriteInt(b);
}

// The float bit patterns are written unchanged as two ints, and ReadPair copies them back.
void CBlockStream::WritePair(const CFPoint& point) {
    int32_t x;
    int32_t y;
    std::memcpy(&x, &point.x, sizeof x);
    std::memcpy(&y, &point.y, sizeof y);
    WritePair(x, y);
}

void CBlockStream::WriteASCII(const char* text) {
    if (text == nullptr)
        text = "";
    // The terminating zero is included, so a null or empty text is a single zero byte.
    AppendBytes(text, std::strlen(text) + 1);
}

void CBlockStream::WriteString(const CJString& text) {
    if (!text.IsWide()) {
        WriteASCII(text.GetText());
        return;
    }
    // A wide string is the FF FE mark followed by UTF-16 little-endian units and a two-byte zero
    // terminator. Its space is grown once for all units.
    const uint8_t mark[2] = {0xFF, 0xFE};
    AppendBytes(mark, sizeof mark);
    const int length = text.GetLength();
    const char16_t* characters = text.GetWideText();
    uint8_t* place = Grow(2 * (static_cast<size_t>(length) + 1));
    for (int i = 0; i <= length; ++i) {
        const char16_t c = i < length ? characters[i] : 0;
        *place++ = static_cast<uint8_t>(c);
        *place++ = static_cast<uint8_t>(c >> 8);
    }
}

// Bits are packed from bit 0 of the last byte upward, and m_WriteBits counts the free bits left in
// it. For example, writing 5 in 3 bits and then 2 in 2 bits gives the byte 0x15.
void CBlockStream::WriteBits(uint32_t value, int n) {
    n = std::clamp(n, 0, 32);
    while (n > 0) {
        if (m_WriteBits == 0) {
            *Grow(1) = 0;
            m_WriteBits = 8;
        }
        const int take = std::min(n, m_WriteBits);
        const uint32_t part = value & ((1u << take) - 1);
        m_Data[m_Length - 1] |= static_cast<uint8_t>(part << (8 - m_WriteBits));
        m_WriteBits -= take;
        // Shifting a 32-bit value by 32 is undefined, so a full take clears the value instead.
        value = take < 32 ? value >> take : 0;
        n -= take;
    }
}

// An empty range writes nothing, and ReadRangedInt then returns min.
void CBlockStream::WriteRangedInt(int32_t value, int32_t min, int32_t max) {
    if (min >= max)
        return;
    value = std::clamp(value, min, max);
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const uint64_t offset = static_cast<uint64_t>(static_cast<int64_t>(value) - min);
    const int c = BitLength(range);
    // A range of the form 2^c - 1 fills c bits exactly.
    if (range == (uint64_t{1} << c) - 1) {
        WriteBits(static_cast<uint32_t>(offset), c);
        return;
    }
    // Otherwise the low c-1 bits are written, with a high bit only where it is ambiguous. For min
    // 0 and max 5: offsets 0, 1, 4 and 5 get a bit after their low two bits, while 2 and 3 do not,
    // since 6 and 7 lie outside the range.
    const uint64_t m = (uint64_t{1} << (c - 1)) - 1;
    WriteBits(static_cast<uint32_t>(offset & m), c - 1);
    if (offset < range - m || offset > m)
        WriteBool(offset > m);
}

void CBlockStream::WriteRangedPoint(const CFPoint& point, int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    // A Y range of 0..0 means "same as X", so a Y range of exactly zero width cannot be given.
    // ReadRangedPoint keeps the same rule.
    if (minY == 0 && maxY == 0) {
        minY = minX;
        maxY = maxX;
    }
    WriteRangedInt(RoundIntoRange(point.x, minX, maxX), minX, maxX);
    WriteRangedInt(RoundIntoRange(point.y, minY, maxY), minY, maxY);
}

// The read and write managers are separate and made on first use, because each direction tracks
// what it has already seen.
CRemapListIndexManager& CBlockStream::ReadManager() {
    if (!m_ReadIndexManager)
        m_ReadIndexManager = std::make_unique<CRemapListIndexManager>();
    return *m_ReadIndexManager;
}

CRemapListIndexManager& CBlockStream::WriteManager() {
    if (!m_WriteIndexManager)
        m_WriteIndexManager = std::make_unique<CRemapListIndexManager>();
    return *m_WriteIndexManager;
}

// The first reference to a list writes its count, then the index, then the item's name. Later
// references to a known index send only the ranged index. For a list of 3, index 2 first costs int
// 3, 2 bits and the name, and afterwards only 2 bits.
void CBlockStream::WriteListIndex(int index, CVirtualArray& list) {
    CRemapListIndexManager& manager = WriteManager();
    const int id = list.GetArrayId();
    CRemapListIndexManager::STable* table = manager.Find(id);
    if (table == nullptr) {
        const int32_t count = list.GetCount();
        WriteInt(count);
        table = &manager.Create(id, count);
        m_HasData = true;
    }
    // The reader takes whatever the ranged integer carries, so the name must be that of the clamped index.
    const int last = std::max(table->m_Count - 1, 0);
    index = std::clamp(index, 0, last);
    // A list of zero or one item sends no index bits at all, which matches the reader's fallback
    // to 0.
    if (table->m_Count > 1)
        WriteRangedInt(index, 0, last);
    int32_t& sent = table->m_Indexes[static_cast<size_t>(index)];
    if (sent == -1) {
        // When the list has shrunk below the remembered count, the name written is that of null.
        // The slot is then marked as sent.
        WriteASCII(index < list.GetCount() ? list.GetItemName(index) : nullptr);
        sent = 0;
        m_HasData = true;
    }
}

void CBlockStream::WriteMarker(const CBlockReaderObject* reader, int kind) {
    // Only kinds 0, 1 and 4 flag the stream as carrying data.
    if (kind == 0 || kind == 1 || kind == 4)
        m_HasData = true;
    for (size_t i = 0; i < m_Readers.GetCount(); ++i) {
        if (m_Readers[i] == reader) {
            // The marker starts on a byte boundary, matching the AlignRead in ReadBlock. A reader
            // this stream has not registered writes nothing.
            m_WriteBits = 0;
            WriteListIndex(static_cast<int>(i), m_ReaderList);
            return;
        }
    }
}

// A short read fails without moving the position or touching data.
bool CBlockStream::ReadBytes(void* data, size_t n) {
    AlignRead();
    if (!HasBytes(n))
        return false;
    if (n != 0)
        std::memcpy(data, m_Data + m_ReadPosition, n);
    m_ReadPosition += n;
    return true;
}

bool CBlockStream::ReadByte(uint8_t& value) {
    return ReadBytes(&value, 1);
}

bool CBlockStream::ReadInt(int32_t& value) {
    uint8_t bytes[4];
    if (!ReadBytes(bytes, sizeof bytes))
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool CBlockStream::ReadPair(int32_t& a, int32_t& b) {
    AlignRead();
    // The whole pair is checked first, so it is read entirely or not at all.
    if (!HasBytes(8))
        return false;
    ReadInt(a);
    ReadInt(b);
    return true;
}

bool CBlockStream::ReadPair(CFPoint& point) {
    int32_t x = 0;
    int32_t y = 0;
    if (!ReadPair(x, y))
        return false;
    std::memcpy(&point.x, &x, sizeof x);
    std::memcpy(&point.y, &y, sizeof y);
    return true;
}

CJString CBlockStream::ReadASCII() {
    AlignRead();
    // A wide mark here is a failure, reported through Fail, and gives an empty result.
    if (HasBytes(2) && m_Data[m_ReadPosition] == 0xFF && m_Data[m_ReadPosition + 1] == 0xFE) {
        Fail("Programming BUG", "Error 368:  A UNICODE string was found where the code was expecting an ASCII "
                                "string. This is a bug in ht e programming.");
        return CJString();
    }
    if (!HasBytes(1))
        return CJString();
    const uint8_t* start = m_Data + m_ReadPosition;
    const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, m_Length - m_ReadPosition));
    // Without a terminator, the position stays and the result is empty.
    if (end == nullptr)
        return CJString();
    const size_t length = static_cast<size_t>(end - start);
    // The position moves past the terminator even when the text is then refused as too long.
    m_ReadPosition += length + 1;
    if (length > static_cast<size_t>(INT32_MAX))
        return CJString();
    return CJString(reinterpret_cast<const char*>(start), static_cast<int>(length));
}

bool CBlockStream::ReadString(CJString& text) {
    AlignRead();
    // Text without the wide mark is read as ASCII, which always succeeds.
    if (!(HasBytes(2) && m_Data[m_ReadPosition] == 0xFF && m_Data[m_ReadPosition + 1] == 0xFE)) {
        text = ReadASCII();
        return true;
    }
    const size_t first = m_ReadPosition + 2;
    size_t end = first;
    // The scan walks whole units from after the mark. When no zero unit is found, the read fails
    // and the position stays at the mark.
    while (end + 1 < m_Length && (m_Data[end] != 0 || m_Data[end + 1] != 0))
        end += 2;
    if (end + 1 >= m_Length || (end - first) / 2 > static_cast<size_t>(INT32_MAX))
        return false;
    const size_t length = (end - first) / 2;
    std::vector<char16_t> characters(length);
    for (size_t i = 0; i < length; ++i)
        characters[i] = static_cast<char16_t>(m_Data[first + 2 * i] | m_Data[first + 2 * i + 1] << 8);
    text = CJString(characters.data(), static_cast<int>(length));
    text.MakeWide();
    m_ReadPosition = end + 2;
    return true;
}

// Bits are taken from bit 0 upward, mirroring WriteBits, and m_ReadBits counts the unread bits of
// the byte just before m_ReadPosition. The 64-bit accumulator holds the filler, which can run up
// to 7 bits past n.
uint32_t CBlockStream::ReadBits(int n) {
    n = std::clamp(n, 0, 32);
    uint64_t value = 0;
    int done = 0;
    while (done < n) {
        if (m_ReadBits == 0) {
            if (!HasBytes(1)) {
                // Each missing byte is the filler, taken from its bit 0 upward; the position stays.
                for (; done < n; done += 8)
                    value |= static_cast<uint64_t>(kFillerByte) << done;
                break;
            }
            ++m_ReadPosition;
            m_ReadBits = 8;
        }
        const int take = std::min(n - done, m_ReadBits);
        const uint32_t byte = m_Data[m_ReadPosition - 1];
        const uint32_t part = (byte >> (8 - m_ReadBits)) & ((1u << take) - 1);
        value |= static_cast<uint64_t>(part) << done;
        m_ReadBits -= take;
        done += take;
    }
    // Filler bits beyond n are masked off.
    return static_cast<uint32_t>(n == 32 ? value : value & ((uint64_t{1} << n) - 1));
}

// This mirrors WriteRangedInt. An empty range consumes nothing and gives min.
int32_t CBlockStream::ReadRangedInt(int32_t min, int32_t max) {
    if (min >= max)
        return min;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    const int c = BitLength(range);
    uint64_t d;
    if (range == (uint64_t{1} << c) - 1) {
        d = ReadBits(c);
    } else {
        const uint64_t m = (uint64_t{1} << (c - 1)) - 1;
        d = ReadBits(c - 1);
        // The extra bit is read only for low values that could also stand for the high ones, as in
        // the 0..5 example of WriteRangedInt.
        if (d < range - m && ReadBool())
            d += uint64_t{1} << (c - 1);
    }
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(d));
}

CFPoint CBlockStream::ReadRangedPoint(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    if (minY == 0 && maxY == 0) {
        minY = minX;
        maxY = maxX;
    }
    const int32_t x = ReadRangedInt(minX, maxX);
    const int32_t y = ReadRangedInt(minY, maxY);
    return CFPoint(static_cast<float>(x), static_cast<float>(y));
}

void CBlockStream::Fail(const CJString& caption, const CJString& message) {
    // Outside silent mode the error is shown and the process ends. In silent mode only the first
    // error is kept.
    if (!m_Silent) {
        FatalDataError(caption, message);
        std::exit(-1);
    }
    if (!m_HasError) {
        m_HasError = true;
        m_ErrorCaption = caption;
        m_ErrorMessage = message;
    }
}

// For the reader list, a printable name means the handler is missing. Anything else means the
// message itself is malformed.
void CBlockStream::FailReference(CVirtualArray& list, const CJString& name) {
    const char* readerName = m_CurrentReader ? m_CurrentReader->GetName() : "(NULL)";
    if (&list == &m_ReaderList) {
        CJString text("Encountered fatal error while trying to process a message from a networked computer.  ");
        const bool missing = IsPrintableName(name);
        if (missing) {
            text.AppendFormat("A message of type \"%s\" was received but no handler for such a message could be "
                              "found.  This usually means you do not have the same version of the game as the "
                              "other networked computer.  But this could also mean there is an error in the \"%s\" "
                              "message handler code.",
                              name.GetText(), readerName);
        } else {
            text.AppendFormat("Received an improperly formatted message of type \"%s\"  This usually means there is "
                              "a bug in the code that generates and/or handles message of that type.",
                              readerName);
        }
        text.Append("\r\n\r\nThis error could also be caused by a disruption in the network link.");
        Fail(missing ? "Missing network message handler" : "Improperly formatted network message", text);
        return;
    }
    CJString referrer("Networked Computer ");
    referrer += readerName;
    CLoadSourceScope scope(referrer.GetText());
    // Outside silent mode the list's own lookup reports the missing name.
    if (!m_Silent)
        list.FindOrFatal(name);
    // Reached silently, or when a list's own lookup found the name of a reference that is malformed anyway.
    Fail("Fatal Not Found Error", list.MakeNotFoundReport(name.GetText(), false));
}

// This mirrors WriteListIndex. It returns the local index of the named item, or -1 after a
// failure.
int CBlockStream::ReadListIndex(CVirtualArray& list) {
    CRemapListIndexManager& manager = ReadManager();
    const int id = list.GetArrayId();
    CRemapListIndexManager::STable* table = manager.Find(id);
    if (table == nullptr) {
        int32_t count = 0;
        ReadInt(count);
        // A negative size is as impossible as an excessive one; neither may size the table.
        if (count > kMaxListCount || count < 0) {
            FailReference(list, CJString());
            return -1;
        }
        table = &manager.Create(id, count);
    }
    // A count of 0 or 1 reads no bits and uses index 0, which always has a slot.
    const int32_t index = table->m_Count < 2 ? 0 : ReadRangedInt(0, table->m_Count - 1);
    int32_t& local = table->m_Indexes[static_cast<size_t>(index)];
    if (local == -1) {
        const CJString name = ReadASCII();
        // ReadASCII can fail silently in silent mode, so the error flag is checked before the name
        // is used.
        if (m_HasError)
            return -1;
        const int found = list.Find(name);
        if (found == -1) {
            FailReference(list, name);
            return -1;
        }
        // The local index is cached, so later references to the same index skip the name and the
        // lookup.
        local = found;
    }
    return local;
}

// Each successful call must be matched by LeaveNested, as ReadBlock does.
bool CBlockStream::EnterNested() {
    if (m_NestingDepth >= kMaxBlockNesting) {
        CJString text;
        text.Format("Objects are nested more than %d deep", kMaxBlockNesting);
        Fail("Improperly formatted network message", text);
        return false;
    }
    ++m_NestingDepth;
    return true;
}

bool CBlockStream::ReadBlock(int* readResult) {
    // An earlier error stops every later block.
    if (m_HasError)
        return false;
    AlignRead();
    const int index = ReadListIndex(m_ReaderList);
    if (m_HasError || index < 0 || static_cast<size_t>(index) >= m_Readers.GetCount())
        return false;
    if (!EnterNested())
        return false;
    // The reader stays current after Read returns, and FailReference names it in its messages.
    m_CurrentReader = m_Readers[static_cast<size_t>(index)];
    const int result = m_CurrentReader->Read(*this);
    LeaveNested();
    if (readResult)
        *readResult = result;
    return !m_HasError;
}

void CBlockStream::RegisterReaders(int32_t mask) {
    CDynamicArray<CBlockReaderObject*>& all = GetBlockReaderList();
    // The global list is sorted by name in place; stable_sort keeps readers with equal names in
    // their registration order.
    std::stable_sort(all.begin(), all.end(), [](const CBlockReaderObject* a, const CBlockReaderObject* b) {
        return std::strcmp(a->GetName(), b->GetName()) < 0;
    });
    for (CBlockReaderObject* reader : all) {
        // A reader is taken only when its flags have every bit of the mask. Readers already in the
        // stream are skipped, so Init runs once per reader for this stream.
        if ((reader->GetFlags() & mask) != mask || m_Readers.Contains(reader))
            continue;
        // A second registration with another mask keeps the stream's readers in name order.
        size_t place = m_Readers.GetCount();
        while (place > 0 && std::strcmp(m_Readers[place - 1]->GetName(), reader->GetName()) > 0)
            --place;
        m_Readers.InsertAt(place, reader);
        reader->Init();
    }
}

// After this, every list's count and names travel again on both sides.
void CBlockStream::ResetListIndexes() {
    ReadManager().RemoveAll();
    WriteManager().RemoveAll();
}

// m_Consumed keeps the total of bytes read across resets. The capacity and the list-index tables
// survive a Reset, so names already sent are not sent again; only ResetListIndexes clears them.
void CBlockStream::Reset() {
    m_Consumed += m_ReadPosition;
    m_Length = 0;
    m_ReadPosition = 0;
    m_ReadBits = 0;
    m_WriteBits = 0;
    m_HasData = false;
    m_HasError = false;
    m_ErrorCaption.Empty();
    m_ErrorMessage.Empty();
}
