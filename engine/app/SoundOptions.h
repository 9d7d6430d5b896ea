// The sound settings (master, effects and music volume with their mute flags, mixing channels, stereo) applied to
// the sound device and the music player, and the value rules of the "Sound Options" menu window: what its sliders
// show and what a click on a mute box or a slider change writes back and applies at once.
#pragma once

#include <cstdint>

class CMusicStream;
class CLocalizedString;

// Reads the settings, writes back values out of range, applies them; the music player (created if needed).
CMusicStream* ApplySoundSettings();

// The three rows of the window.
enum class ESoundOptionsRow { kMaster, kEffects, kMusic };

// Sliders run from 0 to this.
inline constexpr int32_t kSoundSliderMaximum = 3333;

// The slider position and the mute box of a row, from the settings.
int32_t GetSoundOptionsSlider(ESoundOptionsRow row);
bool GetSoundOptionsMute(ESoundOptionsRow row);
// A click on a row's mute box: writes the mute key and applies the row (muted, or from the slider).
void SetSoundOptionsMute(ESoundOptionsRow row, bool muted, int32_t slider);
// A slider moved: applies and writes the value, clears the mute key (the window unchecks the box); the music
// follows at once.
void SetSoundOptionsSlider(ESoundOptionsRow row, int32_t slider);

// The value conversions between settings and sliders.
int32_t EffectsVolumeToSlider(float factor);
float SliderToEffectsVolume(int32_t slider);

// The texts the "Sound Options" window shows, registered for translation when the program loads.
enum class ESoundOptionsText { kTitle, kMasterVolume, kMute, kSfxVolume, kMusicVolume, kDone };
const CLocalizedString& GetSoundOptionsText(ESoundOptionsText text);
