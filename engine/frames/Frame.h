// CFrameInterface is what every drawing target offers (memory frames, the screen, proxies); CFrame implements it
// over pixels in memory: one of four pixel formats, placed relative to a hot spot, optionally run-length encoded
// into up to five planes. Blitting clips here and then hands the pixel work to the blit type's span kernel.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/IntRect.h"
#include "engine/object/Object.h"

#include <cstddef>
#include <cstdint>

class CBlitType;
class CObjectEditor;
class CFile;
class CFrame;
class CFrameFilter;
class CPalette;
class CPaletteHolder;
class CRenderableObject;

// Frame flags: the pixel format and how the buffers are stored.
enum EFrameFlags : uint32_t {
    kFrameBanded = 0x002, // run-length encoded, banded kind: main plane and up to four band planes
    kFrameAlphaPlane =
        0x004, // run-length encoded, alpha-plane kind: opaque main plane, plane 4 colours, plane 3 alphas
    kFrameCompressedMask = 0x006,
    kFrame8Bit = 0x020,
    kFrame16Bit = 0x040,
    kFrame24Bit = 0x080,
    kFrame32Bit = 0x100,
    kFrameDepthMask = 0x1E0,
    kFrameFormatKeyMask = 0x1EE, // what the blit types match kernels on
    kFrameNotOwned = 0x4000,     // buffers point into memory the frame does not own and never frees
};

// The flag bit of a bit depth (0 for depths other than 8, 16, 24, 32), and back.
uint32_t GetBitDepthFlag(int bitDepth);
int GetBitDepthOfFlags(uint32_t flags);

// The depth loaded frames are converted to: 8 until the video settings set it to the display's.
int GetGameBitDepth();
void SetGameBitDepth(int bitDepth);

// floor(log2(value)), 0 for 0 and 1.
uint8_t FloorLog2(uint32_t value);

// Cuts destRect to bounds and moves the sides of sourceRect by the same amounts; false when nothing is left.
bool ClipBlitRects(const CIntRect& bounds, CIntRect& destRect, CIntRect& sourceRect);

class CFrameInterface : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Draws sourceRect (source frame space) of source at destRect (this frame's space). False when nothing
    // was drawn because this frame has no pixels or the rectangles miss it.
    virtual bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                      CBlitType* blitType) = 0;
    // Lets the renderable draw itself into this frame.
    virtual bool BlitTo(CRenderableObject* renderable) = 0;
    virtual void ClearRect(const CIntRect& rect) = 0;
    virtual void Clear() = 0;
    virtual void Fill(const CColor& colour) = 0;
    virtual void FillBytes(uint8_t value) = 0;
    virtual void FillRect(const CIntRect& rect, const CColor& colour) = 0;
    virtual int GetBitDepth() const = 0;
    virtual int GetBytesPerPixel() const = 0;
    virtual uint8_t* GetPixels() const = 0;
    virtual uint8_t* GetPixelsForRect(const CIntRect& rect) const = 0;
    virtual uint8_t* GetPlaneData1() const = 0;
    virtual uint8_t* GetPlaneData2() const = 0;
    virtual uint8_t* GetPlaneData3() const = 0;
    virtual uint8_t* GetPlaneData4() const = 0;
    // (offset x, offset y, offset x + width, offset y + height).
    virtual void GetBounds(CIntRect& rect) const = 0;
    // The memory frame behind this one (itself for a CFrame).
    virtual CFrame* GetFrame() = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual int GetHeight() const = 0;
    // Pixels from the start of one row to the next.
    virtual int GetPitch() const = 0;
    virtual int GetLog2Width() const = 0;
    virtual int GetLog2Height() const = 0;
    virtual int GetOffsetX() const = 0;
    virtual int GetOffsetY() const = 0;
    virtual int GetWidth() const = 0;
    virtual int32_t* GetRowTable() const = 0;
    virtual int32_t* GetPlaneRows1() const = 0;
    virtual int32_t* GetPlaneRows2() const = 0;
    virtual int32_t* GetPlaneRows3() const = 0;
    virtual int32_t* GetPlaneRows4() const = 0;
    // One-pixel line, both end points drawn, in frame space.
    virtual void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) = 0;
    // Anti-aliased line with float end points in frame space.
    virtual void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) = 0;
    // Several lines, each drawn as DrawLineF draws it: `ends` holds x0, y0, x1, y1 for each of the `lines`. A frame
    // that keeps track of its changed area may mark the lines' area at once rather than line by line.
    virtual void DrawLinesF(const float* ends, size_t lines, const CColor& colour, float width);
    // Positions in frame space. False (and transparent black) without pixels or outside.
    virtual bool GetPixelColor(int x, int y, CColor& colour) const = 0;
    virtual uint32_t GetPixelValue(int x, int y) const = 0;
    virtual void SetPixel(int x, int y, const CColor& colour) = 0;
    virtual bool IsOpaqueAt(int x, int y) const = 0;
    // table: a remap table (palette kind 2).
    virtual void RemapRect(const CIntRect& rect, const CPalette& table) = 0;
    virtual CPalette* GetPalette() const { return nullptr; }

    // Draws the whole source with its hot spot at (x, y).
    void BlitAt(CFrameInterface* source, int x, int y, CBlitType* blitType);
    void FillRectCoords(int left, int top, int right, int bottom, const CColor& colour);
    void RemapRectCoords(int left, int top, int right, int bottom, const CPalette& table);
    // Outlines the normalised rectangle with four one-pixel FillRect calls (corners are filled twice).
    void FrameRect(const CIntRect& rect, const CColor& colour);
    void FrameRectCoords(int left, int top, int right, int bottom, const CColor& colour);
};

// A frame over pixels in memory. Uncompressed pixel p of row r (buffer coordinates) is at
// GetPixels() + (GetRowTable()[r] + p) * GetBytesPerPixel(). A compressed frame keeps its main plane in the pixel
// buffer and up to four extra planes; every plane starts with its own length (uint32) and has a row table of
// byte offsets (see RunLengthFrame.h for the row layout). Buffers and row tables come from malloc and are
// freed with free unless kFrameNotOwned is set.
class CFrame : public CFrameInterface {
public:
    CFrame();
    ~CFrame() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    bool Blit(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
              CBlitType* blitType) override;
    bool BlitTo(CRenderableObject* renderable) override;
    void ClearRect(const CIntRect& rect) override;
    void Clear() override;
    void Fill(const CColor& colour) override;
    void FillBytes(uint8_t value) override;
    void FillRect(const CIntRect& rect, const CColor& colour) override;
    int GetBitDepth() const override { return GetBitDepthOfFlags(m_Flags); }
    int GetBytesPerPixel() const override { return GetBitDepth() / 8; }
    uint8_t* GetPixels() const override { return m_Pixels; }
    uint8_t* GetPixelsForRect(const CIntRect&) const override { return m_Pixels; }
    uint8_t* GetPlaneData1() const override { return m_PlaneData[0]; }
    uint8_t* GetPlaneData2() const override { return m_PlaneData[1]; }
    uint8_t* GetPlaneData3() const override { return m_PlaneData[2]; }
    uint8_t* GetPlaneData4() const override { return m_PlaneData[3]; }
    void GetBounds(CIntRect& rect) const override {
        rect.Set(m_OffsetX, m_OffsetY, m_OffsetX + m_Width, m_OffsetY + m_Height);
    }
    CFrame* GetFrame() override { return this; }
    uint32_t GetFlags() const override { return m_Flags; }
    int GetHeight() const override { return m_Height; }
    int GetPitch() const override { return m_RowTable ? m_RowTable[1] : 0; }
    int GetLog2Width() const override { return m_Log2Width; }
    int GetLog2Height() const override { return m_Log2Height; }
    int GetOffsetX() const override { return m_OffsetX; }
    int GetOffsetY() const override { return m_OffsetY; }
    int GetWidth() const override { return m_Width; }
    int32_t* GetRowTable() const override { return m_RowTable; }
    int32_t* GetPlaneRows1() const override { return m_PlaneRows[0]; }
    int32_t* GetPlaneRows2() const override { return m_PlaneRows[1]; }
    int32_t* GetPlaneRows3() const override { return m_PlaneRows[2]; }
    int32_t* GetPlaneRows4() const override { return m_PlaneRows[3]; }
    void DrawLine(int x0, int y0, int x1, int y1, const CColor& colour) override;
    void DrawLineF(float x0, float y0, float x1, float y1, const CColor& colour, float width) override;
    bool GetPixelColor(int x, int y, CColor& colour) const override;
    uint32_t GetPixelValue(int x, int y) const override;
    void SetPixel(int x, int y, const CColor& colour) override;
    bool IsOpaqueAt(int x, int y) const override;
    void RemapRect(const CIntRect& rect, const CPalette& table) override;
    CPalette* GetPalette() const override;
    size_t GetMemorySize() const override;
    // The preview the editors install (SetFrameEditorFactory).
    void AddCustomEditors(CObjectEditor* editor) override;

    // Looks up the kernel for the two formats and runs it; rectangles in buffer coordinates, already clipped.
    virtual void BlitWithKernel(CFrameInterface* source, const CIntRect& sourceRect, const CIntRect& destRect,
                                CBlitType* blitType);
    // Loads the frame from its ".Frame" cache or its source image through the filter chain (FrameLoader.cpp).
    virtual bool LoadFromAsset(const char* folder, const char* name, CFrameFilter* filterChain, int32_t value,
                               uint32_t fileFlags);

    // Keeps the pixels (returns the pitch) when size and depth are unchanged and the frame is uncompressed;
    // otherwise frees the storage and allocates a zeroed buffer. 0 for an unknown depth.
    int Allocate(int width, int height, int bitDepth);
    void AllocateAndBuildRows(int width, int height, int bitDepth);
    // Offsets to 0, log2 sizes recomputed, and with rebuildRows a fresh table of max(height, 2) rows r * pitch.
    void UpdateSizeInfo(int pitch, bool rebuildRows);
    void SetBitDepthFlags(int bitDepth);
    void SetOffset(int x, int y) {
        m_OffsetX = static_cast<int16_t>(x);
        m_OffsetY = static_cast<int16_t>(y);
    }
    void MoveOffset(int dx, int dy) { SetOffset(m_OffsetX + dx, m_OffsetY + dy); }
    void FreeStorage();
    // Shrinks every owned buffer to exactly its content.
    void CompactStorage();
    bool HasNonZeroPixels() const;
    // The smallest rectangle (buffer coordinates) holding every used pixel; (0, 0, 0, 0) when there is none.
    void GetContentBounds(CIntRect& rect) const;
    void GetAverageColor(CColor& colour) const;
    // This frame becomes a copy of rect (source frame space) of source.
    void CopyRectFrom(CFrameInterface* source, const CIntRect& rect);
    using CObject::CopyFrom;
    void CopyFrom(CFrameInterface* source);
    void SetPalette(const CPalette& palette);
    CPaletteHolder* EnsurePaletteHolder();
    void RemovePaletteHolder();

    bool IsCompressed() const { return (m_Flags & kFrameCompressedMask) != 0; }
    // Start of row r of an uncompressed frame.
    uint8_t* GetRow(int r) const { return m_Pixels + size_t(m_RowTable[r]) * size_t(GetBytesPerPixel()); }
    // Extra plane 1..4 of a compressed frame (null when absent).
    uint8_t* GetPlaneData(int plane) const { return m_PlaneData[plane - 1]; }
    int32_t* GetPlaneRows(int plane) const { return m_PlaneRows[plane - 1]; }
    // Installs a plane (1..4) and its row table; the frame owns them unless kFrameNotOwned is set.
    void SetPlane(int plane, uint8_t* data, int32_t* rows);
    // Exchanges pixels, planes, row tables, sizes and format flags with another frame (offsets and palettes stay).
    void SwapStorage(CFrame& other);

    // The binary frame record and the ".Frame" cache file (defined with the frame cache).
    bool WriteRecord(CFile& file);
    bool ReadRecord(CFile& file);
    bool WriteCacheFile(const char* folder, const char* name, int quality, bool lossless);
    bool ReadCacheFile(const char* folder, const char* name);
    bool WritePackedImage(CFile& file, int quality, bool lossless);
    bool ReadPackedImage(CFile& file);

    int16_t m_OffsetX = 0;
    int16_t m_OffsetY = 0;
    uint8_t* m_Pixels = nullptr;
    uint8_t m_Log2Width = 0;
    uint8_t m_Log2Height = 0;
    uint16_t m_Width = 0;
    uint16_t m_Height = 0;
    int32_t* m_RowTable = nullptr;
    uint8_t* m_PlaneData[4] = {};
    int32_t* m_PlaneRows[4] = {};
    uint32_t m_Flags = 0;
};

// Adds the frame's preview to an object editor (the editors install it).
using FrameEditorFactory = void (*)(CObjectEditor* editor, CFrame* frame);
void SetFrameEditorFactory(FrameEditorFactory factory);
