// CBlockStream is the bit-packed record stream: an in-memory byte buffer written and read in the same order,
// mixing byte-aligned values with bit fields packed least significant bit first. Objects write their
// differences from a reference object into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CBlockStream {
public:
    void WriteByte(uint8_t value);
    void WriteInt(int32_t value);
    // n bits of the value (which must fit), packed into the free bits of the last byte first.
    void WriteBits(uint32_t value, int n);
    void WriteBool(bool flag) { WriteBits(flag ? 1 : 0, 1); }
    // The value limited to min..max, in the fewest bits.
    void WriteRangedInt(int32_t value, int32_t min, int32_t max);

    // Byte-aligned reads: false and nothing consumed when too few bytes remain.
    bool ReadByte(uint8_t &value);
    bool ReadInt(int32_t &value);
    // Bits past the end of the data read as 0.
    uint32_t ReadBits(int n);
    bool ReadBool() { return ReadBits(1) != 0; }
    int32_t ReadRangedInt(int32_t min, int32_t max);
    bool HasBytes(size_t n) const { return m_ReadPosition + n <= m_Data.size(); }

    const uint8_t *GetData() const { return m_Data.data(); }
    size_t GetLength() const { return m_Data.size(); }
    void Reset();

private:
    void AlignRead() { m_ReadBits = 0; }

    std::vector<uint8_t> m_Data;
    size_t m_ReadPosition = 0;
    int m_ReadBits = 0;  // bits of the last read byte not yet consumed
    int m_WriteBits = 0; // free bits in the last written byte
};
