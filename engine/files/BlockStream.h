// CBlockStream is the bit-packed record stream: an in-memory byte buffer written and read in the same order,
// mixing byte-aligned values with bit fields packed least significant bit first. It refers to list items by
// index, sending each list's size and each item's name once, and is cut into blocks that start with the index
// of a named block reader (CBlockReaderObject), which reads the block's payload and acts on it.
#pragma once

#include "engine/object/DynamicArray.h"
#include "engine/object/FPoint.h"
#include "engine/object/GamePlugIn.h"
#include "engine/object/JString.h"
#include "engine/object/VirtualArray.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CBlockStream;

// A function registered at start-up that reads one kind of block. Readers are static objects: construction
// appends them to the global reader list, from which streams pick the ones they register.
class CBlockReaderObject {
public:
    // The name conventionally starts with "!" and names the reading function; it must outlive the reader.
    CBlockReaderObject(const char* name, int32_t flags);
    virtual ~CBlockReaderObject();
    CBlockReaderObject(const CBlockReaderObject&) = delete;
    CBlockReaderObject& operator=(const CBlockReaderObject&) = delete;

    virtual int Read(CBlockStream& stream) = 0;
    virtual void Init() {}

    const char* GetName() const { return m_Name; }
    int32_t GetFlags() const { return m_Flags; }

private:
    const char* m_Name;
    int32_t m_Flags;
};

// A block reader made of a plain read function and an optional init function.
class CBlockReaderFunction : public CBlockReaderObject {
public:
    using ReadFunction = int (*)(CBlockStream& stream);
    using InitFunction = void (*)();

    CBlockReaderFunction(const char* name, int32_t flags, ReadFunction read, InitFunction init = nullptr)
        : CBlockReaderObject(name, flags), m_ReadFunction(read), m_InitFunction(init) {}

    int Read(CBlockStream& stream) override { return m_ReadFunction(stream); }
    void Init() override {
        if (m_InitFunction)
            m_InitFunction();
    }

private:
    ReadFunction m_ReadFunction;
    InitFunction m_InitFunction;
};

// Every block reader of the program, in construction order until a stream registers readers (then by name).
CDynamicArray<CBlockReaderObject*>& GetBlockReaderList();

// The readers registered in one stream seen as a named list, so that block headers go through the same
// list-reference scheme as every other item.
class CBlockReaderVirtualArrayInterface : public CSimpleVirtualArray {
public:
    explicit CBlockReaderVirtualArrayInterface(CDynamicArray<CBlockReaderObject*>& readers) : m_Readers(readers) {}

    const char* GetItemName(int index) override;
    CJString GetItemNameString(int index) override;
    int GetCount() override { return static_cast<int>(m_Readers.GetCount()); }

private:
    CDynamicArray<CBlockReaderObject*>& m_Readers;
};

// Per list (keyed by the list's array id) the other side's item count and, per remote index, -1 while not yet
// seen, else the local index (reading) or 0 once the name was sent (writing). Tables of asset lists are dropped
// whenever any list gains an item, so that the next reference sends (or expects) the size and names again.
class CRemapListIndexManager : public CGamePlugIn {
public:
    struct STable {
        int32_t m_Count = 0;
        std::vector<int32_t> m_Indexes;
    };

    bool OnMessage(CMessage& message) override;

    // The list's table, or null when the list has not been met since the tables were emptied.
    STable* Find(int arrayId);
    // A fresh table for the list holding `count` entries of -1 (at least one, so that index 0 always exists).
    STable& Create(int arrayId, int32_t count);
    void RemoveAll() { m_Tables.clear(); }

private:
    std::vector<std::unique_ptr<STable>> m_Tables; // by array id
};

class CBlockStream {
public:
    // The largest list size a reader accepts; more is a malformed reference.
    static constexpr int32_t kMaxListCount = 50000;
    // What a bit read beyond the end of the data yields, per missing byte.
    static constexpr uint8_t kFillerByte = 0xCF;

    CBlockStream();
    ~CBlockStream();
    CBlockStream(const CBlockStream&) = delete;
    CBlockStream& operator=(const CBlockStream&) = delete;

    // Writing. Byte-aligned writes start a new byte.
    void WriteByte(uint8_t value);
    void WriteInt(int32_t value);
    void WritePair(int32_t a, int32_t b);
    void WritePair(const CFPoint& point);
    // The characters and a 0 byte; null is empty.
    void WriteASCII(const char* text);
    // Narrow strings as WriteASCII; wide ones as 0xFF 0xFE, UTF-16LE characters and a 16-bit 0.
    void WriteString(const CJString& text);
    void AppendBytes(const void* data, size_t n);
    // The low n bits of the value (n at most 32), packed into the free bits of the last byte first.
    void WriteBits(uint32_t value, int n);
    void WriteBool(bool flag) { WriteBits(flag ? 1 : 0, 1); }
    // The value limited to min..max, in the fewest bits.
    void WriteRangedInt(int32_t value, int32_t min, int32_t max);
    // Rounded coordinates as ranged integers; minY = maxY = 0 takes the x range for y.
    void WriteRangedPoint(const CFPoint& point, int32_t minX, int32_t maxX, int32_t minY = 0, int32_t maxY = 0);
    // The index of an item of the list; the list's size and the item's name travel with the first reference.
    void WriteListIndex(int index, CVirtualArray& list);
    // A block header for the reader; kinds 0, 1 and 4 mark the stream as holding data. Nothing is written for a
    // reader that is not registered in this stream.
    void WriteMarker(const CBlockReaderObject* reader, int kind);

    // Byte-aligned reads skip what is left of a partly read byte; they return false and consume nothing when
    // too few bytes remain.
    bool ReadByte(uint8_t& value);
    bool ReadInt(int32_t& value);
    bool ReadPair(int32_t& a, int32_t& b);
    bool ReadPair(CFPoint& point);
    bool ReadBytes(void* data, size_t n);
    // The text up to the 0 byte, or "" with nothing consumed when no terminator lies within the data.
    CJString ReadASCII();
    // A wide string when the next bytes are 0xFF 0xFE, else ReadASCII; false when a wide string runs past the data.
    bool ReadString(CJString& text);
    // Bits past the end of the data come from the filler byte 0xCF, without moving.
    uint32_t ReadBits(int n);
    bool ReadBool() { return ReadBits(1) != 0; }
    int32_t ReadRangedInt(int32_t min, int32_t max);
    CFPoint ReadRangedPoint(int32_t minX, int32_t maxX, int32_t minY = 0, int32_t maxY = 0);
    // The local index of the referenced item. An unresolvable reference ends the process with its report, or,
    // in a silent stream, records the error and answers -1.
    int ReadListIndex(CVirtualArray& list);
    // Reads a block header and lets its reader read the payload. False when the stream holds a recorded error
    // (silent streams only); the reader's own result goes to `readResult` when given.
    bool ReadBlock(int* readResult = nullptr);
    bool HasBytes(size_t n) const { return n <= m_Length - m_ReadPosition; }

    // Adds every reader of the global list whose flags hold all bits of the mask, in name order, and inits it.
    void RegisterReaders(int32_t mask);
    // Forgets which list sizes and names were sent or received, so that the next references carry them again.
    void ResetListIndexes();
    // Empties the stream, keeping its buffer; the read position is added to the consumed count.
    void Reset();

    // A stream of data from outside the program is read silently: malformed references and text record their
    // report here instead of ending the process.
    void SetSilent(bool silent) { m_Silent = silent; }
    bool IsSilent() const { return m_Silent; }
    bool HasError() const { return m_HasError; }
    const CJString& GetErrorCaption() const { return m_ErrorCaption; }
    const CJString& GetErrorMessage() const { return m_ErrorMessage; }
    // Reports malformed data found by a reader of the stream's content: shown and fatal for the program's own
    // data, recorded (the first report only) in a silent stream, after which ReadBlock answers false.
    void Fail(const CJString& caption, const CJString& message);
    // One level deeper into nested objects of a difference message; false (with the report through Fail) past
    // kMaxBlockNesting. Every successful enter is matched by LeaveNested.
    static constexpr int kMaxBlockNesting = 200;
    bool EnterNested();
    void LeaveNested() { --m_NestingDepth; }

    const uint8_t* GetData() const { return m_Data; }
    size_t GetLength() const { return m_Length; }
    size_t GetReadPosition() const { return m_ReadPosition; }
    bool HasData() const { return m_HasData; }
    size_t GetConsumed() const { return m_Consumed; }
    CBlockReaderVirtualArrayInterface& GetReaderList() { return m_ReaderList; }
    CBlockReaderObject* GetCurrentReader() const { return m_CurrentReader; }

private:
    uint8_t* Grow(size_t n);
    void AlignRead() { m_ReadBits = 0; }
    CRemapListIndexManager& ReadManager();
    CRemapListIndexManager& WriteManager();
    // The report of a reference that can not be resolved: shown and fatal, or recorded in a silent stream.
    void FailReference(CVirtualArray& list, const CJString& name);

    CDynamicArray<CBlockReaderObject*> m_Readers;
    CBlockReaderVirtualArrayInterface m_ReaderList;
    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Length = 0;
    bool m_HasData = false;
    size_t m_ReadPosition = 0;
    int m_ReadBits = 0; // bits of the last read byte not yet consumed
    int m_NestingDepth = 0;
    int m_WriteBits = 0; // free bits in the last written byte
    size_t m_Consumed = 0;
    std::unique_ptr<CRemapListIndexManager> m_ReadIndexManager;
    std::unique_ptr<CRemapListIndexManager> m_WriteIndexManager;
    CBlockReaderObject* m_CurrentReader = nullptr;
    bool m_Silent = false;
    bool m_HasError = false;
    CJString m_ErrorCaption;
    CJString m_ErrorMessage;
};
