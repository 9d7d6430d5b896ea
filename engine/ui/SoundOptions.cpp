// The "Sound Options" window: the rows and their clicks; the value rules live with the sound settings.
#include "engine/ui/SoundOptions.h"

#include "engine/app/SoundOptions.h"
#include "engine/files/Localization.h"
#include "engine/object/Command.h"
#include "engine/ui/JButton.h"
#include "engine/ui/JSlider.h"
#include "engine/ui/JStatic.h"

namespace {

constexpr int kSliderWidth = 125;
// kRows and kLabels run in parallel: row i reads and writes the setting kRows[i] and shows the
// text kLabels[i], from top to bottom.
constexpr ESoundOptionsRow kRows[3] = {ESoundOptionsRow::kMaster, ESoundOptionsRow::kEffects,
                                       ESoundOptionsRow::kMusic};
constexpr ESoundOptionsText kLabels[3] = {ESoundOptionsText::kMasterVolume, ESoundOptionsText::kSfxVolume,
                                          ESoundOptionsText::kMusicVolume};

} // namespace

CSoundOptions::CSoundOptions(CJWindow* parent)
    : CMenuWindow(parent, CJString(GetSoundOptionsText(ESoundOptionsText::kTitle))) {
    CJStatic* previousLabel = nullptr;
    for (int row = 0; row < 3; ++row) {
        auto* label = new CJStatic(this, CJString(GetSoundOptionsText(kLabels[row])));
        // The first label starts at the top left; each later label goes below-right of the one
        // before, so every row starts under the last, with its mute box and slider to the right of
        // the label.
        if (previousLabel)
            AddChild(label, kPlaceBelowRightRef, previousLabel);
        else
            AddChild(label, kPlaceTopLeft);
        previousLabel = label;
        m_Mute[row] = new CJCheckBox(this, CJString(GetSoundOptionsText(ESoundOptionsText::kMute)));
        m_Mute[row]->SetChecked(GetSoundOptionsMute(kRows[row]) ? 1 : 0);
        AddChild(m_Mute[row], kPlaceRightOfPrev);
        // kSoundSliderMaximum + 1 positions give the values 0 through kSoundSliderMaximum
        // inclusive.
        m_Slider[row] = new CJSlider(this, kSoundSliderMaximum + 1, 0);
        m_Slider[row]->SetWidth(kSliderWidth);
        m_Slider[row]->SetValue(GetSoundOptionsSlider(kRows[row]), true);
        AddChild(m_Slider[row], kPlaceRightOfPrev);
    }
    m_Done = new CJButton(this, CJString(GetSoundOptionsText(ESoundOptionsText::kDone)));
    m_Done->SetCommand(new CObjectFunctionCommand<CJWindow>(this, &CJWindow::RequestClose));
    // Placed 8 pixels below the last row.
    AddChild(m_Done, kPlaceBelowCenterPrev, nullptr, 0, 8, kPlaceFlagPixels);
    ActivateChild(m_Done);
    SetDefaultButton(m_Done);
    SetCancelButton(m_Done);
    // The initial enabled states follow the mute values just loaded.
    UpdateSliderStates();
}

void CSoundOptions::UpdateSliderStates() {
    for (int row = 0; row < 3; ++row)
        m_Slider[row]->SetEnabled(m_Mute[row]->IsChecked() == 0);
}

int CSoundOptions::OnChildNotify(CJWindow* child, int code) {
    // A null child skips the loop and goes straight to the base class.
    for (int row = 0; child && row < 3; ++row) {
        if (child == m_Mute[row] && code == kNotifyUsed) {
            // The slider's current value is passed along with the mute state.
            SetSoundOptionsMute(kRows[row], m_Mute[row]->IsChecked() != 0, m_Slider[row]->GetValue());
            UpdateSliderStates();
            return code;
        }
        if (child == m_Slider[row] && code == kNotifyChanged) {
            SetSoundOptionsSlider(kRows[row], m_Slider[row]->GetValue());
            // Moving a slider unchecks its row's mute box and then re-enables the slider to match.
            m_Mute[row]->SetChecked(0);
            UpdateSliderStates();
            return code;
        }
    }
    return CMenuWindow::OnChildNotify(child, code);
}
