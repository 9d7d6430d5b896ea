// Decoding of the two compressed WAVE formats the game's data may use, IMA ADPCM and Microsoft ADPCM, one block
// at a time into signed 16-bit samples. The wave reader drives it block by block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CAdpcmDecoder {
public:
    enum : uint16_t { kFormatMicrosoft = 0x0002, kFormatIma = 0x0011 };

    // A decoder for the format tag, channel count and block size, with the bytes of the format chunk after the
    // 18-byte head (samples per block, Microsoft coefficients). Null for any other format or a block size that
    // cannot hold a block header.
    static CAdpcmDecoder* Create(uint16_t formatTag, int channels, uint32_t blockAlign, const uint8_t* extra,
                                 size_t extraBytes);

    // Samples per channel that a block of `bytes` bytes yields (a short last block yields fewer).
    uint32_t SamplesInBlock(uint32_t bytes) const;
    // Samples per channel in `dataBytes` bytes of blocks.
    uint64_t SamplesInData(uint64_t dataBytes) const;
    // Decodes one block (at most the block size) into interleaved samples; false for a block that is malformed
    // or too short for its header.
    bool DecodeBlock(const uint8_t* block, uint32_t bytes, std::vector<int16_t>& out);

    uint32_t GetBlockAlign() const { return m_BlockAlign; }
    uint32_t GetSamplesPerBlock() const { return m_SamplesPerBlock; }
    int GetChannels() const { return m_Channels; }

private:
    CAdpcmDecoder() = default;
    uint32_t HeaderBytes() const;
    bool DecodeIma(const uint8_t* block, uint32_t bytes, std::vector<int16_t>& out);
    bool DecodeMicrosoft(const uint8_t* block, uint32_t bytes, std::vector<int16_t>& out);

    uint16_t m_FormatTag = 0;
    int m_Channels = 1;
    uint32_t m_BlockAlign = 0;
    uint32_t m_SamplesPerBlock = 0;
    std::vector<int16_t> m_Coefficients; // pairs of the Microsoft predictor coefficients
};
