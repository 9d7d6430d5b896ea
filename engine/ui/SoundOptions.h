// The "Sound Options" menu window: master, effects and music volume, each with a mute box. Every change is
// applied at once and written to the settings file.
#pragma once

#include "engine/ui/MenuWindow.h"

class CJButton;
class CJCheckBox;
class CJSlider;

class CSoundOptions : public CMenuWindow {
public:
    explicit CSoundOptions(CJWindow* parent);

    int OnChildNotify(CJWindow* child, int code) override;

    CJCheckBox* GetMuteBox(int row) const { return m_Mute[row]; }
    CJSlider* GetSlider(int row) const { return m_Slider[row]; }
    CJButton* GetDoneButton() const { return m_Done; }

private:
    // Each slider is disabled while its row's mute box is checked.
    void UpdateSliderStates();

    CJCheckBox* m_Mute[3] = {};
    CJSlider* m_Slider[3] = {};
    CJButton* m_Done = nullptr;
};
