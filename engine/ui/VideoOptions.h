// The display options window: a menu window with a "General" page holding the brightness slider and an "Info"
// page describing the screen's pixel format and back buffers, closed by its " Done " button.
#pragma once

#include "engine/ui/MenuWindow.h"

class CJSlider;
class CJStatic;
class CJTabControl;

class CVideoOptions : public CMenuWindow {
public:
    explicit CVideoOptions(CJWindow* parent);

    int OnChildNotify(CJWindow* child, int code) override;

    CJTabControl* GetTabs() const { return m_Tabs; }
    CJWindow* GetGeneralPage() const { return m_GeneralPage; }
    CJWindow* GetInfoPage() const { return m_InfoPage; }
    CJSlider* GetBrightnessSlider() const { return m_Brightness; }
    CJButton* GetDoneButton() const { return m_Done; }

    // The slider position of a brightness and the brightness of a slider position.
    static int BrightnessToPosition(float brightness);
    static float PositionToBrightness(int position);

private:
    CJTabControl* m_Tabs = nullptr;
    CJWindow* m_GeneralPage = nullptr;
    CJWindow* m_InfoPage = nullptr;
    CJSlider* m_Brightness = nullptr;
    CJButton* m_Done = nullptr;
};
