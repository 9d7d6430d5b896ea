// Tests of the sound settings: values out of range written back, what reaches the device and the music player,
// and the window's rules for mute boxes and sliders.
#include "engine/app/SoundOptions.h"

#include "engine/app/MusicStream.h"
#include "engine/files/Localization.h"
#include "engine/files/Settings.h"
#include "tests/engine/app/SoundTestFixture.h"

#include <gtest/gtest.h>

namespace {

class SoundOptionsTest : public SoundTest {
protected:
    // The settings file is looked up again on each call, so every read and write goes to the file
    // that the sound code uses.
    const char* File() const { return GetSettingsLocation().GetFileName(); }
    // The odd default makes a missing key easy to tell apart from any real value.
    int Int(const char* key, int defaultValue = -99999) const {
        return ReadIniInt(File(), "Options", key, defaultValue);
    }
    float Float(const char* key) const { return ReadIniFloat(File(), "Options", key, -1.0f); }
};

} // namespace

TEST_F(SoundOptionsTest, OutOfRangeSettingsAreWrittenBackCorrected) {
    struct Case {
        float effects;
        int channels;
        float expectedEffects;
        int expectedChannels;
    };
    // Effects volume is brought into 0.5 to 1.0 (0.2 becomes 0.5 and 1.5 becomes 1.0), while 16
    // channels becomes 32 and 5 stays 5; values in range are left alone.
    for (const Case& c : {Case{0.2f, 16, 0.5f, 32}, Case{1.5f, 5, 1.0f, 5}, Case{0.75f, 32, 0.75f, 32}}) {
        WriteIniFloat(File(), "Options", "SFx Voume", c.effects);
        WriteIniInt(File(), "Options", "Sounds Mixing Channels", c.channels);
        // The corrected values must be written back to the file as well as reach the device.
        ApplySoundSettings();
        EXPECT_FLOAT_EQ(Float("SFx Voume"), c.expectedEffects);
        EXPECT_EQ(Int("Sounds Mixing Channels"), c.expectedChannels);
        EXPECT_FLOAT_EQ(GetSoundDevice()->GetSfxVolume(), c.expectedEffects);
        EXPECT_EQ(GetSoundDevice()->GetMixingChannels(), c.expectedChannels);
    }
}

TEST_F(SoundOptionsTest, DefaultsAndMutesReachTheDeviceAndThePlayer) {
    // With an empty settings file, the defaults are master 0, effects 1.0, 32 channels, stereo,
    // and music -1112.
    CMusicStream* music = ApplySoundSettings();
    ASSERT_EQ(music, GetMusicStream());
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 0);
    EXPECT_FLOAT_EQ(GetSoundDevice()->GetSfxVolume(), 1.0f);
    EXPECT_EQ(GetSoundDevice()->GetMixingChannels(), 32);
    EXPECT_TRUE(GetSoundDevice()->IsStereo());
    EXPECT_EQ(music->GetMusicVolume(), -1112);

    WriteIniInt(File(), "Options", "Master Volume", 3000);
    WriteIniInt(File(), "Options", "Stereo Sounds", 0);
    WriteIniInt(File(), "Options", "SFx Mute", 1);
    WriteIniInt(File(), "Options", "Music Mute", 1);
    ApplySoundSettings();
    // The device gets the master setting minus 3333, so 3000 gives -333.
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), -333);
    // A muted effects volume reaches the device as 0 while the stored volume stays as it was.
    EXPECT_FLOAT_EQ(GetSoundDevice()->GetSfxVolume(), 0.0f);
    EXPECT_FALSE(GetSoundDevice()->IsStereo());
    // With stereo off, the mixer outputs one channel.
    EXPECT_EQ(CAudioOutput::Get().GetMixer().GetOutputChannels(), 1);
    // A music mute puts the player at -3333, the lowest value a slider can give.
    EXPECT_EQ(music->GetMusicVolume(), -3333);
    WriteIniInt(File(), "Options", "Master Mute", 1);
    ApplySoundSettings();
    // A master mute overrides the master setting with -10000.
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), -10000);
}

TEST_F(SoundOptionsTest, SlidersShowTheSettingsAndMoveThem) {
    WriteIniFloat(File(), "Options", "SFx Voume", 0.75f);
    WriteIniInt(File(), "Options", "Music Volume", -2000);
    // Slider positions run from 0 to 3333: master 0 shows as 3333, music -2000 plus 3333 gives
    // 1333, and effects 0.75 shows as (0.75 - 0.5) * 6666 = 1666.
    EXPECT_EQ(GetSoundOptionsSlider(ESoundOptionsRow::kMaster), 3333);
    EXPECT_EQ(GetSoundOptionsSlider(ESoundOptionsRow::kEffects), 1666);
    EXPECT_EQ(GetSoundOptionsSlider(ESoundOptionsRow::kMusic), 1333);

    WriteIniInt(File(), "Options", "SFx Mute", 1);
    EXPECT_TRUE(GetSoundOptionsMute(ESoundOptionsRow::kEffects));
    // Slider 0 maps to effects 0.5, the bottom of the range that ApplySoundSettings enforces.
    SetSoundOptionsSlider(ESoundOptionsRow::kEffects, 0);
    EXPECT_FLOAT_EQ(GetSoundDevice()->GetSfxVolume(), 0.5f) << "the quietest audible setting, never off";
    EXPECT_FLOAT_EQ(Float("SFx Voume"), 0.5f);
    EXPECT_FALSE(GetSoundOptionsMute(ESoundOptionsRow::kEffects)) << "moving a slider clears its mute";

    // The last argument is the slider position; muting ignores it, but unmuting the master with
    // 2000 gives 2000 - 3333 = -1333.
    SetSoundOptionsMute(ESoundOptionsRow::kEffects, true, 3333);
    EXPECT_FLOAT_EQ(GetSoundDevice()->GetSfxVolume(), 0.0f);
    EXPECT_EQ(Int("SFx Mute"), 1);
    SetSoundOptionsMute(ESoundOptionsRow::kMaster, true, 2000);
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), -10000);
    SetSoundOptionsMute(ESoundOptionsRow::kMaster, false, 2000);
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), -1333);
    // The setting stores the slider position, 3333, while the device gets 3333 - 3333 = 0.
    SetSoundOptionsSlider(ESoundOptionsRow::kMaster, 3333);
    EXPECT_EQ(Int("Master Volume"), 3333);
    EXPECT_EQ(GetSoundDevice()->GetMasterVolume(), 0);
}

TEST_F(SoundOptionsTest, MusicSliderAtZeroStopsTheMusicAndUpAgainRestartsIt) {
    PutTone("Music/One.wav", 2.0);
    CMusicStream* music = ApplySoundSettings();
    // A null track leaves the choice of track to the player; the only file in the music folder is
    // Music/One.wav.
    music->SetTrack(nullptr);
    music->Start();
    ASSERT_TRUE(music->GetStream().IsPlaying());
    // Slider 0 stores -3333 and stops playback rather than only making it quiet.
    SetSoundOptionsSlider(ESoundOptionsRow::kMusic, 0);
    EXPECT_EQ(Int("Music Volume"), -3333);
    EXPECT_FALSE(music->GetStream().IsPlaying());
    // Raising the slider to 2221 gives 2221 - 3333 = -1112; playback restarts at that volume and
    // the music mute stays clear.
    SetSoundOptionsSlider(ESoundOptionsRow::kMusic, 2221);
    EXPECT_EQ(music->GetMusicVolume(), -1112);
    EXPECT_TRUE(music->GetStream().IsPlaying());
    EXPECT_EQ(music->GetStream().GetVolume(), -1112);
    EXPECT_EQ(Int("Music Mute"), 0);
}

TEST(SoundOptionsTextTest, WindowTextsAreRegisteredInEnglish) {
    // Each text is read back in English, so this fails if a text is missing or was registered
    // under the wrong entry.
    EXPECT_STREQ(GetSoundOptionsText(ESoundOptionsText::kTitle).GetEnglish(), "Sound Options");
    EXPECT_STREQ(GetSoundOptionsText(ESoundOptionsText::kSfxVolume).GetEnglish(), "Sfx Volume");
    EXPECT_STREQ(GetSoundOptionsText(ESoundOptionsText::kDone).GetEnglish(), "DONE");
}
