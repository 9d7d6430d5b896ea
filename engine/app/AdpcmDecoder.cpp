// The standard IMA and Microsoft ADPCM block decoders. Blocks start with a header per channel (the first samples
// and the predictor state); the rest are 4-bit codes. Malformed headers end decoding instead of producing noise.
#include "engine/app/AdpcmDecoder.h"

#include <algorithm>

namespace {

// Indexed by each IMA channel's m_Index, which is kept within 0..88 so that it stays inside these
// 89 entries.
const int16_t kImaSteps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                               25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                               88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                               307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                               1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                               3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                               12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the whole 4-bit code; bit 3 is the sign, so codes 8 to 15 move the index just as
// codes 0 to 7 do.
const int8_t kImaIndexChanges[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Indexed by the 4-bit code and scaled by 256: each sample multiplies the delta by entry/256.
const int16_t kMicrosoftAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                          768, 614, 512, 409, 307, 230, 230, 230};
// Seven coefficient pairs, used when the format chunk brings none of its own.
const int16_t kMicrosoftStandardCoefficients[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};

// Little-endian, low byte first, read as signed.
int16_t Read16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int16_t Clamp16(int32_t value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

struct CImaChannel {
    int32_t m_Predictor;
    int m_Index;

    // The difference is step/8, plus step/4, step/2 and step for code bits 0, 1 and 2; bit 3 makes
    // it negative. With step 7 and code 5, that gives 0 + 1 + 7 = 8: the predictor rises by 8 and
    // the index moves up by 4.
    int16_t Decode(int code) {
        const int32_t step = kImaSteps[m_Index];
        int32_t difference = step >> 3;
        if (code & 1)
            difference += step >> 2;
        if (code & 2)
            difference += step >> 1;
        if (code & 4)
            difference += step;
        m_Predictor = std::clamp(m_Predictor + ((code & 8) ? -difference : difference), -32768, 32767);
        m_Index = std::clamp(m_Index + kImaIndexChanges[code], 0, 88);
        return static_cast<int16_t>(m_Predictor);
    }
};

// Far above any step a real encoder reaches (a 16-bit sample range needs less than 2^16).
constexpr int64_t kMaxMicrosoftDelta = 1 << 24;

struct CMicrosoftChannel {
    int32_t m_Coefficient1;
    int32_t m_Coefficient2;
    int32_t m_Delta;
    int32_t m_Sample1;
    int32_t m_Sample2;

    // Works in 64 bits and keeps the step size bounded, so that a broken stream whose step keeps growing
    // clamps its samples instead of overflowing.
    int16_t Decode(int code) {
        // The coefficients are scaled by 256, hence the shift.
        const int64_t prediction = (int64_t(m_Sample1) * m_Coefficient1 + int64_t(m_Sample2) * m_Coefficient2) >> 8;
        // Reads the code as a signed 4-bit value: 9 gives 9 - 16 = -7, while 7 stays 7.
        const int32_t signedCode = code - ((code & 8) << 1);
        const int64_t value = prediction + int64_t(signedCode) * m_Delta;
        const int16_t sample = Clamp16(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
        const int64_t delta = (int64_t(kMicrosoftAdaptation[code]) * m_Delta) >> 8;
        // The delta is kept at 16 or more, so it can never decay to zero and freeze the output.
        m_Delta = static_cast<int32_t>(std::clamp<int64_t>(delta, 16, kMaxMicrosoftDelta));
        m_Sample2 = m_Sample1;
        m_Sample1 = sample;
        return sample;
    }
};

} // namespace

CAdpcmDecoder* CAdpcmDecoder::Create(uint16_t formatTag, int channels, uint32_t blockAlign, const uint8_t* extra,
                                     size_t extraBytes) {
    // At most two channels, because both decoders keep their per-channel state in arrays of two.
    if ((formatTag != kFormatIma && formatTag != kFormatMicrosoft) || channels < 1 || channels > 2)
        return nullptr;
    CAdpcmDecoder* decoder = new CAdpcmDecoder;
    decoder->m_FormatTag = formatTag;
    decoder->m_Channels = channels;
    decoder->m_BlockAlign = blockAlign;
    // The block must be longer than its headers: 4 bytes per channel for IMA, 7 for Microsoft.
    if (blockAlign <= decoder->HeaderBytes() || blockAlign > 65536) {
        delete decoder;
        return nullptr;
    }
    if (formatTag == kFormatMicrosoft) {
        // Samples per block, coefficient count, then the coefficient pairs; the standard seven when absent.
        size_t count = 0;
        // The coefficient count is the second 16-bit field, taken as unsigned.
        if (extraBytes >= 4)
            count = static_cast<uint16_t>(Read16(extra + 2));
        // Custom coefficients are used only when every pair they claim fits in the bytes given;
        // otherwise the standard set is used.
        if (count > 0 && extraBytes >= 4 + count * 4) {
            for (size_t i = 0; i < count * 2; ++i)
                decoder->m_Coefficients.push_back(Read16(extra + 4 + i * 2));
        } else {
            decoder->m_Coefficients.assign(std::begin(kMicrosoftStandardCoefficients),
                                           std::end(kMicrosoftStandardCoefficients));
        }
    }
    // The samples per block follow from the block size; a format that claims more than its blocks hold is not
    // believed.
    decoder->m_SamplesPerBlock = decoder->SamplesInBlock(blockAlign);
    if (extraBytes >= 2) {
        // The stated count is taken only if it is at least the header's own samples (1 for IMA, 2
        // for Microsoft) and below what the block size allows; otherwise the computed count stays.
        const uint32_t stated = static_cast<uint16_t>(Read16(extra));
        const uint32_t least = formatTag == kFormatIma ? 1u : 2u;
        if (stated >= least && stated < decoder->m_SamplesPerBlock)
            decoder->m_SamplesPerBlock = stated;
    }
    return decoder;
}

uint32_t CAdpcmDecoder::HeaderBytes() const {
    // IMA needs 4 bytes per channel: a 16-bit sample, an index byte and one byte the decoder does
    // not read. Microsoft needs 7: a predictor byte, a 16-bit delta and two 16-bit samples. A
    // stereo Microsoft header is therefore 14 bytes.
    return static_cast<uint32_t>((m_FormatTag == kFormatIma ? 4 : 7) * m_Channels);
}

uint32_t CAdpcmDecoder::SamplesInBlock(uint32_t bytes) const {
    // A block is never taken as longer than the block size.
    bytes = std::min(bytes, m_BlockAlign);
    if (bytes < HeaderBytes())
        return 0;
    const uint32_t codeBytes = bytes - HeaderBytes();
    uint32_t samples;
    if (m_FormatTag == kFormatIma) {
        // Stereo codes come in groups of four bytes per channel.
        const uint32_t groups = codeBytes / (4u * static_cast<uint32_t>(m_Channels));
        samples = 1 + groups * 8;
    } else {
        // Example: a mono 256-byte block has 249 code bytes holding 498 codes; with the two header
        // samples that gives 500.
        samples = 2 + codeBytes * 2 / static_cast<uint32_t>(m_Channels);
    }
    // While Create computes the first count, m_SamplesPerBlock is still 0 and the raw count is
    // returned; after that, no block yields more than the per-block count.
    return m_SamplesPerBlock != 0 ? std::min(samples, m_SamplesPerBlock) : samples;
}

uint64_t CAdpcmDecoder::SamplesInData(uint64_t dataBytes) const {
    // Example: IMA mono with 256-byte blocks and 1000 data bytes gives 3 blocks of 505 samples,
    // plus a 232-byte tail of 1 + 57*8 = 457, so 1972.
    const uint64_t blocks = dataBytes / m_BlockAlign;
    const uint32_t rest = static_cast<uint32_t>(dataBytes % m_BlockAlign);
    return blocks * m_SamplesPerBlock + SamplesInBlock(rest);
}

bool CAdpcmDecoder::DecodeBlock(const uint8_t* block, uint32_t bytes, std::vector<int16_t>& out) {
    // Cleared first, so a rejected block leaves no stale samples behind.
    out.clear();
    bytes = std::min(bytes, m_BlockAlign);
    if (bytes < HeaderBytes())
        return false;
    return m_FormatTag == kFormatIma ? DecodeIma(block, bytes, out) : DecodeMicrosoft(block, bytes, out);
}

bool CAdpcmDecoder::DecodeIma(const uint8_t* block, uint32_t bytes, std::vector<int16_t>& out) {
    const int channels = m_Channels;
    const uint32_t samples = SamplesInBlock(bytes);
    out.assign(static_cast<size_t>(samples) * static_cast<size_t>(channels), 0);
    CImaChannel state[2];
    for (int c = 0; c < channels; ++c) {
        state[c].m_Predictor = Read16(block + 4 * c);
        // The index is capped at 88, so a bad header byte cannot read past kImaSteps.
        state[c].m_Index = std::min<int>(block[4 * c + 2], 88);
        // The header's predictor is also the block's first output sample.
        out[static_cast<size_t>(c)] = static_cast<int16_t>(state[c].m_Predictor);
    }
    const uint8_t* codes = block + HeaderBytes();
    // Each channel's codes come in runs of four bytes (eight samples), low nibble first.
    for (uint32_t first = 1; first < samples; first += 8) {
        for (int c = 0; c < channels; ++c) {
            for (uint32_t k = 0; k < 8 && first + k < samples; ++k) {
                const uint8_t byte = codes[k / 2];
                const int code = (k & 1) ? (byte >> 4) : (byte & 0x0F);
                out[(first + k) * static_cast<size_t>(channels) + static_cast<size_t>(c)] = state[c].Decode(code);
            }
            // Each group holds four bytes per channel in channel order, so after one channel's
            // eight samples the pointer moves on to the next channel's bytes.
            codes += 4;
        }
    }
    return true;
}

bool CAdpcmDecoder::DecodeMicrosoft(const uint8_t* block, uint32_t bytes, std::vector<int16_t>& out) {
    const int channels = m_Channels;
    const size_t coefficientPairs = m_Coefficients.size() / 2;
    CMicrosoftChannel state[2];
    for (int c = 0; c < channels; ++c) {
        const size_t predictor = block[c];
        // A predictor index with no matching coefficient pair marks the block as malformed.
        if (predictor >= coefficientPairs)
            return false;
        state[c].m_Coefficient1 = m_Coefficients[predictor * 2];
        state[c].m_Coefficient2 = m_Coefficients[predictor * 2 + 1];
        // Header fields are grouped by kind: all predictor bytes first, then each channel's delta,
        // then the sample1 values, then the sample2 values.
        state[c].m_Delta = Read16(block + channels + 2 * c);
        state[c].m_Sample1 = Read16(block + 3 * channels + 2 * c);
        state[c].m_Sample2 = Read16(block + 5 * channels + 2 * c);
    }
    const uint32_t samples = SamplesInBlock(bytes);
    out.assign(static_cast<size_t>(samples) * static_cast<size_t>(channels), 0);
    for (int c = 0; c < channels; ++c) {
        // Sample2 is the older sample, so it is output first and sample1 second.
        out[static_cast<size_t>(c)] = static_cast<int16_t>(state[c].m_Sample2);
        out[static_cast<size_t>(channels + c)] = static_cast<int16_t>(state[c].m_Sample1);
    }
    // Codes alternate between the channels, high nibble first.
    const uint8_t* codes = block + HeaderBytes();
    size_t nibble = 0;
    // Output index i selects channel i % channels, so successive nibbles alternate between
    // channels. In stereo, the first byte's high nibble goes left and its low nibble right.
    for (size_t i = 2 * static_cast<size_t>(channels); i < out.size(); ++i, ++nibble) {
        const uint8_t byte = codes[nibble / 2];
        const int code = (nibble & 1) ? (byte & 0x0F) : (byte >> 4);
        out[i] = state[i % static_cast<size_t>(channels)].Decode(code);
    }
    return true;
}
