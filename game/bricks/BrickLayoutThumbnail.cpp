// The level's thumbnail: capturing a rectangle of the screen into a 105 x 80 picture, storing it as JPEG bytes in
// the level file, and decoding those bytes again. The bytes come with levels made by other players, so they are
// read through the checked JPEG decoder and refused before decoding when they claim a picture far larger than a
// thumbnail; a refused or broken thumbnail is logged and shows the default picture.
#include "game/bricks/BrickLayout.h"

#include "engine/blit/BlitNormal.h"
#include "engine/blit/BlitXParams.h"
#include "engine/files/File.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ImagePixels.h"
#include "engine/frames/JPEGCodec.h"
#include "engine/object/BlobProperty.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Diagnostics.h"
#include "engine/object/TextWalk.h"
#include "game/hud/ZuzEZivadoDisplay.h"

#include <cmath>
#include <vector>

namespace {

// Thumbnails are 105 x 80; anything claiming more than this on a side is not a thumbnail.
constexpr int kMaxStoredThumbnailSide = 1024;

// Looked up by name once and cached. SetCompressedThumbnail and CompressThumbnail both write the
// stored bytes through this property.
const CBlobProperty* GetThumbnailProperty() {
    static const CBlobProperty* s_Property =
        static_cast<const CBlobProperty*>(CBrickLayout::SGetClassInfo()->FindProperty("Compressed Thumbnail"));
    return s_Property;
}

// Rounds a size to the nearest multiple of 4, halves to even.
int RoundToMultipleOf4(int size) {
    // Divides by 4, rounds with the current rounding mode (to nearest, ties to even by default)
    // and scales back. For example, 418 gives 104.5, which becomes 104 and then 416; 106 gives
    // 26.5, which becomes 26 and then 104; 110 gives 27.5, which becomes 28 and then 112.
    return static_cast<int>(std::nearbyint(static_cast<double>(size) / 4.0)) * 4;
}

// The game's pixel format; 32 bits before the screen has chosen one.
int ThumbnailBitDepth() {
    const int depth = GetGameBitDepth();
    // Only the four listed depths pass through; any other value, such as 0 or 15, gives 32.
    return depth == 8 || depth == 16 || depth == 24 || depth == 32 ? depth : 32;
}

// The caller owns the returned frame. It is sized to the thumbnail and left for a blit to fill.
CFrame* MakeThumbnailFrame() {
    auto* frame = new CFrame;
    frame->AllocateAndBuildRows(CBrickLayout::kThumbnailWidth, CBrickLayout::kThumbnailHeight, ThumbnailBitDepth());
    return frame;
}

} // namespace

// Walks the JPEG segments that follow the start-of-image bytes until it meets a frame header, and
// reads the picture size from it without decoding. Any layout it cannot follow returns false, so
// the caller refuses the bytes.
bool ReadJPEGDimensions(const uint8_t* data, size_t size, int& width, int& height) {
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const uint8_t marker = data[at + 1];
        // A run of 0xFF bytes is fill before a marker, so the walk steps one byte and looks again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers carry no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The big-endian length counts its own two bytes but not the marker. A segment that runs
        // past the buffer ends the walk with false.
        const size_t length = (static_cast<size_t>(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size)
            return false;
        // The start-of-frame markers C0 to CF hold precision, then height, then width. The table
        // markers C4 and CC and the reserved C8 share that range and are excluded.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            // A length of 7 or more keeps offsets 5 to 8 inside the segment already checked
            // against the buffer. For example, at 2 with length 17 needs a size of at least 21,
            // and reads no further than index 10.
            if (length < 7)
                return false;
            height = (data[at + 5] << 8) | data[at + 6];
            width = (data[at + 7] << 8) | data[at + 8];
            return true;
        }
        // Any other segment is skipped whole: two marker bytes plus its length.
        at += 2 + length;
    }
    return false;
}

void CBrickLayout::SetCompressedThumbnail(const uint8_t* bytes, int32_t count) {
    GetThumbnailProperty()->SetBytes(this, bytes, count);
    // Dropping the decoded frame makes the next GetThumbnail decode the new bytes.
    delete m_ThumbnailFrame;
    m_ThumbnailFrame = nullptr;
}

void CBrickLayout::CompressThumbnail() {
    if (m_ThumbnailFrame == nullptr)
        return;
    // The JPEG is written into a memory buffer, and only on success do its bytes replace the
    // stored thumbnail. On any failure the previous bytes stay.
    auto* memory = new CMemFileBuf;
    CFile file;
    if (!file.AttachBuf(memory, FILE_CREATE | FILE_WRITE)) {
        delete memory;
        return;
    }
    if (WriteFrameAsJPEG(m_ThumbnailFrame, file, static_cast<int>(m_CompressionQuality)))
        GetThumbnailProperty()->SetBytes(this, memory->GetData(), static_cast<int32_t>(memory->GetLength()));
    file.Close();
}

void CBrickLayout::DecompressThumbnail() {
    // The old frame goes first, so every early return leaves none and GetThumbnail then falls back
    // to the default picture.
    delete m_ThumbnailFrame;
    m_ThumbnailFrame = nullptr;
    if (m_CompressedThumbnail == nullptr || m_CompressedThumbnailSize <= 0)
        return;
    const size_t size = static_cast<size_t>(m_CompressedThumbnailSize);
    int width = 0;
    int height = 0;
    // The header size is checked before the decoder runs. Bytes claiming, for example, 20000 x
    // 20000 are refused without allocating for them, and this path returns without logging.
    if (!ReadJPEGDimensions(m_CompressedThumbnail, size, width, height) || width <= 0 || height <= 0 ||
        width > kMaxStoredThumbnailSide || height > kMaxStoredThumbnailSide)
        return;
    CImagePixels picture;
    CJString error;
    if (!DecodeJPEGQuietly(m_CompressedThumbnail, size, picture, &error) || picture.IsEmpty()) {
        // Levels come from other players: a damaged thumbnail is logged once and the default picture shows.
        CJString text;
        // The level name is cut to kMostNameCharactersShown characters, and both it and the
        // decoder's error pass through NarrowedForReport before formatting.
        text.Format("The thumbnail of the level \"%s\" is damaged (%s); it is not shown",
                    NarrowedForReport(TextStartUpTo(m_DisplayName[0], kMostNameCharactersShown)).GetText(),
                    NarrowedForReport(error).GetText());
        LogProblem(text.GetText());
        return;
    }
    auto* frame = new CFrame;
    StorePictureInFrame(picture, *frame, ThumbnailBitDepth());
    // A frame that StorePictureInFrame leaves without pixels is discarded rather than kept.
    if (frame->GetPixels() == nullptr) {
        delete frame;
        return;
    }
    m_ThumbnailFrame = frame;
}

CFrame* CBrickLayout::GetThumbnail() {
    // Decoding is lazy. Because a failed decode is followed by the default frame below, broken
    // bytes are decoded and logged only once until SetCompressedThumbnail or a capture replaces
    // them.
    if (m_ThumbnailFrame == nullptr && m_CompressedThumbnail != nullptr)
        DecompressThumbnail();
    if (m_ThumbnailFrame == nullptr) {
        m_ThumbnailFrame = MakeThumbnailFrame();
        // The default picture is the frame named Large Folder, drawn at the top-left corner.
        // Without that frame, or if the object found is not a CFrame, the blank thumbnail frame is
        // returned.
        CFrameList& frames = GetFrameList();
        const int index = frames.Find("Large Folder");
        CObject* folder = index >= 0 ? frames.GetAt(index) : nullptr;
        if (folder != nullptr && folder->IsKindOf(CFrame::SGetClassInfo()))
            m_ThumbnailFrame->BlitAt(static_cast<CFrame*>(folder), 0, 0, GetBlitNormal());
    }
    return m_ThumbnailFrame;
}

bool CBrickLayout::CaptureThumbnail(bool forced) {
    // Nothing is captured or saved when the current round cannot be saved; the call returns false.
    if (!CanSaveCurrentRound())
        return false;
    // A forced capture turns automatic capture off for this level, so later unforced calls return
    // false. An unforced call also returns false while the checksum equals the one recorded at the
    // last capture.
    if (forced) {
        m_AutomaticThumbnail = false;
    } else if (!m_AutomaticThumbnail || ComputeThumbnailChecksum() == m_ChecksumAtLastCapture) {
        return false;
    }
    m_ChecksumAtLastCapture = ComputeThumbnailChecksum();

    CIntRect rect;
    GetThumbnailCaptureRect(rect);
    // The rectangle is trimmed to multiples of 4 from its top-left corner. For example, 421 x 318
    // becomes 420 x 320, because 79.5 rounds to the even 80.
    const int width = RoundToMultipleOf4(rect.right - rect.left);
    const int height = RoundToMultipleOf4(rect.bottom - rect.top);
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;

    delete m_ThumbnailFrame;
    m_ThumbnailFrame = MakeThumbnailFrame();

    CBrickLayoutServices& services = GetBrickLayoutServices();
    CFrame* screen = services.m_GetScreenFrame != nullptr ? services.m_GetScreenFrame() : nullptr;
    // With no screen, or a side rounded down to 0, the blank new frame is compressed and saved as
    // it is.
    if (screen != nullptr && width > 0 && height > 0) {
        // Only an uncompressed 32-bit screen with a row table is touched. In that case byte 3 of
        // every pixel of the whole screen, not just the rectangle, is set to 255 before the copy.
        if (screen->GetBitDepth() == 32 && !screen->IsCompressed() && screen->GetPixels() != nullptr &&
            screen->GetRowTable() != nullptr) {
            for (int y = 0; y < screen->GetHeight(); ++y) {
                uint8_t* row = screen->GetRow(y);
                for (int x = 0; x < screen->GetWidth(); ++x)
                    row[x * 4 + 3] = 255;
            }
        }
        CFrame scratch;
        scratch.AllocateAndBuildRows(width, height, screen->GetBitDepth());
        // Shifting the screen by minus the rectangle's corner puts that corner at the scratch
        // frame's origin, so the scratch frame holds just the rectangle.
        scratch.BlitAt(screen, -rect.left, -rect.top, GetBlitNormal());
        // The global filtering flags are saved before the scaled blit and restored after it, so
        // m_SharpThumbnail affects only this draw.
        const bool filtering[2] = {ImageFiltering[0], ImageFiltering[1]};
        ImageFiltering[0] = ImageFiltering[1] = m_SharpThumbnail;
        // The scale maps the rectangle onto kThumbnailWidth x kThumbnailHeight. At 105 x 80, a 420
        // x 320 rectangle gives 0.25 both ways.
        CBlitXParams blit(&scratch, 0.0f, 0.0f, 0.0f, static_cast<float>(kThumbnailWidth) / width,
                          static_cast<float>(kThumbnailHeight) / height, CColor(255, 255, 255, 255), 0, 0.0f, 0.0f,
                          true);
        m_ThumbnailFrame->BlitTo(&blit);
        ImageFiltering[0] = filtering[0];
        ImageFiltering[1] = filtering[1];
    }

    // Compress, save, then decode the stored bytes again. This way the frame shown afterwards is
    // the JPEG that was written, not the raw capture.
    CompressThumbnail();
    const bool saved = SaveIfCurrentRound();
    DecompressThumbnail();

    CZuzEZivadoDisplay* display = GetZuzEZivado();
    if (display != nullptr) {
        // The byte count reported is the size of the JPEG now stored in the level.
        display->ShowFrame(GetThumbnail(), 10.0f);
        if (saved) {
            display->AddText(CJString("Thumbnail Updated"), 0);
            CJString bytes;
            bytes.AppendInt(m_CompressedThumbnailSize);
            bytes += " bytes";
            display->AddText(bytes, 0);
        } else {
            // A capture that could not be saved must not claim otherwise; the new picture stays in memory.
            display->AddText(CJString("Thumbnail not saved"), 0);
        }
    }
    return saved;
}
