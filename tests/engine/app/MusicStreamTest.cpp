// Tests of the music stream and the music player: the ring refilled on the main thread (deterministic) and on the
// timer thread, short and looping tracks sample for sample against sox, cross-fades, volume, the music list's
// lookups and aliases, and the player's start rules.
#include "engine/app/MusicStream.h"

#include "engine/app/SoundFileList.h"
#include "engine/app/SoundStream.h"
#include "engine/files/Settings.h"
#include "tests/engine/app/SoundTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Mono output at 44100 Hz is asserted, so mono 44100 Hz tracks pass through the mixer sample for
// sample.
class MusicStreamTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        ASSERT_TRUE(GetSoundDevice()->SetChannels(false));
        ASSERT_EQ(CAudioOutput::Get().GetMixer().GetOutputRate(), 44100);
    }
    // A mono 44100 Hz track, so that the mixer hands its samples out unchanged.
    std::vector<int16_t> PutTrack(const std::string& name, double seconds, const char* tone = "sine 330") {
        std::filesystem::create_directories(std::filesystem::path(Disk(name)).parent_path());
        const std::string wav = Disk("source.wav");
        // sox synthesises the tone at 0.4 volume into a scratch WAV. A name ending in .ogg is
        // encoded from it with oggenc; any other name just takes the WAV.
        RunTool("sox -n -r 44100 -b 16 -c 1 '" + wav + "' synth " + std::to_string(seconds) + " " + tone + " vol 0.4");
        if (name.size() > 4 && name.substr(name.size() - 4) == ".ogg") {
            RunTool("oggenc -Q -o '" + Disk(name) + "' '" + wav + "'");
            std::filesystem::remove(wav);
        } else {
            std::filesystem::rename(wav, Disk(name));
        }
        CTestFolder scratch;
        // The reference samples are sox's decode of the file as stored, so an OGG track is
        // compared with its decoded samples, not its synthesised ones.
        return AsSamples(SoxRaw(scratch, Disk(name), true));
    }

    // Mixes `frames` frames in steps of 10 ms, pumping the stream after each step as the main loop would.
    std::vector<int16_t> Play(CSoundStream& stream, size_t frames) {
        std::vector<int16_t> out;
        CAudioMixer& mixer = CAudioOutput::Get().GetMixer();
        // 441 frames are 10 ms at 44100 Hz.
        const size_t step = 441;
        while (out.size() < frames) {
            std::vector<int16_t> block(step);
            mixer.Mix(block.data(), step);
            out.insert(out.end(), block.begin(), block.end());
            stream.Pump();
        }
        // The last block can overshoot, so the output is cut to the exact count.
        out.resize(frames);
        return out;
    }
};

// Lays copies of the track end to end and cuts at frames, which is the expected output of a
// gapless loop.
std::vector<int16_t> Repeated(const std::vector<int16_t>& track, size_t frames) {
    std::vector<int16_t> out;
    while (out.size() < frames)
        out.insert(out.end(), track.begin(), track.end());
    out.resize(frames);
    return out;
}

} // namespace

TEST_F(MusicStreamTest, ShortTrackPlaysOnceThenSilenceAndStops) {
    const std::vector<int16_t> track = PutTrack("Music/Short.wav", 0.5);
    CSoundStream stream;
    ASSERT_TRUE(stream.PlayFile("Music/Short.wav", 0, false));
    EXPECT_FALSE(stream.HasTimer()) << "without the threaded setting no timer runs";
    // A 0.5 s track is 22050 samples. It must come out unchanged and be followed by 30000 zero
    // samples.
    const std::vector<int16_t> out = Play(stream, track.size() + 30000);
    EXPECT_TRUE(std::equal(track.begin(), track.end(), out.begin()));
    EXPECT_TRUE(
        std::all_of(out.begin() + static_cast<ptrdiff_t>(track.size()), out.end(), [](int16_t s) { return s == 0; }));
    // Another second of mixing lets the stream reach its end and stop.
    Play(stream, 44100);
    EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(MusicStreamTest, LongTrackStreamsThroughTheRingAndStopsAtItsTail) {
    const std::vector<int16_t> track = PutTrack("Music/Long.wav", 3.1, "sine 200-2000");
    CSoundStream stream;
    ASSERT_TRUE(stream.PlayFile("Music/Long.wav", 0, false));
    // The 3.1 s track takes several refills of the ring; 4410 extra frames (100 ms) are enough for
    // it to stop.
    const std::vector<int16_t> out = Play(stream, track.size() + 4410);
    EXPECT_TRUE(std::equal(track.begin(), track.end(), out.begin()));
    EXPECT_FALSE(stream.IsPlaying());
}

// The next track starts in the ring the last one played in: none of the last one is heard again, whether the
// next one is shorter than what a start decodes or longer than the ring.
TEST_F(MusicStreamTest, TheNextTrackPlaysAloneInTheRingTheLastOneLeft) {
    const std::vector<int16_t> loud = PutTrack("Music/Loud.wav", 3.1, "square 440");
    const std::vector<int16_t> shortTrack = PutTrack("Music/Short.wav", 0.2);
    const std::vector<int16_t> longTrack = PutTrack("Music/Long.wav", 2.5, "sine 200-2000");
    CSoundStream stream;
    for (const auto& [name, track] :
         {std::pair{"Music/Short.wav", &shortTrack}, std::pair{"Music/Long.wav", &longTrack}}) {
        SCOPED_TRACE(name);
        // The loud square wave plays for 2 s, so the ring is full of it before the next track
        // starts.
        ASSERT_TRUE(stream.PlayFile("Music/Loud.wav", 0, false));
        Play(stream, 44100 * 2);
        ASSERT_TRUE(stream.PlayFile(name, 0, false));
        const std::vector<int16_t> out = Play(stream, track->size() + 44100);
        // The next track must match exactly and be followed only by silence; a leftover loud
        // sample would fail one of the two checks.
        EXPECT_TRUE(std::equal(track->begin(), track->end(), out.begin()));
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<ptrdiff_t>(track->size()), out.end(),
                                [](int16_t s) { return s == 0; }));
    }
}

TEST_F(MusicStreamTest, LoopingTracksRepeatWithoutAGap) {
    for (double seconds : {0.4, 1.7}) {
        SCOPED_TRACE(seconds);
        const std::vector<int16_t> track = PutTrack("Music/Loop.wav", seconds, "sine 100-900");
        CSoundStream stream;
        ASSERT_TRUE(stream.PlayFile("Music/Loop.wav", 0, true));
        // Three whole loops plus 1000 frames cross three joins.
        const size_t frames = track.size() * 3 + 1000;
        const std::vector<int16_t> out = Play(stream, frames);
        // Equality with the tiled track means no sample is lost or added at the joins.
        EXPECT_EQ(out, Repeated(track, frames));
        EXPECT_TRUE(stream.IsPlaying());
        stream.Stop();
        EXPECT_FALSE(stream.IsPlaying());
    }
}

TEST_F(MusicStreamTest, LoopingOggTrackRepeatsAsSoxDecodesIt) {
    const std::vector<int16_t> track = PutTrack("Music/Loop.ogg", 0.6, "sine 100-900");
    CSoundStream stream;
    ASSERT_TRUE(stream.PlayFile("Music/Loop.ogg", 0, true));
    const size_t frames = track.size() * 2 + 500;
    const std::vector<int16_t> out = Play(stream, frames);
    const std::vector<int16_t> expected = Repeated(track, frames);
    int most = 0;
    for (size_t i = 0; i < frames; ++i)
        most = std::max(most, std::abs(out[i] - expected[i]));
    // Each sample may differ by one from sox's decode of the same OGG file.
    EXPECT_LE(most, 1);
}

TEST_F(MusicStreamTest, CrossFadeMixesBothTracksSampleForSample) {
    const std::vector<int16_t> a = PutTrack("Music/A.wav", 5.0, "sine 300");
    const std::vector<int16_t> b = PutTrack("Music/B.wav", 5.0, "sine 500");
    CSoundStream stream;
    ASSERT_TRUE(stream.PlayFile("Music/A.wav", 0, true));
    // A plays for half a second first, so it is 22050 samples in when the cross-fade starts.
    Play(stream, 44100 / 2);
    // With the last argument false, B joins at A's position, which is why both tracks are indexed
    // by the same at below.
    ASSERT_TRUE(stream.StartCrossFade("Music/B.wav", 0.5f, false));
    EXPECT_TRUE(stream.IsCrossFading());
    // What the ring held before the cross-fade plays out first; later refills carry the mix, in step.
    const std::vector<int16_t> out = Play(stream, 44100 * 3);
    const size_t start = 44100 / 2;
    // mixedFrom is the first sample that differs from A alone. Everything before it came from the
    // ring as it was filled before the cross-fade.
    size_t mixedFrom = out.size();
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != a[start + i]) {
            mixedFrom = i;
            break;
        }
    }
    ASSERT_LT(mixedFrom, out.size());
    for (size_t i = mixedFrom; i < out.size(); ++i) {
        const size_t at = start + i;
        // At weight 0.5, each sample is A plus half of (B − A). For example, A = 1000 and B = −200
        // give 1000 + 0.5 × (−1200) = 400. A difference of one is allowed.
        const int expected = static_cast<int>(static_cast<float>(a[at]) + 0.5f * static_cast<float>(b[at] - a[at]));
        ASSERT_NEAR(out[i], expected, 1) << i;
    }
    ASSERT_TRUE(stream.CommitCrossFade());
    EXPECT_FALSE(stream.IsCrossFading());
    EXPECT_TRUE(stream.IsPlaying());
}

TEST_F(MusicStreamTest, CrossFadeToAnotherFormatIsRefused) {
    PutTrack("Music/A.wav", 1.0);
    // A 22050 Hz track, unlike the 44100 Hz A.
    RunTool("sox -n -r 22050 -b 16 -c 1 '" + Disk("Music/Other.wav") + "' synth 1 sine 300");
    CSoundStream stream;
    EXPECT_FALSE(stream.StartCrossFade("Music/A.wav", 0.5f, false)) << "nothing plays";
    ASSERT_TRUE(stream.PlayFile("Music/A.wav", 0, true));
    // A cross-fade to a track at another rate, or to a missing file, is refused, and A keeps
    // playing alone.
    EXPECT_FALSE(stream.StartCrossFade("Music/Other.wav", 0.5f, false));
    EXPECT_FALSE(stream.StartCrossFade("Music/Missing.wav", 0.5f, false));
    EXPECT_FALSE(stream.IsCrossFading());
    EXPECT_TRUE(stream.IsPlaying());
}

TEST_F(MusicStreamTest, VolumeAddsTheMasterOffsetAndSilencesAtTheMuteLevel) {
    PutTrack("Music/A.wav", 1.0);
    CSoundStream stream;
    ASSERT_TRUE(stream.PlayFile("Music/A.wav", 0, true));
    CAudioBuffer* buffer = stream.GetState()->m_Buffer.get();
    // The master volume of -500 is added to the stream's -1112, giving -1612 on the buffer, while
    // GetVolume reports the value that was set. The effects volume plays no part.
    GetSoundDevice()->SetMasterVolume(-500);
    GetSoundDevice()->SetSfxVolume(0.5f);
    stream.SetVolume(-1112);
    EXPECT_EQ(buffer->GetVolume(), -1612);
    EXPECT_EQ(stream.GetVolume(), -1112);
    // At -3333 the buffer gets -10000, not -3333 − 500 = -3833.
    stream.SetVolume(-3333);
    EXPECT_EQ(buffer->GetVolume(), -10000);
}

TEST_F(MusicStreamTest, RefillsOnTheTimerThreadWithoutADataRace) {
    // With the threaded setting, PlayFile starts a timer that refills the ring.
    UseThreadedStream(true);
    const std::vector<int16_t> track = PutTrack("Music/Loop.wav", 0.7, "sine 100-900");
    CSoundStream stream;
    ASSERT_TRUE(stream.PlayFile("Music/Loop.wav", 0, true));
    EXPECT_TRUE(stream.HasTimer());
    // The mixing runs on a thread of its own at the pace of real output, as the audio device's does.
    std::atomic<bool> done{false};
    std::vector<int16_t> out;
    // The timer's next tick (every 50 ms) fills the ring and starts the track: the output is silent until then.
    // A busy machine may be late with the tick, but not by half a second.
    const size_t lead = 22050;
    // Playback is found as the first nonzero sample, which needs the track's own first sample to
    // be nonzero.
    ASSERT_NE(track.front(), 0);
    const size_t frames = track.size() * 2 + lead;
    // sleep_until against a running deadline keeps the 10 ms blocks at real-time pace, so late
    // wake-ups do not add up to drift.
    std::thread audio([&] {
        CAudioMixer& mixer = CAudioOutput::Get().GetMixer();
        auto next = std::chrono::steady_clock::now();
        while (out.size() < frames) {
            std::vector<int16_t> block(441);
            mixer.Mix(block.data(), block.size());
            out.insert(out.end(), block.begin(), block.end());
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
        done = true;
    });
    // Meanwhile the main thread keeps pumping and setting the volume, so these calls run alongside
    // the timer's refills.
    while (!done) {
        stream.Pump();
        stream.SetVolume(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    audio.join();
    const auto start = std::find_if(out.begin(), out.end(), [](int16_t s) { return s != 0; });
    ASSERT_LE(start - out.begin(), static_cast<ptrdiff_t>(lead)) << "a tick starts the track within half a second";
    // From that first nonzero sample, two whole loops must follow exactly.
    const std::vector<int16_t> played(start, start + static_cast<ptrdiff_t>(track.size() * 2));
    EXPECT_EQ(played, Repeated(track, track.size() * 2));
    // An independent cross-fade onto the same file; the 120 ms wait spans two of the 50 ms ticks.
    ASSERT_TRUE(stream.StartCrossFade("Music/Loop.wav", 0.5f, true));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    stream.CommitCrossFade();
    // Stopping also ends the timer.
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_FALSE(stream.HasTimer());
}

TEST_F(MusicStreamTest, StopAndReplayWhileTheTimerRefillsAlwaysEnd) {
    UseThreadedStream(true);
    PutTrack("Music/A.wav", 0.3);
    PutTrack("Music/B.wav", 2.0);
    CSoundStream stream;
    std::atomic<bool> done{false};
    // This thread mixes 4410 frames per pass with 2 ms sleeps, far faster than real time, while
    // the main thread plays, pumps, cross-fades and stops.
    std::thread audio([&] {
        CAudioMixer& mixer = CAudioOutput::Get().GetMixer();
        std::vector<int16_t> block(4410);
        while (!done) {
            mixer.Mix(block.data(), block.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Twelve rounds alternate B and A. They loop on rounds 0, 3, 6 and 9 and sleep between 0 and
    // 63 ms (i × 9 mod 70). They cross-fade on rounds 1, 5 and 9, independently on 1 and 9, and
    // stop on even rounds. The test passes by finishing with the stream stopped and the timer
    // gone.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(stream.PlayFile(i % 2 ? "Music/A.wav" : "Music/B.wav", 0, i % 3 == 0));
        std::this_thread::sleep_for(std::chrono::milliseconds(i * 9 % 70));
        stream.Pump();
        if (i % 4 == 1)
            stream.StartCrossFade("Music/B.wav", 0.5f, i % 8 == 1);
        if (i % 2 == 0)
            stream.Stop();
    }
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_FALSE(stream.HasTimer());
    // The audio thread is stopped only after the stream, so mixing goes on through the last Stop.
    done = true;
    audio.join();
}

TEST_F(MusicStreamTest, MusicListFindsTheOtherExtensionAndAliases) {
    PutTrack("Music/Theme.ogg", 0.2);
    PutTrack("Music/Alien.wav", 0.2);
    CMusicStream player;
    CSoundFileList& list = GetMusicList();
    // The list holds the two tracks written: Theme.ogg and Alien.wav.
    ASSERT_EQ(list.GetCount(), 2);
    const int theme = list.Find("Theme.ogg");
    ASSERT_NE(theme, -1);
    // Lookup ignores case and extension, so theme.WAV finds Theme.ogg.
    EXPECT_EQ(list.Find("theme.WAV"), theme);
    EXPECT_EQ(list.Find("Canvas/Canvas.ogg"), -1);
    list.AddAlias("Canvas/Canvas.ogg", "Theme.ogg");
    EXPECT_EQ(list.Find("Canvas/Canvas.ogg"), theme);
    EXPECT_EQ(list.Find("Nothing.ogg"), -1);
}

TEST_F(MusicStreamTest, PlayerPlaysTheRequestedTrackThenTheNextOne) {
    PutTrack("Music/One.wav", 0.3);
    PutTrack("Music/Two.wav", 0.3);
    CMusicStream player;
    player.SetMusicVolume(-1112);
    // Two.ogg is found as Two.wav, the file actually present.
    player.SetTrack("Two.ogg");
    player.Start();
    ASSERT_TRUE(player.GetStream().IsPlaying());
    EXPECT_STREQ(GetMusicList().GetCurrent(), "Two.wav");
    EXPECT_TRUE(player.GetPendingTrack().empty());
    // The player's music volume is passed to its stream.
    EXPECT_EQ(player.GetStream().GetVolume(), -1112);
    // A second of mixing outlasts the 0.3 s track, so the stream has stopped; the next Advance
    // starts the following track, One.wav.
    Play(player.GetStream(), 44100);
    EXPECT_FALSE(player.GetStream().IsPlaying());
    player.Advance(1.0f / 60);
    ASSERT_TRUE(player.GetStream().IsPlaying());
    EXPECT_STREQ(GetMusicList().GetCurrent(), "One.wav");
}

TEST_F(MusicStreamTest, MutedOrEmptyMusicPlaysNothing) {
    PutTrack("Music/One.wav", 0.3);
    {
        CMusicStream player;
        player.Start();
        EXPECT_FALSE(player.GetStream().IsPlaying()) << "not switched on yet";
        // SetTrack(nullptr) is enough for Start to play, and setting the muted level stops Start
        // from playing again.
        player.SetTrack(nullptr);
        player.Start();
        EXPECT_TRUE(player.GetStream().IsPlaying());
        player.SetMusicVolume(CMusicStream::kMutedMusicVolume);
        player.Start();
        EXPECT_FALSE(player.GetStream().IsPlaying());
    }
    std::filesystem::remove(Disk("Music/One.wav"));
    // With its only file removed, a new player has no tracks: Start plays nothing, and the music
    // volume reads as muted.
    CMusicStream empty;
    empty.SetTrack(nullptr);
    empty.Start();
    EXPECT_FALSE(empty.GetStream().IsPlaying());
    EXPECT_EQ(empty.GetMusicVolume(), CMusicStream::kMutedMusicVolume);
}

TEST_F(MusicStreamTest, PlayerIsDeletedByTheDeviceShutdownCallbacks) {
    PutTrack("Music/One.wav", 0.3);
    CMusicStream* player = GetMusicStream();
    // GetMusicStream hands out the same player on each call until that player is deleted.
    EXPECT_EQ(GetMusicStream(), player);
    player->SetTrack(nullptr);
    player->Start();
    EXPECT_TRUE(player->GetStream().IsPlaying());
    // The qualified call runs CSoundDevice's own Close, whose shutdown callbacks delete the
    // player; the next GetMusicStream makes a new one.
    GetSoundDevice()->CSoundDevice::Close();
    EXPECT_NE(GetMusicStream(), nullptr) << "a new player after the old one was deleted";
}
