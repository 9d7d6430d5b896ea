// The colour picker: a small "Color" window with a hue-saturation field drawn at the lightness its slider sets, a
// swatch of the picked colour and hue, saturation and lightness read-outs. The colour property editor opens it from
// its swatch and applies each change of the colour to the member it edits.
#pragma once

#include "engine/frames/Color.h"
#include "engine/ui/JFrameWindow.h"

#include <cstdint>

class CCommand;
class CFrame;
class CJSlider;
class CJStatic;

// Red, green and blue fractions of a hue (degrees), lightness and saturation (0..1).
void HlsToRgb(float hue, float lightness, float saturation, float& red, float& green, float& blue);
// The same colour packed as 0xAARRGGBB with alpha 255; each fraction times 255 is truncated to a byte.
uint32_t PackHlsColor(float hue, float lightness, float saturation);

// The field of all hues (left to right) and saturations (top to bottom) at one lightness.
class CHueGradientControl : public CJWindow {
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 128;

    explicit CHueGradientControl(CJWindow* parent);
    ~CHueGradientControl() override;

    void Draw(CFrameInterface* frame) override;
    bool OnMouseDrag(const CIntPoint& point, const CIntPoint& delta, uint32_t buttons, CSequence** cursor) override;

    // Redraws the gradient only when the lightness changes: picking a point never rebuilds it.
    void SetLightness(float lightness);
    void BuildGradient();

    float GetHue() const { return m_Hue; }
    float GetSaturation() const { return m_Saturation; }
    float GetLightness() const { return m_Lightness; }
    void SetHueSaturation(float hue, float saturation) {
        m_Hue = hue;
        m_Saturation = saturation;
    }
    CFrame* GetGradient() const { return m_Gradient; }
    int GetBuildCount() const { return m_BuildCount; }

private:
    CFrame* m_Gradient;
    float m_Hue = 0.0f;
    float m_Saturation = 0.0f;
    float m_Lightness = 0.5f;
    bool m_ShowGradient = true;
    int m_BuildCount = 0;
};

// The swatch of the picked colour.
class CSelectedColorControl : public CJWindow {
public:
    explicit CSelectedColorControl(CJWindow* parent);

    void Draw(CFrameInterface* frame) override;

    void SetColor(const CColor& colour) { m_Color = colour; }
    const CColor& GetColor() const { return m_Color; }

private:
    CColor m_Color{255, 255, 255, 255};
};

class CColorPickerWindow : public CJFrameWindow {
public:
    explicit CColorPickerWindow(CJWindow* parent);
    ~CColorPickerWindow() override;

    int OnChildNotify(CJWindow* child, int code) override;

    // 0xAARRGGBB of the field's hue, saturation and lightness; alpha is always 255.
    uint32_t GetColor() const;
    // Takes ownership; the old command is deleted. Runs after every change of the colour.
    void SetChangeCommand(CCommand* command);
    // The hue in degrees and the saturation times 255 shown as whole numbers, both stored in the field.
    void SetHueSaturation(float hue, float saturation);
    void SetLightness(float lightness);

    CJStatic* GetHueReadOut() const { return m_HueText; }
    CJStatic* GetSaturationReadOut() const { return m_SaturationText; }
    CJStatic* GetLightnessReadOut() const { return m_LightnessText; }
    CJSlider* GetLightnessSlider() const { return m_Slider; }
    CHueGradientControl* GetField() const { return m_Field; }
    CSelectedColorControl* GetSwatch() const { return m_Swatch; }

private:
    void ColorChanged();

    CJStatic* m_HueText = nullptr;
    CJStatic* m_SaturationText = nullptr;
    CJStatic* m_LightnessText = nullptr;
    CJSlider* m_Slider = nullptr;
    CHueGradientControl* m_Field = nullptr;
    CSelectedColorControl* m_Swatch = nullptr;
    CCommand* m_ChangeCommand = nullptr;
};
