// Writing and reading packed images: plane splitting with delta coding, the alpha quantisation, the JPEG body
// and the choice between the two forms. Every size read from a file is checked against the data it describes.
#include "engine/frames/PackedImage.h"

#include "engine/files/File.h"
#include "engine/frames/JPEGCodec.h"
#include "engine/platform/WorkerThread.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct FreeDeleter {
    void operator()(uint8_t* block) const { free(block); }
};
using MallocBlock = std::unique_ptr<uint8_t, FreeDeleter>;

// Offsets of the four planes' source bytes inside a blue, green, red, alpha pixel: red, green, blue, alpha.
constexpr int kPlaneByte[4] = {2, 1, 0, 3};

// The compressed block of a plane (the file layer's block: byte 1, compressed and plain lengths, a zlib stream).
// The planes hold small differences: zlib's filtered strategy with its largest hash table packs them a little
// tighter at level 9 than the default one, and its stream inflates faster (by about a tenth on our sprites).
// Any zlib stream reads back, so caches written with the default settings load as before.
// With a limit, a stream that would come out longer than that many bytes is given up as soon as it does (and
// nothing is written): level 9 takes long over a noisy picture, whose JPEG body is then chosen anyway. A stream
// that fits is the same as without the limit: zlib's output does not depend on the room it is given when it is
// finished in one call.
EPackedBodyWrite WritePlaneBlock(CFile& file, const uint8_t* data, size_t n, size_t limit = SIZE_MAX) {
    if (n > UINT32_MAX) {
        return EPackedBodyWrite::kFailed;
    }
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15, 9, Z_FILTERED) != Z_OK) {
        return EPackedBodyWrite::kFailed;
    }
    uLong capacity = deflateBound(&stream, static_cast<uLong>(n));
    if (capacity > UINT32_MAX - 9) {
        deflateEnd(&stream);
        return EPackedBodyWrite::kFailed;
    }
    const bool limited = limit < capacity;
    if (limited) {
        capacity = static_cast<uLong>(limit);
    }
    std::vector<uint8_t> block(9 + capacity);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(n);
    stream.next_out = block.data() + 9;
    stream.avail_out = static_cast<uInt>(capacity);
    const int result = deflate(&stream, Z_FINISH);
    const uLong length = stream.total_out;
    deflateEnd(&stream);
    if (limited && (result == Z_OK || result == Z_BUF_ERROR)) {
        return EPackedBodyWrite::kOverLimit;
    }
    if (result != Z_STREAM_END || length > UINT32_MAX) {
        return EPackedBodyWrite::kFailed;
    }
    block[0] = 1;
    for (int i = 0; i < 4; ++i) {
        block[1 + i] = static_cast<uint8_t>(length >> (8 * i));
        block[5 + i] = static_cast<uint8_t>(n >> (8 * i));
    }
    const size_t total = 9 + static_cast<size_t>(length);
    return file.Write(block.data(), total) == total ? EPackedBodyWrite::kWritten : EPackedBodyWrite::kFailed;
}

std::atomic<bool> g_LosslessGivingUp{true};
std::atomic<uint32_t> g_LosslessGivenUp{0};

// The bytes of the loss-less body besides its plane block's stream: the kind, the block's own nine, the sizes.
constexpr size_t kLosslessBodyOverhead = 1 + 9 + 4 + 4;

// The loss-less body, given up when it would be longer than limit bytes.
EPackedBodyWrite WriteLosslessBody(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes,
                                   size_t limit) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> planes(n * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitchBytes;
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            for (int p = 0; p < 4; ++p) {
                planes[p * n + i] = row[x * 4 + kPlaneByte[p]];
            }
        }
    }
    for (int p = 0; p < 4; ++p) {
        if (p == 3) {
            QuantizePackedAlpha(planes.data() + 3 * n, n);
        }
        DeltaEncodePlane(planes.data() + p * n, n);
    }
    if (!file.WriteByte(kPackedImageLossless)) {
        return EPackedBodyWrite::kFailed;
    }
    const size_t streamLimit =
        limit == SIZE_MAX ? SIZE_MAX : (limit > kLosslessBodyOverhead ? limit - kLosslessBodyOverhead : 0);
    const EPackedBodyWrite block = WritePlaneBlock(file, planes.data(), planes.size(), streamLimit);
    if (block != EPackedBodyWrite::kWritten) {
        return block;
    }
    return file.WriteInt32(width) && file.WriteInt32(height) ? EPackedBodyWrite::kWritten : EPackedBodyWrite::kFailed;
}

bool WriteJPEGBody(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int quality) {
    if (!file.WriteByte(kPackedImageJPEG)) {
        return false;
    }
    const int64_t lengthAt = file.Tell();
    // A restart marker after each row of MCUs lets the reader decode the two halves of the JPEG at once.
    if (!file.WriteInt32(0) || !EncodeJPEG(file, pixels, width, height, pitchBytes, 4, quality, nullptr, true)) {
        return false;
    }
    const int64_t length = file.Tell() - lengthAt;
    if (length > INT32_MAX || !file.Seek(lengthAt) || !file.WriteInt32(static_cast<int32_t>(length)) ||
        !file.Seek(lengthAt + length)) {
        return false;
    }
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> alpha(n);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitchBytes;
        for (int x = 0; x < width; ++x) {
            alpha[static_cast<size_t>(y) * width + x] = row[x * 4 + 3];
        }
    }
    QuantizePackedAlpha(alpha.data(), n);
    DeltaEncodePlane(alpha.data(), n);
    return WritePlaneBlock(file, alpha.data(), n) == EPackedBodyWrite::kWritten;
}

// Running sums of delta-coded planes, sixteen bytes at a time where SSE2 is at hand (every x86-64 processor).
#if defined(__SSE2__)

// The running sums of 16 bytes, continuing from carry (the previous sum in every byte).
inline __m128i RunningSums(__m128i v, __m128i carry) {
    v = _mm_add_epi8(v, _mm_slli_si128(v, 1));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 2));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 4));
    v = _mm_add_epi8(v, _mm_slli_si128(v, 8));
    return _mm_add_epi8(v, carry);
}

// Byte 15 in every byte: the carry into the next 16 bytes.
inline __m128i LastByteEverywhere(__m128i v) {
    v = _mm_unpackhi_epi8(v, v);
    v = _mm_unpackhi_epi16(v, v);
    return _mm_shuffle_epi32(v, 0xFF);
}

#endif

// Pixels [0, n) from the four delta-coded planes; sums holds the running values of red, green, blue and alpha
// before the first pixel and after the last.
void InterleavePlanes(const uint8_t* red, const uint8_t* green, const uint8_t* blue, const uint8_t* alpha, size_t n,
                      uint8_t* out, uint8_t sums[4]) {
    size_t i = 0;
#if defined(__SSE2__)
    __m128i r = _mm_set1_epi8(static_cast<char>(sums[0]));
    __m128i g = _mm_set1_epi8(static_cast<char>(sums[1]));
    __m128i b = _mm_set1_epi8(static_cast<char>(sums[2]));
    __m128i a = _mm_set1_epi8(static_cast<char>(sums[3]));
    for (; i + 16 <= n; i += 16, out += 64) {
        r = RunningSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(red + i)), r);
        g = RunningSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(green + i)), g);
        b = RunningSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + i)), b);
        a = RunningSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i)), a);
        const __m128i blueGreenLow = _mm_unpacklo_epi8(b, g);
        const __m128i blueGreenHigh = _mm_unpackhi_epi8(b, g);
        const __m128i redAlphaLow = _mm_unpacklo_epi8(r, a);
        const __m128i redAlphaHigh = _mm_unpackhi_epi8(r, a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(blueGreenLow, redAlphaLow));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_unpacklo_epi16(blueGreenHigh, redAlphaHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), _mm_unpackhi_epi16(blueGreenHigh, redAlphaHigh));
        r = LastByteEverywhere(r);
        g = LastByteEverywhere(g);
        b = LastByteEverywhere(b);
        a = LastByteEverywhere(a);
    }
    sums[0] = static_cast<uint8_t>(_mm_cvtsi128_si32(r));
    sums[1] = static_cast<uint8_t>(_mm_cvtsi128_si32(g));
    sums[2] = static_cast<uint8_t>(_mm_cvtsi128_si32(b));
    sums[3] = static_cast<uint8_t>(_mm_cvtsi128_si32(a));
#endif
    for (; i < n; ++i, out += 4) {
        sums[0] = static_cast<uint8_t>(sums[0] + red[i]);
        sums[1] = static_cast<uint8_t>(sums[1] + green[i]);
        sums[2] = static_cast<uint8_t>(sums[2] + blue[i]);
        sums[3] = static_cast<uint8_t>(sums[3] + alpha[i]);
        out[0] = sums[2];
        out[1] = sums[1];
        out[2] = sums[0];
        out[3] = sums[3];
    }
}

// Byte 3 of pixels [0, n) from a delta-coded alpha plane, continuing from the running value *sum. The pixels
// come with alpha 255, as the JPEG decoder leaves them, so opaque runs need no writing.
void MergeAlphaPlane(const uint8_t* alpha, size_t n, uint8_t* out, uint8_t* sum) {
    size_t i = 0;
#if defined(__SSE2__)
    __m128i a = _mm_set1_epi8(static_cast<char>(*sum));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi8(-1);
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 16 <= n; i += 16, out += 64) {
        const __m128i delta = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(delta, zero)) == 0xFFFF) {
            // Sixteen pixels of the running value (which every byte of a holds): common in sprites.
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(a, opaque)) != 0xFFFF) {
                const __m128i lane = _mm_andnot_si128(colours, a);
                for (int k = 0; k < 4; ++k) {
                    __m128i* at = reinterpret_cast<__m128i*>(out + 16 * k);
                    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), colours), lane));
                }
            }
            continue;
        }
        a = RunningSums(delta, a);
        // Each alpha byte moved to the top byte of a 32-bit lane, over the pixel's colours.
        const __m128i low = _mm_unpacklo_epi8(zero, a);
        const __m128i high = _mm_unpackhi_epi8(zero, a);
        const __m128i lanes[4] = {_mm_unpacklo_epi16(zero, low), _mm_unpackhi_epi16(zero, low),
                                  _mm_unpacklo_epi16(zero, high), _mm_unpackhi_epi16(zero, high)};
        for (int k = 0; k < 4; ++k) {
            __m128i* at = reinterpret_cast<__m128i*>(out + 16 * k);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), colours), lanes[k]));
        }
        a = LastByteEverywhere(a);
    }
    *sum = static_cast<uint8_t>(_mm_cvtsi128_si32(a));
#endif
    for (; i < n; ++i, out += 4) {
        *sum = static_cast<uint8_t>(*sum + alpha[i]);
        out[3] = *sum;
    }
}

bool ReadLosslessBody(CFile& file, CImagePixels& picture) {
    // As for the alpha plane of a JPEG body, the check value is not computed (a large share of the reading time).
    CCompressedBlockReader block;
    if (!block.Open(file, false)) {
        return false;
    }
    const size_t size = block.GetLength();
    const int64_t sizesAt = file.Tell();
    const int32_t width = file.ReadInt32();
    const int32_t height = file.ReadInt32();
    if (file.Tell() != sizesAt + 8 || width < 0 || height < 0 || size % 4 != 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != size / 4) {
        return false;
    }
    if (size == 0) {
        return block.Read(nullptr, 0) && block.Finish(); // an empty frame was cached
    }
    MallocBlock planes(static_cast<uint8_t*>(malloc(size)));
    if (!planes || !block.Read(planes.get(), size) || !block.Finish() || !picture.Allocate(width, height, false)) {
        return false;
    }
    const size_t n = size / 4;
    uint8_t sums[4] = {};
    InterleavePlanes(planes.get(), planes.get() + n, planes.get() + 2 * n, planes.get() + 3 * n, n, picture.GetPixels(),
                     sums);
    return true;
}

// The alpha plane of a JPEG body, merged into each band of rows as the JPEG decoder finishes it.
struct SAlphaMerge {
    CCompressedBlockReader m_Block;
    uint8_t m_Sum = 0;
};

bool MergeAlphaIntoRows(void* context, CImagePixels& picture, int firstRow, int rowCount) {
    SAlphaMerge& merge = *static_cast<SAlphaMerge*>(context);
    const size_t width = static_cast<size_t>(picture.GetWidth());
    if (firstRow == 0 && merge.m_Block.GetLength() != width * static_cast<size_t>(picture.GetHeight())) {
        return false;
    }
    constexpr size_t kPiece = 16384;
    uint8_t piece[kPiece];
    uint8_t* out = picture.GetRow(firstRow);
    for (size_t left = width * static_cast<size_t>(rowCount); left > 0;) {
        const size_t count = left < kPiece ? left : kPiece;
        if (!merge.m_Block.Read(piece, count)) {
            return false;
        }
        MergeAlphaPlane(piece, count, out, &merge.m_Sum);
        out += count * 4;
        left -= count;
    }
    return true;
}

// The sum (mod 256) of n bytes: the running value of a delta-coded plane after them.
uint8_t SumBytes(const uint8_t* bytes, size_t n) {
    size_t i = 0;
    uint64_t total = 0;
#if defined(__SSE2__)
    __m128i sums = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), zero));
    }
    total = static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) +
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    for (; i < n; ++i) {
        total += bytes[i];
    }
    return static_cast<uint8_t>(total);
}

// A JPEG body decoded on two threads: the worker inflates the whole alpha plane, then decodes the bottom part of
// the JPEG and merges the alpha into each band of its rows; meanwhile the caller decodes the top part and merges
// the alpha into its bands as soon as the plane is there (what is left, once the worker is done). The caller's
// share of the rows is the larger, as the worker inflates. A worker that has not begun by the time the caller
// reaches the cut (woken late, or without a free processor) is not waited for: the caller takes its job back and
// decodes on to the end itself, as on one thread.
constexpr double kTopShareOfRows = 0.6;
// Below this size (about 224 x 224) the parts' extra rows and the hand-over cost more than the second thread saves.
constexpr uint64_t kMinSplitPixels = 50000;

std::atomic<bool> g_SplitDecoding{true};
std::atomic<uint32_t> g_SplitDecodes{0};

enum : int { kAlphaPending, kAlphaReady, kAlphaBroken };

struct SSplitDecode {
    const CJPEGHalves* m_Halves = nullptr;
    CImagePixels* m_Picture = nullptr;
    CWorkerThread* m_Worker = nullptr;
    CCompressedBlockReader m_Block;
    MallocBlock m_Alpha;
    std::atomic<int> m_AlphaState{kAlphaPending}; // set once the plane is inflated (or is not)
    uint8_t m_BottomSum = 0;                      // the running alpha value before the next row of each part
    uint8_t m_TopSum = 0;
    int m_TopMerged = 0; // rows of the top part that have their alpha
    bool m_BottomDecoded = false;
    bool m_TakenBack = false; // the caller decoded the bottom rows as well
};

void MergeAlphaRows(const SSplitDecode& decode, CImagePixels& picture, int firstRow, int rowCount, uint8_t* sum) {
    const size_t width = static_cast<size_t>(picture.GetWidth());
    MergeAlphaPlane(decode.m_Alpha.get() + static_cast<size_t>(firstRow) * width, width * static_cast<size_t>(rowCount),
                    picture.GetRow(firstRow), sum);
}

bool MergeBottomAlpha(void* context, CImagePixels& picture, int firstRow, int rowCount) {
    SSplitDecode& decode = *static_cast<SSplitDecode*>(context);
    MergeAlphaRows(decode, picture, firstRow, rowCount, &decode.m_BottomSum);
    return true;
}

bool MergeTopAlphaWhenThere(void* context, CImagePixels& picture, int firstRow, int rowCount) {
    SSplitDecode& decode = *static_cast<SSplitDecode*>(context);
    if (decode.m_AlphaState.load(std::memory_order_acquire) == kAlphaReady) {
        const int end = firstRow + rowCount;
        MergeAlphaRows(decode, picture, decode.m_TopMerged, end - decode.m_TopMerged, &decode.m_TopSum);
        decode.m_TopMerged = end;
    }
    return true;
}

bool InflateAlpha(SSplitDecode& decode) {
    const size_t n = decode.m_Block.GetLength();
    decode.m_Alpha.reset(static_cast<uint8_t*>(malloc(n)));
    const bool ok = decode.m_Alpha && decode.m_Block.Read(decode.m_Alpha.get(), n) && decode.m_Block.Finish();
    decode.m_AlphaState.store(ok ? kAlphaReady : kAlphaBroken, std::memory_order_release);
    return ok;
}

void RunBottomHalf(void* context) {
    SSplitDecode& decode = *static_cast<SSplitDecode*>(context);
    if (!InflateAlpha(decode)) {
        return;
    }
    const size_t cut =
        static_cast<size_t>(decode.m_Halves->GetCutRow()) * static_cast<size_t>(decode.m_Picture->GetWidth());
    decode.m_BottomSum = SumBytes(decode.m_Alpha.get(), cut);
    decode.m_BottomDecoded = decode.m_Halves->DecodeBottom(*decode.m_Picture, MergeBottomAlpha, &decode);
}

// At the cut, on the calling thread: whether the top part goes on to the end.
bool GoOnPastTheCut(void* context) {
    SSplitDecode& decode = *static_cast<SSplitDecode*>(context);
    if (!decode.m_Worker->TakeBack()) {
        return false;
    }
    decode.m_TakenBack = true;
    return InflateAlpha(decode);
}

enum class ESplitResult { kDecoded, kBroken, kNotDone };

// kNotDone when the worker was busy or a part of the JPEG did not decode cleanly: the caller then reads the body
// the plain way, from the alpha block on.
ESplitResult ReadJPEGBodyOnTwoThreads(CFile& file, const CJPEGHalves& halves, CWorkerThread& worker,
                                      CImagePixels& picture) {
    SSplitDecode decode;
    decode.m_Halves = &halves;
    decode.m_Picture = &picture;
    decode.m_Worker = &worker;
    const size_t n = static_cast<size_t>(halves.GetWidth()) * static_cast<size_t>(halves.GetHeight());
    if (!decode.m_Block.Open(file, false) || decode.m_Block.GetLength() != n ||
        !picture.Allocate(halves.GetWidth(), halves.GetHeight(), false)) {
        return ESplitResult::kBroken;
    }
    if (!worker.TryRun(RunBottomHalf, &decode)) {
        return ESplitResult::kNotDone;
    }
    const bool topDecoded = halves.DecodeTop(picture, MergeTopAlphaWhenThere, &decode, GoOnPastTheCut);
    if (!decode.m_TakenBack && !worker.TakeBack()) {
        worker.Finish();
    } else if (!decode.m_TakenBack) {
        return ESplitResult::kNotDone; // the top part failed before the cut: the worker's job was dropped
    }
    const int alphaState = decode.m_AlphaState.load(std::memory_order_acquire);
    if (alphaState == kAlphaBroken) {
        return ESplitResult::kBroken;
    }
    if (!topDecoded || alphaState != kAlphaReady || (!decode.m_TakenBack && !decode.m_BottomDecoded)) {
        return ESplitResult::kNotDone;
    }
    const int topRows = decode.m_TakenBack ? halves.GetHeight() : halves.GetCutRow();
    MergeAlphaRows(decode, picture, decode.m_TopMerged, topRows - decode.m_TopMerged, &decode.m_TopSum);
    return ESplitResult::kDecoded;
}

bool ReadJPEGBody(CFile& file, CImagePixels& picture) {
    const int64_t lengthAt = file.Tell();
    const int32_t length = file.ReadInt32();
    const int64_t left = file.GetSize() - lengthAt;
    if (length < 4 || length > left) {
        return false;
    }
    // A file held in memory is decoded where it lies.
    const size_t jpegSize = static_cast<size_t>(length) - 4;
    std::vector<uint8_t> copy;
    const uint8_t* jpeg = file.GetBuf() ? file.GetBuf()->Advance(jpegSize) : nullptr;
    if (jpeg == nullptr) {
        copy.resize(jpegSize);
        if (file.Read(copy.data(), jpegSize) != jpegSize) {
            return false;
        }
        jpeg = copy.data();
    }
    // The alpha block follows the JPEG. Its check value is not computed: the JPEG before it has none, the lengths
    // and the stream's structure are still checked, and the cache is rebuilt from its source whenever that
    // changes.
    const int64_t alphaAt = file.Tell();
    CJPEGHalves halves;
    CWorkerThread* worker = g_SplitDecoding.load(std::memory_order_relaxed) ? GetSharedWorkerThread() : nullptr;
    if (worker != nullptr && halves.Plan(jpeg, jpegSize, kTopShareOfRows) &&
        static_cast<uint64_t>(halves.GetWidth()) * static_cast<uint64_t>(halves.GetHeight()) >= kMinSplitPixels) {
        const ESplitResult result = ReadJPEGBodyOnTwoThreads(file, halves, *worker, picture);
        if (result == ESplitResult::kBroken) {
            return false;
        }
        if (result == ESplitResult::kDecoded) {
            g_SplitDecodes.fetch_add(1, std::memory_order_relaxed);
            picture.m_SourceBits = 32;
            return true;
        }
        picture.Clear();
        if (!file.Seek(alphaAt)) {
            return false;
        }
    }
    // On one thread the alpha plane is inflated band by band as the JPEG's rows come out of the decoder.
    SAlphaMerge merge;
    if (!merge.m_Block.Open(file, false) || !DecodeJPEG(jpeg, jpegSize, picture, nullptr, MergeAlphaIntoRows, &merge) ||
        !merge.m_Block.Finish()) {
        return false;
    }
    picture.m_SourceBits = 32;
    return true;
}

} // namespace

void QuantizePackedAlpha(uint8_t* alpha, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        const int v = alpha[i];
        if (v == 0) {
            continue;
        }
        if (v >= 255 - kPackedAlphaStep / 2) {
            alpha[i] = 255;
        } else {
            const int q = kPackedAlphaStep * (v / kPackedAlphaStep);
            alpha[i] = static_cast<uint8_t>(q == 0 ? kPackedAlphaStep : q);
        }
    }
}

void DeltaEncodePlane(uint8_t* plane, size_t n) {
    for (size_t i = n; i-- > 1;) {
        plane[i] = static_cast<uint8_t>(plane[i] - plane[i - 1]);
    }
}

void DeltaDecodePlane(uint8_t* plane, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        plane[i] = static_cast<uint8_t>(plane[i] + plane[i - 1]);
    }
}

bool PreferJPEGBody(size_t losslessSize, size_t jpegSize) {
    return (static_cast<double>(jpegSize) + 200.0) * 100.0 / 95.0 < static_cast<double>(losslessSize);
}

EPackedBodyWrite WriteLosslessPackedBody(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes,
                                         size_t limit) {
    if (width < 0 || height < 0 || (pixels == nullptr && width > 0 && height > 0)) {
        return EPackedBodyWrite::kFailed;
    }
    return WriteLosslessBody(file, pixels, width, height, pitchBytes, limit);
}

size_t LongestLosslessBodyKept(size_t jpegSize) {
    // The bound in whole bytes, then stepped to the exact answer of the comparison, which is what decides.
    size_t longest = static_cast<size_t>((static_cast<double>(jpegSize) + 200.0) * 100.0 / 95.0);
    while (PreferJPEGBody(longest, jpegSize)) {
        --longest;
    }
    while (!PreferJPEGBody(longest + 1, jpegSize)) {
        ++longest;
    }
    return longest;
}

bool WritePackedImage(CFile& file, const uint8_t* pixels, int width, int height, size_t pitchBytes, int quality,
                      bool allowJPEG) {
    if (width < 0 || height < 0 || (pixels == nullptr && width > 0 && height > 0)) {
        return false;
    }
    // The JPEG body first: the loss-less one is then deflated only as far as it could still be chosen.
    CMemFileBuf* jpeg = nullptr;
    CFile jpegFile;
    if (allowJPEG && width > 0 && height > 0) {
        jpeg = new CMemFileBuf;
        jpegFile.AttachBuf(jpeg, FILE_WRITE | FILE_READ);
        if (!WriteJPEGBody(jpegFile, pixels, width, height, pitchBytes, quality)) {
            jpeg = nullptr;
        }
    }
    // The longest loss-less body the JPEG one does not beat: a longer one is not needed whole.
    size_t limit = SIZE_MAX;
    if (jpeg != nullptr && g_LosslessGivingUp.load(std::memory_order_relaxed)) {
        limit = LongestLosslessBodyKept(jpeg->GetLength());
    }
    CMemFileBuf* lossless = new CMemFileBuf;
    CFile losslessFile;
    losslessFile.AttachBuf(lossless, FILE_WRITE | FILE_READ);
    const EPackedBodyWrite body = WriteLosslessBody(losslessFile, pixels, width, height, pitchBytes, limit);
    if (body == EPackedBodyWrite::kFailed) {
        return false;
    }
    if (body == EPackedBodyWrite::kOverLimit) {
        g_LosslessGivenUp.fetch_add(1, std::memory_order_relaxed);
    }
    if (body == EPackedBodyWrite::kWritten &&
        (jpeg == nullptr || !PreferJPEGBody(lossless->GetLength(), jpeg->GetLength()))) {
        jpeg = nullptr;
    }
    const CMemFileBuf* chosen = jpeg ? jpeg : lossless;
    return file.Write(chosen->GetData(), chosen->GetLength()) == chosen->GetLength();
}

bool ReadPackedImage(CFile& file, CImagePixels& picture) {
    picture.Clear();
    uint8_t kind = 0xFF;
    if (file.Read(&kind, 1) != 1) {
        return false;
    }
    bool ok = false;
    if (kind == kPackedImageLossless) {
        ok = ReadLosslessBody(file, picture);
    } else if (kind == kPackedImageJPEG) {
        ok = ReadJPEGBody(file, picture);
    }
    if (!ok) {
        picture.Clear();
    }
    return ok;
}

void SetPackedImageLosslessGivingUp(bool allowed) {
    g_LosslessGivingUp.store(allowed, std::memory_order_relaxed);
}

uint32_t CountPackedImageLosslessGivenUp() {
    return g_LosslessGivenUp.load(std::memory_order_relaxed);
}

void SetPackedImageSplitDecoding(bool allowed) {
    g_SplitDecoding.store(allowed, std::memory_order_relaxed);
}

uint32_t CountSplitPackedImageDecodes() {
    return g_SplitDecodes.load(std::memory_order_relaxed);
}
