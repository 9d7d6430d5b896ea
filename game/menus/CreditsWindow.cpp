// Reading, laying out and drawing the credits roll, the control that frames it and the window that holds it. The
// fades go through the two shared blit types the roll draws with (pictures through the transparent one, text
// through the font's), whose opacity is set per line and put back to 1 afterwards.
#include "game/menus/CreditsWindow.h"

#include "engine/app/GameBase.h"
#include "engine/blit/BlitBlackBias.h"
#include "engine/blit/BlitTrans.h"
#include "engine/blit/BlitType.h"
#include "engine/files/File.h"
#include "engine/files/Localization.h"
#include "engine/frames/Color.h"
#include "engine/frames/Frame.h"
#include "engine/frames/FrameList.h"
#include "engine/frames/ProxyFrame.h"
#include "engine/shapes/Font.h"
#include "engine/ui/JButton.h"

#include <algorithm>
#include <cmath>

namespace {

CLocalizedString s_Title("Credits");
CLocalizedString s_Close("Close");

constexpr const char* kPicturePrefix = "FRAME:";
// Must equal the length of kPicturePrefix, because the picture name is taken from that index on.
constexpr int kPicturePrefixLength = 6;
// The control is this many units wide and high (a unit is a fifth of the font's line height).
constexpr int kControlWidthUnits = 320;
constexpr int kControlHeightUnits = 200;
// Pixels left on each side inside the bevel before the roll's area starts.
constexpr int kControlInset = 2;
constexpr uint8_t kUnderlineLevel = 156;

bool StartsWith(const CJString& text, const char* prefix) {
    return text.Find(prefix) == 0;
}

void SetRollOpacity(float opacity) {
    // Both shared blits take the same opacity, so pictures and text fade together on one line.
    GetBlitTrans()->SetOpacity(opacity);
    GetBlitBlackBias()->SetOpacity(opacity);
}

} // namespace

CCreditRoll::CCreditRoll(const char* path, CFont* font)
    : m_Font(font), m_Speed(kPixelsPerSecond / 1000.0f) {
    CFile file;
    if (path && file.Open(path, FILE_READ)) {
        CJString text;
        // Lines starting with "//" are skipped. The roll restarts even when no file was read, and
        // Restart handles zero lines.
        while (file.ReadLine(text)) {
            if (!StartsWith(text, "//"))
                AddFileLine(text);
        }
        file.Close();
    }
    Restart(GetMilliseconds());
}

void CCreditRoll::AddFileLine(const CJString& text) {
    CCreditLine line;
    line.m_Text = text;
    // The picture name is kept without its prefix. A name missing from the frame list leaves the
    // image null, so the line takes the font's height and draws that name as text.
    if (StartsWith(text, kPicturePrefix)) {
        line.m_Text = text.Mid(kPicturePrefixLength);
        const int index = GetFrameList().Find(line.m_Text.GetText());
        line.m_Image = index >= 0 ? GetFrameList().GetAt(index) : nullptr;
    }
    if (line.m_Image) {
        CIntRect bounds;
        line.m_Image->GetBounds(bounds);
        line.m_Height = bounds.Height();
    } else if (m_Font) {
        line.m_Height = m_Font->GetHeightScaled();
        // A font whose scaled height is not positive falls back to its line height. With no font,
        // a text line keeps height 0.
        if (line.m_Height <= 0)
            line.m_Height = m_Font->GetLineHeight();
    }
    Add(line);
}

void CCreditRoll::Restart(uint64_t now) {
    // The first line starts fully shown at the bottom edge; with no lines there is nothing to place.
    const int first = GetCount() > 0 ? (*this)[0].m_Height : 0;
    // Moves the start back by the first line's height over the speed. For example, a height of 20
    // at 0.02 gives 1000 ms, so GetScrolled(now) is 20 and the first line sits fully shown against
    // the bottom edge.
    m_StartTime = static_cast<double>(now) - first / m_Speed;
}

int CCreditRoll::GetScrolled(uint64_t now) const {
    // Rounds to the nearest pixel, so two draws close in time can give the same offset.
    return static_cast<int>(std::lround(m_Speed * (static_cast<double>(now) - m_StartTime)));
}

float CCreditRoll::GetLineOpacity(int y, int bottom, int height) {
    float opacity = 1.0f;
    if (height <= 0)
        return opacity;
    // Each fade band is an eighth of the height. For example, at 200 the band is 25: a line at y =
    // 10 gets 0.4, and one ending at 190 gets 1 - (190 - 175) / 25 = 0.4. The top test uses
    // integer division and the result is clamped to 0 through 1.
    const float band = height * 0.125f;
    if (y < height / 8)
        opacity = y / band;
    else if (height * 7 / 8 < bottom)
        opacity = 1.0f - (bottom - height * 0.875f) / band;
    return std::clamp(opacity, 0.0f, 1.0f);
}

void CCreditRoll::Draw(CFrameInterface* target, const CIntRect& client) {
    if (GetCount() == 0 || !target)
        return;
    const uint64_t now = GetMilliseconds();
    const int height = client.Height();
    const int centre = client.Width() / 2;
    // The lines stack downwards from the scrolled bottom edge with kLineGap between them. Only
    // lines touching the area are drawn, and each one sets the shared opacity first.
    int y = height - GetScrolled(now);
    int lastBottom = y;
    for (const CCreditLine& line : *this) {
        const int bottom = y + line.m_Height;
        if (y <= height && bottom >= 0) {
            const float opacity = GetLineOpacity(y, bottom, height);
            SetRollOpacity(opacity);
            DrawLine(target, line, client.left + centre, client.top + y, opacity);
        }
        lastBottom = bottom;
        y = bottom + kLineGap;
    }
    SetRollOpacity(1.0f);
    // Once the last line's bottom has passed above the top, the roll starts again from the bottom
    // on the next draw.
    if (lastBottom < 0)
        Restart(now);
}

void CCreditRoll::DrawLine(CFrameInterface* target, const CCreditLine& line, int centre, int y, float opacity) {
    const CJString& text = line.m_Text;
    if (line.m_Image) {
        // A picture is what its bounds hold (a trimmed frame keeps its margins as its offset).
        CIntRect bounds;
        line.m_Image->GetBounds(bounds);
        // Centres the picture's bounds horizontally and puts their top at y, subtracting the
        // bounds' offset.
        target->BlitAt(line.m_Image, centre - bounds.Width() / 2 - bounds.left, y - bounds.top, GetBlitTrans());
        return;
    }
    if (!m_Font)
        return;
    const int tilde = text.Find("~");
    // A tilde at index 0 does not split the line. The part before the tilde is right-justified to
    // the centre and the rest is left-justified from it.
    if (tilde >= 1) {
        m_Font->DrawText(target, centre, y, text.Left(tilde), kJustifyRight);
        m_Font->DrawText(target, centre, y, text.Mid(tilde), kJustifyLeft);
    } else if (StartsWith(text, "_") || StartsWith(text, "+")) {
        const CJString heading = text.Mid(1);
        m_Font->DrawText(target, centre, y, heading, kJustifyCenter);
        Underline(target, heading, centre, y, StartsWith(text, "_"), opacity);
    } else {
        m_Font->DrawText(target, centre, y, text, kJustifyCenter);
    }
}

void CCreditRoll::Underline(CFrameInterface* target, const CJString& text, int centre, int y, bool red,
                            float opacity) {
    const int width = m_Font->GetTextWidth(text);
    // The underline is one pixel tall, one pixel below the ascent, and as wide as the heading plus
    // one pixel.
    const int top = y + m_Font->GetAscent() + 1;
    CIntRect rect;
    rect.Set(centre - width / 2, top, centre + width / 2 + 1, top + 1);
    // A palette target cannot blend a fill: the colour itself is darkened instead.
    uint8_t level = kUnderlineLevel;
    // The alpha comes from the black-bias blit's opacity, which SetRollOpacity has just set for
    // this line.
    uint8_t alpha = static_cast<uint8_t>(GetBlitBlackBias()->GetOpacityByte());
    if (target->GetBitDepth() == 8) {
        level = static_cast<uint8_t>(std::lround(kUnderlineLevel * opacity));
        alpha = 255;
    }
    target->FillRect(rect, red ? CColor(level, 0, 0, alpha) : CColor(0, level, 0, alpha));
}

CJCreditsControl::CJCreditsControl(CJWindow* parent, bool framed, const char* path)
    : CJWindow(parent, "~CJCreditsControl"), m_Framed(framed) {
    m_Roll = new CCreditRoll(path, GetFont());
    // The lines fade towards black, so they roll over black.
    SetBackgroundColorRGB(0, 0, 0);
    const int unit = GetUnit();
    // For example, a unit of 4 gives a control of 1280 x 200 x 4 = 1280 x 800.
    SetSize(kControlWidthUnits * unit, kControlHeightUnits * unit);
}

CJCreditsControl::~CJCreditsControl() {
    delete m_Roll;
}

void CJCreditsControl::Draw(CFrameInterface* frame) {
    CIntRect all;
    all.Set(0, 0, GetWidth(), GetHeight());
    if (m_Framed)
        DrawBevel(GetFont(), frame, all, false, 15, false);
    CIntRect inner = all;
    inner.Inflate(-kControlInset, -kControlInset);
    if (inner.IsEmpty())
        return;
    // The proxy shifts the inner rectangle to the origin and clips to it, so the roll draws in its
    // own coordinates and cannot spill onto the bevel.
    COffsetClippedProxyFrame clipped(frame);
    clipped.SetOffset(-inner.left, -inner.top);
    CIntRect client;
    client.Set(0, 0, inner.Width(), inner.Height());
    clipped.SetClipRect(client);
    if (m_Framed)
        clipped.FillRect(client, GetBackgroundColor());
    m_Roll->Draw(&clipped, client);
}

CCreditsWindow::CCreditsWindow(CJWindow* parent, const char* path) : CMenuWindow(parent, CJString(s_Title)) {
    m_Control = new CJCreditsControl(this, true, path);
    AddChild(m_Control, kPlaceTopLeft);
    m_Close = new CJButton(this, CJString(s_Close));
    AddChild(m_Close, kPlaceBelowCenterPrev, nullptr, kDefaultGap, 8);
    ActivateChild(m_Close);
    SetDefaultButton(m_Close);
    SetCancelButton(m_Close);
    // The only button never shows a focus mark.
    SetFocusVisible(false);
}

int CCreditsWindow::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyUsed && child && child == m_Close) {
        RequestClose();
        return code;
    }
    return CMenuWindow::OnChildNotify(child, code);
}
