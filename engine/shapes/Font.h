// CFont, the engine's font: a persistent object of the font list that makes its glyphs on first use (rendered
// from a TrueType face, or cut from an image by CFontBitmap), keeps them as frames in a cache indexed by
// character code, and measures, draws and word-wraps text into any frame with them.
#pragma once

#include "engine/frames/Color.h"
#include "engine/object/Object.h"

#include <cstdint>
#include <vector>

class CBlitType;
class CFontFace;
class CFrame;
class CFrameInterface;

// One entry of the glyph cache: the glyph image (owned) and what is derived from it.
class CFontGlyph {
public:
    CFontGlyph() = default;
    ~CFontGlyph();
    CFontGlyph(CFontGlyph&& other) noexcept;
    CFontGlyph& operator=(CFontGlyph&& other) noexcept;
    CFontGlyph(const CFontGlyph&) = delete;
    CFontGlyph& operator=(const CFontGlyph&) = delete;

    // Deletes the previous frame, keeps the new one (may be null) and recomputes the advance and visible bottom.
    void SetFrame(CFrame* frame);

    CFrame* m_Frame = nullptr;
    // Pen advance in pixels: the frame's width (0 without a frame).
    int32_t m_Advance = 0;
    // One past the lowest row of the frame holding a visible pixel, 0 when none.
    int32_t m_VisibleBottom = 0;
};

// Justification of the drawing operations: x is the left edge, the centre or the right edge of the line.
enum EFontJustification : int {
    kJustifyLeft = 0,
    kJustifyCenter = 1,
    kJustifyRight = 2,
};

class CFont : public CObject {
public:
    CFont();
    ~CFont() override;
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // The ending of font object files (the font list's only one).
    static const char* GetFileExtensions() { return "FONT.TXT"; }

    // Closes the face (the glyphs stay) once the editor has the font.
    void AddCustomEditors(CObjectEditor* editor) override;
    // A preloaded font makes the glyph of the digit one, so that its face is open and its metrics known.
    void NotifyProperties() override;

    // The glyph of a code, made on first use; never null (an entry without a frame when it cannot be made).
    // The pointer stays valid until a higher code grows the cache.
    virtual CFontGlyph* GetGlyph(uint32_t code);
    CFontGlyph* GetGlyph(int code) { return GetGlyph(static_cast<uint32_t>(code)); }
    CFontGlyph* GetGlyph(char c) { return GetGlyph(static_cast<uint32_t>(static_cast<unsigned char>(c))); }
    CFontGlyph* GetGlyph(char16_t c) { return GetGlyph(static_cast<uint32_t>(c)); }
    // Deletes every glyph frame (the cache keeps its size), forgets the line height and closes the face.
    virtual void ClearGlyphs();

    // Null for codes below 20.
    CFrame* GetGlyphFrame(uint32_t code);
    // 0 for codes below 20.
    int GetCharWidth(uint32_t code);
    // Sum of the advances of at most count characters (-1: all) up to the terminator; codes below 20 add 0.
    int GetNarrowTextWidth(const char* text, int count = -1);
    int GetWideTextWidth(const char16_t* text, int count = -1);
    int GetTextWidth(const CJString& text, int count = -1);
    // Characters of code 32 and above.
    static int CountPrintableChars(const CJString& text);
    // Top of a glyph frame to the baseline; learnt from the glyph of 'A', else from the face's ascender.
    int GetLineHeight();
    // The line pitch of multi-line text: the line height plus the vertical offset of the first glyph frame.
    int GetAscent();
    // The point size rounded up.
    int GetHeightScaled() const;
    // (lines) x (line spacing + ascent).
    int GetTextBlockHeight(const CJString& text, int lineSpacing);
    int GetTextBlockHeight(const char* text, int lineSpacing);
    // The width of the widest "\n"-separated line.
    int WrapText(const CJString& text);
    int WrapText(const char* text);

    // One line; y is the top of the line. fixedWidthCode 20 or more draws every glyph centred in a cell as wide
    // as that character. The drawing operations stop at the first glyph or line that lies wholly past the right or
    // the bottom of the target's bounds (their counts and heights are then those of what was drawn): a text from
    // outside of any length costs what shows.
    void DrawText(CFrameInterface* target, int x, int y, const CJString& text, int justification = kJustifyLeft,
                  int fixedWidthCode = 0);
    void DrawTextCopy(CFrameInterface* target, int x, int y, const char* text, int justification = kJustifyLeft,
                      int fixedWidthCode = 0);
    void DrawNumber(CFrameInterface* target, int x, int y, int value, int justification = kJustifyLeft);
    // Each "\n"-separated line one pitch below the other; the number of lines, and the y below the last one.
    int DrawWrappedText(CFrameInterface* target, int x, int y, const CJString& text, int lineSpacing, int justification,
                        int* outY = nullptr);
    int DrawWrappedText(CFrameInterface* target, int x, int y, const char* text, int lineSpacing, int justification,
                        int* outY = nullptr);
    // Word-wraps to the width and draws (target may be null); the total height.
    int DrawTextInWidth(CFrameInterface* target, int x, int y, const CJString& text, int width, int lineSpacing,
                        int justification);
    // Lays out each "\n"-separated paragraph (target may be null); the number of lines.
    int DrawParagraphs(CFrameInterface* target, int x, int y, const CJString& text, int width, int lineSpacing,
                       int firstJustification, int firstLeftIndent, int firstRightIndent, int justification,
                       int leftIndent, int rightIndent);
    // One paragraph; adds the height used to y; the number of lines.
    int DrawParagraph(CFrameInterface* target, int x, int& y, const CJString& text, int width, int lineSpacing,
                      int firstJustification, int firstLeftIndent, int firstRightIndent, int justification,
                      int leftIndent, int rightIndent);

    // Takes the next line off the front of the text (from start): the characters consumed, spaces and a "\n"
    // included; the line without trailing blanks in line when given.
    int BreakLine(const CJString& text, int width, CJString* line, bool breakInsideWords);
    int BreakLine(const CJString& text, int start, int width, CJString* line, bool breakInsideWords);
    // Lines the text breaks into (breaking inside words); 0 for an empty text.
    int CountWrappedLines(const char* text, int width);
    // The text re-flowed to the width, lines joined by "\n".
    CJString FitText(const CJString& text, int width);
    CJString FitText(const char* text, int width);
    // The text when it is at most width pixels wide; otherwise as much of its start as fits followed by "...".
    // It measures the text from the front only as far as the width reaches.
    CJString ShortenText(const CJString& text, int width);
    // At most maxLines lines of the text wrapped to the width as FitText wraps it, blanks at the start of each line
    // left out, joined by "\n"; when text is left over, the last line is cut short with "..." after it. For a
    // text from outside, which may be of any length: it looks at no more characters than the lines can hold.
    CJString FitTextInLines(const CJString& text, int width, int maxLines);
    // What DrawParagraphs would take, through the one-entry measurement cache (keyed by the string object).
    int GetWrappedTextHeight(const CJString& text, int width, int lineSpacing, int firstJustification,
                             int firstLeftIndent, int firstRightIndent, int justification, int leftIndent,
                             int rightIndent);
    int GetWrappedTextWidth(const CJString& text, int width, int lineSpacing, int firstJustification,
                            int firstLeftIndent, int firstRightIndent, int justification, int leftIndent,
                            int rightIndent);
    // How many times the measurement cache laid a text out (its misses).
    int GetMeasureCount() const { return m_MeasureCount; }

    // Outlines every glyph DrawText draws (a debugging aid, off at start).
    static void ToggleDebugBoxes();
    static bool AreDebugBoxesOn();

    CBlitType* GetBlitType() const { return m_BlitType; }
    void SetBlitType(CBlitType* blitType) { m_BlitType = blitType; }
    size_t GetGlyphCount() const { return m_Glyphs.size(); }
    CFontFace* GetFace() const { return m_Face; }
    float GetPointSize() const { return m_PointSize; }

    // The property setters: a change of face, size or case clears the glyphs first.
    static void SetFontFamily(CObject* object, int32_t index);
    static void SetBlitTypeIndex(CObject* object, int32_t index);
    static void SetPointSize(CObject* object, float size);
    static void SetGenerateAllCaps(CObject* object, bool on);

    CFontFace* m_Face = nullptr;
    std::vector<CFontGlyph> m_Glyphs;
    int32_t m_LineHeight = 0;
    CBlitType* m_BlitType = nullptr;
    int32_t m_BlitTypeIndex = 0;
    float m_PointSize = 12.0f;
    int32_t m_FontFamily = 0;
    bool m_GenerateAllCaps = false;
    CColor m_GeneratedColor{255, 255, 255, 255};

    // The last wrapped measurement: the caller's string object, a copy of its text, the other arguments and
    // the results.
    const void* m_CacheSource = nullptr;
    CJString m_CacheText;
    int32_t m_CacheWidth = 0;
    int32_t m_CacheLineSpacing = 0;
    int32_t m_CacheFirstJustification = 0;
    int32_t m_CacheFirstLeftIndent = 0;
    int32_t m_CacheFirstRightIndent = 0;
    int32_t m_CacheJustification = 0;
    int32_t m_CacheLeftIndent = 0;
    int32_t m_CacheRightIndent = 0;
    int32_t m_CachedHeight = 0;
    int32_t m_CachedLineCount = 0;
    int32_t m_CachedWidth = 0;
    int32_t m_CachedLastLineWidth = 0;

protected:
    // Grows the cache to hold the code (exactly code + 1 entries) without making any glyph.
    void GrowGlyphCache(uint32_t code);
    // The glyph's load filters: the change to the display bit depth, and run-length encoding of colour 0 (which
    // takes effect for 8-bit results only) when asked.
    static void ApplyGlyphFilters(CFrame* frame, bool runLength);
    // Renders the code from the TrueType face into the cache entry (the entry stays empty on failure).
    void RenderGlyphFromFace(CFontGlyph& entry, uint32_t code);

private:
    // How many of the count characters of the text from start fit one after the other in room pixels: the
    // measuring stops at the first that does not.
    int CountFitting(const CJString& text, int start, int count, int64_t room);
    // The count characters of the text from start, cut short with "..." after them where they would pass the
    // width less one pixel (so that BreakLine takes the result as one line).
    CJString CutWithDots(const CJString& text, int start, int count, int width);
    // How far from its pen or its line's top a glyph of this font may reach (its frame's offset and size): the
    // drawing operations draw no line, and no glyph, further than this outside the target's bounds, so that a text
    // of any length costs what shows.
    int GetGlyphReach();
    // The y from which on a line's top is too far below the target to show anything (no limit without a target).
    int64_t GetPastBottom(CFrameInterface* target);
    struct CLayoutArguments;
    struct CLayoutResult;
    // DrawParagraph's loop, drawing when the target is not null and measuring into result when that is.
    int LayoutParagraph(CFrameInterface* target, int x, int& y, const CJString& text, const CLayoutArguments& a,
                        CLayoutResult* result);
    void MeasureWrapped(const CJString& text, const CLayoutArguments& a);
    void DrawDebugBox(CFrameInterface* target, CFrame* frame, int drawX, int y, uint32_t code);

    int m_MeasureCount = 0;
};

// Hooks that the layers above install at start-up (the level editor's open query is the one of
// engine/frames/StandAloneFrame.h).
// The millisecond tick count behind the blink of untranslated text (the platform's clock unless replaced).
using FontTickFunction = uint32_t (*)();
void SetFontTickFunction(FontTickFunction function);
// The mouse position in game coordinates, for the debug boxes; false when unknown.
using FontMouseFunction = bool (*)(int& x, int& y);
void SetFontMouseFunction(FontMouseFunction function);
// Adds the font editor to an object editor (the editors install it).
using FontEditorFactory = void (*)(CObjectEditor* editor, CFont* font);
void SetFontEditorFactory(FontEditorFactory factory);
