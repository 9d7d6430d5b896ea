// The file is claimed and written in one exclusive creation, so a number taken by another program between two
// attempts, or a link planted under the next name, only moves the shot on to the next number.
#include "game/play/ScreenShot.h"

#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameImageIO.h"
#include "engine/frames/ImagePixels.h"
#include "engine/frames/JPEGCodec.h"
#include "engine/frames/TGACodec.h"
#include "engine/platform/ExclusiveFile.h"

#include <string>
#include <vector>

namespace {

constexpr int kJpegQuality = 90;
// Numbers are tried up to this far; a folder with that many shots is as good as full.
constexpr int kNumberLimit = 1000000;

bool EncodeFrame(CFrame* frame, bool jpeg, std::vector<uint8_t>& bytes) {
    CImagePixels picture;
    if (!CopyFrameToPicture(*frame, picture) || picture.IsEmpty())
        return false;
    if (!jpeg)
        return EncodeTGA(bytes, picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
                         static_cast<size_t>(picture.GetWidth()) * 4, 32, nullptr);
    auto* memory = new CMemFileBuf;
    CFile file;
    file.AttachBuf(memory, FILE_WRITE);
    if (!EncodeJPEG(file, picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
                    static_cast<size_t>(picture.GetWidth()) * 4, 4, kJpegQuality))
        return false;
    bytes.assign(memory->GetData(), memory->GetData() + memory->GetLength());
    return !bytes.empty();
}

} // namespace

CJString SaveFrameUnderFreeNumber(const char* nameFormat, CFrame* frame, const char* folder) {
    if (nameFormat == nullptr || frame == nullptr)
        return CJString();
    CJString format(nameFormat);
    const bool jpeg = format.FindNoCase(".JPG") >= 0;
    if (!jpeg && GetFileExtension(nameFormat)[0] == 0)
        format += ".TGA";
    std::vector<uint8_t> bytes;
    if (!EncodeFrame(frame, jpeg, bytes))
        return CJString();
    for (int number = 0; number < kNumberLimit; ++number) {
        CJString name;
        name.Format(format.GetText(), number);
        std::string path = folder && *folder ? std::string(folder) + "/" + name.GetText() : name.GetText();
        switch (CreateExclusiveFile(path.c_str(), bytes.data(), bytes.size())) {
        case EExclusiveCreateResult::kCreated:
            return name;
        case EExclusiveCreateResult::kExists:
            continue;
        case EExclusiveCreateResult::kFailed:
            return CJString();
        }
    }
    return CJString();
}

void MakeFrameOpaque(CFrame* frame) {
    if (frame == nullptr || frame->GetBitDepth() != 32 || frame->GetPixels() == nullptr || frame->IsCompressed())
        return;
    for (int y = 0; y < frame->GetHeight(); ++y) {
        uint8_t* row = frame->GetRow(y);
        for (int x = 0; x < frame->GetWidth(); ++x)
            row[x * 4 + 3] = 255;
    }
}
