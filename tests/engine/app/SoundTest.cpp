// Tests of sounds, the sound device and the sound list: the effective attenuation, the channel limit, duplicates
// within one frame, looping, rates, lookups by name, unloading, and the block reader that plays a recorded sound.
#include "engine/app/Sound.h"

#include "engine/app/SoundDevice.h"
#include "engine/app/SoundList.h"
#include "engine/files/BlockStream.h"
#include "engine/platform/sdl/AudioMixer.h"
#include "tests/engine/app/SoundTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sounds go back through the device that made them rather than being deleted directly, so each
// SoundPointer ends its sound with DeleteSound.
struct SoundDeleter {
    void operator()(CSound* sound) const { GetSoundDevice()->DeleteSound(sound); }
};
using SoundPointer = std::unique_ptr<CSound, SoundDeleter>;

// Loads at once; the deferred-load test passes true as the third argument instead. A failed load
// is recorded as a failure naming the path, but the sound is still returned.
SoundPointer LoadSound(const std::string& path) {
    SoundPointer sound(GetSoundDevice()->CreateSound());
    EXPECT_TRUE(sound->LoadFile(path.c_str(), false, false, 0)) << path;
    return sound;
}

// The static_cast assumes the device makes CSoundSdl sounds; the value read is the volume the
// mixer buffer was last given.
int32_t BufferVolume(CSound& sound) {
    return static_cast<CSoundSdl&>(sound).GetBuffer()->GetVolume();
}

} // namespace

TEST_F(SoundTest, AttenuationFollowsMasterOffsetAndEffectsFactor) {
    PutTone("Sounds/a.wav", 0.1);
    SoundPointer sound = LoadSound("Sounds/a.wav");
    struct Case {
        int32_t master;
        float factor;
        int32_t level;
        int32_t expected;
    };
    // Each case sets all three inputs, so no case leans on the one before it. The master offset
    // adds to the level (-500 with -1000 gives -1500), and -10000 is the floor: a zero factor, a
    // master of -10000, and levels of -3333 and -3400 all end there.
    for (const Case& c : {Case{0, 1.0f, -1000, -1000}, Case{0, 0.5f, 0, -1666}, Case{0, 1.0f, -3333, -10000},
                          Case{0, 1.0f, -3400, -10000}, Case{-500, 1.0f, -1000, -1500}, Case{0, 0.0f, 0, -10000},
                          Case{-10000, 1.0f, 0, -10000}, Case{0, 0.75f, -600, -1283}}) {
        GetSoundDevice()->SetMasterVolume(c.master);
        GetSoundDevice()->SetSfxVolume(c.factor);
        sound->SetLevel(c.level);
        EXPECT_EQ(BufferVolume(*sound), c.expected) << c.master << " " << c.factor << " " << c.level;
    }
}

TEST_F(SoundTest, SixthSoundIsRefusedAtFiveChannelsUntilOneFinishes) {
    // The fixture opens the device with 32 channels; five here make the sixth request meet the
    // limit. The 0.05-second tone is loaded by its path on disk, the five 2-second tones by name.
    GetSoundDevice()->SetMixingChannels(5);
    PutTone("Sounds/short.wav", 0.05);
    std::vector<SoundPointer> sounds;
    sounds.push_back(LoadSound(Disk("Sounds/short.wav")));
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Sounds/long" + std::to_string(i) + ".wav";
        PutTone(name, 2.0);
        sounds.push_back(LoadSound(name));
    }
    for (int i = 0; i < 5; ++i)
        sounds[static_cast<size_t>(i)]->Play(0);
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 5);
    // Asking a playing sound again at the limit leaves it playing and counted.
    sounds[1]->Play(0);
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 5);
    sounds[5]->Play(0);
    EXPECT_FALSE(sounds[5]->IsPlaying());
    // 0.2 seconds of mixing outlasts the 0.05-second tone in sounds[0] but none of the 2-second
    // ones, so one channel comes free.
    Advance(0.2);
    EXPECT_FALSE(sounds[0]->IsPlaying());
    sounds[5]->Play(0);
    EXPECT_TRUE(sounds[5]->IsPlaying());
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 5);
}

// NextFrame marks the frame within which kPlayUseCopy counts plays; it is called here to start a
// fresh frame before the first play.
TEST_F(SoundTest, ThreePlaysInOneFrameGiveTheSoundOneDuplicateThenNothing) {
    PutTone("Sounds/a.wav", 1.0);
    SoundPointer sound = LoadSound("Sounds/a.wav");
    GetSoundDevice()->NextFrame();
    sound->Play(CSound::kPlayUseCopy);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetNextCopy(), nullptr);
    sound->Play(CSound::kPlayUseCopy);
    // A second play in the same frame, while the sound is busy, makes one duplicate and plays
    // that.
    ASSERT_NE(sound->GetNextCopy(), nullptr);
    EXPECT_TRUE(sound->GetNextCopy()->IsPlaying());
    EXPECT_EQ(sound->GetNextCopy()->GetDataSize(), 0) << "a duplicate shares its source's samples";
    sound->Play(CSound::kPlayUseCopy);
    // A third play in the frame makes no second duplicate.
    EXPECT_EQ(sound->GetNextCopy()->GetNextCopy(), nullptr);
    // The sound that handed the request on still plays and still counts (and is stopped with the others).
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 2);

    // In the next frame a third sound joins; once all finished, the sound itself is handed out again.
    GetSoundDevice()->NextFrame();
    // In a new frame the request adds a third playing sound, since the sound and its duplicate are
    // both still busy.
    sound->Play(CSound::kPlayUseCopy);
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 3);
    // 1.2 seconds outlasts the 1.0-second tone, so all three have finished by the next frame.
    Advance(1.2);
    GetSoundDevice()->NextFrame();
    EXPECT_EQ(sound->GetAvailableCopy(), sound.get());

    // One play in each of two frames: the second finds the sound busy and uses a duplicate, so two
    // play.
    sound->Play(CSound::kPlayUseCopy);
    GetSoundDevice()->NextFrame();
    sound->Play(CSound::kPlayUseCopy);
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 2);
    GetSoundDevice()->StopAllSounds();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(sound->GetNextCopy()->IsPlaying());
}

TEST_F(SoundTest, LoopingSoundIsNotRestartedButAnotherIs) {
    PutTone("Sounds/a.wav", 1.0);
    SoundPointer sound = LoadSound("Sounds/a.wav");
    CAudioBuffer* buffer = static_cast<CSoundSdl&>(*sound).GetBuffer();
    uint32_t play = 0;
    sound->Play(0);
    Advance(0.5);
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_GT(play, 0u);
    // Played again while running and not looping, the sound goes back to its start before any more
    // mixing.
    sound->Play(0);
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u) << "a sound that is not looping starts again";

    sound->Stop();
    sound->SetLooping(true);
    sound->Play(0);
    Advance(0.5);
    sound->Play(0);
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_GT(play, 0u) << "a running loop goes on";
    // 1.5 seconds have now been mixed against a 1.0-second tone, so only the loop keeps it
    // playing.
    Advance(1.0);
    EXPECT_TRUE(sound->IsPlaying());
    // The loop that was asked to play again is still one of the playing sounds and stops with them.
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 1);
    GetSoundDevice()->StopAllSounds();
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(SoundTest, RatesOutsideTheRangeAreAcceptedAndIgnored) {
    PutTone("Sounds/a.wav", 0.1);
    SoundPointer sound = LoadSound("Sounds/a.wav");
    // PutTone writes 22050 by default. Rates of 50 and 200000 report success yet change neither
    // the sound's rate nor the buffer's; the rate already in force reports false.
    EXPECT_EQ(sound->GetBaseFrequency(), 22050);
    EXPECT_TRUE(sound->SetFrequency(50));
    EXPECT_TRUE(sound->SetFrequency(200000));
    EXPECT_EQ(sound->GetCurrentFrequency(), 22050);
    EXPECT_EQ(static_cast<CSoundSdl&>(*sound).GetBuffer()->GetFrequency(), 22050u);
    EXPECT_FALSE(sound->SetFrequency(22050));
    EXPECT_TRUE(sound->SetFrequency(11025));
    EXPECT_EQ(static_cast<CSoundSdl&>(*sound).GetBuffer()->GetFrequency(), 11025u);
}

TEST_F(SoundTest, DeferredSoundLoadsOnFirstUseAndCopiesOfItWait) {
    PutTone("Sounds/a.wav", 0.1);
    SoundPointer sound(GetSoundDevice()->CreateSound());
    // The third argument true defers the load. CopyFrom refuses a source with no samples, yet
    // EnsureLoaded on the copy loads the source as well.
    ASSERT_TRUE(sound->LoadFile("Sounds/a.wav", false, true, 0));
    EXPECT_FALSE(sound->IsLoaded());
    SoundPointer copy(GetSoundDevice()->CreateSound());
    EXPECT_FALSE(copy->CopyFrom(sound.get()));
    copy->EnsureLoaded();
    EXPECT_TRUE(sound->IsLoaded());
    copy->Play(0);
    EXPECT_TRUE(copy->IsPlaying());
}

TEST_F(SoundTest, SoundListFindsNamesUnderEitherExtensionAndByFileName) {
    PutTone("Sounds/UI/Button Action.wav", 0.1);
    PutTone("Sounds/Bounce.ogg.wav", 0.1);
    PutTone("Sounds/Zap.wav", 0.1);
    CSoundList& list = GetSoundList();
    // Load returns the item count; names keep their folder part relative to Sounds.
    ASSERT_EQ(list.Load("Sounds", "Sounds", ".wav", ".ogg"), 3);
    EXPECT_STREQ(list.GetItemName(0), "Bounce.ogg.wav");
    EXPECT_STREQ(list.GetItemName(1), "UI/Button Action.wav");
    const int button = 1;
    // Lookups ignore case, accept either extension and match the bare file name; an unknown name
    // gives -1.
    EXPECT_EQ(list.Find("UI/Button Action.wav"), button);
    EXPECT_EQ(list.Find("ui/button action.OGG"), button);
    EXPECT_EQ(list.Find("Button Action.wav"), button);
    EXPECT_EQ(list.Find("Button Action.ogg"), button);
    EXPECT_EQ(list.Find("Missing.wav"), -1);
    EXPECT_FALSE(list.PlayByName("Missing.wav"));
    // With three items, index 3 is out of range.
    EXPECT_FALSE(list.PlayByIndex(3));
    EXPECT_TRUE(list.PlayByName("UI/Button Action.ogg"));
    EXPECT_TRUE(list.GetSound(button)->IsPlaying());
    EXPECT_EQ(list.GetSound(button)->GetListIndex(), button);
    EXPECT_STREQ(list.GetListName().GetText(), "Sound List");
}

TEST_F(SoundTest, UnloadedItemLoadsAgainOnItsNextUse) {
    PutTone("Sounds/Zap.wav", 0.1);
    CSoundList& list = GetSoundList();
    ASSERT_EQ(list.Load("Sounds", "Sounds", ".wav", ".ogg"), 1);
    EXPECT_FALSE(list.IsItemLoaded(0));
    // Load only lists the files: an item starts with no samples. After loading, 0.1 s at 22050
    // samples a second in 16-bit mono is 2205 samples of 2 bytes, 4410.
    EXPECT_EQ(list.GetItemSize(0), 0);
    list.LoadWithReferences(0);
    EXPECT_TRUE(list.IsItemLoaded(0));
    EXPECT_EQ(list.GetItemSize(0), 4410);
    list.Unload(0);
    EXPECT_FALSE(list.IsItemLoaded(0));
    EXPECT_EQ(list.GetUsage(0)->m_Unloads, 1u);
    // PlayByIndex loads an unloaded item again before playing it.
    EXPECT_TRUE(list.PlayByIndex(0));
    EXPECT_TRUE(list.IsItemLoaded(0));
    EXPECT_TRUE(list.GetSound(0)->IsPlaying());
}

TEST_F(SoundTest, InstancesAreDuplicatesOwnedByTheCaller) {
    PutTone("Sounds/Zap.wav", 0.5);
    CSoundList& list = GetSoundList();
    ASSERT_EQ(list.Load("Sounds", "Sounds", ".wav", ".ogg"), 1);
    // An instance is a separate sound: playing it leaves the list's sound silent. The list only
    // counts it; the SoundPointer deletes it.
    SoundPointer instance(list.CreateInstance(0));
    ASSERT_TRUE(instance);
    EXPECT_EQ(list.GetInstanceCount(0), 1);
    instance->Play(0);
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_FALSE(list.GetSound(0)->IsPlaying());
    list.ReleaseInstance(0);
    EXPECT_EQ(list.GetInstanceCount(0), 0);
    // An instance of a sound not loaded yet keeps its samples when the list's sounds go before it first plays.
    list.Unload(0);
    ASSERT_FALSE(list.IsItemLoaded(0));
    SoundPointer unplayed(list.CreateInstance(0));
    list.UnloadAll();
    unplayed->Play(0);
    EXPECT_TRUE(unplayed->IsPlaying());
    // 0.1 seconds into a 0.5-second tone it still plays, so it kept real samples through
    // UnloadAll.
    Advance(0.1);
    EXPECT_TRUE(unplayed->IsPlaying());
    // Index 5 is beyond the single item, so no instance is made.
    EXPECT_EQ(list.CreateInstance(5), nullptr);
}

TEST_F(SoundTest, BlockReaderPlaysTheRecordedSound) {
    PutTone("Sounds/A.wav", 0.5);
    PutTone("Sounds/B.wav", 0.5);
    CSoundList& list = GetSoundList();
    ASSERT_EQ(list.Load("Sounds", "Sounds", ".wav", ".ogg"), 2);
    // Writer and reader are set up alike before use, so the index written is read back against the
    // same list; reading the block plays item 1 only.
    CBlockStream writer;
    writer.RegisterReaders(3);
    writer.ResetListIndexes();
    WritePlaySoundToStream(writer, 1);
    CBlockStream reader;
    reader.RegisterReaders(3);
    reader.ResetListIndexes();
    reader.AppendBytes(writer.GetData(), writer.GetLength());
    EXPECT_FALSE(list.GetSound(1)->IsPlaying());
    ASSERT_TRUE(reader.ReadBlock());
    EXPECT_TRUE(list.GetSound(1)->IsPlaying());
    EXPECT_FALSE(list.GetSound(0)->IsPlaying());
}

TEST_F(SoundTest, FileThatCannotBeDecodedLeavesTheSoundSilent) {
    // The length is given because the text holds NUL bytes that would end a C string early. The
    // list still counts the file and PlayByIndex reports true, but nothing plays.
    Put("Sounds/Broken.wav", std::string("RIFF\x04\0\0\0WAVEjunk", 16));
    CSoundList& list = GetSoundList();
    ASSERT_EQ(list.Load("Sounds", "Sounds", ".wav", ".ogg"), 1);
    EXPECT_TRUE(list.PlayByIndex(0));
    EXPECT_FALSE(list.GetSound(0)->IsPlaying());
    EXPECT_EQ(GetSoundDevice()->CountPlaying(), 0);
}
