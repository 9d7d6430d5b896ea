// The display options window: the brightness slider writes "Screen Brightness", sets the screen's brightness and
// tells the game, and the info page reads the screen frame's pixel layout and buffers.
#include "engine/ui/VideoOptions.h"

#include "engine/app/GameBase.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "engine/frames/ScreenFrame.h"
#include "engine/frames/StandAloneFrame.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JSlider.h"
#include "engine/ui/JStatic.h"
#include "engine/ui/JTabControl.h"

#include <string>

namespace {

CLocalizedString g_Title("Display Options");
CLocalizedString g_General("General");
CLocalizedString g_Info("Info");
CLocalizedString g_BrightnessLabel("   Brightness:");
CLocalizedString g_PixelFormat("Pixel Format:");
CLocalizedString g_LegacyMode(" Legacy Mode");
CLocalizedString g_BackBuffers("Back Buffers:");
CLocalizedString g_InVideoMemory("In Video memory");
CLocalizedString g_InSystemMemory("In System memory");
CLocalizedString g_Done(" Done ");
// Registered for the translators, though this window does not show them.
CLocalizedString g_Colors("Colors:");
CLocalizedString g_Resolution("Resolution:");
CLocalizedString g_ColorsChange("Number of Colors Change");
CLocalizedString g_ColorsChangeText(
    "The change to the number of colors will not take\neffect until next time the game is restarted.");
CLocalizedString g_FixColors("Fix Colors");

// The slider offers the positions 0 to 100.
constexpr int kBrightnessPositions = 101;
// With right alignment and auto size off, the label keeps this fixed width, so its text ends just
// left of the slider.
constexpr int kLabelWidth = 210;

// A label and, right of it, its value.
void AddInfoRow(CJWindow* page, const CJString& label, const CJString& value) {
    auto* name = new CJStatic(page, label);
    // HasChildren tells the first row, which goes at the top left, from later rows, which go below
    // the previous child.
    page->AddChild(name, page->HasChildren() ? kPlaceBelowPrev : kPlaceTopLeft);
    page->AddChild(new CJStatic(page, value), kPlaceRightOfPrev);
}

} // namespace

int CVideoOptions::BrightnessToPosition(float brightness) {
    // This is the inverse of PositionToBrightness: brightness 1.0 to 1.5 maps to 0 to 100, and the
    // cast truncates; for example, 1.25 gives 50, 1.2549 gives 50.98 and so 50, and a brightness
    // below 1 gives a negative position.
    return static_cast<int>((brightness - 1.0f) * 200.0f);
}

float CVideoOptions::PositionToBrightness(int position) {
    // position × 0.005 + 1; for example, 0 gives 1.0, 50 gives 1.25 and 100 gives 1.5.
    return static_cast<float>(position) * 0.5f / 100.0f + 1.0f;
}

CVideoOptions::CVideoOptions(CJWindow* parent) : CMenuWindow(parent, CJString(g_Title)) {
    m_Tabs = new CJTabControl(this);

    m_GeneralPage = new CJWindow(m_Tabs, CJString(g_General));
    auto* label = new CJStatic(m_GeneralPage, CJString(g_BrightnessLabel));
    label->SetAlignment(CJStatic::kAlignRight);
    label->SetAutoSize(false);
    label->SetWidth(kLabelWidth);
    m_GeneralPage->AddChild(label, kPlaceTopLeft);
    m_Brightness = new CJSlider(m_GeneralPage, kBrightnessPositions, 0);
    // The slider starts at the screen's current brightness, converted to a position.
    m_Brightness->SetValue(BrightnessToPosition(GetScreenFrame().GetScreenBrightness()), true);
    m_GeneralPage->AddChild(m_Brightness, kPlaceRightOfPrev);

    m_InfoPage = new CJWindow(m_Tabs, CJString(g_Info));
    CScreenFrame& screen = GetScreenFrame();
    // The pixel format row exists only on 16-bit screens, where it shows 565 or 555.
    if (screen.GetBitDepth() == 16) {
        CJString format(screen.Is565() ? "565" : "555");
        // The legacy suffix is added when the "Use Legacy Color Mode" setting is nonzero; a
        // missing setting reads as 0.
        if (ReadIniInt(GetSettingsLocation().GetFileName(), GetSettingsLocation().GetSection(), "Use Legacy Color Mode",
                       0) != 0)
            format += g_LegacyMode;
        AddInfoRow(m_InfoPage, CJString(g_PixelFormat), format);
    }
    // The count, a space and the memory kind; for example, "2 In Video memory".
    CJString buffers(std::to_string(screen.GetBackBufferCount()).c_str());
    buffers += " ";
    buffers += screen.IsInVideoMemory() ? g_InVideoMemory : g_InSystemMemory;
    AddInfoRow(m_InfoPage, CJString(g_BackBuffers), buffers);

    // The pages are added after they are filled, and the General page (index 0) is shown first.
    m_Tabs->AddPage(m_GeneralPage);
    m_Tabs->AddPage(m_InfoPage);
    m_Tabs->SelectPage(0);
    AddChild(m_Tabs, kPlaceTopLeft);

    m_Done = new CJButton(this, CJString(g_Done));
    m_Done->SetCommand(new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    AddChild(m_Done, kPlaceBelowCenterPrev);
    SetDefaultButton(m_Done);
    SetCancelButton(m_Done);
}

int CVideoOptions::OnChildNotify(CJWindow* child, int code) {
    // The order of steps is: store the new brightness in the settings, apply it to the screen,
    // then send a CChangedGammaMessage to the game, but only if a game exists.
    if (child && child == m_Brightness && code == kNotifyChanged) {
        const float brightness = PositionToBrightness(m_Brightness->GetValue());
        WriteIniFloat(GetSettingsLocation().GetFileName(), GetSettingsLocation().GetSection(), "Screen Brightness",
                      brightness);
        GetScreenFrame().SetScreenBrightness(brightness);
        if (CGameBase* game = GetGameBase()) {
            CChangedGammaMessage message(brightness);
            game->OnMessage(message);
        }
        return code;
    }
    // Every other notification goes to the menu window's handling.
    return CMenuWindow::OnChildNotify(child, code);
}
