// Tests of the music mixer and the music pickers: switches deferred during a cross-fade, slots sharing a song,
// replaced songs cross-fading in from their beginning, the mix weight over the switch time, and the pickers' songs.
#include "engine/app/MusicMixer.h"

#include "engine/app/MusicStream.h"
#include "engine/app/SoundFileList.h"
#include "engine/app/SoundStream.h"
#include "engine/object/ClassInfo.h"
#include "tests/engine/app/SoundTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test gets five two-second OGG files in the Music folder before the player is made. Song
// looks names up in the music list, and Data fills a fresh mixer data with the full, medium and
// ambient songs in slots 0, 1 and 2.
class MusicMixerTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        for (const char* name :
             {"Music/!None.ogg", "Music/Alien.ogg", "Music/Ambient.ogg", "Music/Song Full.ogg", "Music/Song Med.ogg"})
            PutOgg(name);
        // Tests that change the Music folder replace this player after doing so.
        m_Player = std::make_unique<CMusicStream>();
    }
    void TearDown() override {
        m_Player.reset();
        SoundTest::TearDown();
    }

    // sox synthesises a 2 s, 300 Hz mono 16-bit tone at 22050 Hz into a scratch WAV. oggenc
    // encodes it under the given name, and the WAV is then removed.
    void PutOgg(const std::string& name) {
        const std::string wav = Disk("source.wav");
        RunTool("sox -n -r 22050 -b 16 -c 1 '" + wav + "' synth 2 sine 300 vol 0.3");
        std::filesystem::create_directories(std::filesystem::path(Disk(name)).parent_path());
        RunTool("oggenc -Q -o '" + Disk(name) + "' '" + wav + "'");
        std::filesystem::remove(wav);
    }

    int Song(const char* name) { return GetMusicList().FindOrFatal(name); }

    // Each call replaces m_Data, so the returned reference lasts only until the next call;
    // SetSongs receives it straight away.
    const CMusicMixerData& Data(const char* full, const char* medium, const char* ambient, float seconds) {
        m_Data = std::make_unique<CMusicMixerData>();
        m_Data->m_SecondsToSwitch = seconds;
        m_Data->m_Songs[0] = Song(full);
        m_Data->m_Songs[1] = Song(medium);
        m_Data->m_Songs[2] = Song(ambient);
        return *m_Data;
    }

    std::unique_ptr<CMusicMixerData> m_Data;

    std::unique_ptr<CMusicStream> m_Player;
};

} // namespace

TEST_F(MusicMixerTest, RequestDuringACrossFadeIsCarriedOutWhenTheSwitchTimeHasPassed) {
    CMusicMixer mixer;
    mixer.SetSongs(Data("Song Full.ogg", "Song Med.ogg", "Ambient.ogg", 5.0f), true, 0);
    ASSERT_TRUE(mixer.GetStream().IsPlaying());
    EXPECT_EQ(mixer.GetCurrentSlot(), 0);
    EXPECT_FLOAT_EQ(mixer.GetElapsed(), 5.0f) << "the first song starts without a cross-fade";

    // A switch to a different song starts a cross-fade and restarts the elapsed time at 0.
    ASSERT_TRUE(mixer.SwitchTo(1));
    EXPECT_TRUE(mixer.GetStream().IsCrossFading());
    EXPECT_FLOAT_EQ(mixer.GetElapsed(), 0.0f);
    mixer.Update(1.0f);
    // A request made during the cross-fade is accepted but only recorded: the current slot stays
    // 1, and slot 2 waits.
    EXPECT_TRUE(mixer.SwitchTo(2));
    EXPECT_EQ(mixer.GetCurrentSlot(), 1);
    EXPECT_EQ(mixer.GetRequestedSlot(), 2);
    for (int i = 0; i < 3; ++i) {
        mixer.Update(1.0f);
        EXPECT_EQ(mixer.GetCurrentSlot(), 1) << "second " << 2 + i;
    }
    // Five seconds in, the cross-fade is committed; the following Update then takes up the waiting
    // request.
    mixer.Update(1.0f);
    EXPECT_FALSE(mixer.GetStream().IsCrossFading()) << "the cross-fade is committed at the switch time";
    EXPECT_EQ(mixer.GetCurrentSlot(), 1);
    mixer.Update(0.1f);
    EXPECT_EQ(mixer.GetCurrentSlot(), 2);
    EXPECT_TRUE(mixer.GetStream().IsCrossFading());
}

TEST_F(MusicMixerTest, SlotsSharingASongShareThePlayback) {
    CMusicMixer mixer;
    mixer.SetSongs(Data("Alien.ogg", "Alien.ogg", "Ambient.ogg", 5.0f), true, 0);
    ASSERT_TRUE(mixer.GetStream().IsPlaying());
    // Slots 0 and 1 name the same song, so the switch only changes the slot. There is no
    // cross-fade, and the elapsed time stays at the full 5 s.
    EXPECT_TRUE(mixer.SwitchTo(1));
    EXPECT_EQ(mixer.GetCurrentSlot(), 1);
    EXPECT_FALSE(mixer.GetStream().IsCrossFading());
    EXPECT_FLOAT_EQ(mixer.GetElapsed(), 5.0f);
    EXPECT_FALSE(mixer.SwitchTo(1)) << "nothing to do";
}

TEST_F(MusicMixerTest, ReplacedSongCrossFadesInFromItsBeginning) {
    CMusicMixer mixer;
    mixer.SetSongs(Data("Song Full.ogg", "Song Med.ogg", "Ambient.ogg", 3.0f), true, 0);
    ASSERT_TRUE(mixer.GetStream().IsPlaying());
    // Slot 0's song changes while slot 0 plays, so the new song cross-fades in.
    mixer.SetSongs(Data("Alien.ogg", "Song Med.ogg", "Ambient.ogg", 3.0f), false, 0);
    EXPECT_TRUE(mixer.GetStream().IsCrossFading());
    EXPECT_TRUE(mixer.GetStream().GetState()->m_SecondIndependent) << "a new song starts at its beginning";
    EXPECT_EQ(mixer.GetCurrentSlot(), 0);
    EXPECT_EQ(mixer.m_Changed[0], 0);

    // The switch to slot 1 during this cross-fade is deferred, as in the first test.
    mixer.SwitchTo(1);
    mixer.Update(1.5f);
    EXPECT_FLOAT_EQ(mixer.GetStream().GetState()->m_MixWeight.load(), 1.0f);
    mixer.Update(0.5f);
    EXPECT_FLOAT_EQ(mixer.GetStream().GetState()->m_MixWeight.load(), 0.5f) << "1.5 s of 3 s had passed";
    // At 3 s the cross-fade commits, and slot 1 is still only requested.
    mixer.Update(1.0f);
    EXPECT_FALSE(mixer.GetStream().IsCrossFading());
    EXPECT_EQ(mixer.GetCurrentSlot(), 0);
}

TEST_F(MusicMixerTest, OtherMixOfTheSameSongJoinsAtTheSamePosition) {
    CMusicMixer mixer;
    mixer.SetSongs(Data("Song Full.ogg", "Song Med.ogg", "Ambient.ogg", 3.0f), true, 0);
    // The medium mix counts as a new song until the songs are set again unchanged.
    mixer.SetSongs(Data("Song Full.ogg", "Song Med.ogg", "Ambient.ogg", 3.0f), false, 0);
    EXPECT_EQ(mixer.m_Changed[1], 0);
    // The other mix of the playing song joins at the playing position, not at its beginning.
    mixer.SwitchTo(1);
    EXPECT_TRUE(mixer.GetStream().IsCrossFading());
    EXPECT_FALSE(mixer.GetStream().GetState()->m_SecondIndependent);
}

TEST_F(MusicMixerTest, StoppedStreamIsRestartedWithTheCurrentSlot) {
    CMusicMixer mixer;
    mixer.SetSongs(Data("Song Full.ogg", "Song Med.ogg", "Ambient.ogg", 3.0f), true, 2);
    // After an outside stop, the next Update plays again from slot 2, the slot that was current
    // when the songs were set.
    mixer.GetStream().Stop();
    mixer.Update(0.02f);
    EXPECT_TRUE(mixer.GetStream().IsPlaying());
    EXPECT_EQ(mixer.GetCurrentSlot(), 2);
}

TEST_F(MusicMixerTest, PickersFillTheSlots) {
    CMusicPickerNoMusic none;
    // The no-music picker puts the none track in the full and medium slots and keeps the ambient
    // song, with a 3 s switch.
    CMusicMixerData* data = none.GetMixerData(nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->m_SecondsToSwitch, 3.0f);
    EXPECT_EQ(data->m_Songs[0], Song("!None.ogg"));
    EXPECT_EQ(data->m_Songs[1], Song("!None.ogg"));
    EXPECT_EQ(data->m_Songs[2], Song("Ambient.ogg"));

    CMusicPickerChooseMusic choose;
    choose.SetDefaults();
    EXPECT_EQ(choose.m_MusicToPlay, Song("Alien.ogg"));
    choose.m_MusicToPlay = Song("Song Med.ogg");
    // The chosen song fills both the full and the medium slot.
    data = choose.GetMixerData(nullptr);
    EXPECT_EQ(data->m_Songs[0], Song("Song Med.ogg"));
    EXPECT_EQ(data->m_Songs[1], Song("Song Med.ogg"));
    EXPECT_EQ(data->m_Songs[2], Song("Ambient.ogg"));

    CMusicPickerDefault fromBackground;
    // The default picker returns null both without a holder and with the mixer as holder.
    EXPECT_EQ(fromBackground.GetMixerData(nullptr), nullptr);
    CMusicMixer holder;
    EXPECT_EQ(fromBackground.GetMixerData(&holder), nullptr) << "an object without \"Music Tracks\"";
}

TEST_F(MusicMixerTest, EmptyMusicFolderMakesEverySwitchDoNothing) {
    // With no music files, the newly made player has no tracks: SwitchTo fails, and Update starts
    // nothing.
    std::filesystem::remove_all(Disk("Music"));
    m_Player = std::make_unique<CMusicStream>();
    CMusicMixer mixer;
    EXPECT_FALSE(mixer.SwitchTo(0));
    mixer.Update(1.0f);
    EXPECT_FALSE(mixer.GetStream().IsPlaying());
}

TEST_F(MusicMixerTest, MixerDataReadsTheFormerAmbientName) {
    CMusicMixerData data;
    // Looking up the old spelling finds the property, whose name is the current spelling.
    CProperty* ambient = CMusicMixerData::SGetClassInfo()->FindProperty("Ambiant Song");
    ASSERT_NE(ambient, nullptr);
    EXPECT_STREQ(ambient->GetName().GetText(), "Ambient Song");
}

using MusicMixerDeathTest = MusicMixerTest;

TEST_F(MusicMixerDeathTest, NoMusicPickerWithoutTheNoneTrackEndsTheProgram) {
    std::filesystem::remove(Disk("Music/!None.ogg"));
    m_Player = std::make_unique<CMusicStream>();
    // The threadsafe style runs the child by re-executing the test binary instead of forking the
    // current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CMusicPickerNoMusic none;
    // An empty pattern accepts any message, so only the program's ending is checked.
    EXPECT_DEATH(none.GetMixerData(nullptr), "");
}
