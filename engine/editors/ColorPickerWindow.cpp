// The colour picker window, its hue-saturation field and its swatch, and the hue-lightness-saturation conversion
// they share.
#include "engine/editors/ColorPickerWindow.h"

#include "engine/blit/BlitNormal.h"
#include "engine/frames/Frame.h"
#include "engine/object/Command.h"
#include "engine/ui/JSlider.h"
#include "engine/ui/JStatic.h"

#include <algorithm>

namespace {

constexpr int kSliderRange = 128;
constexpr int kSliderStart = 64;
const char* const kPlacementSection = "ColorPickerWindow";

// The hue ramp between the two lightness bounds; hue in degrees, any turn.
float HueRamp(float low, float high, float hue) {
    while (hue >= 360.0f)
        hue -= 360.0f;
    while (hue < 0.0f)
        hue += 360.0f;
    if (hue < 60.0f)
        return low + (high - low) * hue / 60.0f;
    if (hue < 180.0f)
        return high;
    if (hue < 240.0f)
        return low + (high - low) * (240.0f - hue) / 60.0f;
    return low;
}

uint8_t ToByte(float fraction) {
    // !(value > 0) sends negatives and NaN to 0. Values at or above 255 clamp, and the rest
    // truncate, so 0.5 gives 127.5 and then 127.
    const float value = fraction * 255.0f;
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<uint8_t>(value);
}

// Red comes from bits 16..23, green from 8..15 and blue from 0..7; the packed alpha is ignored and
// 255 is used.
CColor ColorOfPacked(uint32_t packed) {
    return CColor(static_cast<uint8_t>((packed >> 16) & 255), static_cast<uint8_t>((packed >> 8) & 255),
                  static_cast<uint8_t>(packed & 255), 255);
}

// Whole numbers shown by the read-outs are truncated, as the bytes of the colour are.
void ShowWhole(CJStatic* readOut, float value) {
    readOut->SetTextInt(static_cast<int>(value));
}

} // namespace

// Zero saturation gives grey at the lightness. Otherwise the channels are ramps offset by 120
// degrees. For example, hue 0, lightness 0.5 and saturation 1 give high = 1 and low = 0: red
// samples 120 and gets 1, green samples 0 and gets 0, blue samples -120 (240) and gets 0, which is
// pure red.
void HlsToRgb(float hue, float lightness, float saturation, float& red, float& green, float& blue) {
    if (saturation == 0.0f) {
        red = green = blue = lightness;
        return;
    }
    const float high =
        lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const float low = 2.0f * lightness - high;
    red = HueRamp(low, high, hue + 120.0f);
    green = HueRamp(low, high, hue);
    blue = HueRamp(low, high, hue - 120.0f);
}

uint32_t PackHlsColor(float hue, float lightness, float saturation) {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    HlsToRgb(hue, lightness, saturation, red, green, blue);
    return 0xFF000000u | (static_cast<uint32_t>(ToByte(red)) << 16) | (static_cast<uint32_t>(ToByte(green)) << 8) |
           static_cast<uint32_t>(ToByte(blue));
}

CHueGradientControl::CHueGradientControl(CJWindow* parent)
    : CJWindow(parent, "~CHueGradientControl"), m_Gradient(new CFrame) {
    m_Gradient->AllocateAndBuildRows(kWidth, kHeight, 32);
    SetSize(kWidth, kHeight);
    BuildGradient();
}

CHueGradientControl::~CHueGradientControl() {
    delete m_Gradient;
}

void CHueGradientControl::SetLightness(float lightness) {
    // Exact equality skips the rebuild, so slider moves that leave the lightness unchanged cost
    // nothing.
    if (lightness == m_Lightness)
        return;
    m_Lightness = lightness;
    BuildGradient();
}

void CHueGradientControl::BuildGradient() {
    // m_BuildCount counts rebuilds only and has no effect on drawing.
    ++m_BuildCount;
    const int width = m_Gradient->GetWidth();
    const int height = m_Gradient->GetHeight();
    for (int y = 0; y < height; ++y) {
        // Row 0 has saturation 0 and the last row saturation 1. The last column's hue of 360 wraps
        // to the same colour as column 0.
        const float saturation = static_cast<float>(y) / static_cast<float>(height - 1);
        for (int x = 0; x < width; ++x) {
            const float hue = static_cast<float>(x) / static_cast<float>(width - 1) * 360.0f;
            m_Gradient->SetPixel(x, y, ColorOfPacked(PackHlsColor(hue, m_Lightness, saturation)));
        }
    }
}

void CHueGradientControl::Draw(CFrameInterface* frame) {
    CIntRect rect;
    rect.Set(0, 0, GetWidth(), GetHeight());
    if (m_ShowGradient) {
        CIntRect source;
        source.Set(0, 0, m_Gradient->GetWidth(), m_Gradient->GetHeight());
        // The whole gradient is copied to the field's top-left, at its own size.
        frame->Blit(m_Gradient, source, source, GetBlitNormal());
    }
    frame->FrameRect(rect, GetOutlineColor());
}

bool CHueGradientControl::OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons,
                                      CSequence** cursor) {
    const CIntRect& screen = GetScreenRect();
    // A drag that leaves the field keeps the colour last picked inside it.
    if ((buttons & 1u) == 0 || !screen.Contains(point.x, point.y))
        return CJWindow::OnMouseDrag(point, delta, buttons, cursor);
    // Hue and saturation come from the pointer's offset inside the field. Its left edge gives 0
    // and positions near the right give just under 360; the top gives 0 and the bottom just under
    // 1.
    m_Hue = static_cast<float>(point.x - screen.left) / static_cast<float>(GetWidth()) * 360.0f;
    m_Saturation = static_cast<float>(point.y - screen.top) / static_cast<float>(GetHeight());
    // The parent window updates the read-outs and swatch on this notification.
    NotifyParent(kNotifyChanged);
    if (cursor != nullptr)
        *cursor = GetStandardCursor(kCursorMoving);
    return true;
}

CSelectedColorControl::CSelectedColorControl(CJWindow* parent) : CJWindow(parent, "~CSelectedColorControl") {
    SetSize(20, 20);
}

void CSelectedColorControl::Draw(CFrameInterface* frame) {
    CIntRect rect;
    rect.Set(0, 0, GetWidth(), GetHeight());
    frame->FillRect(rect, m_Color);
    frame->FrameRect(rect, GetOutlineColor());
}

CColorPickerWindow::CColorPickerWindow(CJWindow* parent) : CJFrameWindow(parent, CJString("Color")) {
    AddCloseButton();
    AddChild(new CJStatic(this, "H:"), kPlaceTopLeft);
    // Sized for three digits, then showing "??" until a colour is picked.
    m_HueText = new CJStatic(this, "000");
    m_HueText->SetAlignment(CJStatic::kAlignLeft);
    AddChild(m_HueText, kPlaceRightOfPrev, nullptr, 0);
    AddChild(new CJStatic(this, "S:"), kPlaceRightOfPrev);
    m_SaturationText = new CJStatic(this, "000");
    AddChild(m_SaturationText, kPlaceRightOfPrev, nullptr, 0);
    AddChild(new CJStatic(this, "V:"), kPlaceRightOfPrev);
    m_LightnessText = new CJStatic(this, "000");
    AddChild(m_LightnessText, kPlaceRightOfPrev, nullptr, 0);
    for (CJStatic* readOut : {m_HueText, m_SaturationText, m_LightnessText})
        readOut->SetText(CJString("??"));

    m_Field = new CHueGradientControl(this);
    AddChild(m_Field, kPlaceBelowRef, m_HueText);
    m_Slider = new CJSlider(this, kSliderRange);
    AddChild(m_Slider, kPlaceBelowRef, m_Field);
    m_Slider->SetSize(m_Field->GetWidth(), m_Slider->GetHeight());
    m_Slider->SetValue(kSliderStart, true);
    m_Swatch = new CSelectedColorControl(this);
    AddChild(m_Swatch, kPlaceRightOfRef, m_Field);
    // The swatch starts at the field's initial hue, saturation and lightness.
    m_Swatch->SetColor(ColorOfPacked(GetColor()));
    AddChild(new CJStatic(this, "Drag "), kPlaceBelowRef, m_Slider);

    // A default position is set first, then the placement stored under the window's section is
    // restored.
    MoveTo(640 - GetWidth(), 0);
    RestorePlacement(kPlacementSection, false);
}

CColorPickerWindow::~CColorPickerWindow() {
    delete m_ChangeCommand;
}

uint32_t CColorPickerWindow::GetColor() const {
    return PackHlsColor(m_Field->GetHue(), m_Field->GetLightness(), m_Field->GetSaturation());
}

void CColorPickerWindow::SetChangeCommand(CCommand* command) {
    // Passing the current command again keeps it alive, while null deletes the old one and clears
    // it. The destructor deletes whatever is held last.
    if (command != m_ChangeCommand)
        delete m_ChangeCommand;
    m_ChangeCommand = command;
}

void CColorPickerWindow::SetHueSaturation(float hue, float saturation) {
    // Whole numbers are shown, truncated: saturation 0.999 shows 254.
    ShowWhole(m_HueText, hue);
    ShowWhole(m_SaturationText, saturation * 255.0f);
    m_Field->SetHueSaturation(hue, saturation);
}

void CColorPickerWindow::SetLightness(float lightness) {
    m_Field->SetLightness(lightness);
    // The field is rebuilt before the read-out changes, and only when the lightness differs.
    ShowWhole(m_LightnessText, lightness * 255.0f);
}

// The swatch is refreshed before the command runs, so the command sees the new GetColor.
void CColorPickerWindow::ColorChanged() {
    m_Swatch->SetColor(ColorOfPacked(GetColor()));
    if (m_ChangeCommand != nullptr)
        m_ChangeCommand->Execute();
}

int CColorPickerWindow::OnChildNotify(CJWindow* child, int code) {
    if (code == kNotifyChanged && child != nullptr) {
        if (child == m_Field) {
            SetHueSaturation(m_Field->GetHue(), m_Field->GetSaturation());
            ColorChanged();
        } else if (child == m_Slider) {
            // Slider values are divided by 127 and capped at 1.
            const float lightness = std::min(1.0f, static_cast<float>(m_Slider->GetValue()) / 127.0f);
            SetLightness(lightness);
            ColorChanged();
        }
    }
    // Handled notifications are still passed on to the base frame window.
    return CJFrameWindow::OnChildNotify(child, code);
}
