// Sound settings: reading, correcting, applying, and the window's slider and mute rules.
#include "engine/app/SoundOptions.h"

#include "engine/app/MusicStream.h"
#include "engine/app/SoundDevice.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"

namespace {

const char* const kSection = "Options";

const char* SettingsFile() {
    return GetSettingsLocation().GetFileName();
}

int ReadSetting(const char* key, int defaultValue) {
    return ReadIniInt(SettingsFile(), kSection, key, defaultValue);
}

const char* MuteKey(ESoundOptionsRow row) {
    switch (row) {
    case ESoundOptionsRow::kMaster:
        return "Master Mute";
    case ESoundOptionsRow::kEffects:
        return "SFx Mute";
    default:
        return "Music Mute";
    }
}

// Applies a row's value to the device or the music player.
void ApplyRow(ESoundOptionsRow row, bool muted, int32_t slider) {
    switch (row) {
    case ESoundOptionsRow::kMaster:
        // Master and music both send slider - 3333, so the slider range 0 to 3333 becomes -3333 to
        // 0; slider 2000 sends -1333. A muted master sends -10000 in place of any slider value.
        GetSoundDevice()->SetMasterVolume(muted ? -10000 : slider - 3333);
        break;
    case ESoundOptionsRow::kEffects:
        // Effects take a factor, not an offset. SliderToEffectsVolume turns slider 0 into 0.5 and
        // slider 3333 into about 1.0, and muting sends 0.
        GetSoundDevice()->SetSfxVolume(muted ? 0.0f : SliderToEffectsVolume(slider));
        break;
    case ESoundOptionsRow::kMusic:
        GetMusicStream()->SetMusicVolume(muted ? CMusicStream::kMutedMusicVolume : slider - 3333);
        break;
    }
}

CLocalizedString g_TitleText("Sound Options");
CLocalizedString g_MasterVolumeText("Master Volume");
CLocalizedString g_MuteText("Mute");
CLocalizedString g_SfxVolumeText("Sfx Volume", "sound effects volume");
CLocalizedString g_MusicVolumeText("Music Volume");
CLocalizedString g_DoneText("DONE");
// Registered with the window's texts for the translators, though the window does not show them.
CLocalizedString g_VoiceoversText("Voiceovers", "should the voiceovers play during gameplay");
CLocalizedString g_OnText("On");
CLocalizedString g_OffText("Off");
CLocalizedString g_StereoSelectionText("Stereo", "stereo/monophonic selection");
CLocalizedString g_StereoText("Stereo", "Stereophonic");
CLocalizedString g_MonoText("Mono", "monophonic");
CLocalizedString g_SoundMixingText("Sound Mixing", "Sound mixing quality selection");
CLocalizedString g_BestText("Best", "more accurate, but more sluggish");
CLocalizedString g_FasterText("Faster", "less accurate, but less sluggish");

} // namespace

// Every value the switch does not list, kDone among them, returns the "DONE" text.
const CLocalizedString& GetSoundOptionsText(ESoundOptionsText text) {
    switch (text) {
    case ESoundOptionsText::kTitle:
        return g_TitleText;
    case ESoundOptionsText::kMasterVolume:
        return g_MasterVolumeText;
    case ESoundOptionsText::kMute:
        return g_MuteText;
    case ESoundOptionsText::kSfxVolume:
        return g_SfxVolumeText;
    case ESoundOptionsText::kMusicVolume:
        return g_MusicVolumeText;
    default:
        return g_DoneText;
    }
}

// This is the inverse of SliderToEffectsVolume. Factor 1.0 gives (0.5 × 6666) = 3333 and factor
// 0.5 gives 0; the cast truncates toward zero.
int32_t EffectsVolumeToSlider(float factor) {
    return static_cast<int32_t>((factor - 0.5f) * 6666.0f);
}

// Slider 3333 gives 3333 / 6666 + 0.5 = 1.0 and slider 0 gives 0.5, which is the same range
// ApplySoundSettings clamps the stored factor to.
float SliderToEffectsVolume(int32_t slider) {
    return static_cast<float>(slider) / 6666.0f + 0.5f;
}

CMusicStream* ApplySoundSettings() {
    CSoundDevice* device = GetSoundDevice();
    const char* file = SettingsFile();
    // The master volume is stored as the slider position, and the offset is applied only here. A
    // nonzero "Master Mute" overrides it.
    device->SetMasterVolume(ReadSetting("Master Mute", 0) ? -10000 : ReadSetting("Master Volume", 3333) - 3333);
    float effects = ReadIniFloat(file, kSection, "SFx Voume", 1.0f);
    // A factor outside 0.5 to 1.0 is clamped and also written back, so the file holds the
    // corrected value on the next read. For example, 0.2 becomes 0.5.
    if (effects < 0.5f) {
        effects = 0.5f;
        WriteIniFloat(file, kSection, "SFx Voume", effects);
    } else if (effects > 1.0f) {
        effects = 1.0f;
        WriteIniFloat(file, kSection, "SFx Voume", effects);
    }
    device->SetSfxVolume(ReadSetting("SFx Mute", 0) ? 0.0f : effects);
    int channels = ReadSetting("Sounds Mixing Channels", 32);
    // Only 32 and 5 are accepted as channel counts. Any other stored value, such as 16, is
    // replaced by 32 and written back.
    if (channels != 32 && channels != 5) {
        channels = 32;
        WriteIniInt(file, kSection, "Sounds Mixing Channels", channels);
    }
    device->SetMixingChannels(channels);
    // Any nonzero "Stereo Sounds" value asks for stereo; the default of 1 does too.
    device->SetChannels(ReadSetting("Stereo Sounds", 1) != 0);
    CMusicStream* music = GetMusicStream();
    // Unlike master, the stored music volume already holds the offset value, so it goes to the
    // player unchanged.
    music->SetMusicVolume(ReadSetting("Music Mute", 0)
                              ? CMusicStream::kMutedMusicVolume
                              : ReadSetting("Music Volume", CMusicStream::kDefaultMusicVolume));
    return music;
}

int32_t GetSoundOptionsSlider(ESoundOptionsRow row) {
    switch (row) {
    case ESoundOptionsRow::kMaster:
        return ReadSetting("Master Volume", 3333);
    case ESoundOptionsRow::kEffects:
        return EffectsVolumeToSlider(ReadIniFloat(SettingsFile(), kSection, "SFx Voume", 1.0f));
    default:
        // "Music Volume" is stored as slider - 3333 (see SetSoundOptionsSlider), so adding 3333
        // restores the slider. A stored -1000 gives slider 2333.
        return ReadSetting("Music Volume", CMusicStream::kDefaultMusicVolume) + 3333;
    }
}

bool GetSoundOptionsMute(ESoundOptionsRow row) {
    return ReadSetting(MuteKey(row), 0) != 0;
}

void SetSoundOptionsMute(ESoundOptionsRow row, bool muted, int32_t slider) {
    // The mute key is written first and then the row is applied. The caller's slider is used for
    // an unmute; the stored value is not read again.
    WriteIniInt(SettingsFile(), kSection, MuteKey(row), muted ? 1 : 0);
    ApplyRow(row, muted, slider);
}

void SetSoundOptionsSlider(ESoundOptionsRow row, int32_t slider) {
    const char* file = SettingsFile();
    // The row is applied unmuted so a moved slider is heard at once. This matches the mute key
    // being cleared at the end.
    ApplyRow(row, false, slider);
    switch (row) {
    case ESoundOptionsRow::kMaster:
        WriteIniInt(file, kSection, "Master Volume", slider);
        break;
    case ESoundOptionsRow::kEffects:
        // Effects are stored as the factor, not as the slider position, so a slider of 3333 is
        // written as 1.0.
        WriteIniFloat(file, kSection, "SFx Voume", SliderToEffectsVolume(slider));
        break;
    case ESoundOptionsRow::kMusic: {
        const int32_t volume = slider - 3333;
        WriteIniInt(file, kSection, "Music Volume", volume);
        CMusicStream* music = GetMusicStream();
        // The volume also goes to the player's stream, and the player is started, so the new music
        // level is heard at once.
        music->GetStream().SetVolume(volume);
        music->Start();
        break;
    }
    }
    // Every row's mute key is cleared here, whichever case ran above.
    WriteIniInt(file, kSection, MuteKey(row), 0);
}
