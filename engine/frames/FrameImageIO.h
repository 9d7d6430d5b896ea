// Image files as frames: CFrameImageIO and its two formats, TGA (the only source format of loaded frames) and
// JPEG (screenshots, thumbnails, the lossy form of the caches), the registry of source formats by extension,
// the search for a frame's source image and the shared read of a source into a frame through a filter chain.
#pragma once

#include "engine/frames/ImagePixels.h"
#include "engine/object/JString.h"
#include "engine/object/Object.h"

#include <cstddef>
#include <cstdint>

class CFile;
class CFrame;
class CFrameFilter;

class CFrameImageIO : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    virtual bool Write(CFrame* frame, const char* path, uint32_t fileFlags) = 0;
    // Asks the frame loader to rebuild the cache; false in both formats.
    virtual bool ForceRebuild() { return false; }
    // ".TGA" or ".JPG".
    virtual const char* GetExtension() const = 0;
    // The source file should be rewritten in its compressed form.
    virtual bool NeedsRewrite(const char* path) = 0;
    // Decodes a whole file held in memory into the frame (at the given depth unless the frame already has
    // pixels of the image's size); the image width, 0 on failure.
    virtual int Decode(CFrame* frame, const uint8_t* data, size_t size, const char* path, int bitDepth) = 0;
    // The image's bit depth from the file's first bytes; 0 when the file is not an image of this format.
    virtual int GetSourceBitDepth(const uint8_t* data, size_t size) = 0;

    // Reads the object's file into the frame and applies the chain (the default frame chain when null); an
    // uncompressed TGA in a writable place is first rewritten as run-length TGA. True when the frame has pixels.
    bool ReadInto(CFrame* frame, CFrameFilter* chain, uint32_t fileFlags);
    bool SaveFrame(CFrame* frame, uint32_t fileFlags) { return Write(frame, m_Path.GetText(), fileFlags); }

    CJString m_Path;
    // The open flags of the read in progress (absolute path, archives only...), used by NeedsRewrite.
    uint32_t m_FileFlags = 0;
};

class CTGAFileIO : public CFrameImageIO {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // 8-, 24- and 32-bit frames as run-length TGA (16-bit frames as 24 bits; compressed frames decoded first).
    bool Write(CFrame* frame, const char* path, uint32_t fileFlags) override;
    const char* GetExtension() const override { return ".TGA"; }
    // True unless the file opens and holds an accepted run-length TGA header.
    bool NeedsRewrite(const char* path) override;
    // A damaged file is reported with its name and what is wrong, and gives 0.
    int Decode(CFrame* frame, const uint8_t* data, size_t size, const char* path, int bitDepth) override;
    int GetSourceBitDepth(const uint8_t* data, size_t size) override;
};

class CJPEGFileIO : public CFrameImageIO {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;

    // Quality 90 through libjpeg.
    bool Write(CFrame* frame, const char* path, uint32_t fileFlags) override;
    const char* GetExtension() const override { return ".JPG"; }
    bool NeedsRewrite(const char*) override { return false; }
    // Always a 24-bit frame.
    int Decode(CFrame* frame, const uint8_t* data, size_t size, const char* path, int bitDepth) override;
    int GetSourceBitDepth(const uint8_t*, size_t) override { return 24; }
};

// The registry of source formats: prototypes in registration order (only TGA is registered).
void RegisterImageIO(CFrameImageIO* prototype);
int GetImageIOCount();
const char* GetImageIOExtension(int index);
// A new object of the first registered format with that extension (case ignored), or null.
CFrameImageIO* CreateImageIOForExtension(const char* extension);
// The same with its path set to folder "/" name extension (name extension without a folder).
CFrameImageIO* CreateImageIO(const char* folder, const char* name, const char* extension);
// The source image of a frame: the first registered format whose file exists. Two formats' files of the same
// name are a data error (reported, and the first is used). Null when there is none; the caller deletes it.
CFrameImageIO* FindSourceImage(const char* folder, const char* name, uint32_t fileFlags);

// The picture as a frame of the given depth (8: pure black 0, else the nearest screen-palette entry 1..255;
// 16: 5-6-5; 24: blue, green, red; 32: as it is). A frame that already has pixels of the picture's size keeps
// its buffer and depth.
void StorePictureInFrame(const CImagePixels& picture, CFrame& frame, int bitDepth);
// The frame's pixels as a 32-bit picture of its own size (pixel (0, 0) is the frame's first pixel): 24-bit
// pixels get alpha 255, 32-bit pixels are copied, other depths and compressed frames are drawn with "Normal".
bool CopyFrameToPicture(CFrame& frame, CImagePixels& picture);

// JPEG files: reading from the file's position to its end, writing from a frame (any depth) at a quality.
bool ReadJPEGIntoFrame(CFrame* frame, CFile& file);
bool ReadJPEGFile(CFrame* frame, const char* path, uint32_t fileFlags);
bool WriteFrameAsJPEG(CFrame* frame, CFile& file, int quality);
bool WriteJPEGFile(CFrame* frame, const char* path, int quality, uint32_t fileFlags);
