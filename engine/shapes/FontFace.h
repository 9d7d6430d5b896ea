// TrueType faces for CFont: one FreeType face per open font, read through the engine's own file layer (so a
// font may lie loose in the data folder or inside an archive), sized from the font's point size, and the step
// that turns one character into a glyph frame on the face's line box. Also the list of TrueType files that the
// "Font Family" of every font chooses from.
#pragma once

#include "engine/files/File.h"
#include "engine/object/JString.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

class CColor;
class CFileNameArray;
class CFrame;

// One character as FreeType rendered it: 8-bit coverage rows (width bytes each, no padding), the bitmap's place
// relative to the pen (left, and top above the baseline) and the pen advance in whole pixels.
struct CGlyphCoverage {
    std::vector<uint8_t> m_Coverage;
    int m_Width = 0;
    int m_Rows = 0;
    int m_Left = 0;
    int m_Top = 0;
    int m_Advance = 0;
};

class CFontFace {
public:
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // Opens the face of the file at the size; a file that cannot be opened or read as a font ends the program
    // with the report that names it.
    static CFontFace* Open(const char* path, float pointSize);
    // The same without any report: null on failure, with the report's text in error when given. Later failures
    // of such a face (a missing Unicode character map) only make rendering fail.
    static CFontFace* TryOpen(const char* path, float pointSize, CJString* error = nullptr);
    // Closes the face, deletes it and sets the pointer to null; the last face to close releases FreeType.
    static void Close(CFontFace*& face);

    // Renders the character (taken as 16 bits) into the new, empty frame in the colour: a 32-bit frame as high
    // as the line box whose row GetLineAscent() is the baseline. False when FreeType gives no coverage bitmap.
    bool RenderGlyph(CFrame& frame, uint32_t code, const CColor& colour);
    // The FreeType half of RenderGlyph: the character's coverage bitmap and metrics.
    bool RenderCoverage(uint32_t code, CGlyphCoverage& out);
    // The frame half of RenderGlyph: places the coverage on the line box, coloured.
    bool CoverageToFrame(CFrame& frame, const CGlyphCoverage& glyph, const CColor& colour);

    // The ascender in whole pixels, 0 until the first glyph was made.
    int GetAscender() const { return m_Ascender; }
    // The line box: ascender and descender of the sized face, rounded down to whole pixels.
    int GetLineAscent() const;
    int GetLineDescent() const;
    float GetPointSize() const { return m_FacePointSize; }
    const char* GetPath() const { return m_Path.GetText(); }
    FT_Face GetFtFace() const { return m_FtFace; }

    static int GetOpenFaceCount();
    static bool IsLibraryOpen();

private:
    CFontFace() = default;
    ~CFontFace();
    bool OpenFile(const char* path, float pointSize, CJString& error, FT_Error& code);

    FT_Face m_FtFace = nullptr;
    float m_FacePointSize = 0.0f;
    int m_Ascender = 0;
    CFile m_File;
    FT_StreamRec m_Stream{};
    FT_Open_Args m_OpenArgs{};
    CJString m_Path;
    bool m_ReportErrors = true;
    bool m_Counted = false; // this face raised the count of open faces
};

// The fatal report of the TrueType code: the text and the FreeType error code under "FATAL ERROR"; exits with 1.
[[noreturn]] void ReportFontError(const char* text, int code);
// The text that report shows: the text and "\n  error = 0x%04x\n", whatever the length of the text.
CJString FormatFontError(const char* text, int code);

// Every TrueType file under "Resources/" ("ttf", sub-folders included); an item's text is the file's path.
CFileNameArray& GetFontFileList();
// Fills the TrueType file list once (the engine start-up calls it before the font list is registered).
void ScanFontFiles();
// Forgets the list so that the next ScanFontFiles enumerates the data folder again (tests change data folders).
void ResetFontFileList();
