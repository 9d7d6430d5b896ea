// The span kernels and their by-length tables. Each table is one per-pixel rule; the fixed-length entries are
// the general loop instantiated with a constant count so that the compiler unrolls it.
#include "engine/blit/SpanKernels.h"

#include "engine/blit/ColorTables.h"
#include "engine/blit/PixelArithmetic.h"

#include <cstring>
#include <utility>
#include <vector>

// Forced inlining lets each kernel body be folded into its fixed-length wrapper, where the
// constant count lets the compiler unroll the loop.
#define SPAN_INLINE [[gnu::always_inline]] inline

namespace {

// Entry 0 of every table points at one of these, so a run of length zero can be dispatched through
// the table like any other and writes nothing.
void EmptyRun(uint8_t*, const uint8_t*, int) {}
void EmptyFill(uint8_t*, uint32_t, int) {}
void EmptyAlphaRun(uint8_t*, const uint8_t*, const uint8_t*, int) {}
void EmptyAlphaFill(uint8_t*, uint32_t, uint8_t, int) {}

// The count passed in is ignored and N, the length the entry was built for, is used instead, so
// entry N processes N pixels whatever count it is handed.
template <SpanRun G, int N> void FixedRun(uint8_t* d, const uint8_t* s, int) {
    G(d, s, N);
}
template <SpanFill G, int N> void FixedFill(uint8_t* d, uint32_t v, int) {
    G(d, v, N);
}
template <SpanAlphaRun G, int N> void FixedAlphaRun(uint8_t* d, const uint8_t* s, const uint8_t* a, int) {
    G(d, s, a, N);
}
template <SpanAlphaFill G, int N> void FixedAlphaFill(uint8_t* d, uint32_t v, uint8_t a, int) {
    G(d, v, a, N);
}

// Every operand of the ?: in the table builders is instantiated for every index, even where the
// condition never picks it. Capping the length at 16 means indices 17 to 63 name FixedRun<G, 16>,
// which already exists, instead of creating 47 unused wrappers.
constexpr int Capped(size_t i) {
    return i <= 16 ? static_cast<int>(i) : 16;
}

// The pack expands to 64 entries: index 0 is the empty kernel, 1 to 16 the fixed wrapper of that
// length, 17 to 63 the general kernel itself. For example, entry 5 is FixedRun<G, 5> and runs 5
// pixels, while entry 40 is G and runs whatever count it is given.
template <SpanRun G, size_t... I> constexpr SpanRunTable MakeRunTable(std::index_sequence<I...>) {
    return {{(I == 0 ? &EmptyRun : I <= 16 ? &FixedRun<G, Capped(I)> : G)...}};
}
template <SpanFill G, size_t... I> constexpr SpanFillTable MakeFillTable(std::index_sequence<I...>) {
    return {{(I == 0 ? &EmptyFill : I <= 16 ? &FixedFill<G, Capped(I)> : G)...}};
}
template <SpanAlphaRun G, size_t... I> constexpr SpanAlphaRunTable MakeAlphaRunTable(std::index_sequence<I...>) {
    return {{(I == 0 ? &EmptyAlphaRun : I <= 16 ? &FixedAlphaRun<G, Capped(I)> : G)...}};
}
template <SpanAlphaFill G, size_t... I> constexpr SpanAlphaFillTable MakeAlphaFillTable(std::index_sequence<I...>) {
    return {{(I == 0 ? &EmptyAlphaFill : I <= 16 ? &FixedAlphaFill<G, Capped(I)> : G)...}};
}

template <SpanRun G> constexpr SpanRunTable RunTable() {
    return MakeRunTable<G>(std::make_index_sequence<64>());
}
template <SpanFill G> constexpr SpanFillTable FillTable() {
    return MakeFillTable<G>(std::make_index_sequence<64>());
}
template <SpanAlphaRun G> constexpr SpanAlphaRunTable AlphaRunTable() {
    return MakeAlphaRunTable<G>(std::make_index_sequence<64>());
}
template <SpanAlphaFill G> constexpr SpanAlphaFillTable AlphaFillTable() {
    return MakeAlphaFillTable<G>(std::make_index_sequence<64>());
}

// Every one of the 64 entries is the same general kernel, so these tables can be indexed by run
// length like the specialised ones, with no specialisation.
template <typename Fn> constexpr std::array<Fn, 64> SingleTable(Fn general) {
    std::array<Fn, 64> table{};
    for (auto& entry : table)
        entry = general;
    return table;
}

// 8-bit.
SPAN_INLINE void Copy8(uint8_t* d, const uint8_t* s, int n) {
    // memcpy requires that the source and destination runs do not overlap.
    std::memcpy(d, s, static_cast<size_t>(n));
}
SPAN_INLINE void Fill8(uint8_t* d, uint32_t v, int n) {
    // Only the low byte of the fill value is the pixel.
    std::memset(d, static_cast<int>(v & 0xFF), static_cast<size_t>(n));
}

// The mixing table is used only when it holds exactly 65536 bytes (256 rows of 256); otherwise
// null is returned and every mix kernel built on it returns without writing.
const uint8_t* MixA() {
    const std::vector<uint8_t>& t = GetMixTableA();
    return t.size() == 65536 ? t.data() : nullptr;
}
const uint8_t* MixB() {
    const std::vector<uint8_t>& t = GetMixTableB();
    return t.size() == 65536 ? t.data() : nullptr;
}

// DestFirst: the destination index selects the table row, else the source index does.
template <const uint8_t* (*Table)(), bool DestFirst> SPAN_INLINE void MixRun8(uint8_t* d, const uint8_t* s, int n) {
    const uint8_t* t = Table();
    if (!t)
        return;
    for (int i = 0; i < n; ++i)
        d[i] = DestFirst ? t[d[i] * 256 + s[i]] : t[s[i] * 256 + d[i]];
}
// As MixRun8, with the low byte of the fill value standing in for every source pixel.
template <const uint8_t* (*Table)(), bool DestFirst> SPAN_INLINE void MixFill8(uint8_t* d, uint32_t v, int n) {
    const uint8_t* t = Table();
    if (!t)
        return;
    const unsigned value = v & 0xFF;
    for (int i = 0; i < n; ++i)
        d[i] = DestFirst ? t[d[i] * 256 + value] : t[value * 256 + d[i]];
}

// 16-bit.
SPAN_INLINE void Copy16(uint8_t* d, const uint8_t* s, int n) {
    // Two bytes per pixel. memcpy places no alignment requirement on either run.
    std::memcpy(d, s, 2 * static_cast<size_t>(n));
}
SPAN_INLINE void Fill16(uint8_t* d, uint32_t v, int n) {
    // Only the low 16 bits of the value are stored, through Store16 because the destination may be
    // at any byte.
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, static_cast<uint16_t>(v));
}
// Each pixel's own alpha byte is the blend weight. Alpha 0 gives w5 = w6 = 0, so every channel
// keeps its destination value.
SPAN_INLINE void Alpha16(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRGB565(Load16(d + 2 * i), Load16(s + 2 * i), a[i]));
}
// A single alpha applies to the whole run; the fill colour is the low 16 bits of the value.
SPAN_INLINE void AlphaFillBlend16(uint8_t* d, uint32_t v, uint8_t a, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRGB565(Load16(d + 2 * i), v & 0xFFFF, a));
}
// The weight is entry 255 of the current opacity row, the value it gives a fully opaque pixel. It
// is read once per run, so the row must be set before the run is drawn.
SPAN_INLINE void Opacity16(uint8_t* d, const uint8_t* s, int n) {
    const int w = g_CurrentOpacityRow[255];
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRGB565(Load16(d + 2 * i), Load16(s + 2 * i), w));
}
SPAN_INLINE void OpacityFillBlend16(uint8_t* d, uint32_t v, int n) {
    AlphaFillBlend16(d, v, g_CurrentOpacityRow[255], n);
}
// The pixel alpha and the opacity are combined by lookup: each alpha byte selects its entry in the
// current opacity row, and that entry is the weight.
SPAN_INLINE void AlphaOpacity16(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    const uint8_t* row = g_CurrentOpacityRow;
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, BlendRGB565(Load16(d + 2 * i), Load16(s + 2 * i), row[a[i]]));
}
SPAN_INLINE void AlphaOpacityFillBlend16(uint8_t* d, uint32_t v, uint8_t a, int n) {
    AlphaFillBlend16(d, v, g_CurrentOpacityRow[a], n);
}

// Four-pixel forms: whole groups of four through the rounded blend, the last 0 to 3 pixels through
// BlendRGB565 with the rule of the plain table.
SPAN_INLINE void AlphaMmx16(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    // done is n rounded down to a multiple of four. For n = 11, done = 8, so two groups go through
    // the four-pixel blend and the last 3 pixels through Alpha16. The groups use the rounded blend
    // and the tail the truncating one, so pixels with equal alpha can come out slightly
    // differently depending on where they fall in the run.
    const int done = n & ~3;
    if (done)
        BlendRGB565x4Alpha(d, s, a, done / 4);
    // The colour pointers advance two bytes per pixel and the alpha pointer one.
    Alpha16(d + 2 * done, s + 2 * done, a + done, n - done);
}
SPAN_INLINE void AlphaFillMmx16(uint8_t* d, uint32_t v, uint8_t a, int n) {
    const int done = n & ~3;
    if (done)
        FillBlendRGB565x4(d, static_cast<uint16_t>(v), a, done / 4);
    AlphaFillBlend16(d + 2 * done, v, a, n - done);
}
// Lengths 1 to 3 give done = 0, so these entries behave exactly like the plain opacity table.
SPAN_INLINE void OpacityMmx16(uint8_t* d, const uint8_t* s, int n) {
    const int done = n & ~3;
    if (done)
        BlendRGB565x4(d, s, g_CurrentOpacityRow[255], done / 4);
    Opacity16(d + 2 * done, s + 2 * done, n - done);
}
// A fill at the opacity weight is the alpha fill with opacity-row entry 255 as its one alpha.
SPAN_INLINE void OpacityFillMmx16(uint8_t* d, uint32_t v, int n) {
    AlphaFillMmx16(d, v, g_CurrentOpacityRow[255], n);
}
SPAN_INLINE void AlphaOpacityMmx16(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    const int done = n & ~3;
    if (done)
        BlendRGB565x4AlphaOpacity(d, s, a, g_CurrentOpacityRow[255], done / 4);
    AlphaOpacity16(d + 2 * done, s + 2 * done, a + done, n - done);
}
// The row lookup happens once, because a fill has a single alpha for the whole run.
SPAN_INLINE void AlphaOpacityFillMmx16(uint8_t* d, uint32_t v, uint8_t a, int n) {
    AlphaFillMmx16(d, v, g_CurrentOpacityRow[a], n);
}

// 24-bit sources; the destination pixels are DS bytes apart (3, or 4 for a 32-bit destination whose fourth
// byte is left alone).
SPAN_INLINE void Blend24(uint8_t* d, const uint8_t* s, int w) {
    // Each of the three bytes is blended with truncation. Alpha bytes reach only 255, so a source
    // channel is never fully reached when it lies above the destination: d = 0, s = 255, w = 255
    // gives 65025 / 256 = 254.
    d[0] = static_cast<uint8_t>(BlendChannel888(d[0], s[0], w));
    d[1] = static_cast<uint8_t>(BlendChannel888(d[1], s[1], w));
    d[2] = static_cast<uint8_t>(BlendChannel888(d[2], s[2], w));
}
// The lowest byte of the value goes to the first destination byte, then the next two bytes in
// order.
SPAN_INLINE void ValueBytes24(uint32_t v, uint8_t* bytes) {
    bytes[0] = static_cast<uint8_t>(v);
    bytes[1] = static_cast<uint8_t>(v >> 8);
    bytes[2] = static_cast<uint8_t>(v >> 16);
}
template <int DS> SPAN_INLINE void Copy24(uint8_t* d, const uint8_t* s, int n) {
    // Packed 24-bit pixels are contiguous, so one memcpy covers the run. For DS = 4, each 3-byte
    // source pixel lands at the start of a 4-byte slot and the slot's fourth byte is not written.
    if constexpr (DS == 3) {
        std::memcpy(d, s, 3 * static_cast<size_t>(n));
    } else {
        for (int i = 0; i < n; ++i)
            std::memcpy(d + DS * i, s + 3 * i, 3);
    }
}
template <int DS> SPAN_INLINE void Fill24(uint8_t* d, uint32_t v, int n) {
    uint8_t bytes[3];
    ValueBytes24(v, bytes);
    for (int i = 0; i < n; ++i)
        std::memcpy(d + DS * i, bytes, 3);
}
// The source stride is always 3 bytes; only the destination stride follows DS.
template <int DS> SPAN_INLINE void Alpha24(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    for (int i = 0; i < n; ++i)
        Blend24(d + DS * i, s + 3 * i, a[i]);
}
template <int DS> SPAN_INLINE void AlphaFillBlend24(uint8_t* d, uint32_t v, uint8_t a, int n) {
    uint8_t bytes[3];
    ValueBytes24(v, bytes);
    for (int i = 0; i < n; ++i)
        Blend24(d + DS * i, bytes, a);
}
// The weight comes from opacity-row entry 255, read once per run, as in Opacity16.
template <int DS> SPAN_INLINE void Opacity24(uint8_t* d, const uint8_t* s, int n) {
    const int w = g_CurrentOpacityRow[255];
    for (int i = 0; i < n; ++i)
        Blend24(d + DS * i, s + 3 * i, w);
}
template <int DS> SPAN_INLINE void OpacityFillBlend24(uint8_t* d, uint32_t v, int n) {
    AlphaFillBlend24<DS>(d, v, g_CurrentOpacityRow[255], n);
}
// Each pixel's alpha is mapped through the current opacity row before it is used as the 24-bit
// blend weight.
template <int DS> SPAN_INLINE void AlphaOpacity24(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    const uint8_t* row = g_CurrentOpacityRow;
    for (int i = 0; i < n; ++i)
        Blend24(d + DS * i, s + 3 * i, row[a[i]]);
}
template <int DS> SPAN_INLINE void AlphaOpacityFillBlend24(uint8_t* d, uint32_t v, uint8_t a, int n) {
    AlphaFillBlend24<DS>(d, v, g_CurrentOpacityRow[a], n);
}

// Conversions.
void PaletteRun(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
        Store16(d + 2 * i, g_PaletteTo565[s[i]]);
}
// The low byte of the value is the index. It is converted once and the resulting 565 pixel fills
// the run.
void PaletteFill(uint8_t* d, uint32_t v, int n) {
    Fill16(d, g_PaletteTo565[v & 0xFF], n);
}

// The blue, green and red of a game palette entry: the palette itself once one was given, else its 565 form.
inline void PaletteColour(uint32_t index, uint8_t* bgr) {
    // The index is masked to 0..255 and the palette holds three bytes per entry, so index 10 reads
    // bytes 30 to 32. Without a palette, the entry's 565 form is expanded instead.
    if (const uint8_t* palette = GetBlitGamePalette())
        std::memcpy(bgr, palette + 3 * (index & 0xFF), 3);
    else
        Expand565(g_PaletteTo565[index & 0xFF], bgr);
}
// Palette pixels into 24- or 32-bit ones at opacity step Step (0 opaque, each step a fifth less); an opaque
// 32-bit pixel gets the alpha 255, a blended one keeps its own.
template <int Step, int DestSize> void PaletteBlend(uint8_t* d, uint32_t index) {
    uint8_t c[3];
    PaletteColour(index, c);
    constexpr int w = (5 - Step) * 51;
    if constexpr (Step == 0) {
        // Step 0 writes the colour exactly with no arithmetic; only the 32-bit form also writes
        // byte 3.
        std::memcpy(d, c, 3);
        if constexpr (DestSize == 4)
            d[3] = 255;
    } else {
        // This is a rounded weighted average over 255. With Step 2 (w = 153), colour 200 over
        // destination 0 gives (30600 + 127) / 255 = 120. Byte 3 of a 32-bit destination is not
        // touched on this path.
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<uint8_t>((c[k] * w + d[k] * (255 - w) + 127) / 255);
    }
}
template <int Step, int DestSize> void PaletteBlendRun(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
        PaletteBlend<Step, DestSize>(d + DestSize * i, s[i]);
}
template <int Step, int DestSize> void PaletteBlendFill(uint8_t* d, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        PaletteBlend<Step, DestSize>(d + DestSize * i, v);
}

// Blue is taken from the low 5 bits, green from the middle 6 and red from the top 5. Each is
// widened to 8 bits through the expansion tables and packed as 0xAARRGGBB, with the given alpha in
// the top byte.
inline uint32_t Widen565(uint32_t pixel, uint32_t alpha) {
    return static_cast<uint32_t>(g_Expand5To8[pixel & 0x1F]) |
           static_cast<uint32_t>(g_Expand6To8[(pixel >> 5) & 0x3F]) << 8 |
           static_cast<uint32_t>(g_Expand5To8[(pixel >> 11) & 0x1F]) << 16 | alpha << 24;
}
// Every converted pixel gets alpha 255 and overwrites its destination.
void ConvertRun32(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
        Store32(d + 4 * i, Widen565(Load16(s + 2 * i), 255));
}
void ConvertFill32(uint8_t* d, uint32_t v, int n) {
    const uint32_t pixel = Widen565(v & 0xFFFF, 255);
    for (int i = 0; i < n; ++i)
        Store32(d + 4 * i, pixel);
}
// Each pixel's alpha byte is stored unchanged as its alpha; the colour bytes are not scaled by it.
void AlphaConvertRun32(uint8_t* d, const uint8_t* s, const uint8_t* a, int n) {
    for (int i = 0; i < n; ++i)
        Store32(d + 4 * i, Widen565(Load16(s + 2 * i), a[i]));
}
void AlphaConvertFill32(uint8_t* d, uint32_t v, uint8_t a, int n) {
    const uint32_t pixel = Widen565(v & 0xFFFF, a);
    for (int i = 0; i < n; ++i)
        Store32(d + 4 * i, pixel);
}
// Expand565 writes three bytes for each 565 source pixel.
void ConvertRun24(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i)
        Expand565(Load16(s + 2 * i), d + 3 * i);
}
void ConvertFill24(uint8_t* d, uint32_t v, int n) {
    uint8_t bytes[3];
    Expand565(static_cast<uint16_t>(v), bytes);
    for (int i = 0; i < n; ++i)
        std::memcpy(d + 3 * i, bytes, 3);
}
// The alphas are discarded; these exist only so 24-bit conversion has tables of the alpha shapes.
void AlphaConvertRun24(uint8_t* d, const uint8_t* s, const uint8_t*, int n) {
    ConvertRun24(d, s, n);
}
void AlphaConvertFill24(uint8_t* d, uint32_t v, uint8_t, int n) {
    ConvertFill24(d, v, n);
}

// Entries 0 to 254 equal their index and 255 to 511 are 255. The largest sum of two channels, 255
// + 255 = 510, fits, and 200 + 100 = 300 maps to 255.
constexpr std::array<int32_t, 512> MakeClampTable() {
    std::array<int32_t, 512> table{};
    for (int i = 0; i < 512; ++i)
        table[static_cast<size_t>(i)] = i < 255 ? i : 255;
    return table;
}

} // namespace

const SpanRunTable CopyRun8 = RunTable<Copy8>();
const SpanFillTable FillRun8 = FillTable<Fill8>();
// The name gives the index order: DstSrc tables take their row from the destination byte, SrcDst
// tables from the source byte; A and B choose the mixing table. Each table is looked up when a
// kernel runs, not when these arrays are built.
const SpanRunTable MixDstSrcARun8 = RunTable<MixRun8<MixA, true>>();
const SpanFillTable MixDstSrcAFill8 = FillTable<MixFill8<MixA, true>>();
const SpanRunTable MixDstSrcBRun8 = RunTable<MixRun8<MixB, true>>();
const SpanFillTable MixDstSrcBFill8 = FillTable<MixFill8<MixB, true>>();
const SpanRunTable MixSrcDstBRun8 = RunTable<MixRun8<MixB, false>>();
const SpanFillTable MixSrcDstBFill8 = FillTable<MixFill8<MixB, false>>();
const SpanRunTable MixSrcDstARun8 = RunTable<MixRun8<MixA, false>>();
const SpanFillTable MixSrcDstAFill8 = FillTable<MixFill8<MixA, false>>();

// Plain 565 tables: every blended pixel goes through the truncating BlendRGB565.
const SpanRunTable CopyRun16 = RunTable<Copy16>();
const SpanFillTable FillRun16 = FillTable<Fill16>();
const SpanAlphaRunTable AlphaRun16 = AlphaRunTable<Alpha16>();
const SpanAlphaFillTable AlphaFill16 = AlphaFillTable<AlphaFillBlend16>();
const SpanRunTable OpacityRun16 = RunTable<Opacity16>();
const SpanFillTable OpacityFill16 = FillTable<OpacityFillBlend16>();
const SpanAlphaRunTable AlphaOpacityRun16 = AlphaRunTable<AlphaOpacity16>();
const SpanAlphaFillTable AlphaOpacityFill16 = AlphaFillTable<AlphaOpacityFillBlend16>();
// Four-pixel variants: entries 1 to 3 match the plain tables, and from 4 on whole groups use the
// rounded blend.
const SpanAlphaRunTable AlphaRun16Mmx = AlphaRunTable<AlphaMmx16>();
const SpanAlphaFillTable AlphaFill16Mmx = AlphaFillTable<AlphaFillMmx16>();
const SpanRunTable OpacityRun16Mmx = RunTable<OpacityMmx16>();
const SpanFillTable OpacityFill16Mmx = FillTable<OpacityFillMmx16>();
const SpanAlphaRunTable AlphaOpacityRun16Mmx = AlphaRunTable<AlphaOpacityMmx16>();
const SpanAlphaFillTable AlphaOpacityFill16Mmx = AlphaFillTable<AlphaOpacityFillMmx16>();

// Packed 24-bit destinations (DS = 3).
const SpanRunTable CopyRun24 = RunTable<Copy24<3>>();
const SpanFillTable FillRun24 = FillTable<Fill24<3>>();
const SpanAlphaRunTable AlphaRun24 = AlphaRunTable<Alpha24<3>>();
const SpanAlphaFillTable AlphaFill24 = AlphaFillTable<AlphaFillBlend24<3>>();
const SpanRunTable OpacityRun24 = RunTable<Opacity24<3>>();
const SpanFillTable OpacityFill24 = FillTable<OpacityFillBlend24<3>>();
const SpanAlphaRunTable AlphaOpacityRun24 = AlphaRunTable<AlphaOpacity24<3>>();
const SpanAlphaFillTable AlphaOpacityFill24 = AlphaFillTable<AlphaOpacityFillBlend24<3>>();

// 32-bit destinations take the 24-bit source in bytes 0 to 2 and keep whatever byte 3 held.
const SpanRunTable CopyRun24To32 = RunTable<Copy24<4>>();
const SpanFillTable FillRun24To32 = FillTable<Fill24<4>>();
const SpanAlphaRunTable AlphaRun24To32 = AlphaRunTable<Alpha24<4>>();
const SpanAlphaFillTable AlphaFill24To32 = AlphaFillTable<AlphaFillBlend24<4>>();
const SpanRunTable OpacityRun24To32 = RunTable<Opacity24<4>>();
const SpanFillTable OpacityFill24To32 = FillTable<OpacityFillBlend24<4>>();
const SpanAlphaRunTable AlphaOpacityRun24To32 = AlphaRunTable<AlphaOpacity24<4>>();
const SpanAlphaFillTable AlphaOpacityFill24To32 = AlphaFillTable<AlphaOpacityFillBlend24<4>>();

// The conversion tables use one general kernel at every length.
const SpanRunTable PaletteRun8To16 = SingleTable<SpanRun>(PaletteRun);
const SpanFillTable PaletteFill8To16 = SingleTable<SpanFill>(PaletteFill);
// Each array is indexed by opacity step 0 to 4.
const SpanRunTable PaletteRun8To24[5] = {
    SingleTable<SpanRun>(PaletteBlendRun<0, 3>), SingleTable<SpanRun>(PaletteBlendRun<1, 3>),
    SingleTable<SpanRun>(PaletteBlendRun<2, 3>), SingleTable<SpanRun>(PaletteBlendRun<3, 3>),
    SingleTable<SpanRun>(PaletteBlendRun<4, 3>)};
const SpanFillTable PaletteFill8To24[5] = {
    SingleTable<SpanFill>(PaletteBlendFill<0, 3>), SingleTable<SpanFill>(PaletteBlendFill<1, 3>),
    SingleTable<SpanFill>(PaletteBlendFill<2, 3>), SingleTable<SpanFill>(PaletteBlendFill<3, 3>),
    SingleTable<SpanFill>(PaletteBlendFill<4, 3>)};
const SpanRunTable PaletteRun8To32[5] = {
    SingleTable<SpanRun>(PaletteBlendRun<0, 4>), SingleTable<SpanRun>(PaletteBlendRun<1, 4>),
    SingleTable<SpanRun>(PaletteBlendRun<2, 4>), SingleTable<SpanRun>(PaletteBlendRun<3, 4>),
    SingleTable<SpanRun>(PaletteBlendRun<4, 4>)};
const SpanFillTable PaletteFill8To32[5] = {
    SingleTable<SpanFill>(PaletteBlendFill<0, 4>), SingleTable<SpanFill>(PaletteBlendFill<1, 4>),
    SingleTable<SpanFill>(PaletteBlendFill<2, 4>), SingleTable<SpanFill>(PaletteBlendFill<3, 4>),
    SingleTable<SpanFill>(PaletteBlendFill<4, 4>)};
// 565 sources widened to 32-bit, either with alpha 255 or with each pixel's alpha byte.
const SpanRunTable ConvertRun16To32 = SingleTable<SpanRun>(ConvertRun32);
const SpanFillTable ConvertFill16To32 = SingleTable<SpanFill>(ConvertFill32);
const SpanAlphaRunTable AlphaConvertRun16To32 = SingleTable<SpanAlphaRun>(AlphaConvertRun32);
const SpanAlphaFillTable AlphaConvertFill16To32 = SingleTable<SpanAlphaFill>(AlphaConvertFill32);
const SpanRunTable ConvertRun16To24 = SingleTable<SpanRun>(ConvertRun24);
const SpanFillTable ConvertFill16To24 = SingleTable<SpanFill>(ConvertFill24);
const SpanAlphaRunTable AlphaConvertRun16To24 = SingleTable<SpanAlphaRun>(AlphaConvertRun24);
const SpanAlphaFillTable AlphaConvertFill16To24 = SingleTable<SpanAlphaFill>(AlphaConvertFill24);

// The clamp table is built once at initialisation from MakeClampTable.
const std::array<int32_t, 512> ClampTable = MakeClampTable();
