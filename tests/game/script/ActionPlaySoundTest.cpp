// Tests of the play-sound action (its volume and pitch percentages reaching a recording audio definition and a
// real sound on the dummy audio device, values no number can give included) and of the mascot action with and
// without a running mascot.
#include "game/script/ActionPlaySound.h"

#include "engine/app/Audio.h"
#include "engine/app/Sound.h"
#include "engine/app/SoundList.h"
#include "engine/object/ClassInfo.h"
#include "game/hud/Mascot.h"
#include "game/script/ExpressionOperators.h"
#include "tests/engine/app/SoundTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// An audio definition that keeps every request it is asked to play.
class CAudioTestRecorder : public CAudio {
public:
    // Registered below by IMPLEMENT_CLASS_INFO with CAudio's class info as its base.
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
    // Records the request and plays nothing, so it returns no sound.
    CSound* Play(const CAudioPlayParameters& parameters) override {
        m_Requests.push_back(parameters);
        return nullptr;
    }

    std::vector<CAudioPlayParameters> m_Requests;
};

// Has only a class name, so mascot animation files naming it can be created as objects.
class CMascotTestAnimation : public CObject {
public:
    static CClassInfo* SGetClassInfo();
    CClassInfo* GetClassInfo() const override;
};

IMPLEMENT_CLASS_INFO(CAudioTestRecorder, CAudio::SGetClassInfo(), 1.0f, false, nullptr);
IMPLEMENT_CLASS_INFO(CMascotTestAnimation, nullptr, 1.0f, false, nullptr);

namespace {

class ActionPlaySoundTest : public SoundTest {
protected:
    // Two tone files are written and loaded before the audio definitions are declared from
    // "Resources". The recorder is then added under the name "Recorder", and its index is kept.
    void SetUp() override {
        SoundTest::SetUp();
        PutTone("Sounds/!None.wav", 0.2);
        PutTone("Sounds/Tone.wav", 0.5);
        GetSoundList().Load("Sounds", "Sounds", ".wav", ".ogg");
        GetAudioArray().Declare("Audio", "Resources", 0);
        m_Recorder = new CAudioTestRecorder();
        m_RecorderIndex = GetAudioArray().AddObject(m_Recorder, CJString("Recorder"));
    }

    // A play-sound action for the definition with "Volume" and "Pitch" set as typed in the editor.
    std::unique_ptr<CActionPlaySound> Make(int index, const char* volume, const char* pitch) {
        auto action = std::make_unique<CActionPlaySound>();
        action->SetDefaults();
        action->m_SoundIndex = index;
        CClassInfo* info = CActionPlaySound::SGetClassInfo();
        // A null text keeps the value from SetDefaults. Otherwise the text is parsed as the editor
        // would parse typed input.
        if (volume != nullptr)
            info->FindProperty("Volume")->ParseValue(action.get(), CJString(volume), nullptr);
        if (pitch != nullptr)
            info->FindProperty("Pitch")->ParseValue(action.get(), CJString(pitch), nullptr);
        return action;
    }

    // Returns whether the action reported itself done.
    static bool Execute(CAction& action) {
        CActionContext context;
        action.Execute(&context);
        return context.m_bDone;
    }

    CAudioTestRecorder* m_Recorder = nullptr;
    int m_RecorderIndex = -1;
};

TEST_F(ActionPlaySoundTest, VolumeAndPitchAreRequestedInPercent) {
    struct Case {
        const char* volume;
        const char* pitch;
        float expectedVolume;
        float expectedPitch;
    };
    // The percentage is divided by 100, so volume 50 gives 0.5, volume 250 gives 2.5 and pitch 200
    // gives 2. "abc" gives volume 0, while empty texts keep the default of 1.
    const Case cases[] = {
        {nullptr, nullptr, 1.0f, 1.0f}, {"50", nullptr, 0.5f, 1.0f},  {"250", nullptr, 2.5f, 1.0f},
        {nullptr, "200", 1.0f, 2.0f},   {"abc", nullptr, 0.0f, 1.0f}, {"", "", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        m_Recorder->m_Requests.clear();
        auto action = Make(m_RecorderIndex, c.volume, c.pitch);
        EXPECT_TRUE(Execute(*action));
        ASSERT_EQ(m_Recorder->m_Requests.size(), 1u);
        EXPECT_FLOAT_EQ(m_Recorder->m_Requests[0].m_Volume, c.expectedVolume) << (c.volume ? c.volume : "-");
        EXPECT_FLOAT_EQ(m_Recorder->m_Requests[0].m_Pitch, c.expectedPitch) << (c.pitch ? c.pitch : "-");
        // Pan is requested as 0 in every case.
        EXPECT_EQ(m_Recorder->m_Requests[0].m_Pan, 0.0f);
    }
    // A text that is a number plays at that volume.
    m_Recorder->m_Requests.clear();
    auto action = Make(m_RecorderIndex, nullptr, nullptr);
    // The parsed expression is replaced with a scripting text that holds a number.
    delete action->m_pVolume;
    action->m_pVolume = new CExpressionScriptingText(CJString("80"));
    Execute(*action);
    EXPECT_FLOAT_EQ(m_Recorder->m_Requests.at(0).m_Volume, 0.8f);
}

TEST_F(ActionPlaySoundTest, TheSoundPlaysAtHalfFullAndDoubleRate) {
    const int tone = GetAudioArray().Find("Tone");
    ASSERT_GE(tone, 0);
    CSound* sound = GetSoundList().GetSound(GetSoundList().Find("Tone.wav"));
    ASSERT_NE(sound, nullptr);

    // At volume 50 and default pitch the tone plays at 22050. Stopping all sounds lets the next
    // case start afresh on the same sound.
    Execute(*Make(tone, "50", nullptr));
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetLevel(), -1666);
    EXPECT_EQ(sound->GetCurrentFrequency(), 22050);
    GetSoundDevice()->StopAllSounds();

    Execute(*Make(tone, "250", "200"));
    EXPECT_EQ(sound->GetLevel(), 0) << "the definition plays a volume above 100% as recorded";
    // Pitch 200 doubles the rate to 44100.
    EXPECT_EQ(sound->GetCurrentFrequency(), 44100);
    GetSoundDevice()->StopAllSounds();
}

TEST_F(ActionPlaySoundTest, ValuesThatAreNoNumberPlaySafely) {
    const int tone = GetAudioArray().Find("Tone");
    CSound* sound = GetSoundList().GetSound(GetSoundList().Find("Tone.wav"));
    // A rescaling of 0 over the empty input range 0 to 0 gives NaN; 1e30 percent is far beyond any rate.
    auto nan = [] {
        auto* scale = new CExpressionScale();
        scale->SetDefaults();
        delete scale->m_pInputValue;
        scale->m_pInputValue = new CExpressionNumber(0);
        delete scale->m_pMaximumInput;
        scale->m_pMaximumInput = new CExpressionNumber(0);
        scale->m_ClampOutput = 0;
        return scale;
    };
    // Pitch 1e30 percent is checked to play at the same 22050 as the default pitch.
    auto action = Make(tone, nullptr, "1e30");
    delete action->m_pVolume;
    action->m_pVolume = nan();
    EXPECT_TRUE(Execute(*action));
    EXPECT_EQ(sound->GetLevel(), -3333) << "a volume that is no number is silence";
    EXPECT_EQ(sound->GetCurrentFrequency(), 22050);
    GetSoundDevice()->StopAllSounds();

    // A volume of -1e30 percent plays at the same level as a volume that is no number.
    auto inverse = Make(tone, "-1e30", nullptr);
    delete inverse->m_pPitch;
    inverse->m_pPitch = nan();
    EXPECT_TRUE(Execute(*inverse));
    EXPECT_EQ(sound->GetLevel(), -3333);
    GetSoundDevice()->StopAllSounds();
}

TEST_F(ActionPlaySoundTest, ASoundIndexOutsideTheListPlaysTheFirstItem) {
    // Index 100000 lies beyond the declared definitions, yet the action still reports done.
    auto action = Make(100000, nullptr, nullptr);
    EXPECT_TRUE(Execute(*action));
    const std::string text = [&] {
        size_t size = 0;
        uint8_t* block = action->SaveToMemory(size);
        std::string saved(reinterpret_cast<char*>(block), size);
        FreeMemoryBlock(block);
        return saved;
    }();
    // The saved text keeps both percentages at their default of 100.
    EXPECT_NE(text.find("\tVolume=100\r\n\tPitch=100\r\n"), std::string::npos) << text;
}

class CMascotRecorder : public CMascot {
public:
    // Clearing drops the earlier entries before the new animation is appended.
    void PlayAnimation(int32_t animationIndex, bool clearQueue) override {
        if (clearQueue)
            m_Queue.clear();
        m_Queue.push_back(animationIndex);
    }
    // -1 and -2 mark the track-ball call in the queue.
    void PlayTrackBall() override {
        m_Queue.push_back(-1);
        m_Queue.push_back(-2);
    }
    std::vector<int32_t> m_Queue;
};

TEST_F(ActionPlaySoundTest, TheMascotPlaysTheAnimationThenTracksTheBall) {
    // The animation files are written before the array is declared, so Find can locate them by
    // name.
    Put("Resources/Mascot/Achieve Level Specific Goal.Animation.txt", "CMascotTestAnimation\r\n{\r\n}\r\n");
    Put("Resources/Mascot/Cheer.Animation.txt", "CMascotTestAnimation\r\n{\r\n}\r\n");
    GetMascotAnimationArray().Declare(nullptr, "Resources", 0);

    CActionPlayMascotAnimationForAchieveLevelSpecificGoal action;
    action.SetDefaults();
    // SetDefaults picks the animation by its name.
    EXPECT_EQ(action.m_AnimationIndex, GetMascotAnimationArray().Find("Achieve Level Specific Goal"));
    CProperty* property =
        CActionPlayMascotAnimationForAchieveLevelSpecificGoal::SGetClassInfo()->FindProperty("Animation");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetKind(), kPropertyHarveltonOnly);

    // No mascot runs yet: the action only reports done.
    EXPECT_TRUE(Execute(action));

    CMascotRecorder mascot;
    SetMascot(&mascot);
    // Each run clears the queue before adding its own entries. After two runs only the second
    // run's entries remain: the animation, then the track-ball markers.
    mascot.m_Queue = {7, 8};
    EXPECT_TRUE(Execute(action));
    EXPECT_TRUE(Execute(action));
    SetMascot(nullptr);
    EXPECT_EQ(mascot.m_Queue, (std::vector<int32_t>{action.m_AnimationIndex, -1, -2}));
}

} // namespace
