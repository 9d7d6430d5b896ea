// FreeType faces over the engine's files: the library is open while any face is, each face reads its file
// through a stream record whose callbacks call CFile, and characters are rendered to 8-bit coverage.
#include "engine/shapes/FontFace.h"

#include "engine/files/FileNameArray.h"
#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/object/Diagnostics.h"

#include FT_GLYPH_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

FT_Library s_Library = nullptr;
int s_OpenFaceCount = 0;

// A glyph bitmap larger than this on either side is refused before FreeType allocates it: no character of a
// usable font at the sizes fonts offer comes near it, and a broken font could ask for gigabytes.
constexpr int kMaxGlyphSide = 4096;

unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0)
        return 0;
    auto* file = static_cast<CFile*>(stream->descriptor.pointer);
    if (!file->Seek(static_cast<int64_t>(offset)))
        return 0;
    return static_cast<unsigned long>(file->Read(buffer, count));
}

void CloseStream(FT_Stream stream) {
    static_cast<CFile*>(stream->descriptor.pointer)->Close();
}

struct CFontFileListHolder {
    CFileNameArray m_List;
    bool m_Filled = false;
};

CFontFileListHolder& GetFontFileListHolder() {
    static CFontFileListHolder s_Holder;
    return s_Holder;
}

} // namespace

CJString FormatFontError(const char* text, int code) {
    CJString message(text);
    message.AppendFormat("\n  error = 0x%04x\n", static_cast<unsigned int>(code));
    return message;
}

void ReportFontError(const char* text, int code) {
    FatalDataError("FATAL ERROR", FormatFontError(text, code).GetText());
    std::exit(1);
}

CFontFace::~CFontFace() {
    if (m_FtFace != nullptr)
        FT_Done_Face(m_FtFace);
    if (m_Counted && --s_OpenFaceCount == 0 && s_Library != nullptr) {
        FT_Done_FreeType(s_Library);
        s_Library = nullptr;
    }
}

bool CFontFace::OpenFile(const char* path, float pointSize, CJString& error, FT_Error& code) {
    m_Path = path;
    code = 0;
    if (s_Library == nullptr) {
        code = FT_Init_FreeType(&s_Library);
        if (code != 0) {
            s_Library = nullptr;
            error = "Could not initialize FreeType library";
            return false;
        }
    }
    // The library stays open while this face exists, even if opening the face fails below.
    m_Counted = true;
    ++s_OpenFaceCount;

    // A face keeps its file for its whole life, so an archive entry gets a file handle of its own.
    bool opened = m_File.Open(path, FILE_READ | FILE_PRIVATE_ARCHIVE);
    if (opened) {
        const int64_t size = m_File.GetSize();
        m_Stream.size = size > 0 ? static_cast<unsigned long>(size) : 0;
        m_Stream.descriptor.pointer = &m_File;
        m_Stream.read = &ReadStream;
        m_Stream.close = &CloseStream;
        m_OpenArgs.flags = FT_OPEN_STREAM;
        m_OpenArgs.stream = &m_Stream;
        if (FT_Open_Face(s_Library, &m_OpenArgs, 0, &m_FtFace) != 0) {
            // FreeType closed the stream when it gave up on it.
            m_FtFace = nullptr;
            opened = false;
        }
    }
    if (!opened) {
        error = path;
        error += " is not a font file or could not be opened";
        return false;
    }

    m_FacePointSize = pointSize;
    const auto size26Dot6 = static_cast<FT_F26Dot6>(static_cast<double>(pointSize) * 64.0);
    FT_Set_Char_Size(m_FtFace, size26Dot6, size26Dot6, 72, 72);
    m_Ascender = 0;
    return true;
}

CFontFace* CFontFace::Open(const char* path, float pointSize) {
    auto* face = new CFontFace;
    CJString error;
    FT_Error code = 0;
    if (!face->OpenFile(path, pointSize, error, code)) {
        delete face;
        ReportFontError(error.GetText(), code);
    }
    return face;
}

CFontFace* CFontFace::TryOpen(const char* path, float pointSize, CJString* error) {
    auto* face = new CFontFace;
    face->m_ReportErrors = false;
    CJString text;
    FT_Error code = 0;
    if (!face->OpenFile(path, pointSize, text, code)) {
        delete face;
        if (error != nullptr)
            *error = FormatFontError(text.GetText(), code);
        return nullptr;
    }
    return face;
}

void CFontFace::Close(CFontFace*& face) {
    delete face;
    face = nullptr;
}

int CFontFace::GetOpenFaceCount() {
    return s_OpenFaceCount;
}

bool CFontFace::IsLibraryOpen() {
    return s_Library != nullptr;
}

int CFontFace::GetLineAscent() const {
    if (m_FtFace == nullptr || m_FtFace->size == nullptr)
        return 0;
    return static_cast<int>(m_FtFace->size->metrics.ascender >> 6);
}

int CFontFace::GetLineDescent() const {
    if (m_FtFace == nullptr || m_FtFace->size == nullptr)
        return 0;
    return static_cast<int>((-m_FtFace->size->metrics.descender) >> 6);
}

bool CFontFace::RenderCoverage(uint32_t code, CGlyphCoverage& out) {
    const FT_Error charmapError = FT_Select_Charmap(m_FtFace, FT_ENCODING_UNICODE);
    if (charmapError != 0) {
        if (!m_ReportErrors)
            return false;
        // The report names the font, so that the broken file can be found.
        CJString text("Invalid charmap.\n");
        text += m_Path;
        ReportFontError(text.GetText(), charmapError);
    }
    const FT_UInt index = FT_Get_Char_Index(m_FtFace, code & 0xFFFF);
    if (FT_Load_Glyph(m_FtFace, index, FT_LOAD_NO_BITMAP) != 0)
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(m_FtFace->glyph, &glyph) != 0 || glyph == nullptr)
        return false;
    FT_BBox box;
    FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
    if (box.xMax - box.xMin > kMaxGlyphSide || box.yMax - box.yMin > kMaxGlyphSide) {
        FT_Done_Glyph(glyph);
        return false;
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }

    if (m_Ascender == 0)
        m_Ascender = GetLineAscent();
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    bool ok = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch >= 0;
    if (ok) {
        out.m_Width = static_cast<int>(bitmap.width);
        out.m_Rows = static_cast<int>(bitmap.rows);
        out.m_Left = bitmapGlyph->left;
        out.m_Top = bitmapGlyph->top;
        out.m_Advance = static_cast<int>(m_FtFace->glyph->advance.x >> 6);
        out.m_Coverage.resize(static_cast<size_t>(out.m_Width) * static_cast<size_t>(out.m_Rows));
        // A glyph without ink (a space, a zero-width mark) may have rows but no columns and no buffer: nothing to copy.
        const unsigned char* source = bitmap.buffer;
        const int rowsToCopy = out.m_Width > 0 && source != nullptr ? out.m_Rows : 0;
        for (int row = 0; row < rowsToCopy; ++row, source += bitmap.pitch)
            std::memcpy(&out.m_Coverage[static_cast<size_t>(row) * static_cast<size_t>(out.m_Width)], source,
                        static_cast<size_t>(out.m_Width));
    }
    FT_Done_Glyph(glyph);
    return ok;
}

bool CFontFace::CoverageToFrame(CFrame& frame, const CGlyphCoverage& glyph, const CColor& colour) {
    const int ascent = GetLineAscent();
    const int descent = GetLineDescent();
    if (m_Ascender == 0)
        m_Ascender = ascent;
    const int width = std::max({glyph.m_Advance, 1, glyph.m_Width});
    const int height = std::max({ascent + descent, glyph.m_Rows, 1});
    // Metrics of a broken font can ask for any size; a frame cannot be wider or higher than this.
    if (width > kMaxGlyphSide || height > kMaxGlyphSide)
        return false;
    frame.AllocateAndBuildRows(width, height, 32);

    const uint32_t colourValue = colour.Get32BitValue() & 0x00FFFFFFu;
    const int top = ascent - glyph.m_Top;
    // A glyph of no columns has no coverage to read, whatever its rows.
    const bool inked = glyph.m_Width > 0 && glyph.m_Rows > 0 &&
                       glyph.m_Coverage.size() >= static_cast<size_t>(glyph.m_Width) * static_cast<size_t>(glyph.m_Rows);
    for (int row = 0; inked && row < glyph.m_Rows; ++row) {
        const int y = top + row;
        if (y < 0 || y >= height)
            continue;
        uint8_t* out = frame.GetRow(y);
        const uint8_t* coverage = &glyph.m_Coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.m_Width)];
        for (int column = 0; column < glyph.m_Width; ++column) {
            const int x = glyph.m_Left + column;
            if (x < 0 || x >= width)
                continue;
            const uint32_t pixel = colourValue | (static_cast<uint32_t>(coverage[column]) << 24);
            uint8_t* target = out + static_cast<size_t>(x) * 4;
            target[0] = static_cast<uint8_t>(pixel);
            target[1] = static_cast<uint8_t>(pixel >> 8);
            target[2] = static_cast<uint8_t>(pixel >> 16);
            target[3] = static_cast<uint8_t>(pixel >> 24);
        }
    }
    frame.SetOffset(0, 0);
    return true;
}

bool CFontFace::RenderGlyph(CFrame& frame, uint32_t code, const CColor& colour) {
    CGlyphCoverage glyph;
    return RenderCoverage(code, glyph) && CoverageToFrame(frame, glyph, colour);
}

CFileNameArray& GetFontFileList() {
    return GetFontFileListHolder().m_List;
}

void ScanFontFiles() {
    CFontFileListHolder& holder = GetFontFileListHolder();
    if (holder.m_Filled)
        return;
    CFileSearchSpec spec;
    spec.SetFolder("Resources/");
    spec.AddExtension("ttf");
    holder.m_List.Scan(spec);
    holder.m_Filled = true;
}

void ResetFontFileList() {
    CFontFileListHolder& holder = GetFontFileListHolder();
    holder.m_List.RemoveAll();
    holder.m_Filled = false;
}
