// The frame interface's shared helpers and the memory frame: storage, geometry, fills, pixel access, content
// bounds, remapping, copies and the blit dispatch into the blit types' kernels.
#include "engine/frames/Frame.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitType.h"
#include "engine/blit/PixelArithmetic.h"
#include "engine/frames/AlignedMemory.h"
#include "engine/frames/Palette.h"
#include "engine/frames/RenderableObject.h"
#include "engine/frames/RunLengthFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/CpuFeatures.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/PObjectProperty.h"
#include "engine/object/PerformanceMonitor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The game-wide depth read and written through GetGameBitDepth and SetGameBitDepth; 8 until set.
int g_GameBitDepth = 8;

// Every pixel gets the value, two pixels per aligned 32-bit store: a row starting or ending between two words
// gets its odd pixel on its own, so that both of its bytes are the value's.
void FillPixels16(uint8_t* p, uint16_t value, size_t count) {
    // Example: with p two bytes past a word boundary and count 5, one pixel is stored alone, then
    // 4 pixels go out as 8 aligned bytes, and no odd pixel remains. With count 4 from the same
    // address, one pixel is stored, then 2 pixels as 4 bytes, then the last pixel alone at p+4.
    if (count > 0 && (reinterpret_cast<uintptr_t>(p) & 3) != 0) {
        Store16(p, value);
        p += 2;
        --count;
    }
    // value times 0x00010001 puts the 16-bit value in both halves of the word. Only an even number
    // of pixels goes through the aligned fill.
    FillMemoryAligned(p, value * 0x00010001u, (count & ~size_t(1)) * 2);
    if (count & 1)
        Store16(p + (count - 1) * 2, value);
}

CPerformanceMonitor& GetFrameConstructionMonitor() {
    // Created on first use; the constructor times every frame construction against it.
    static CPerformanceMonitor s_Monitor("CFrame_CFrame", 0, 1.0f);
    return s_Monitor;
}

// The dynamic property through which a frame carries its palette holder.
CPObjectProperty* GetPaletteProperty() {
    // The lambda runs once, creating the property and registering it on CFrame's class info. Every
    // caller then gets the same pointer.
    static CPObjectProperty* s_Property = [] {
        auto* property =
            new CPObjectProperty("Palette", 0, sizeof(CObject*), 0, CPaletteHolder::SGetClassInfo(), kPropertyShown3);
        property->RegisterOn(CFrame::SGetClassInfo(), 0);
        return property;
    }();
    return s_Property;
}

// Creates the property at startup through the getter, so the registration does not wait for the
// first palette access.
const CStartupCall s_RegisterPaletteProperty([](CStartupCall*) { GetPaletteProperty(); });

// Normalises rect, intersects it with the frame and moves it into buffer coordinates; false when empty.
bool ToBufferRect(const CFrame& frame, const CIntRect& rect, CIntRect& out) {
    // Example: a frame at offset (10,20) and rect (50,30,5,25) becomes (5,25,50,30). It is cut to
    // the frame's bounds, giving (10,25,50,30) if those start at (10,20). In buffer coordinates
    // that is (0,5,40,10).
    out = rect;
    if (out.left > out.right)
        std::swap(out.left, out.right);
    if (out.top > out.bottom)
        std::swap(out.top, out.bottom);
    CIntRect bounds;
    frame.GetBounds(bounds);
    out.left = std::max(out.left, bounds.left);
    out.top = std::max(out.top, bounds.top);
    out.right = std::min(out.right, bounds.right);
    out.bottom = std::min(out.bottom, bounds.bottom);
    if (out.left >= out.right || out.top >= out.bottom)
        return false;
    // Bounds are in the same offset coordinates as rect, so the offset is subtracted only after
    // clipping.
    out.left -= frame.m_OffsetX;
    out.right -= frame.m_OffsetX;
    out.top -= frame.m_OffsetY;
    out.bottom -= frame.m_OffsetY;
    return true;
}

} // namespace

// Unsupported depths give 0, which Allocate rejects and SetBitDepthFlags turns into no depth bit.
uint32_t GetBitDepthFlag(int bitDepth) {
    switch (bitDepth) {
    case 8:
        return kFrame8Bit;
    case 16:
        return kFrame16Bit;
    case 24:
        return kFrame24Bit;
    case 32:
        return kFrame32Bit;
    default:
        return 0;
    }
}

// When several depth bits are set, the smallest depth wins. SetBitDepthFlags clears the mask
// before setting one bit, so a single bit is the normal case.
int GetBitDepthOfFlags(uint32_t flags) {
    if (flags & kFrame8Bit)
        return 8;
    if (flags & kFrame16Bit)
        return 16;
    if (flags & kFrame24Bit)
        return 24;
    if (flags & kFrame32Bit)
        return 32;
    return 0;
}

int GetGameBitDepth() {
    return g_GameBitDepth;
}

void SetGameBitDepth(int bitDepth) {
    g_GameBitDepth = bitDepth;
}

// 0 and 1 give 0; 100 gives 6; 256 gives 8.
uint8_t FloorLog2(uint32_t value) {
    uint8_t result = 0;
    while (value > 1) {
        value >>= 1;
        ++result;
    }
    return result;
}

// Each side of destRect is trimmed by how far it passes bounds, and sourceRect loses the same
// amounts, so both stay the same size. With bounds (0,0,100,100), dest (-10,5,50,40) and source
// (0,0,60,35), dest becomes (0,5,50,40) and source (10,0,60,35). Both are changed even when the
// result is empty.
bool ClipBlitRects(const CIntRect& bounds, CIntRect& destRect, CIntRect& sourceRect) {
    int dl = std::max(bounds.left - destRect.left, 0);
    int dt = std::max(bounds.top - destRect.top, 0);
    int dr = std::max(destRect.right - bounds.right, 0);
    int db = std::max(destRect.bottom - bounds.bottom, 0);
    destRect.Set(destRect.left + dl, destRect.top + dt, destRect.right - dr, destRect.bottom - db);
    sourceRect.Set(sourceRect.left + dl, sourceRect.top + dt, sourceRect.right - dr, sourceRect.bottom - db);
    return destRect.left < destRect.right && destRect.top < destRect.bottom;
}

// ---- CFrameInterface ----

IMPLEMENT_CLASS_INFO(CFrameInterface, kNoParent, 2.0f, true, nullptr);

// The destination is the source's own bounds moved by (x,y), so the source's offset carries into
// where it lands.
void CFrameInterface::BlitAt(CFrameInterface* source, int x, int y, CBlitType* blitType) {
    CIntRect sourceRect;
    source->GetBounds(sourceRect);
    CIntRect destRect = sourceRect;
    destRect.Set(destRect.left + x, destRect.top + y, destRect.right + x, destRect.bottom + y);
    Blit(source, sourceRect, destRect, blitType);
}

void CFrameInterface::FillRectCoords(int left, int top, int right, int bottom, const CColor& colour) {
    CIntRect rect;
    rect.Set(left, top, right, bottom);
    FillRect(rect, colour);
}

// A reversed rectangle is ignored here, while FrameRect swaps reversed edges instead.
void CFrameInterface::RemapRectCoords(int left, int top, int right, int bottom, const CPalette& table) {
    if (right < left || bottom < top)
        return;
    CIntRect rect;
    rect.Set(left, top, right, bottom);
    RemapRect(rect, table);
}

// Four one-pixel-wide fills; each corner pixel lies in two of them, so a translucent colour is
// applied twice there.
void CFrameInterface::FrameRect(const CIntRect& rect, const CColor& colour) {
    CIntRect r = rect;
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    FillRectCoords(r.left, r.top, r.right, r.top + 1, colour);
    FillRectCoords(r.left, r.bottom - 1, r.right, r.bottom, colour);
    FillRectCoords(r.left, r.top, r.left + 1, r.bottom, colour);
    FillRectCoords(r.right - 1, r.top, r.right, r.bottom, colour);
}

void CFrameInterface::FrameRectCoords(int left, int top, int right, int bottom, const CColor& colour) {
    CIntRect rect;
    rect.Set(left, top, right, bottom);
    FrameRect(rect, colour);
}

// ---- CFrame: life and storage ----

IMPLEMENT_CLASS_INFO(CFrame, CFrameInterface::SGetClassInfo(), 2.0f, false, nullptr);

// The monitor span times the whole construction. An empty frame still gets a row table from
// UpdateSizeInfo.
CFrame::CFrame() {
    CPerformanceMonitorSpan span(GetFrameConstructionMonitor());
    ConstructPropertyMembers(SGetClassInfo());
    UpdateSizeInfo(0, true);
}

// The palette holder is deleted through its property before storage and the property members go.
CFrame::~CFrame() {
    RemovePaletteHolder();
    FreeStorage();
    DestroyPropertyMembers(SGetClassInfo());
}

// An existing plain buffer of the same size and depth is kept, contents included, without zeroing.
// Otherwise the old storage is freed first, so a rejected request leaves an empty frame. The
// result is the pitch in pixels, which equals the width; 0 also means failure.
int CFrame::Allocate(int width, int height, int bitDepth) {
    if (width == m_Width && height == m_Height && bitDepth == GetBitDepth() && m_Pixels && !IsCompressed())
        return GetPitch();
    FreeStorage();
    uint32_t depthFlag = GetBitDepthFlag(bitDepth);
    // Row tables hold 32-bit pixel offsets, so a frame never has 2^31 pixels or more.
    if (depthFlag == 0 || width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF ||
        uint64_t(width) * uint64_t(height) > uint64_t(INT32_MAX))
        return 0;
    // calloc zeroes the new pixels. A zero-sized frame keeps a null pixel pointer.
    size_t bytes = size_t(width) * size_t(height) * size_t(bitDepth / 8);
    if (bytes > 0) {
        m_Pixels = static_cast<uint8_t*>(std::calloc(bytes, 1));
        if (!m_Pixels)
            return 0;
    }
    m_Width = static_cast<uint16_t>(width);
    m_Height = static_cast<uint16_t>(height);
    SetBitDepthFlags(bitDepth);
    return width;
}

void CFrame::AllocateAndBuildRows(int width, int height, int bitDepth) {
    int pitch = Allocate(width, height, bitDepth);
    UpdateSizeInfo(pitch, true);
}

// Offsets reset to 0, so callers set them after building, as CopyFrom and EncodeRunLengthFrame do.
// A table that points into memory the frame does not own is dropped rather than freed.
void CFrame::UpdateSizeInfo(int pitch, bool rebuildRows) {
    m_OffsetX = 0;
    m_OffsetY = 0;
    m_Log2Width = FloorLog2(m_Width);
    m_Log2Height = FloorLog2(m_Height);
    // Even an empty frame keeps a two-entry table so that the pitch can always be read.
    if (rebuildRows && (m_Height != 0 || !m_RowTable)) {
        if (m_Flags & kFrameNotOwned)
            m_RowTable = nullptr;
        FreeRowOffsetTable(m_RowTable);
        m_RowTable = BuildRowOffsetTable(pitch, m_Height);
    }
}

void CFrame::SetBitDepthFlags(int bitDepth) {
    // All depth bits are cleared before one is set; other flags stay.
    m_Flags = (m_Flags & ~kFrameDepthMask) | GetBitDepthFlag(bitDepth);
}

// Planes are numbered 1..4 and stored at index plane-1. Old buffers are freed only when the frame
// owns them and the new pointers differ, so setting the same pointers again is harmless.
void CFrame::SetPlane(int plane, uint8_t* data, int32_t* rows) {
    if (!(m_Flags & kFrameNotOwned)) {
        if (m_PlaneData[plane - 1] != data)
            std::free(m_PlaneData[plane - 1]);
        if (m_PlaneRows[plane - 1] != rows)
            FreeRowOffsetTable(m_PlaneRows[plane - 1]);
    }
    m_PlaneData[plane - 1] = data;
    m_PlaneRows[plane - 1] = rows;
}

// Buffers, geometry and the depth, compressed and not-owned bits change places, while offsets and
// other flags stay. TakeOwnership depends on this: the temporary frame takes the borrowed pointers
// with the not-owned bit, so its own teardown only drops them.
void CFrame::SwapStorage(CFrame& other) {
    std::swap(m_Pixels, other.m_Pixels);
    std::swap(m_RowTable, other.m_RowTable);
    for (int i = 0; i < 4; ++i) {
        std::swap(m_PlaneData[i], other.m_PlaneData[i]);
        std::swap(m_PlaneRows[i], other.m_PlaneRows[i]);
    }
    std::swap(m_Width, other.m_Width);
    std::swap(m_Height, other.m_Height);
    std::swap(m_Log2Width, other.m_Log2Width);
    std::swap(m_Log2Height, other.m_Log2Height);
    const uint32_t storageBits = kFrameDepthMask | kFrameCompressedMask | kFrameNotOwned;
    uint32_t mine = m_Flags & storageBits;
    m_Flags = (m_Flags & ~storageBits) | (other.m_Flags & storageBits);
    other.m_Flags = (other.m_Flags & ~storageBits) | mine;
}

void CFrame::FreeStorage() {
    // Borrowed pointers are forgotten, not freed, and the frame owns its storage again from here
    // on.
    if (m_Flags & kFrameNotOwned) {
        m_Pixels = nullptr;
        m_RowTable = nullptr;
        for (int i = 0; i < 4; ++i) {
            m_PlaneData[i] = nullptr;
            m_PlaneRows[i] = nullptr;
        }
        m_Flags &= ~kFrameNotOwned;
    }
    m_Width = 0;
    m_Height = 0;
    std::free(m_Pixels);
    m_Pixels = nullptr;
    for (int i = 0; i < 4; ++i) {
        std::free(m_PlaneData[i]);
        m_PlaneData[i] = nullptr;
        FreeRowOffsetTable(m_PlaneRows[i]);
    }
    FreeRowOffsetTable(m_RowTable);
    // Depth and compression bits go with the storage, so a freed frame reads as depth 0.
    m_Flags &= ~(kFrameDepthMask | kFrameCompressedMask);
}

// Encoded planes may hold slack past their stored length, for example after ConvertPlane. Each
// buffer shrinks to that length, or to pitch × height × bytes for plain pixels. A failed realloc
// keeps the old buffer.
void CFrame::CompactStorage() {
    if (m_Flags & kFrameNotOwned)
        return;
    // realloc keeps the contents and leaves a buffer that already has the size where it is, without a copy.
    auto shrink = [](uint8_t*& buffer, size_t size) {
        if (!buffer || size == 0)
            return;
        if (auto* exact = static_cast<uint8_t*>(std::realloc(buffer, size)))
            buffer = exact;
    };
    if (IsCompressed()) {
        if (m_Pixels)
            shrink(m_Pixels, GetPlaneLength(m_Pixels));
        for (auto& plane : m_PlaneData)
            if (plane)
                shrink(plane, GetPlaneLength(plane));
    } else if (m_Pixels) {
        shrink(m_Pixels, size_t(GetPitch()) * m_Height * size_t(GetBytesPerPixel()));
    }
}

namespace {
// Null until set; AddCustomEditors then adds nothing.
FrameEditorFactory g_FrameEditorFactory = nullptr;
}

void SetFrameEditorFactory(FrameEditorFactory factory) {
    g_FrameEditorFactory = factory;
}

void CFrame::AddCustomEditors(CObjectEditor* editor) {
    if (g_FrameEditorFactory != nullptr)
        g_FrameEditorFactory(editor, this);
}

// Plain frames count bytes per pixel over width × height. Compressed frames count each plane's
// stored length plus 4 bytes per row for the main row table. For example, a plain 64×32 16-bit
// frame adds 4096 bytes to the object size.
size_t CFrame::GetMemorySize() const {
    size_t size = GetClassInfo()->GetObjectSize();
    if (!IsCompressed())
        return size + size_t(GetBytesPerPixel()) * m_Height * m_Width;
    if (m_Pixels)
        size += GetPlaneLength(m_Pixels);
    for (auto* plane : m_PlaneData)
        if (plane)
            size += GetPlaneLength(plane);
    return size + size_t(m_Height) * 4;
}

// ---- palette holder ----

CPaletteHolder* CFrame::EnsurePaletteHolder() {
    // An existing holder of the right class is reused. Otherwise a new holder is attached, and
    // RemovePaletteHolder later deletes it.
    CPObjectProperty* property = GetPaletteProperty();
    CObject* existing = property->GetDynamicObject(this);
    if (existing && existing->IsKindOf(CPaletteHolder::SGetClassInfo()))
        return static_cast<CPaletteHolder*>(existing);
    auto* holder = new CPaletteHolder();
    property->SetDynamicObject(this, holder);
    return holder;
}

void CFrame::RemovePaletteHolder() {
    CPObjectProperty* property = GetPaletteProperty();
    if (!HasDynamicValue(property))
        return;
    delete property->TakeDynamicObject(this);
    RemoveDynamicValue(property);
}

// Null when the frame has no palette. The pointer lives inside the holder, so it stays valid only
// until the holder is removed.
CPalette* CFrame::GetPalette() const {
    CObject* holder = GetPaletteProperty()->GetDynamicObject(this);
    if (!holder || !holder->IsKindOf(CPaletteHolder::SGetClassInfo()))
        return nullptr;
    return &static_cast<CPaletteHolder*>(holder)->m_Palette;
}

void CFrame::SetPalette(const CPalette& palette) {
    // The palette's contents are copied into the holder, which is created if needed.
    EnsurePaletteHolder()->m_Palette.CopyFrom(palette);
}

// ---- blitting ----

bool CFrame::Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect, CBlitType* blitType) {
    // sourceRect arrives in the source's frame coordinates and becomes buffer coordinates here.
    // destRect stays in this frame's coordinates until it is clipped to GetBounds.
    if (!m_Pixels || !source)
        return false;
    CIntRect from = sourceRect;
    from.Set(from.left - source->GetOffsetX(), from.top - source->GetOffsetY(), from.right - source->GetOffsetX(),
             from.bottom - source->GetOffsetY());
    CIntRect to = destRect;
    CIntRect bounds;
    GetBounds(bounds);
    if (!ClipBlitRects(bounds, to, from))
        return false;
    // Kernels read only inside the source rectangle: a rectangle reaching past the source (an icon drawn with a
    // crop offset) loses those parts on both sides. Tiling blit types wrap their reads, and the scaling one maps
    // rectangles of different sizes, so theirs stay as given.
    if (blitType && !blitType->WrapsSource() && blitType->DrawsUnscaled()) {
        // Example: with a 32×32 source and from (-4,0,28,32), from becomes (0,0,28,32), and the
        // destination's left edge moves right by 4.
        CIntRect sourceBuffer;
        sourceBuffer.Set(0, 0, source->GetWidth(), source->GetHeight());
        if (!ClipBlitRects(sourceBuffer, from, to))
            return false;
    }
    // The kernel gets the destination in this frame's buffer coordinates.
    to.Set(to.left - m_OffsetX, to.top - m_OffsetY, to.right - m_OffsetX, to.bottom - m_OffsetY);
    // Without a kernel for the pair nothing is drawn, and the caller hears so.
    const bool drawn = blitType && blitType->GetBlitFunction(source, this);
    // Called even when no kernel exists, so a compressed destination without one reaches the fatal
    // error in BlitWithKernel.
    BlitWithKernel(source, from, to, blitType);
    return drawn;
}

bool CFrame::BlitTo(CRenderableObject* renderable) {
    return renderable ? renderable->Render(this) : false;
}

// ---- fills ----

void CFrame::ClearRect(const CIntRect& rect) {
    // Bytes in the clipped rectangle are zeroed, which gives index 0, black, or alpha 0 at each
    // depth.
    CIntRect r;
    if (!m_Pixels || IsCompressed() || GetBytesPerPixel() == 0 || !ToBufferRect(*this, rect, r))
        return;
    int bpp = GetBytesPerPixel();
    for (int y = r.top; y < r.bottom; ++y)
        std::memset(GetRow(y) + size_t(r.left) * bpp, 0, size_t(r.right - r.left) * bpp);
}

void CFrame::Clear() {
    // Pitch equals width for frames built by Allocate, so this covers the whole buffer.
    if (m_Pixels && !IsCompressed())
        std::memset(m_Pixels, 0, size_t(GetPitch()) * m_Height * size_t(GetBytesPerPixel()));
}

void CFrame::FillBytes(uint8_t value) {
    // value times 0x01010101 repeats the byte four times for the word-wide fill.
    if (m_Pixels && !IsCompressed())
        FillMemoryAligned(m_Pixels, value * 0x01010101u, size_t(m_Width) * m_Height * size_t(GetBytesPerPixel()));
}

void CFrame::Fill(const CColor& colour) {
    if (!m_Pixels || IsCompressed())
        return;
    switch (GetBitDepth()) {
    case 8: {
        // The palette index is looked up on a local copy, so the caller's colour is left
        // untouched.
        CColor c = colour;
        FillMemoryAligned(m_Pixels, c.GetCachedPaletteIndex() * 0x01010101u, size_t(m_Width) * m_Height);
        break;
    }
    case 16:
        // Rows are filled one by one because a row may start between two words; FillPixels16
        // handles that.
        for (int y = 0; y < m_Height; ++y)
            FillPixels16(GetRow(y), colour.m_Value16, size_t(m_Width));
        break;
    case 24:
        for (int y = 0; y < m_Height; ++y) {
            uint8_t* p = GetRow(y);
            for (int x = 0; x < m_Width; ++x, p += 3) {
                // 24-bit pixels are stored blue, green, red.
                p[0] = colour.m_BlueCopy;
                p[1] = colour.m_GreenCopy;
                p[2] = colour.m_RedCopy;
            }
        }
        break;
    case 32: {
        uint32_t value = colour.Get32BitValue();
        for (int y = 0; y < m_Height; ++y) {
            uint8_t* p = GetRow(y);
            for (int x = 0; x < m_Width; ++x)
                Store32(p + 4 * x, value);
        }
        break;
    }
    default:
        break;
    }
}

namespace {

// Moves every byte of the 32-bit pixels (alpha too) half/128 of the way to the colour's, rounding toward minus
// infinity. The step never passes the colour, so no byte leaves 0..255; 16 bytes at a time in 16-bit lanes (half is
// at most 127, so the product fits) lets the compiler do four pixels per vector step: translucent panels cover much
// of the screen every frame.
void BlendFill32(uint8_t* p, const uint8_t colour[4], int half, size_t count) {
    // The pattern repeats the blue, green, red, alpha bytes of the colour. Since 4 divides 16,
    // pattern[i & 15] always holds byte i's channel, in the vector loop and the tail alike.
    int16_t pattern[16];
    for (int k = 0; k < 16; ++k)
        pattern[k] = colour[k & 3];
    const int16_t weight = static_cast<int16_t>(half);
    const size_t bytes = count * 4;
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16)
        for (int k = 0; k < 16; ++k) {
            // The largest product is 127 × 255 = 32385, which fits in 16 bits. Example: byte 200
            // toward 0 with half 64 gives -12800 >> 7 = -100, so the byte becomes 100. Byte 0
            // toward 255 with half 127 gives 253.
            const auto step = static_cast<int16_t>(weight * static_cast<int16_t>(pattern[k] - p[i + k]));
            p[i + k] = static_cast<uint8_t>(p[i + k] + (step >> 7));
        }
    // Covers the last pixels when count is not a multiple of 4.
    for (; i < bytes; ++i) {
        const auto step = static_cast<int16_t>(weight * static_cast<int16_t>(pattern[i & 15] - p[i]));
        p[i] = static_cast<uint8_t>(p[i] + (step >> 7));
    }
}

} // namespace

void CFrame::FillRect(const CIntRect& rect, const CColor& colour) {
    CIntRect r;
    if (!m_Pixels || IsCompressed() || !ToBufferRect(*this, rect, r))
        return;
    int count = r.right - r.left;
    const bool mmx = GetCpuFeatures().HasMmx();
    switch (GetBitDepth()) {
    case 8: {
        CColor c = colour;
        uint8_t index = c.GetCachedPaletteIndex();
        for (int y = r.top; y < r.bottom; ++y)
            FillMemoryAligned(GetRow(y) + r.left, index * 0x01010101u, size_t(count));
        break;
    }
    case 16:
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* p = GetRow(y) + 2 * size_t(r.left);
            // Opaque colours are stored outright. Translucent ones go through a 5-6-5 blend, using
            // the faster kernel when the CPU reports MMX.
            if (colour.m_Alpha == 255)
                FillPixels16(p, colour.m_Value16, size_t(count));
            else if (mmx)
                FillBlendRGB565Fast(reinterpret_cast<uint16_t*>(p), colour.m_Value16, colour.m_Alpha, count);
            else
                FillBlendRGB565(reinterpret_cast<uint16_t*>(p), colour.m_Value16, colour.m_Alpha, count);
        }
        break;
    case 24:
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* p = GetRow(y) + 3 * size_t(r.left);
            for (int x = 0; x < count; ++x, p += 3) {
                p[0] = colour.m_BlueCopy;
                p[1] = colour.m_GreenCopy;
                p[2] = colour.m_RedCopy;
            }
        }
        break;
    case 32: {
        int alpha = colour.m_Alpha;
        // Below alpha 8 nothing is drawn; from 248 up the colour is stored outright. In between,
        // every byte, alpha included, moves alpha/256 of the way toward the colour.
        if (alpha < 8)
            break;
        uint32_t value = colour.Get32BitValue();
        const uint8_t c[4] = {colour.m_Blue, colour.m_Green, colour.m_Red, colour.m_Alpha};
        int half = alpha >> 1;
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* p = GetRow(y) + 4 * size_t(r.left);
            if (alpha <= 247) {
                BlendFill32(p, c, half, size_t(count));
                continue;
            }
            for (int x = 0; x < count; ++x, p += 4)
                Store32(p, value);
        }
        break;
    }
    default:
        break;
    }
}

// ---- single pixels ----

void CFrame::SetPixel(int x, int y, const CColor& colour) {
    if (!m_Pixels || IsCompressed())
        return;
    // Frame coordinates become buffer coordinates, and points outside the buffer are ignored.
    x -= m_OffsetX;
    y -= m_OffsetY;
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    uint8_t* p = GetRow(y) + size_t(x) * GetBytesPerPixel();
    switch (GetBitDepth()) {
    case 8: {
        CColor c = colour;
        *p = c.GetCachedPaletteIndex();
        break;
    }
    case 16:
        Store16(p, colour.m_Value16);
        break;
    case 24:
        p[0] = colour.m_BlueCopy;
        p[1] = colour.m_GreenCopy;
        p[2] = colour.m_RedCopy;
        break;
    case 32:
        Store32(p, colour.Get32BitValue());
        break;
    default:
        break;
    }
}

namespace {

// The value of a compressed plane at a buffer position as a little-endian number of payloadSize bytes.
uint32_t ReadPayload(const uint8_t* payload, int payloadSize) {
    // Sizes of 1 to 4 bytes are read into the low bytes of a zeroed word.
    uint32_t value = 0;
    std::memcpy(&value, payload, size_t(payloadSize));
    return value;
}

} // namespace

bool CFrame::GetPixelColor(int x, int y, CColor& colour) const {
    x -= m_OffsetX;
    y -= m_OffsetY;
    if (!m_Pixels || x < 0 || y < 0 || x >= m_Width || y >= m_Height) {
        colour.SetRGBA(0, 0, 0, 0);
        return false;
    }
    int depth = GetBitDepth();
    int bpp = GetBytesPerPixel();
    // Example: a position first found with a non-zero value in plane 3, the third plane searched,
    // gets alpha 255 - 51×2 = 153. A position no plane holds stays index 0 with alpha 0.
    if (m_Flags & kFrameBanded) {
        // The first plane that covers the position with a non-zero value, read as a game-palette index; each
        // band plane is drawn one opacity step (a fifth) below the one before, and no plane means transparent.
        static const int kOrder[5] = {0, 4, 3, 2, 1};
        uint32_t value = 0;
        int alpha = 0;
        for (int band = 0; band < 5; ++band) {
            const int plane = kOrder[band];
            const uint8_t* data = plane == 0 ? m_Pixels : m_PlaneData[plane - 1];
            const int32_t* rows = plane == 0 ? m_RowTable : m_PlaneRows[plane - 1];
            if (!data || !rows)
                continue;
            CRunLookup run = LookUpRun(data, rows, y, x, bpp);
            if (run.Covers() && (value = ReadPayload(run.m_Payload, bpp)) != 0) {
                alpha = 255 - 51 * band;
                break;
            }
        }
        colour.SetFromPaletteIndex(static_cast<uint8_t>(value));
        colour.m_Alpha = static_cast<uint8_t>(alpha);
        return true;
    }
    // A non-zero main-plane value is opaque, or for 32-bit pixels takes its top byte as alpha. A
    // zero value falls through to translucent plane 4, whose alpha comes from plane 3's bare
    // bytes, found at that row's offset plus the run's payload index, or from the payload's fourth
    // byte at 32 bits.
    if (m_Flags & kFrameAlphaPlane) {
        CRunLookup run = LookUpRun(m_Pixels, m_RowTable, y, x, bpp);
        uint32_t value = run.Covers() ? ReadPayload(run.m_Payload, bpp) : 0;
        int alpha = 255;
        if (value == 0) {
            alpha = 0;
            if (m_PlaneData[3] && m_PlaneRows[3]) {
                CRunLookup translucent = LookUpRun(m_PlaneData[3], m_PlaneRows[3], y, x, bpp);
                if (translucent.Covers()) {
                    int alphaSize = GetPlanePayloadSize(*this, 3);
                    if (alphaSize == 0 && m_PlaneData[2] && m_PlaneRows[2])
                        alpha = m_PlaneData[2][m_PlaneRows[2][y] + translucent.m_PayloadIndex];
                    else if (depth == 32)
                        alpha = translucent.m_Payload[3];
                    if (alpha != 0)
                        value = ReadPayload(translucent.m_Payload, bpp);
                }
            }
        } else if (depth == 32) {
            alpha = int(value >> 24);
        }
        switch (depth) {
        case 16:
            colour.SetFrom565(static_cast<uint16_t>(value));
            break;
        case 24:
        case 32:
            // The value was loaded from blue, green, red bytes, so red sits in bits 16..23.
            colour.SetRGBA(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
            break;
        default:
            colour.SetFromPaletteIndex(static_cast<uint8_t>(value));
            break;
        }
        colour.m_Alpha = static_cast<uint8_t>(alpha);
        return true;
    }
    const uint8_t* p = GetRow(y) + size_t(x) * bpp;
    switch (depth) {
    case 8:
        colour.SetFromPaletteIndex(*p);
        break;
    case 16:
        colour.SetFrom565(Load16(p));
        break;
    case 24:
        colour.SetRGBA(p[2], p[1], p[0], 255);
        break;
    case 32:
        colour.SetRGBA(p[2], p[1], p[0], p[3]);
        break;
    default:
        colour.SetRGBA(0, 0, 0, 0);
        return false;
    }
    return true;
}

uint32_t CFrame::GetPixelValue(int x, int y) const {
    x -= m_OffsetX;
    y -= m_OffsetY;
    if (!m_Pixels || x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return 0;
    int bpp = GetBytesPerPixel();
    // Compressed frames give 0xFFFFFFFF where some plane's run covers the position and 0
    // elsewhere. Alpha-plane frames other than 16-bit always give 0.
    if (IsCompressed()) {
        if ((m_Flags & kFrameAlphaPlane) && GetBitDepth() != 16)
            return 0;
        static const int kBanded[5] = {0, 4, 3, 2, 1};
        static const int kAlpha[2] = {0, 4};
        bool banded = (m_Flags & kFrameBanded) != 0;
        const int* order = banded ? kBanded : kAlpha;
        int count = banded ? 5 : 2;
        for (int i = 0; i < count; ++i) {
            int plane = order[i];
            const uint8_t* data = plane == 0 ? m_Pixels : m_PlaneData[plane - 1];
            const int32_t* rows = plane == 0 ? m_RowTable : m_PlaneRows[plane - 1];
            if (data && rows && LookUpRun(data, rows, y, x, bpp).Covers())
                return 0xFFFFFFFFu;
        }
        return 0;
    }
    // Plain pixels come back raw, with 24-bit ones assembled blue-low.
    const uint8_t* p = GetRow(y) + size_t(x) * bpp;
    switch (GetBitDepth()) {
    case 8:
        return *p;
    case 16:
        return Load16(p);
    case 24:
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    case 32:
        return Load32(p);
    default:
        return 0;
    }
}

bool CFrame::IsOpaqueAt(int x, int y) const {
    if (!m_Pixels)
        return false;
    int px = x - m_OffsetX;
    int py = y - m_OffsetY;
    if (px < 0 || py < 0 || px >= m_Width || py >= m_Height)
        return false;
    // GetPixelValue takes frame coordinates, so x and y are passed as given; px and py are used
    // only for the run lookups.
    if (!IsCompressed())
        return GetPixelValue(x, y) != 0;
    int depth = GetBitDepth();
    if (m_Flags & kFrameBanded) {
        if (depth != 8)
            return false;
        return GetPixelValue(x, y) != 0;
    }
    // Alpha-plane frames count a position as opaque when the main plane or translucent plane 4
    // covers it. 32-bit and depthless ones never do.
    if (depth == 32 || depth == 0)
        return false;
    int bpp = GetBytesPerPixel();
    if (LookUpRun(m_Pixels, m_RowTable, py, px, bpp).Covers())
        return true;
    return m_PlaneData[3] && m_PlaneRows[3] && LookUpRun(m_PlaneData[3], m_PlaneRows[3], py, px, bpp).Covers();
}

// ---- remapping, bounds, averages ----

void CFrame::RemapRect(const CIntRect& rect, const CPalette& table) {
    CIntRect r;
    if (!m_Pixels || IsCompressed() || !table.HasData() || !ToBufferRect(*this, rect, r))
        return;
    // For 8-bit pixels, the table's data maps each index to its replacement.
    const uint8_t* map = table.GetData();
    int depth = GetBitDepth();
    if (depth == 8) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint8_t* p = GetRow(y);
            for (int x = r.left; x < r.right; ++x)
                p[x] = map[p[x]];
        }
        return;
    }
    if (depth != 16 && depth != 24)
        return;
    // The table's effect is measured on the game palette's middle grey and applied as a brightness ratio.
    CPalette& game = GetGamePalette();
    if (!game.HasData())
        return;
    // The table's effect is taken from the blue channel of the grey entry and its mapped entry.
    // For example, blue 128 mapped to 64 gives ratio 0.5, and a blue of 0 stops here before a
    // division by zero.
    int middle = game.FindNearest(128, 128, 128, 0, 256);
    uint8_t mr, mg, mb, tr, tg, tb;
    game.GetEntry(middle, mr, mg, mb);
    game.GetEntry(map[middle], tr, tg, tb);
    if (mb == 0)
        return;
    float ratio = float(tb) / float(mb);
    CIntRect frameRect = r;
    // FillRect takes frame coordinates, so the offset is added back.
    frameRect.Set(r.left + m_OffsetX, r.top + m_OffsetY, r.right + m_OffsetX, r.bottom + m_OffsetY);
    if (depth == 16) {
        // Example: ratio 1.5 lays white at alpha 25 (0.1 × 255); ratio 0.5 lays black at alpha
        // 127.
        if (ratio > 1)
            FillRect(frameRect, CColor(255, 255, 255, uint8_t(std::min(1.0f, (ratio - 1) * 0.2f) * 255)));
        else
            FillRect(frameRect, CColor(0, 0, 0, uint8_t((1 - ratio) * 255)));
        return;
    }
    // The scale table is shared by all frames and calls, and is rebuilt only when the ratio
    // changes. Ratio 0.5 maps byte 201 to 101, and the table caps values at 255.
    static float s_Ratio = -1;
    static uint8_t s_Scale[256];
    if (ratio != s_Ratio) {
        s_Ratio = ratio;
        for (int i = 0; i < 256; ++i)
            s_Scale[i] = static_cast<uint8_t>(std::min(255L, std::lround(ratio * i)));
    }
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* p = GetRow(y) + 3 * size_t(r.left);
        for (int i = 0; i < 3 * (r.right - r.left); ++i)
            p[i] = s_Scale[p[i]];
    }
}

// 8- and 24-bit frames look at every byte, and 32-bit frames only at alpha. 16-bit and compressed
// frames always report false.
bool CFrame::HasNonZeroPixels() const {
    if (!m_Pixels || IsCompressed())
        return false;
    size_t count = size_t(m_Width) * m_Height;
    switch (GetBitDepth()) {
    case 8:
        for (size_t i = 0; i < count; ++i)
            if (m_Pixels[i])
                return true;
        return false;
    case 24:
        for (size_t i = 0; i < count * 3; ++i)
            if (m_Pixels[i])
                return true;
        return false;
    case 32:
        for (size_t i = 0; i < count; ++i)
            if (m_Pixels[4 * i + 3])
                return true;
        return false;
    default:
        return false;
    }
}

void CFrame::GetContentBounds(CIntRect& rect) const {
    rect.Set(0, 0, 0, 0);
    if (!m_Pixels || m_Height == 0 || IsCompressed())
        return;
    int bpp = GetBytesPerPixel();
    if (bpp == 0)
        return;
    // 32-bit pixels count as content from alpha 8 up; other depths count when any byte is
    // non-zero.
    auto used = [&](int x, int y) {
        const uint8_t* p = GetRow(y) + size_t(x) * bpp;
        switch (bpp) {
        case 1:
            return p[0] != 0;
        case 2:
            return Load16(p) != 0;
        case 3:
            return (p[0] | p[1] | p[2]) != 0;
        default:
            return p[3] >= 8;
        }
    };
    int top = -1;
    for (int y = 0; y < m_Height && top < 0; ++y)
        for (int x = 0; x < m_Width; ++x)
            if (used(x, y)) {
                top = y;
                break;
            }
    if (top < 0)
        return;
    int bottom = top;
    for (int y = m_Height - 1; y >= top; --y) {
        bool any = false;
        for (int x = 0; x < m_Width && !any; ++x)
            any = used(x, y);
        if (any) {
            bottom = y;
            break;
        }
    }
    // Columns are taken over every row between top and bottom. The result is half-open in buffer
    // coordinates: a single used pixel at (3,5) gives (3,5,4,6), and an empty frame gives
    // (0,0,0,0).
    int left = m_Width, right = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < m_Width; ++x)
            if (used(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    rect.Set(left, top, right, bottom + 1);
}

void CFrame::GetAverageColor(CColor& colour) const {
    colour.m_Blue = colour.m_Green = colour.m_Red = 0;
    colour.m_Alpha = 255;
    if (!m_Pixels || m_Height == 0 || GetBitDepth() != 32 || IsCompressed())
        return;
    float sum[3] = {0, 0, 0};
    int count = 0;
    size_t total = size_t(m_Width) * m_Height;
    for (size_t i = 0; i < total; ++i) {
        const uint8_t* p = m_Pixels + 4 * i;
        // Only pixels with alpha above 20 count. With none, the colour stays opaque black.
        // Averages are truncated, not rounded.
        if (p[3] > 20) {
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
            ++count;
        }
    }
    if (count > 0)
        for (float& s : sum)
            s /= float(count);
    colour.m_Blue = static_cast<uint8_t>(sum[0]);
    colour.m_Green = static_cast<uint8_t>(sum[1]);
    colour.m_Red = static_cast<uint8_t>(sum[2]);
}

// ---- copies ----

void CFrame::CopyRectFrom(CFrameInterface* source, const CIntRect& rect) {
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // The copy takes the source's depth. Allocation resets the offset, which CopyFrom sets again
    // afterwards.
    AllocateAndBuildRows(std::max(width, 0), std::max(height, 0), source->GetBitDepth());
    if (width > 0 && height > 0) {
        // Cleared first, so parts of the rectangle outside the source stay zero.
        Clear();
        CIntRect dest;
        dest.Set(0, 0, width, height);
        CIntRect from = rect;
        CIntRect sourceBounds;
        source->GetBounds(sourceBounds);
        // The destination is clipped together with the source rectangle against the source's bounds.
        if (ClipBlitRects(sourceBounds, from, dest)) {
            from.Set(from.left - source->GetOffsetX(), from.top - source->GetOffsetY(),
                     from.right - source->GetOffsetX(), from.bottom - source->GetOffsetY());
            BlitWithKernel(source, from, dest, GetBlitNormal());
        }
    }
    CFrame* frame = source->GetFrame();
    // A plain 16-bit source with a plane 4 keeps its alpha there, one byte per pixel, indexed
    // through the main row table. The copy gets its own alpha buffer with no row table, where row
    // y starts at y × width, and zero outside the source.
    if (frame && !frame->IsCompressed() && frame->GetBitDepth() == 16 && frame->m_PlaneData[3] && width > 0 &&
        height > 0) {
        // The source's alpha plane: one byte per pixel addressed through the main row table.
        auto* alpha = static_cast<uint8_t*>(std::malloc(size_t(width) * height));
        int sx = rect.left - frame->m_OffsetX;
        int sy = rect.top - frame->m_OffsetY;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int fx = sx + x, fy = sy + y;
                bool inside = fx >= 0 && fy >= 0 && fx < frame->m_Width && fy < frame->m_Height;
                alpha[size_t(y) * width + x] = inside ? frame->m_PlaneData[3][frame->m_RowTable[fy] + fx] : 0;
            }
        SetPlane(4, alpha, nullptr);
    }
    // The source frame's palette is copied too, if it has one.
    if (frame && frame->GetPalette())
        SetPalette(*frame->GetPalette());
}

void CFrame::CopyFrom(CFrameInterface* source) {
    CIntRect bounds;
    source->GetBounds(bounds);
    // The whole source is copied, and then its offset, so the copy sits where the source does.
    CopyRectFrom(source, bounds);
    SetOffset(source->GetOffsetX(), source->GetOffsetY());
}

// ---- kernel dispatch ----

void CFrame::BlitWithKernel(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                            CBlitType* blitType) {
    // No blit type draws nothing. With no kernel for the pair, a plain destination is left
    // untouched, while a compressed one stops the program after the fatal error.
    if (!blitType)
        return;
    if (BlitKernel kernel = blitType->GetBlitFunction(source, this)) {
        kernel(source, sourceRect, this, destRect, blitType);
        return;
    }
    if (IsCompressed()) {
        FatalDataError("Blitting To A Compressed Frame Error",
                       "The game is trying to Blit to a compressed frame.\nThis is possiblly a programming issue, but "
                       "just as likely a problem in the settings of a CFrames' property file.");
        std::exit(-1);
    }
}
