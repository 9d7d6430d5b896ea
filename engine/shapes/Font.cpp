// CFont: the glyph cache over a TrueType face, measuring, single-line drawing with justification, fixed cells and
// the blink of untranslated text, word wrapping into lines and paragraphs, and the one-entry measurement cache.
#include "engine/shapes/Font.h"

#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/files/FileNameArray.h"
#include "engine/files/Localization.h"
#include "engine/frames/ColorProperty.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameFilter.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/ListProperty.h"
#include "engine/object/NumericProperties.h"
#include "engine/object/TextWalk.h"
#include "engine/platform/Clock.h"
#include "engine/shapes/FontFace.h"
#include "engine/shapes/FontList.h"

#include <algorithm>
#include <cmath>

namespace {

// The clock behind the blink in DrawText. SetFontTickFunction puts PlatformGetTickCount back when
// given null, so DrawText calls it without a check.
FontTickFunction s_TickFunction = &PlatformGetTickCount;
// May stay null; DrawDebugBox shows the code label only when this is set and reports a position
// inside the glyph's box.
FontMouseFunction s_MouseFunction = nullptr;
FontEditorFactory s_EditorFactory = nullptr;
// Set only while DrawDebugBox runs. The label it draws goes through another font's DrawText, which
// would otherwise draw debug boxes around the label's own digits.
bool s_DebugBoxes = false;
bool s_DrawingDebugBox = false;

// Codes below this draw nothing and take no room.
constexpr uint32_t kFirstDrawnCode = 20;
// Positions beyond this are outside every frame.
constexpr int64_t kFarAway = int64_t(1) << 30;

// Only the ASCII digits; DrawText keeps these visible while the blink hides other characters.
bool IsDigit(uint32_t c) {
    return c >= '0' && c <= '9';
}

// A character of the text; every walk below stops at the terminator, so the index never passes it.
inline uint32_t CharAt(const CJString& text, int index) {
    return text.GetAtUnchecked(index);
}

// Registration callback handed to IMPLEMENT_CLASS_INFO below. Every property except the colour has
// one of CFont's static setters, so changing the family, size or caps mode from the editor empties
// the glyph cache.
void RegisterFontProperties() {
    CClassInfo* info = CFont::SGetClassInfo();
    info->AddProperty(new CListProperty("Font Family", PROPERTY_MEMBER(CFont, m_FontFamily), &GetFontFileList(),
                                        kPropertyNormal, "!default.ttf", &CFont::SetFontFamily));
    info->AddProperty(new CListProperty("Blit Type", PROPERTY_MEMBER(CFont, m_BlitTypeIndex), &GetBlitTypeList(),
                                        kPropertyNormal, "Transparent Mask", &CFont::SetBlitTypeIndex));
    auto* colour = new CColorProperty("Generated Color", PROPERTY_MEMBER(CFont, m_GeneratedColor), kPropertyNormal, 255,
                                      255, 255, 255, nullptr);
    colour->SetUseAlpha(1);
    info->AddProperty(colour);
    info->AddProperty(new CFloatProperty("Point Size", PROPERTY_MEMBER(CFont, m_PointSize), kPropertyNormal, 12.0f,
                                         &CFont::SetPointSize, 3.0f, 72.0f, 1.0));
    info->AddProperty(new CBoolProperty("Generate All Caps", PROPERTY_MEMBER(CFont, m_GenerateAllCaps), kPropertyNormal,
                                        false, &CFont::SetGenerateAllCaps));
}

} // namespace

IMPLEMENT_CLASS_INFO(CFont, nullptr, 13.0f, false, RegisterFontProperties);

void SetFontTickFunction(FontTickFunction function) {
    // A null argument brings back the platform clock instead of leaving no clock.
    s_TickFunction = function != nullptr ? function : &PlatformGetTickCount;
}

void SetFontMouseFunction(FontMouseFunction function) {
    s_MouseFunction = function;
}

void SetFontEditorFactory(FontEditorFactory factory) {
    s_EditorFactory = factory;
}

// The glyph cache entry.

CFontGlyph::~CFontGlyph() {
    // A glyph entry owns its frame; SetFrame and the move assignment also delete the frame they
    // replace.
    delete m_Frame;
}

// Moving hands the frame over and empties the source, so the source's destructor deletes nothing.
// GrowGlyphCache depends on this when it moves entries into a larger vector.
CFontGlyph::CFontGlyph(CFontGlyph&& other) noexcept
    : m_Frame(other.m_Frame), m_Advance(other.m_Advance), m_VisibleBottom(other.m_VisibleBottom) {
    other.m_Frame = nullptr;
    other.m_Advance = 0;
    other.m_VisibleBottom = 0;
}

CFontGlyph& CFontGlyph::operator=(CFontGlyph&& other) noexcept {
    // Without this guard, a self-move would delete the frame and then keep the dangling pointer.
    if (this != &other) {
        delete m_Frame;
        m_Frame = other.m_Frame;
        m_Advance = other.m_Advance;
        m_VisibleBottom = other.m_VisibleBottom;
        other.m_Frame = nullptr;
        other.m_Advance = 0;
        other.m_VisibleBottom = 0;
    }
    return *this;
}

// Takes ownership of the frame. Passing the frame already held keeps it, and null empties the
// entry. The advance is the whole frame width, and the visible bottom is the bottom of the frame's
// content bounds.
void CFontGlyph::SetFrame(CFrame* frame) {
    if (frame != m_Frame)
        delete m_Frame;
    m_Frame = frame;
    m_Advance = 0;
    m_VisibleBottom = 0;
    if (frame == nullptr)
        return;
    m_Advance = frame->GetWidth();
    CIntRect bounds;
    frame->GetContentBounds(bounds);
    m_VisibleBottom = bounds.bottom;
}

// The font.

CFont::CFont() : m_Glyphs(256), m_BlitType(GetBlitTrans()) {
    ConstructPropertyMembers(SGetClassInfo());
}

CFont::~CFont() {
    // Frees every cached glyph frame and closes the face before the property members go.
    CFont::ClearGlyphs();
    DestroyPropertyMembers(SGetClassInfo());
}

// After the editor factory, if any, has run, the face is closed. RenderGlyphFromFace opens a face
// again when m_Face is null.
void CFont::AddCustomEditors(CObjectEditor* editor) {
    if (s_EditorFactory != nullptr)
        s_EditorFactory(editor, this);
    if (m_Face != nullptr)
        CFontFace::Close(m_Face);
}

// Rendering glyph 49 ('1') right after the properties are applied opens the face with the new
// settings and fills one cache entry.
void CFont::NotifyProperties() {
    CObject::NotifyProperties();
    GetGlyph(49u);
}

// Each setter empties the cache before storing the new value. Glyphs are rendered again, lazily,
// on the next GetGlyph, which reads the new value.
void CFont::SetFontFamily(CObject* object, int32_t index) {
    auto* font = static_cast<CFont*>(object);
    font->ClearGlyphs();
    font->m_FontFamily = index;
}

// An index with no blit type still gets stored, but the previous blit type stays in use. Cached
// glyphs are kept, since the blit type only affects drawing.
void CFont::SetBlitTypeIndex(CObject* object, int32_t index) {
    auto* font = static_cast<CFont*>(object);
    font->m_BlitTypeIndex = index;
    CBlitType* blitType = GetBlitTypeList().GetBlitType(index);
    if (blitType != nullptr)
        font->m_BlitType = blitType;
}

void CFont::SetPointSize(CObject* object, float size) {
    auto* font = static_cast<CFont*>(object);
    font->ClearGlyphs();
    font->m_PointSize = size;
}

void CFont::SetGenerateAllCaps(CObject* object, bool on) {
    auto* font = static_cast<CFont*>(object);
    font->ClearGlyphs();
    font->m_GenerateAllCaps = on;
}

// The vector keeps its size and only its frames go. Zeroing m_LineHeight makes GetLineHeight
// measure again against the next face.
void CFont::ClearGlyphs() {
    for (CFontGlyph& glyph : m_Glyphs)
        glyph.SetFrame(nullptr);
    m_LineHeight = 0;
    if (m_Face != nullptr)
        CFontFace::Close(m_Face);
}

// In all-caps mode the code is cut to 16 bits and 97–122 and 224–254 drop by 32, e.g. 'a' (97)
// becomes 'A' (65). The returned pointer is into m_Glyphs: a later call with a higher code can
// reallocate the vector and leave it dangling.
CFontGlyph* CFont::GetGlyph(uint32_t code) {
    if (m_GenerateAllCaps) {
        code &= 0xFFFF;
        if ((code >= 97 && code <= 122) || (code >= 224 && code <= 254))
            code -= 32;
    }
    GrowGlyphCache(code);
    CFontGlyph& entry = m_Glyphs[code];
    // A glyph the face could not render keeps a null frame, so it is tried again on every call.
    if (entry.m_Frame == nullptr)
        RenderGlyphFromFace(entry, code);
    return &entry;
}

// Glyph frames get their bit depth changed, and run-length coding is added only on request; the
// chain is cleared once applied.
void CFont::ApplyGlyphFilters(CFrame* frame, bool runLength) {
    CFrameFilter chain;
    chain.AddFilter(CFrameFilter::kChangeBitDepth);
    if (runLength)
        chain.AddFilter(CFrameFilter::kRunLength);
    CFrameFilter::ApplyChain(&chain, frame);
    chain.ClearChain();
}

// The vector grows to exactly code + 1 entries, so one high code such as 0x4E00 makes room for
// every code below it.
void CFont::GrowGlyphCache(uint32_t code) {
    if (code < m_Glyphs.size())
        return;
    // Exactly code + 1 entries: the frames move, nothing is rendered again.
    std::vector<CFontGlyph> grown(static_cast<size_t>(code) + 1);
    for (size_t i = 0; i < m_Glyphs.size(); ++i)
        grown[i] = std::move(m_Glyphs[i]);
    m_Glyphs.swap(grown);
}

void CFont::RenderGlyphFromFace(CFontGlyph& entry, uint32_t code) {
    auto* frame = new CFrame;
    // Glyphs are always rendered in the generated colour at full alpha, whatever alpha the
    // property holds.
    m_GeneratedColor.SetRGBA(m_GeneratedColor.m_Red, m_GeneratedColor.m_Green, m_GeneratedColor.m_Blue, 255);
    if (m_Face == nullptr) {
        CFileNameArray& files = GetFontFileList();
        // A font whose family names no file of the list reports an empty path: the report says it is no font.
        const bool known = m_FontFamily >= 0 && m_FontFamily < files.GetCount();
        m_Face = CFontFace::Open(known ? files.GetItemText(m_FontFamily).GetText() : "", m_PointSize);
    }
    // SetFrame measures the advance and content bounds before the filters change the frame. On
    // failure the frame is deleted and the entry stays empty.
    if (m_Face->RenderGlyph(*frame, code, m_GeneratedColor)) {
        entry.SetFrame(frame);
        ApplyGlyphFilters(frame, false);
    } else {
        delete frame;
    }
}

// Codes 0–19 never touch the cache and have no frame.
CFrame* CFont::GetGlyphFrame(uint32_t code) {
    return code < kFirstDrawnCode ? nullptr : GetGlyph(code)->m_Frame;
}

int CFont::GetCharWidth(uint32_t code) {
    return code < kFirstDrawnCode ? 0 : GetGlyph(code)->m_Advance;
}

// A negative count measures up to the terminator; either way a NUL ends the walk. Bytes are read
// unsigned, so 0x80–0xFF look up glyphs 128–255.
int CFont::GetNarrowTextWidth(const char* text, int count) {
    if (text == nullptr)
        return 0;
    int width = 0;
    for (int i = 0; (count < 0 || i < count) && text[i] != 0; ++i) {
        const auto c = static_cast<uint32_t>(static_cast<unsigned char>(text[i]));
        if (c >= kFirstDrawnCode)
            width += GetGlyph(c)->m_Advance;
    }
    return width;
}

// Each UTF-16 unit is looked up and measured on its own.
int CFont::GetWideTextWidth(const char16_t* text, int count) {
    if (text == nullptr)
        return 0;
    int width = 0;
    for (int i = 0; (count < 0 || i < count) && text[i] != 0; ++i) {
        const auto c = static_cast<uint32_t>(text[i]);
        if (c >= kFirstDrawnCode)
            width += GetGlyph(c)->m_Advance;
    }
    return width;
}

int CFont::GetTextWidth(const CJString& text, int count) {
    return text.IsWide() ? GetWideTextWidth(text.GetWideText(), count) : GetNarrowTextWidth(text.GetText(), count);
}

// Counts code units of 32 and above; DrawText uses this count times the cell width to place
// fixed-cell lines.
int CFont::CountPrintableChars(const CJString& text) {
    int count = 0;
    for (int i = 0, n = text.GetLength(); i < n; ++i)
        if (text.GetAtUnchecked(i) >= 32)
            ++count;
    return count;
}

// Zero means not yet known. Asking for 'A' makes sure a face is open, and the face's ascender is
// taken if nothing set the height on the way. The value stays until ClearGlyphs.
int CFont::GetLineHeight() {
    if (m_LineHeight == 0) {
        GetGlyph('A');
        if (m_LineHeight == 0 && m_Face != nullptr)
            m_LineHeight = m_Face->GetAscender();
    }
    return m_LineHeight;
}

// The line height plus the vertical offset of the first cached frame in code order. For example,
// height 14 and offset 2 give 16. With no frame cached it is the line height alone.
int CFont::GetAscent() {
    const int lineHeight = GetLineHeight();
    for (const CFontGlyph& glyph : m_Glyphs)
        if (glyph.m_Frame != nullptr)
            return lineHeight + glyph.m_Frame->GetOffsetY();
    return lineHeight;
}

// The point size rounded up, e.g. 12.5 gives 13.
int CFont::GetHeightScaled() const {
    return static_cast<int>(std::ceil(m_PointSize));
}

// One row per '\n' plus one, each ascent plus spacing. For "a\nb" with ascent 14 and spacing 2
// this is 2 × 16 = 32.
int CFont::GetTextBlockHeight(const CJString& text, int lineSpacing) {
    return (text.CountChar('\n') + 1) * (lineSpacing + GetAscent());
}

int CFont::GetTextBlockHeight(const char* text, int lineSpacing) {
    return GetTextBlockHeight(CJString(text), lineSpacing);
}

// No wrapping happens here: the result is the width of the widest '\n'-separated line. For
// "ab\ncde" with 10-pixel glyphs it is 30.
int CFont::WrapText(const CJString& text) {
    const int length = text.GetLength();
    int widest = 0;
    for (int start = 0;;) {
        const int end = FindInText(text, '\n', start, length);
        widest = std::max(widest, GetTextWidth(TextPiece(text, start, end - start)));
        if (end >= length)
            return widest;
        start = end + 1;
    }
}

int CFont::WrapText(const char* text) {
    return WrapText(CJString(text));
}

// Drawing one line.

void CFont::DrawText(CFrameInterface* target, int x, int y, const CJString& text, int justification,
                     int fixedWidthCode) {
    // A fixed-width code of 20 or more turns on fixed cells that are as wide as that glyph's
    // advance; anything lower keeps proportional spacing.
    int cellWidth = 0;
    if (fixedWidthCode >= static_cast<int>(kFirstDrawnCode))
        cellWidth = GetGlyph(static_cast<uint32_t>(fixedWidthCode))->m_Advance;
    if (text.IsEmpty())
        return;

    // The pen runs in 64 bits: a line placed far outside any frame must not overflow on its way.
    int64_t pen = x;
    // Centring subtracts half the width with unsigned halving, e.g. a 101-pixel line moves the pen
    // 50 left.
    if (justification == kJustifyCenter || justification == kJustifyRight) {
        const int lineWidth = cellWidth != 0 ? CountPrintableChars(text) * cellWidth : GetTextWidth(text, -1);
        if (justification == kJustifyCenter)
            pen -= static_cast<uint32_t>(lineWidth) / 2;
        else
            pen -= lineWidth;
    }

    // Text that never went through the localisation blinks while it runs its pseudo-translation; translated
    // characters follow a marker below 20 and stay, and so do digits.
    const bool blinkHides = IsSimulatingTranslation() && !IsLevelEditorOpen() && (s_TickFunction() & 0x40) == 0;
    // The pen only moves right: once it is past the target's right edge, no later glyph shows. (A frame's bounds
    // move with its offset; its width is taken where that lies further right.)
    CIntRect bounds;
    // pastRight adds the glyph reach as slack, so glyphs that start just past the edge but whose
    // frames reach back into it are still drawn.
    target->GetBounds(bounds);
    const int64_t pastRight = static_cast<int64_t>(std::max(bounds.right, target->GetWidth())) + GetGlyphReach();
    // While the blink hides text (bit 6 of the tick clear, half of every 128 ticks), a glyph shows
    // only if it is a digit or follows a code below 32. For example, after marker 0x01, the next
    // character shows and the one after it is hidden.
    bool showNext = false;
    for (int i = 0, n = text.GetLength(); i < n && pen < pastRight; ++i) {
        const uint32_t c = text.GetAtUnchecked(i);
        if (c < 32 || IsDigit(c))
            showNext = true;
        if (c < kFirstDrawnCode)
            continue;
        CFontGlyph* glyph = GetGlyph(c);
        CFrame* frame = glyph->m_Frame;
        const int advance = cellWidth != 0 ? cellWidth : glyph->m_Advance;
        if (frame != nullptr && (!blinkHides || showNext)) {
            // In fixed cells the glyph is centred in its cell: cell 12 and frame 8 put it 2 pixels
            // right of the pen.
            const int64_t drawX = cellWidth != 0 ? pen + (cellWidth - frame->GetWidth()) / 2 : pen;
            // No frame reaches this far; the blit's own arithmetic could not take it.
            if (drawX > -kFarAway && drawX < kFarAway && y > -kFarAway && y < kFarAway) {
                target->BlitAt(frame, static_cast<int>(drawX), y, m_BlitType);
                // Keeps m_LineHeight measured, since DrawDebugBox reads the field directly.
                GetLineHeight();
                if (s_DebugBoxes && !s_DrawingDebugBox)
                    DrawDebugBox(target, frame, static_cast<int>(drawX), y, c);
            }
        }
        // Reset after every code of 20 or more, so one marker reveals only the single character
        // after it.
        showNext = false;
        pen += advance;
    }
}

void CFont::DrawTextCopy(CFrameInterface* target, int x, int y, const char* text, int justification,
                         int fixedWidthCode) {
    DrawText(target, x, y, CJString(text), justification, fixedWidthCode);
}

void CFont::DrawNumber(CFrameInterface* target, int x, int y, int value, int justification) {
    CJString text;
    text.FromInt(value);
    DrawText(target, x, y, text, justification, 0);
}

void CFont::ToggleDebugBoxes() {
    s_DebugBoxes = !s_DebugBoxes;
}

bool CFont::AreDebugBoxesOn() {
    return s_DebugBoxes;
}

// Draws the frame's outline, a green line at the pen's y (top minus the offset gives back y) and a
// red one at the line height below the top. When the mouse is inside, it also labels the box with
// the code in the font named "Editor", if the list has one.
void CFont::DrawDebugBox(CFrameInterface* target, CFrame* frame, int drawX, int y, uint32_t code) {
    s_DrawingDebugBox = true;
    const CColor edge(50, 25, 220, 100);
    const int left = drawX + frame->GetOffsetX();
    const int top = y + frame->GetOffsetY();
    const int right = left + frame->GetWidth();
    const int bottom = top + frame->GetHeight();
    target->FillRectCoords(left, top, right, top + 1, edge);
    target->FillRectCoords(left, bottom - 1, right, bottom, edge);
    target->FillRectCoords(left, top + 1, left + 1, bottom, edge);
    target->FillRectCoords(right - 1, top + 1, right, bottom, edge);
    const int penY = top - frame->GetOffsetY();
    target->FillRectCoords(left, penY, right, penY + 1, CColor(50, 225, 120, 100));
    target->FillRectCoords(left, top + m_LineHeight, right, top + m_LineHeight + 1, CColor(250, 25, 120, 100));

    int mouseX = 0;
    int mouseY = 0;
    if (s_MouseFunction != nullptr && s_MouseFunction(mouseX, mouseY) && mouseX >= left && mouseX < right &&
        mouseY >= top && mouseY < bottom) {
        const int centre = left + (right - left) / 2;
        target->FillRectCoords(centre - 15, top - 4, centre + 15, top + 12, CColor(0, 0, 0, 128));
        CFontList& fonts = GetFontList();
        const int editor = fonts.Find("Editor");
        CFont* label = editor >= 0 ? fonts.GetAt(editor) : nullptr;
        if (label != nullptr)
            label->DrawNumber(target, centre, top, static_cast<int>(code), kJustifyCenter);
    }
    s_DrawingDebugBox = false;
}

// Draws each '\n' line without wrapping, one ascent plus spacing apart. It stops once y reaches
// the target's bottom plus slack, returns the number of lines drawn and leaves the next line's y
// in outY.
int CFont::DrawWrappedText(CFrameInterface* target, int x, int y, const CJString& text, int lineSpacing,
                           int justification, int* outY) {
    const int pitch = GetAscent() + lineSpacing;
    const int64_t pastBottom = GetPastBottom(target);
    const int length = text.GetLength();
    int lines = 0;
    for (int start = 0; y < pastBottom;) {
        const int end = FindInText(text, '\n', start, length);
        DrawText(target, x, y, TextPiece(text, start, end - start), justification, 0);
        y += pitch;
        ++lines;
        if (end >= length)
            break;
        start = end + 1;
    }
    if (outY != nullptr)
        *outY = y;
    return lines;
}

int CFont::DrawWrappedText(CFrameInterface* target, int x, int y, const char* text, int lineSpacing, int justification,
                           int* outY) {
    return DrawWrappedText(target, x, y, CJString(text), lineSpacing, justification, outY);
}

// Wrapping.

int CFont::GetGlyphReach() {
    // Slack for glyphs whose frames extend past the pen: twice the larger of the rounded point
    // size and line height, plus 64. For 12 points and line height 15 this is 94.
    return 2 * std::max(GetHeightScaled(), GetLineHeight()) + 64;
}

// With no target there is no bottom, so measuring loops run to the end of the text. Otherwise it
// uses the lower of the bounds' bottom and the height, plus the reach.
int64_t CFont::GetPastBottom(CFrameInterface* target) {
    if (target == nullptr)
        return INT64_MAX;
    CIntRect bounds;
    target->GetBounds(bounds);
    return static_cast<int64_t>(std::max(bounds.bottom, target->GetHeight())) + GetGlyphReach();
}

int CFont::BreakLine(const CJString& text, int width, CJString* line, bool breakInsideWords) {
    return BreakLine(text, 0, width, line, breakInsideWords);
}

// Fills one line starting at start and returns the number of characters it takes, including a
// trailing space and a '\n' that ends it. A negative width converts to a very large unsigned
// limit, so everything fits.
int CFont::BreakLine(const CJString& text, int start, int width, CJString* line, bool breakInsideWords) {
    // Lines must stay strictly narrower than the width. With width 50, chunks of 20 and 30 total
    // 50, so the second chunk goes to the next line.
    const auto limit = static_cast<uint32_t>(width);
    if (line != nullptr)
        line->Empty();
    int position = start;
    int consumed = 0;
    uint32_t total = 0;
    bool endedByNewline = false;
    // Trace with 10-pixel letters, 5-pixel spaces and width 30 on "ab cd": "ab " totals 25 and is
    // taken. 'c' brings the total to 35, ending the line at 3 characters with "ab" as its text.
    while (CharAt(text, position) != 0) {
        // The chunk: a single space, or the run up to the next space or "\n" together with that character.
        const uint32_t first = CharAt(text, position);
        int length = 0;
        uint32_t chunkWidth = 0;
        bool newline = false;
        if (first == ' ') {
            length = 1;
            chunkWidth = static_cast<uint32_t>(GetCharWidth(' '));
        } else {
            uint32_t c = first;
            bool tooWide = false;
            while (c != 0 && c != ' ' && c != '\n') {
                chunkWidth += static_cast<uint32_t>(GetCharWidth(c));
                ++length;
                // A word that no longer fits ends the line whatever follows in it: the rest of a long word is not
                // measured for every line it is broken into, so that laying out a text stays linear in its length.
                if (total + chunkWidth >= limit) {
                    tooWide = true;
                    break;
                }
                c = CharAt(text, position + length);
            }
            if (tooWide)
                break;
            if (c == ' ') {
                ++length;
                chunkWidth += static_cast<uint32_t>(GetCharWidth(' '));
            } else if (c == '\n') {
                ++length;
                newline = true;
            }
        }
        // A space or a word whose trailing space tips the total over the width ends the line here,
        // untaken.
        if (total + chunkWidth >= limit)
            break;
        consumed += length;
        position += length;
        total += chunkWidth;
        if (newline) {
            endedByNewline = true;
            break;
        }
    }

    // A line that took nothing and was not a bare '\n' may break inside a word: it takes
    // characters, spaces included, while the running width stays below the width. If even the
    // first one is too wide, the result stays 0.
    if (consumed == 0 && !endedByNewline && breakInsideWords) {
        uint32_t running = 0;
        int count = 0;
        for (uint32_t c = CharAt(text, start); c != 0; c = CharAt(text, start + count)) {
            const auto charWidth = static_cast<uint32_t>(GetCharWidth(c));
            if (running + charWidth >= limit)
                break;
            running += charWidth;
            ++count;
        }
        consumed = count;
    }
    // TrimRight drops the trailing space that BreakLine counted in consumed.
    if (line != nullptr) {
        // The chunks taken follow each other from the start: the line is the text they cover.
        *line = TextPiece(text, start, consumed);
        line->TrimRight();
    }
    return consumed;
}

// Returns the height used, one ascent plus spacing for every line, spacing included after the
// last. It ends at the end of the text, at the target's bottom, or when a character is too wide
// for any line.
int CFont::DrawTextInWidth(CFrameInterface* target, int x, int y, const CJString& text, int width, int lineSpacing,
                           int justification) {
    int position = 0;
    int limit = text.GetLength();
    int height = 0;
    const int64_t pastBottom = GetPastBottom(target);
    CJString line;
    while (static_cast<int64_t>(y) + height < pastBottom) {
        // At most as many leading spaces are skipped as the previous line consumed; on the first
        // pass the limit is the whole length.
        for (int skipped = 0; skipped < limit && CharAt(text, position) == ' '; ++skipped)
            ++position;
        const int consumed = BreakLine(text, position, width, &line, true);
        limit = consumed;
        if (consumed == 0)
            break;
        if (target != nullptr)
            DrawText(target, x, y + height, line, justification, 0);
        height += GetAscent() + lineSpacing;
        position += consumed;
    }
    return height;
}

// The first-line values apply until a line has been placed or left empty; the rest apply from then
// on.
struct CFont::CLayoutArguments {
    int m_Width;
    int m_LineSpacing;
    int m_FirstJustification;
    int m_FirstLeftIndent;
    int m_FirstRightIndent;
    int m_Justification;
    int m_LeftIndent;
    int m_RightIndent;
};

// Built up over every paragraph MeasureWrapped lays out: a line count, the largest right extent
// and the extent of the latest line, all measured from x.
struct CFont::CLayoutResult {
    int m_Lines = 0;
    int m_Widest = 0;
    int m_LastExtent = 0;
};

// Lays out one paragraph and adds the height used to y. Each line gets an anchor point: its left
// edge plus the indent, moved by half the room for centred lines or all of it for right-justified
// ones. DrawText then justifies around that point. For example, x 10, indent 5, room 200 and
// centre give 115.
int CFont::LayoutParagraph(CFrameInterface* target, int x, int& y, const CJString& text, const CLayoutArguments& a,
                           CLayoutResult* result) {
    const int firstAvailable = a.m_Width - a.m_FirstLeftIndent - a.m_FirstRightIndent;
    const int restAvailable = a.m_Width - a.m_LeftIndent - a.m_RightIndent;
    int available = firstAvailable;
    int justification = a.m_FirstJustification;
    int leftIndent = a.m_FirstLeftIndent;
    int offset = 0;
    int lines = 0;
    int position = 0;
    int skipLimit = text.GetLength();
    const int pitch = GetAscent() + a.m_LineSpacing;
    const int64_t pastBottom = GetPastBottom(target);
    CJString line;
    int consumed = 0;
    bool narrowLine = false;
    do {
        if (static_cast<int64_t>(y) + offset >= pastBottom)
            break;
        for (int skipped = 0; skipped < skipLimit && CharAt(text, position) == ' '; ++skipped)
            ++position;
        // A first line narrower than the later ones breaks only at spaces. If nothing fits, it
        // stays empty rather than splitting a word. An empty paragraph therefore counts no lines,
        // or one if its first line is narrow.
        narrowLine = available < restAvailable;
        consumed = BreakLine(text, position, available, &line, !narrowLine);
        if (consumed > 0) {
            position += consumed;
            // Unsigned halving, as the widths compare: a negative width (indents wider than the box) wraps
            // instead of overflowing.
            uint32_t lineX = static_cast<uint32_t>(x) + static_cast<uint32_t>(leftIndent);
            if (justification == kJustifyCenter)
                lineX += static_cast<uint32_t>(available) / 2;
            else if (justification == kJustifyRight)
                lineX += static_cast<uint32_t>(available);
            if (target != nullptr)
                DrawText(target, static_cast<int>(lineX), y + offset, line, justification, 0);
            if (result != nullptr) {
                const int lineWidth = GetTextWidth(line);
                int extent;
                const auto indent = static_cast<uint32_t>(leftIndent);
                // The right edge of the line, measured from x. Centred, indent 5, room 200 and a
                // 100-pixel line give 5 + 150 = 155; right-justified gives room plus indent; left
                // gives line width plus indent.
                if (justification == kJustifyCenter)
                    extent = static_cast<int>(
                        indent + (static_cast<uint32_t>(available) + static_cast<uint32_t>(lineWidth)) / 2);
                else if (justification == kJustifyRight)
                    extent = static_cast<int>(static_cast<uint32_t>(available) + indent);
                else
                    extent = static_cast<int>(static_cast<uint32_t>(lineWidth) + indent);
                result->m_Widest = std::max(result->m_Widest, extent);
                result->m_LastExtent = extent;
                ++result->m_Lines;
            }
            ++lines;
            offset += pitch;
            available = restAvailable;
            justification = a.m_Justification;
            leftIndent = a.m_LeftIndent;
        } else if (narrowLine) {
            // A first line too narrow for anything stays empty; the text starts on the next one.
            if (result != nullptr)
                ++result->m_Lines;
            ++lines;
            offset += pitch;
            available = restAvailable;
            justification = a.m_Justification;
            leftIndent = a.m_LeftIndent;
        }
        // The next line may skip at most as many spaces as this line consumed.
        skipLimit = consumed;
        // After an empty first line the loop goes on with the wider lines, so that the text is not lost.
    } while (consumed > 0 || narrowLine);
    y += offset;
    return lines;
}

// One paragraph; y comes back moved below it.
int CFont::DrawParagraph(CFrameInterface* target, int x, int& y, const CJString& text, int width, int lineSpacing,
                         int firstJustification, int firstLeftIndent, int firstRightIndent, int justification,
                         int leftIndent, int rightIndent) {
    const CLayoutArguments arguments{width,         lineSpacing, firstJustification, firstLeftIndent, firstRightIndent,
                                     justification, leftIndent,  rightIndent};
    return LayoutParagraph(target, x, y, text, arguments, nullptr);
}

// Every '\n' starts a new paragraph with the first-line values again. y is a copy here, and the
// loop stops once it passes the target's bottom plus slack.
int CFont::DrawParagraphs(CFrameInterface* target, int x, int y, const CJString& text, int width, int lineSpacing,
                          int firstJustification, int firstLeftIndent, int firstRightIndent, int justification,
                          int leftIndent, int rightIndent) {
    const CLayoutArguments arguments{width,         lineSpacing, firstJustification, firstLeftIndent, firstRightIndent,
                                     justification, leftIndent,  rightIndent};
    const int64_t pastBottom = GetPastBottom(target);
    const int length = text.GetLength();
    int lines = 0;
    for (int start = 0; y < pastBottom;) {
        const int end = FindInText(text, '\n', start, length);
        lines += LayoutParagraph(target, x, y, TextPiece(text, start, end - start), arguments, nullptr);
        if (end >= length)
            break;
        start = end + 1;
    }
    return lines;
}

void CFont::MeasureWrapped(const CJString& text, const CLayoutArguments& a) {
    // A hit needs the same string object and the same contents: an equal text in another object
    // misses, and the same object with changed contents misses. The cache is keyed only on the
    // text and the layout arguments.
    const bool hit = m_CacheSource == &text && m_CacheText.Compare(text) == 0 && m_CacheWidth == a.m_Width &&
                     m_CacheLineSpacing == a.m_LineSpacing && m_CacheFirstJustification == a.m_FirstJustification &&
                     m_CacheFirstLeftIndent == a.m_FirstLeftIndent && m_CacheFirstRightIndent == a.m_FirstRightIndent &&
                     m_CacheJustification == a.m_Justification && m_CacheLeftIndent == a.m_LeftIndent &&
                     m_CacheRightIndent == a.m_RightIndent;
    if (hit)
        return;
    // Counts only the measurements that run the full layout.
    ++m_MeasureCount;
    m_CacheSource = &text;
    m_CacheText = text;
    m_CacheWidth = a.m_Width;
    m_CacheLineSpacing = a.m_LineSpacing;
    m_CacheFirstJustification = a.m_FirstJustification;
    m_CacheFirstLeftIndent = a.m_FirstLeftIndent;
    m_CacheFirstRightIndent = a.m_FirstRightIndent;
    m_CacheJustification = a.m_Justification;
    m_CacheLeftIndent = a.m_LeftIndent;
    m_CacheRightIndent = a.m_RightIndent;

    CLayoutResult result;
    int y = 0;
    const int length = text.GetLength();
    for (int start = 0;;) {
        const int end = FindInText(text, '\n', start, length);
        // No target and x 0: nothing is drawn and no bottom limit applies.
        LayoutParagraph(nullptr, 0, y, TextPiece(text, start, end - start), a, &result);
        if (end >= length)
            break;
        start = end + 1;
    }
    m_CachedWidth = result.m_Widest;
    m_CachedLastLineWidth = result.m_LastExtent;
    m_CachedLineCount = result.m_Lines;
    // Spacing only between lines: 3 lines at ascent 14 with spacing 2 give 42 + 4 = 46, and no
    // lines give 0.
    m_CachedHeight = result.m_Lines == 0 ? 0 : result.m_Lines * GetAscent() + (result.m_Lines - 1) * a.m_LineSpacing;
}

int CFont::GetWrappedTextHeight(const CJString& text, int width, int lineSpacing, int firstJustification,
                                int firstLeftIndent, int firstRightIndent, int justification, int leftIndent,
                                int rightIndent) {
    MeasureWrapped(text, {width, lineSpacing, firstJustification, firstLeftIndent, firstRightIndent, justification,
                          leftIndent, rightIndent});
    return m_CachedHeight;
}

int CFont::GetWrappedTextWidth(const CJString& text, int width, int lineSpacing, int firstJustification,
                               int firstLeftIndent, int firstRightIndent, int justification, int leftIndent,
                               int rightIndent) {
    MeasureWrapped(text, {width, lineSpacing, firstJustification, firstLeftIndent, firstRightIndent, justification,
                          leftIndent, rightIndent});
    return m_CachedWidth;
}

// Each line keeps its text without trailing spaces or '\n', and '\n' goes between lines but not
// after the last. A character too wide for any line ends the result there, dropping the rest.
CJString CFont::FitText(const CJString& text, int width) {
    CTextJoiner result;
    int position = 0;
    for (;;) {
        const int consumed = BreakLine(text, position, width, nullptr, true);
        if (consumed == 0)
            break;
        int kept = consumed;
        while (kept > 0) {
            const uint32_t c = CharAt(text, position + kept - 1);
            if (c != ' ' && c != '\n')
                break;
            --kept;
        }
        result.Add(text, position, kept);
        position += consumed;
        if (CharAt(text, position) != 0)
            result.Add("\n");
    }
    return result.Take();
}

CJString CFont::FitText(const char* text, int width) {
    return FitText(CJString(text), width);
}

// Counts characters from start while the running width stays at or below room (unlike BreakLine's
// strict test); a negative room gives 0.
int CFont::CountFitting(const CJString& text, int start, int count, int64_t room) {
    int64_t running = 0;
    int fitting = 0;
    while (fitting < count) {
        running += GetCharWidth(CharAt(text, start + fitting));
        if (running > room)
            break;
        ++fitting;
    }
    return fitting;
}

CJString CFont::ShortenText(const CJString& text, int width) {
    // Widths add up glyph by glyph: the text fits when no character, measured from the front, passes the width,
    // and the first that does ends the measuring. The cut is the longest start shorter than the text that fits
    // with "..." after it.
    const int64_t dots = GetTextWidth(CJString("..."));
    const int measured = TextLengthUpTo(text, std::max(width, 0) + 1);
    const int fitting = width >= 0 ? CountFitting(text, 0, measured, width) : 0;
    // Every measured character fits and the text ends right after them, so it is returned whole.
    if (width >= 0 && fitting == measured && CharAt(text, measured) == 0)
        return text;
    // Keeps the characters that fit next to the dots, and always at least one fewer than were
    // measured. With 4 characters fitting in 40 and 15-pixel dots, the ones fitting in 25 remain:
    // "ab..." for 10-pixel letters. A negative width leaves only "...".
    const int kept = std::min(CountFitting(text, 0, fitting, width - dots), std::max(measured - 1, 0));
    CJString shortened = TextPiece(text, 0, kept);
    shortened += "...";
    return shortened;
}

CJString CFont::CutWithDots(const CJString& text, int start, int count, int width) {
    const int64_t dots = GetTextWidth(CJString("..."));
    // The room is the width less one pixel and the dots: width 60 and 15-pixel dots leave 44.
    CJString cut = TextPiece(text, start, CountFitting(text, start, count, static_cast<int64_t>(width) - 1 - dots));
    cut += "...";
    return cut;
}

CJString CFont::FitTextInLines(const CJString& text, int width, int maxLines) {
    if (maxLines < 1)
        return CJString();
    // Every character that shows is at least a pixel wide, so a line holds fewer characters than the width, and
    // a blank or a line break after them: a start of this many characters holds every line there is room for, and
    // nothing after it is looked at.
    const int64_t most = static_cast<int64_t>(maxLines) * (static_cast<int64_t>(std::max(width, 0)) + 2);
    // For 2 lines of width 100, the first 204 characters are examined.
    const int length = TextLengthUpTo(text, static_cast<int>(std::min<int64_t>(most, INT32_MAX - 1)));
    const bool cut = CharAt(text, length) != 0;
    const CJString shown = TextPiece(text, 0, length);
    auto isBlank = [](uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    struct CLine {
        int m_Start;
        int m_Count;
    };
    std::vector<CLine> lines;
    int position = 0;
    // Each line skips leading blanks (space, tab, CR, LF) and drops trailing ones. The lines end
    // at maxLines, at the end of the examined text, or at a character too wide to place.
    while (static_cast<int>(lines.size()) < maxLines) {
        while (position < length && isBlank(CharAt(shown, position)))
            ++position;
        if (position >= length)
            break;
        const int consumed = BreakLine(shown, position, width, nullptr, true);
        if (consumed == 0)
            break;
        int kept = consumed;
        while (kept > 0 && isBlank(CharAt(shown, position + kept - 1)))
            --kept;
        lines.push_back({position, kept});
        position += consumed;
    }
    while (position < length && isBlank(CharAt(shown, position)))
        ++position;
    // Text remains when the examined text was cut short or non-blank characters follow the last
    // line; then the last line is made again by CutWithDots.
    const bool left = cut || position < length;
    CTextJoiner result;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result.Add("\n");
        if (i + 1 == lines.size() && left) {
            const CJString last = CutWithDots(shown, lines[i].m_Start, lines[i].m_Count, width);
            result.Add(last, 0, last.GetLength());
        } else {
            result.Add(shown, lines[i].m_Start, lines[i].m_Count);
        }
    }
    return result.Take();
}

// Counts how many BreakLine calls it takes to reach the terminator. With 10-pixel letters, 5-pixel
// spaces and width 30, "ab cd" gives 2, and "ab\n" gives 1.
int CFont::CountWrappedLines(const char* text, int width) {
    if (text == nullptr || text[0] == 0)
        return 0;
    const CJString source(text);
    int lines = 0;
    int position = 0;
    for (;;) {
        const int consumed = BreakLine(source, position, width, nullptr, true);
        ++lines;
        // A line that can take nothing still counts once and ends the count, since the position
        // could not move on.
        if (consumed == 0 || CharAt(source, position + consumed) == 0)
            return lines;
        position += consumed;
    }
}
