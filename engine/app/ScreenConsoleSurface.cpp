// The start-up console drawn on the screen frame with glyphs rendered once from the bundled sans-serif face.
#include "engine/app/ScreenConsoleSurface.h"

#include "engine/blit/BlitTrans.h"
#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/frames/Frame.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/shapes/FontFace.h"

#include <array>

namespace {

// The face the console writes with; a file of the bundled data.
constexpr const char* kConsoleFace = "Resources/Fonts/DejaVuSans.ttf";
// This is the point size passed to TryOpen. It is applied once, when the face is opened.
constexpr float kConsolePointSize = 9.0f;
// The codes 32 through 126 give 95 cached glyph frames.
constexpr uint32_t kFirstCode = 32;
constexpr uint32_t kLastCode = 126;

} // namespace

// This holds the open face and the glyph frames. It closes the face when destroyed.
struct CScreenConsoleSurface::CGlyphs {
    CFontFace* m_Face = nullptr;
    int m_Height = 0;
    std::array<std::unique_ptr<CFrame>, kLastCode - kFirstCode + 1> m_Frames;

    ~CGlyphs() { CFontFace::Close(m_Face); }

    // The frame of a printable code; characters outside the printable ASCII range are drawn as '?'.
    CFrame* Get(unsigned char c) {
        // For example, 'A' (65) maps to slot 33. A byte of 200 is drawn as '?' (63), which maps to
        // slot 31.
        uint32_t code = c;
        if (code < kFirstCode || code > kLastCode)
            code = '?';
        std::unique_ptr<CFrame>& frame = m_Frames[code - kFirstCode];
        // Glyphs are rendered on first use. A failed render leaves the slot empty, so the glyph is
        // tried again on its next use.
        if (!frame) {
            frame = std::make_unique<CFrame>();
            if (!m_Face->RenderGlyph(*frame, code, CColor(255, 255, 255, 255)))
                frame.reset();
        }
        return frame.get();
    }
};

CScreenConsoleSurface::CScreenConsoleSurface() = default;
CScreenConsoleSurface::~CScreenConsoleSurface() = default;

bool CScreenConsoleSurface::HasFont() {
    // Nothing is drawn before the screen exists or after it was released.
    if (GetScreenFrame().GetWidth() <= 0 || GetScreenFrame().GetHeight() <= 0)
        return false;
    // The face is opened at most once. If the file is missing or the face fails to open, m_Glyphs
    // stays null, and this returns false from then on.
    if (!m_Tried) {
        m_Tried = true;
        if (PlatformFileExists(MakeDataPath(kConsoleFace, 0).c_str())) {
            if (CFontFace* face = CFontFace::TryOpen(kConsoleFace, kConsolePointSize)) {
                m_Glyphs = std::make_unique<CGlyphs>();
                m_Glyphs->m_Face = face;
                // The line height is ascent plus descent, and each line is laid out with it.
                m_Glyphs->m_Height = face->GetLineAscent() + face->GetLineDescent();
            }
        }
    }
    return m_Glyphs != nullptr;
}

// This is reached only after HasFont has returned true, because m_Glyphs is used without a check.
// A glyph that cannot be rendered adds no width.
int CScreenConsoleSurface::GetTextWidth(const char* text) {
    int width = 0;
    for (const char* p = text; *p; ++p)
        if (CFrame* glyph = m_Glyphs->Get(static_cast<unsigned char>(*p)))
            width += glyph->GetWidth();
    return width;
}

int CScreenConsoleSurface::GetTextHeight() {
    return m_Glyphs->m_Height;
}

// The screen frame is locked around the fill and unlocked afterwards.
void CScreenConsoleSurface::FillBlack(int x, int y, int width, int height) {
    CScreenFrame& screen = GetScreenFrame();
    screen.Lock();
    screen.FillRectCoords(x, y, x + width, y + height, CColor(0, 0, 0, 255));
    screen.Unlock();
}

// The pen moves right by each glyph's width. A character whose glyph fails is skipped and takes no
// space, the same as in GetTextWidth.
void CScreenConsoleSurface::DrawText(int x, int y, const char* text) {
    CScreenFrame& screen = GetScreenFrame();
    screen.Lock();
    for (const char* p = text; *p; ++p)
        if (CFrame* glyph = m_Glyphs->Get(static_cast<unsigned char>(*p))) {
            screen.BlitAt(glyph, x, y, GetBlitTrans());
            x += glyph->GetWidth();
        }
    screen.Unlock();
}

void CScreenConsoleSurface::Flush() {
    GetScreenFrame().Present();
}

// The surface is a function-local static, so it outlives the console that points to it. Loading
// messages are off unless the settings option is set to a nonzero value.
void InstallScreenConsole() {
    static CScreenConsoleSurface surface;
    CDebugTextConsole& console = GetDebugTextConsole();
    CScreenFrame& screen = GetScreenFrame();
    console.SetSize(screen.GetWidth(), screen.GetHeight());
    console.SetMessagesEnabled(ReadIniInt(GetSettingsLocation().GetFileName(), GetSettingsLocation().GetSection(),
                                          "Enable Loading Messages", 0) != 0);
    console.SetSurface(&surface);
}
