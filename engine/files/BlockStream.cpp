// Bit packing and ranged integers of the block stream.
#include "engine/files/BlockStream.h"

namespace {

int BitLength(uint32_t x) {
    int n = 0;
    for (; x != 0; x >>= 1)
        ++n;
    return n;
}

} // namespace

void CBlockStream::WriteByte(uint8_t value) {
    m_WriteBits = 0;
    m_Data.push_back(value);
}

void CBlockStream::WriteInt(int32_t value) {
    m_WriteBits = 0;
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_Data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void CBlockStream::WriteBits(uint32_t value, int n) {
    while (n > 0) {
        if (m_WriteBits == 0) {
            m_Data.push_back(0);
            m_WriteBits = 8;
        }
        const int take = n < m_WriteBits ? n : m_WriteBits;
        const uint32_t part = value & ((1u << take) - 1);
        m_Data.back() |= static_cast<uint8_t>(part << (8 - m_WriteBits));
        m_WriteBits -= take;
        value = take < 32 ? value >> take : 0;
        n -= take;
    }
}

void CBlockStream::WriteRangedInt(int32_t value, int32_t min, int32_t max) {
    if (min >= max)
        return;
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    const uint32_t offset = static_cast<uint32_t>(value) - static_cast<uint32_t>(min);
    const int c = BitLength(range);
    if (c == 32 || range == (1u << c) - 1) {
        WriteBits(offset, c);
        return;
    }
    const uint32_t m = (1u << (c - 1)) - 1;
    WriteBits(offset & m, c - 1);
    if (offset < range - m || offset > m)
        WriteBool(offset > m);
}

bool CBlockStream::ReadByte(uint8_t &value) {
    AlignRead();
    if (!HasBytes(1))
        return false;
    value = m_Data[m_ReadPosition++];
    return true;
}

bool CBlockStream::ReadInt(int32_t &value) {
    AlignRead();
    if (!HasBytes(4))
        return false;
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(m_Data[m_ReadPosition++]) << (8 * i);
    value = static_cast<int32_t>(bits);
    return true;
}

uint32_t CBlockStream::ReadBits(int n) {
    uint32_t value = 0;
    int done = 0;
    while (done < n) {
        if (m_ReadBits == 0) {
            if (!HasBytes(1))
                return value;
            ++m_ReadPosition;
            m_ReadBits = 8;
        }
        const int take = n - done < m_ReadBits ? n - done : m_ReadBits;
        const uint32_t byte = m_Data[m_ReadPosition - 1];
        const uint32_t part = (byte >> (8 - m_ReadBits)) & ((1u << take) - 1);
        value |= part << done;
        m_ReadBits -= take;
        done += take;
    }
    return value;
}

int32_t CBlockStream::ReadRangedInt(int32_t min, int32_t max) {
    if (min >= max)
        return min;
    const uint32_t range = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
    const int c = BitLength(range);
    if (c == 32 || range == (1u << c) - 1)
        return static_cast<int32_t>(static_cast<uint32_t>(min) + ReadBits(c));
    const uint32_t m = (1u << (c - 1)) - 1;
    uint32_t d = ReadBits(c - 1);
    if (d < range - m && ReadBool())
        d += 1u << (c - 1);
    return static_cast<int32_t>(static_cast<uint32_t>(min) + d);
}

void CBlockStream::Reset() {
    m_Data.clear();
    m_ReadPosition = 0;
    m_ReadBits = 0;
    m_WriteBits = 0;
}
