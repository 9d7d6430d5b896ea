// Tests of the software mixer: exact pass-through at the output rate, the decibel gains of volume and pan,
// resampling, looping and the end of a buffer, positions and locked regions, duplicates, and the SDL device
// pulling mixed samples on the dummy driver.
#include "engine/platform/sdl/AudioMixer.h"

#include "engine/platform/sdl/AudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A 16-bit buffer holding the samples.
std::unique_ptr<CAudioBuffer> MakeBuffer(CAudioMixer& mixer, const std::vector<int16_t>& samples, int channels,
                                         uint32_t rate) {
    // Sizes are in bytes, so 16-bit samples need two bytes each. Locking the whole buffer from 0
    // gives one region that holds all of it.
    auto buffer = mixer.CreateBuffer(channels, 16, rate, static_cast<uint32_t>(samples.size() * 2));
    uint8_t *first, *second;
    uint32_t firstBytes, secondBytes;
    EXPECT_TRUE(buffer->Lock(0, buffer->GetSize(), &first, &firstBytes, &second, &secondBytes));
    std::memcpy(first, samples.data(), firstBytes);
    buffer->Unlock();
    return buffer;
}

// Ramp(4000, 1000, 7) ends at 1000 + 3999 * 7 = 28993, so it stays in 16-bit range and never
// passes through zero.
std::vector<int16_t> Ramp(size_t count, int16_t start, int16_t step) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(start + static_cast<int16_t>(i) * step);
    return samples;
}

// Output is interleaved, so frames times output channels samples are mixed.
std::vector<int16_t> MixFrames(CAudioMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * static_cast<size_t>(mixer.GetOutputChannels()));
    mixer.Mix(out.data(), frames);
    return out;
}

} // namespace

// At the output rate and full volume the samples must come through bit for bit; after the 1000th
// frame comes silence, and the non-looping buffer stops.
TEST(AudioMixerTest, BufferAtTheOutputRateAndFullVolumePassesThroughExactly) {
    CAudioMixer mixer(44100, 1);
    const std::vector<int16_t> samples = Ramp(1000, -20000, 37);
    auto buffer = MakeBuffer(mixer, samples, 1, 44100);
    buffer->Play(false);
    std::vector<int16_t> out = MixFrames(mixer, 1200);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + 1000, out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_FALSE(buffer->IsPlaying());
}

// Gains are 10^(hundredths of dB / 2000): -2000 gives 0.1, so 1000; -600 gives about 0.501, so
// 5011. A positive pan lowers the left side and a negative one the right; 10000 in either is
// silence. Volume and pan add up, so -2000 with pan 2000 gives left 0.01, which is 100.
TEST(AudioMixerTest, VolumeAndPanAreDecibelGains) {
    CAudioMixer mixer(44100, 2);
    auto buffer = MakeBuffer(mixer, std::vector<int16_t>(100, 10000), 1, 44100);
    struct Case {
        int32_t volume, pan;
        int expectedLeft, expectedRight;
    };
    // -2000 hundredths of a decibel is a tenth of the amplitude; -600 about half.
    for (const Case& c :
         {Case{0, 0, 10000, 10000}, Case{-2000, 0, 1000, 1000}, Case{-600, 0, 5011, 5011}, Case{0, 2000, 1000, 10000},
          Case{0, -2000, 10000, 1000}, Case{0, 10000, 0, 10000}, Case{-10000, 0, 0, 0}, Case{-2000, 2000, 100, 1000}}) {
        buffer->SetVolume(c.volume);
        buffer->SetPan(c.pan);
        // Every case rewinds and stops the buffer, so each one mixes from the first sample.
        buffer->SetCurrentPosition(0);
        buffer->Play(false);
        std::vector<int16_t> out = MixFrames(mixer, 10);
        EXPECT_NEAR(out[0], c.expectedLeft, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.expectedRight, 1) << c.volume << " " << c.pan;
        buffer->Stop();
    }
}

// Each output frame moves half a source frame, so odd frames fall midway between samples (500,
// 1500, ...). Frame 9 lies past the last sample and holds 4000; after that comes silence.
TEST(AudioMixerTest, HalfRateBufferIsStretchedByLinearInterpolation) {
    CAudioMixer mixer(44100, 1);
    auto buffer = MakeBuffer(mixer, {0, 1000, 2000, 3000, 4000}, 1, 22050);
    buffer->Play(false);
    std::vector<int16_t> out = MixFrames(mixer, 12);
    const std::vector<int16_t> expected = {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4000, 0, 0};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(buffer->IsPlaying());
}

// Frequencies from 100 to 100000 inclusive are accepted; CreateBuffer returns null for 3 channels,
// 24 bits, or a rate of 50.
TEST(AudioMixerTest, FrequencyOutsideTheRangeIsRefused) {
    CAudioMixer mixer(44100, 1);
    auto buffer = MakeBuffer(mixer, {1, 2}, 1, 22050);
    EXPECT_FALSE(buffer->SetFrequency(99));
    EXPECT_FALSE(buffer->SetFrequency(100001));
    EXPECT_TRUE(buffer->SetFrequency(100));
    EXPECT_TRUE(buffer->SetFrequency(100000));
    EXPECT_EQ(buffer->GetFrequency(), 100000u);
    EXPECT_EQ(mixer.CreateBuffer(3, 16, 22050, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(1, 24, 22050, 600), nullptr);
    EXPECT_EQ(mixer.CreateBuffer(1, 16, 50, 600), nullptr);
}

// Eight-bit samples are unsigned around 128 and scaled by 256: 129 gives 256, 127 gives -256, 255
// gives 127 * 256 = 32512. Nine frames from a four-frame loop end on frame 9 mod 4 = 1, the
// position read below.
TEST(AudioMixerTest, LoopingBufferWrapsWithoutAGapAndEightBitIsCentred) {
    CAudioMixer mixer(22050, 1);
    auto buffer = mixer.CreateBuffer(1, 8, 22050, 4);
    uint8_t *first, *second;
    uint32_t firstBytes, secondBytes;
    ASSERT_TRUE(buffer->Lock(0, 4, &first, &firstBytes, &second, &secondBytes));
    const uint8_t data[4] = {128, 129, 127, 255};
    std::memcpy(first, data, 4);
    buffer->Unlock();
    buffer->Play(true);
    const std::vector<int16_t> out = MixFrames(mixer, 9);
    const std::vector<int16_t> expected = {0, 256, -256, 32512, 0, 256, -256, 32512, 0};
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(buffer->IsPlaying());
    uint32_t play = 0, write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 1u);
}

// A mono output takes each stereo frame's mean: (1000 + 3000) / 2 = 2000 and (-2000 + 0) / 2 =
// -1000.
TEST(AudioMixerTest, StereoBufferIntoMonoOutputIsAveraged) {
    CAudioMixer mixer(44100, 1);
    auto buffer = MakeBuffer(mixer, {1000, 3000, -2000, 0}, 2, 44100);
    buffer->Play(false);
    const std::vector<int16_t> out = MixFrames(mixer, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{2000, -1000}));
}

// The sums 60000 and -60000 are clamped to the 16-bit limits. Both buffers end after their two
// frames, so none is left playing.
TEST(AudioMixerTest, SumIsClippedToSixteenBits) {
    CAudioMixer mixer(44100, 1);
    auto a = MakeBuffer(mixer, {30000, -30000}, 1, 44100);
    auto b = MakeBuffer(mixer, {30000, -30000}, 1, 44100);
    a->Play(false);
    b->Play(false);
    EXPECT_EQ(MixFrames(mixer, 2), (std::vector<int16_t>{32767, -32768}));
    EXPECT_EQ(mixer.CountPlaying(), 0);
}

// Locking 40 bytes from 80 in a 100-byte buffer gives 20 bytes up to the end, then 20 from the
// start, so second is the buffer's start, 80 bytes before first. An offset equal to the size is
// refused.
TEST(AudioMixerTest, LockSplitsAtTheEndOfTheBuffer) {
    CAudioMixer mixer(44100, 1);
    auto buffer = mixer.CreateBuffer(1, 16, 44100, 100);
    uint8_t *first, *second;
    uint32_t firstBytes, secondBytes;
    ASSERT_TRUE(buffer->Lock(80, 40, &first, &firstBytes, &second, &secondBytes));
    EXPECT_EQ(firstBytes, 20u);
    EXPECT_EQ(secondBytes, 20u);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first - second, 80);
    buffer->Unlock();
    EXPECT_FALSE(buffer->Lock(100, 4, &first, &firstBytes, &second, &secondBytes));
}

// A duplicate shares the sample memory, so a change made through the original is heard through the
// copy, while only the copy plays. The copy keeps working after the original is destroyed. The
// position is in bytes: 2 is one 16-bit frame, so playback starts at 200.
TEST(AudioMixerTest, DuplicatesShareSamplesAndPlayOnTheirOwn) {
    CAudioMixer mixer(44100, 1);
    auto buffer = MakeBuffer(mixer, {100, 200, 300, 400}, 1, 44100);
    auto copy = buffer->Duplicate();
    uint8_t *first, *second;
    uint32_t firstBytes, secondBytes;
    ASSERT_TRUE(buffer->Lock(0, 2, &first, &firstBytes, &second, &secondBytes));
    const int16_t changed = 1000;
    std::memcpy(first, &changed, 2);
    buffer->Unlock();
    copy->Play(false);
    EXPECT_EQ(MixFrames(mixer, 4), (std::vector<int16_t>{1000, 200, 300, 400}));
    EXPECT_FALSE(buffer->IsPlaying());
    buffer.reset();
    copy->SetCurrentPosition(2);
    copy->Play(false);
    EXPECT_EQ(MixFrames(mixer, 3), (std::vector<int16_t>{200, 300, 400}));
}

TEST(AudioOutputTest, DummyDevicePullsMixedSamples) {
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    CAudioOutput& output = CAudioOutput::Get();
    output.SetPaused(false);
    ASSERT_TRUE(output.Open(44100, 2));
    auto buffer = output.GetMixer().CreateBuffer(1, 16, 44100, 44100 * 2);
    buffer->Play(true);
    uint32_t first = 0;
    buffer->GetCurrentPosition(&first, nullptr);
    uint32_t later = first;
    // The device thread moves the play position of the looping two-second buffer; the loop waits
    // up to 200 * 10 ms = 2 s for it to change.
    for (int i = 0; i < 200 && later == first; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        buffer->GetCurrentPosition(&later, nullptr);
    }
    EXPECT_NE(later, first);
    EXPECT_TRUE(output.SetFormat(44100, 1));
    EXPECT_EQ(output.GetMixer().GetOutputChannels(), 1);
    // The buffer is destroyed before the output is closed.
    buffer.reset();
    output.Close();
    EXPECT_FALSE(output.IsOpen());
}

// Run by the test below in a process of its own, where SDL's disk driver writes the device's output to a file.
TEST(AudioOutputDiskChild, PlaysARamp) {
    // Only the parent test sets this variable, so a normal run skips this test.
    if (std::getenv("CAROMBLE_AUDIO_DISK_CHILD") == nullptr)
        GTEST_SKIP() << "only run by DiskDriverReceivesTheMixedSamplesUnchanged";
    CAudioOutput& output = CAudioOutput::Get();
    output.SetPaused(false);
    ASSERT_TRUE(output.Open(44100, 1));
    auto buffer = MakeBuffer(output.GetMixer(), Ramp(4000, 1000, 7), 1, 44100);
    buffer->Play(false);
    // The 4000-frame ramp takes about 91 ms at 44100 Hz; the wait allows up to 3 s, then 200 ms
    // more so the device keeps pulling after the ramp ends.
    for (int i = 0; i < 300 && buffer->IsPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(buffer->IsPlaying());
    buffer.reset();
    output.Close();
}

TEST(AudioOutputTest, DiskDriverReceivesTheMixedSamplesUnchanged) {
    // mkstemp makes a unique file; only its name is needed, so the descriptor is closed at once.
    char pattern[] = "/tmp/caromble-disk-audio-XXXXXX";
    const int descriptor = mkstemp(pattern);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    // /proc/<pid>/exe runs this same test binary again. env -u removes the sharding variables so
    // the filter always reaches the child test, and the child's output is thrown away.
    const std::string file = pattern;
    // The child runs its one test whatever share of the tests this process was given.
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX CAROMBLE_AUDIO_DISK_CHILD=1 "
                                "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                file + "' /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=AudioOutputDiskChild.PlaysARamp >/dev/null 2>&1";
    // A result of 0 means the child ran its test and the test passed.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    // The file is read as 16-bit samples in host byte order; an odd trailing byte is dropped.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // The device may write silence before the ramp starts; since the ramp has no zero samples, the
    // first non-zero sample marks its start, and everything after its 4000 samples must be zero.
    const auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    ASSERT_GE(samples.end() - first, 4000);
    const std::vector<int16_t> ramp = Ramp(4000, 1000, 7);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), first));
    EXPECT_TRUE(std::all_of(first + 4000, samples.end(), [](int16_t s) { return s == 0; }));
}
