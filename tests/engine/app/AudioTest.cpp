// Tests of the audio definitions: automatic definitions for sound files and definitions from object files that
// take their place, lookups with extensions, the play parameters on their way to the sound, series and
// shuffled sets, and definitions that lead back to themselves.
#include "engine/app/Audio.h"

#include "engine/app/Sound.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/SoundList.h"
#include "engine/object/ClassInfo.h"
#include "engine/object/Random.h"
#include "tests/engine/app/SoundTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Each test starts from six sound files, put as tones before anything is declared, so that the
// first call to Declare finds all of them.
class AudioTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Index 0 of the audio array never plays; the game's data put a placeholder there.
        PutTone("Sounds/!None.wav", 0.5);
        PutTone("Sounds/A.wav", 0.5);
        PutTone("Sounds/B.wav", 0.5);
        PutTone("Sounds/C.wav", 0.5);
        PutTone("Sounds/Bounce.wav", 0.5);
        PutTone("Sounds/UI/Click.ogg", 0.5);
    }

    // The sound list and the audio array over the files put so far.
    CAudioArray& Declare() {
        // The sound list has to load before the audio array is declared, because automatic
        // definitions hold sound list indices (see the check on UI/Click).
        GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
        // Object files under Resources, such as Resources/Bounce.Audio.txt in the first test, are
        // read here and take the place of the automatic definition of the same name.
        GetAudioArray().Declare("Audio", "Resources", 0);
        return GetAudioArray();
    }

    // A name that is not found fails the expectation but returns -1, so the test keeps running and
    // reports every missing name.
    int Index(const char* name) {
        const int index = GetAudioArray().Find(name);
        EXPECT_NE(index, -1) << name;
        return index;
    }

    CSound* SoundOf(const char* file) { return GetSoundList().GetSound(GetSoundList().Find(file)); }

    // SetDefaults runs before the object joins the array. Added definitions go after the declared
    // ones, so a later Add can refer to an earlier one by name through Index.
    template <class T> T* Add(const char* name) {
        T* audio = new T;
        audio->SetDefaults();
        GetAudioArray().AddObject(audio, CJString(name));
        return audio;
    }

    // Empties the set through its count field and through the reflected "Audio Set" array
    // property. It then appends each index in order, writing each new element as a 32-bit audio
    // index.
    static void SetEntries(CAudioSet* set, const std::vector<int>& entries) {
        set->m_AudioIndexSet.m_Count = 0;
        auto* property = static_cast<CPropertyArrayProperty*>(CAudioSet::SGetClassInfo()->FindProperty("Audio Set"));
        property->SetCount(set, 0);
        for (int entry : entries)
            *static_cast<int32_t*>(property->AppendElement(set)) = entry;
    }
};

} // namespace

TEST_F(AudioTest, EverySoundFileGetsADefinitionUnlessAFileDefinesOne) {
    Put("Resources/Bounce.Audio.txt", "CAudioAdjustVolume\r\n{\r\n\tAudio=A\r\n\tVolume=0.5\r\n}\r\n");
    CAudioArray& audio = Declare();
    // Six sound files plus one object file still give six entries, because the file definition
    // fills Bounce's place instead of adding one.
    ASSERT_EQ(audio.GetCount(), 6);
    EXPECT_STREQ(audio.GetItemName(0), "!None");
    EXPECT_STREQ(audio.GetItemName(1), "A");
    EXPECT_STREQ(audio.GetItemName(3), "Bounce");
    EXPECT_STREQ(audio.GetItemName(5), "UI/Click");
    EXPECT_EQ(audio.Find("Bounce"), 3);
    // Names match with or without the sound file's extension.
    EXPECT_EQ(audio.Find("Bounce.wav"), 3);
    EXPECT_EQ(audio.Find("UI/Click.ogg"), 5);
    auto* bounce = dynamic_cast<CAudioAdjustVolume*>(audio.GetAt(3));
    ASSERT_NE(bounce, nullptr) << "the file's definition, not an automatic one";
    EXPECT_FLOAT_EQ(bounce->m_Volume, 0.5f);
    // "Audio=A" resolves to A's index, 1, after the sorted names !None and A.
    EXPECT_EQ(bounce->m_AudioIndex, 1);
    CSound* played = audio.PlayByName("Bounce");
    ASSERT_NE(played, nullptr);
    // Playing Bounce starts A's sound, reached through the volume definition.
    EXPECT_EQ(played, SoundOf("A.wav"));
    EXPECT_EQ(played->GetLevel(), -1666);
    auto* click = dynamic_cast<CAudioSound*>(audio.GetAt(5));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->m_SoundIndex, GetSoundList().Find("UI/Click.ogg"));
}

TEST_F(AudioTest, AMissingSoundFileIsOneLogLineAndSilenceNeverTheEndOfTheGame) {
    Put("Resources/Echo.Audio.txt", "CAudioAdjustVolume\r\n{\r\n\tAudio=Lost Ball\r\n\tVolume=0.5\r\n}\r\n");
    // Capture starts before Declare because loading the definition file already logs the missing
    // name.
    testing::internal::CaptureStderr();
    CAudioArray& audio = Declare();
    EXPECT_EQ(audio.FindOrFatal("Lost Ball.WAV"), -1);
    EXPECT_EQ(GetSoundList().FindOrFatal("Lost Ball.WAV"), -1);
    // The definition that names it loads, with no sound.
    auto* echo = dynamic_cast<CAudioAdjustVolume*>(audio.GetAt(audio.Find("Echo")));
    // Capture ends after the two FindOrFatal calls, so the log holds the sound list's line and the
    // audio array's line.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Missing \"Lost Ball.WAV\" (list \"Sound List\")"), std::string::npos) << log;
    EXPECT_NE(log.find("Missing \"Lost Ball\" (list \"Audio\")"), std::string::npos) << log;
    EXPECT_EQ(log.find("Fatal"), std::string::npos) << log;
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->m_AudioIndex, -1);
    EXPECT_EQ(audio.PlayByName("Echo"), nullptr);
    EXPECT_EQ(audio.PlayByName("Lost Ball.WAV"), nullptr);
}

TEST_F(AudioTest, PlayByNameStartsTheSoundAndIndexZeroPlaysNothing) {
    CAudioArray& audio = Declare();
    CSound* played = audio.PlayByName("B.wav");
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->IsPlaying());
    EXPECT_EQ(played, SoundOf("B.wav"));
    EXPECT_EQ(audio.PlayByIndex(0), nullptr);
    EXPECT_FALSE(SoundOf("!None.wav")->IsPlaying());
    // GetCount is one past the last index, so this is just out of range.
    EXPECT_EQ(audio.PlayByIndex(audio.GetCount()), nullptr);
    EXPECT_EQ(audio.PlayByName("Nothing"), nullptr);
}

// "Lower" wraps "Louder", which wraps B. A volume of 2 gives level 0, and a pitch ratio of 0.5 on
// a 22050 Hz tone gives 11025.
TEST_F(AudioTest, ParametersReachTheSoundLimitedAsTheSoundAllows) {
    Declare();
    auto* louder = Add<CAudioAdjustVolume>("Louder");
    louder->m_AudioIndex = Index("B");
    louder->m_Volume = 2.0f;
    auto* lower = Add<CAudioAdjustFrequency>("Lower");
    lower->m_AudioIndex = Index("Louder");
    lower->m_PitchRatio = 0.5f;
    auto* faster = Add<CAudioAdjustFrequency>("Faster");
    faster->m_AudioIndex = Index("C");
    faster->m_PitchRatio = 10.0f;

    CSound* b = GetAudioArray().PlayByName("Lower");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetLevel(), 0) << "a volume above 1 plays as recorded";
    EXPECT_EQ(b->GetCurrentFrequency(), 11025);

    // Parameters passed to PlayByName combine with the definition's own. A pan of -3 is beyond the
    // range and ends at -10000.
    CAudioPlayParameters quiet;
    quiet.m_Volume = 0.25f;
    quiet.m_Pan = -3.0f;
    CSound* c = GetAudioArray().PlayByName("Faster", quiet);
    ASSERT_NE(c, nullptr);
    // 10 × 22050 = 220500, which is above 100000, so the frequency is not changed.
    EXPECT_EQ(c->GetCurrentFrequency(), 22050) << "more than 100000 Hz leaves the rate as it was";
    EXPECT_EQ(c->GetLevel(), -2499);
    EXPECT_EQ(c->GetPan(), -10000);
}

// Three entries played five times wrap back to the first after the third.
TEST_F(AudioTest, SeriesOfThreePlaysOneTwoThreeOneTwo) {
    Declare();
    auto* series = Add<CAudioSeriesFromSet>("Series");
    SetEntries(series, {Index("A"), Index("B"), Index("C")});
    std::vector<std::string> played;
    for (int i = 0; i < 5; ++i) {
        GetSoundDevice()->StopAllSounds();
        CSound* sound = GetAudioArray().PlayByName("Series");
        ASSERT_NE(sound, nullptr);
        // The sound list's item name keeps the extension, unlike the audio array's names.
        played.push_back(GetSoundList().GetItemName(sound->GetListIndex()));
    }
    EXPECT_EQ(played, (std::vector<std::string>{"A.wav", "B.wav", "C.wav", "A.wav", "B.wav"}));
}

TEST_F(AudioTest, ShuffledSetPlaysEachEntryOncePerRoundAndNeverRepeatsAcrossRounds) {
    Declare();
    auto* shuffled = Add<CAudioShuffledFromSet>("Shuffled");
    const std::vector<int> entries = {Index("A"), Index("B"), Index("C")};
    SetEntries(shuffled, entries);
    // A fixed seed makes the 300 rounds, and so the counts checked below, the same on every run.
    g_MiscRandom.Seed(7);
    std::map<std::vector<int>, int> firstRounds;
    int previous = -1;
    for (int round = 0; round < 300; ++round) {
        std::set<int> seen;
        std::vector<int> order;
        for (int i = 0; i < 3; ++i) {
            GetSoundDevice()->StopAllSounds();
            GetSoundDevice()->NextFrame();
            CSound* sound = GetAudioArray().PlayByName("Shuffled");
            ASSERT_NE(sound, nullptr);
            const int index = sound->GetListIndex();
            // previous carries over from round to round, so this also checks that a round's first
            // sound differs from the last one of the round before.
            EXPECT_NE(index, previous) << "round " << round;
            previous = index;
            seen.insert(index);
            order.push_back(index);
        }
        EXPECT_EQ(seen.size(), 3u);
        ++firstRounds[order];
    }
    // Every order that does not start with the entry before it turns up, about equally often.
    EXPECT_EQ(firstRounds.size(), 6u);
    for (const auto& [order, count] : firstRounds)
        EXPECT_GT(count, 20);
}

// Loop One and Loop Two name each other, and Self is a set whose only entry is itself. Playing
// either must return null and leave nothing playing.
TEST_F(AudioTest, DefinitionsThatLeadBackToThemselvesPlayNothing) {
    Declare();
    auto* first = Add<CAudioAdjustVolume>("Loop One");
    auto* second = Add<CAudioAdjustFrequency>("Loop Two");
    first->m_AudioIndex = Index("Loop Two");
    second->m_AudioIndex = Index("Loop One");
    auto* self = Add<CAudioRandomFromSet>("Self");
    SetEntries(self, {Index("Self")});
    EXPECT_EQ(GetAudioArray().PlayByName("Loop One"), nullptr);
    EXPECT_EQ(GetAudioArray().PlayByName("Self"), nullptr);
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 0);
    // A deep but finite chain still plays.
    auto* chain = Add<CAudioAdjustVolume>("Chain 1");
    chain->m_AudioIndex = Index("A");
    // Builds Chain 10 → Chain 9 → … → Chain 1 → A, ten definitions deep.
    for (int i = 2; i <= 10; ++i) {
        auto* link = Add<CAudioAdjustVolume>(("Chain " + std::to_string(i)).c_str());
        link->m_AudioIndex = Index(("Chain " + std::to_string(i - 1)).c_str());
    }
    EXPECT_NE(GetAudioArray().PlayByName("Chain 10"), nullptr);
}

TEST_F(AudioTest, RandomSetAndRandomModifiersStayWithinTheirLimits) {
    Declare();
    auto* random = Add<CAudioRandomFromSet>("Random");
    SetEntries(random, {Index("A"), Index("B")});
    auto* pitch = Add<CAudioRandomFrequency>("Pitch");
    pitch->m_AudioIndex = Index("Random");
    // The lower ratio is above the higher one here. Either way the bounds are 1.5 × 22050 = 33075
    // and 2.0 × 22050 = 44100.
    pitch->m_LowerPitchRatio = 2.0f;
    pitch->m_HigherPitchRatio = 1.5f;
    std::set<int> sounds;
    for (int i = 0; i < 40; ++i) {
        GetSoundDevice()->StopAllSounds();
        GetSoundDevice()->NextFrame();
        CSound* sound = GetAudioArray().PlayByName("Pitch");
        ASSERT_NE(sound, nullptr);
        sounds.insert(sound->GetListIndex());
        EXPECT_GE(sound->GetCurrentFrequency(), 33075);
        EXPECT_LE(sound->GetCurrentFrequency(), 44100);
    }
    // Forty plays must reach both entries of the random set.
    EXPECT_EQ(sounds.size(), 2u);
    // After SetDefaults the set has no entries, so playing it gives null.
    auto* empty = Add<CAudioRandomFromSet>("Empty");
    (void)empty;
    EXPECT_EQ(GetAudioArray().PlayByName("Empty"), nullptr);
}

// 22050 is half of 44100.
TEST(SoundDeviceSdl, TheFallbackRateIsHalfThePreferredOne) {
    EXPECT_EQ(CSoundDeviceSdl::kPreferredRate, 44100);
    EXPECT_EQ(CSoundDeviceSdl::kFallbackRate, 22050);
}
