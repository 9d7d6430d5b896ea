// The mixer: linear-interpolation resampling of each playing buffer to the output rate, volume and pan applied
// as gains, the sum clipped to 16 bits. Buffers and mixer share one lock, held by the mixing callback for one
// block of output and by every buffer operation for a few instructions.
#include "engine/platform/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The gain of an attenuation in hundredths of a decibel: 10^(v/2000), and exactly 0 at silence.
float GainOf(int32_t volume) {
    // Anything at or below kSilence gives exactly 0, so a silenced buffer adds nothing to the sum;
    // 0 and above give unity gain.
    if (volume <= CAudioBuffer::kSilence)
        return 0.0f;
    if (volume >= 0)
        return 1.0f;
    // Example: -600 gives 10^-0.3, about 0.5, so each 600 hundredths of a decibel roughly halves
    // the amplitude.
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// How far ahead of the play cursor the mixer may already have read: 10 ms of the buffer's own data.
uint32_t WriteAheadBytes(uint32_t frequency, uint32_t blockAlign) {
    // Example: 22050 Hz 16-bit stereo gives 220 frames of 4 bytes, 880 bytes; the max keeps the
    // lead at one frame or more.
    return std::max<uint32_t>(1, frequency / 100) * blockAlign;
}

} // namespace

CAudioBuffer::CAudioBuffer(CAudioMixer& mixer, std::shared_ptr<std::vector<uint8_t>> samples, int channels, int bits,
                           uint32_t frequency)
    : m_Mixer(mixer), m_Samples(std::move(samples)), m_Size(static_cast<uint32_t>(m_Samples->size())),
      m_Channels(channels), m_Bits(bits), m_Frequency(frequency) {}

CAudioBuffer::~CAudioBuffer() {
    // Detach takes the mixer's lock, so once it returns the mixing callback no longer holds a
    // pointer to this buffer while its members are destroyed.
    m_Mixer.Detach(this);
}

void CAudioBuffer::Play(bool looping) {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    // A buffer whose position reached its end, such as a one-shot that finished, restarts from
    // frame 0; a buffer stopped part-way through resumes where it was.
    if ((m_Position >> 32) >= GetFrameCount())
        m_Position = 0;
    m_Looping = looping;
    m_Playing = true;
}

void CAudioBuffer::Stop() {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    m_Playing = false;
}

bool CAudioBuffer::IsPlaying() const {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    return m_Playing;
}

bool CAudioBuffer::IsLooping() const {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    return m_Looping;
}

void CAudioBuffer::SetVolume(int32_t volume) {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    m_Volume = std::clamp<int32_t>(volume, kSilence, 0);
}

int32_t CAudioBuffer::GetVolume() const {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    return m_Volume;
}

void CAudioBuffer::SetPan(int32_t pan) {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    // Clamped to the values at which MixInto silences one side entirely.
    m_Pan = std::clamp<int32_t>(pan, -10000, 10000);
}

int32_t CAudioBuffer::GetPan() const {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    return m_Pan;
}

bool CAudioBuffer::SetFrequency(uint32_t hz) {
    if (hz < kMinFrequency || hz > kMaxFrequency)
        return false;
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    m_Frequency = hz;
    return true;
}

uint32_t CAudioBuffer::GetFrequency() const {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    return m_Frequency;
}

void CAudioBuffer::SetCurrentPosition(uint32_t bytes) {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    // Bytes are rounded down to whole frames and capped at the frame count, and the fraction of
    // the 32.32 position is cleared; example: 6 bytes in a 16-bit stereo buffer put the cursor at
    // frame 1.
    const uint32_t frame = std::min(bytes / GetBlockAlign(), GetFrameCount());
    m_Position = static_cast<uint64_t>(frame) << 32;
}

void CAudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    // The position is capped at the end and turned back into bytes; the modulo makes a cursor at
    // the very end read as 0, so a finished 8000-byte 22050 Hz stereo 16-bit buffer reports play 0
    // and write 880.
    const uint32_t playBytes = std::min(static_cast<uint32_t>(m_Position >> 32), GetFrameCount()) * GetBlockAlign();
    if (play)
        *play = playBytes % m_Size;
    if (write)
        *write = (playBytes + WriteAheadBytes(m_Frequency, GetBlockAlign())) % m_Size;
}

bool CAudioBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
                        uint32_t* secondBytes) {
    // A request of exactly the buffer's size is accepted, never more, so the two regions together
    // cover the buffer at most once.
    if (offset >= m_Size || bytes > m_Size)
        return false;
    // Taking the lock orders what the mixer read before against the writes that follow.
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
    uint8_t* data = m_Samples->data();
    // Example: size 8000, offset 7000, bytes 2000 gives 1000 bytes at 7000 and 1000 bytes from the
    // start; when the request fits before the end, second is null and secondBytes 0.
    const uint32_t head = std::min(bytes, m_Size - offset);
    *first = data + offset;
    *firstBytes = head;
    if (second)
        *second = bytes > head ? data : nullptr;
    if (secondBytes)
        *secondBytes = bytes - head;
    return true;
}

void CAudioBuffer::Unlock() {
    // Releasing the lock publishes the written samples to the next mix.
    std::lock_guard<std::mutex> lock(m_Mixer.m_Lock);
}

std::unique_ptr<CAudioBuffer> CAudioBuffer::Duplicate() {
    // Sharing the sample vector means writes through Lock on either buffer are heard by both; each
    // getter here takes the lock on its own.
    std::unique_ptr<CAudioBuffer> copy(new CAudioBuffer(m_Mixer, m_Samples, m_Channels, m_Bits, GetFrequency()));
    copy->m_Volume = GetVolume();
    copy->m_Pan = GetPan();
    // Settings are copied before Attach, so the mixer never sees the copy half set up; it starts
    // stopped at position 0 from its member defaults.
    m_Mixer.Attach(copy.get());
    return copy;
}

namespace {

// One buffer's share of a mix: where it reads and how loud each output channel gets it.
struct CVoiceRun {
    const uint8_t* m_Data;
    uint32_t m_FrameCount;
    uint64_t m_Position;
    uint64_t m_Step;
    bool m_Looping;
    bool m_Playing;
    float m_LeftGain;
    float m_RightGain;
};

template <int Bits, int Channels> inline int32_t SampleOf(const uint8_t* data, uint32_t frame, int channel) {
    const size_t index = static_cast<size_t>(frame) * Channels + static_cast<size_t>(channel);
    if constexpr (Bits == 8) {
        // Unsigned 8-bit samples are centred on 128 and scaled to the 16-bit range: 200 gives
        // (200-128)*256 = 18432, and the 0x80 fill of a new buffer gives 0.
        return (static_cast<int32_t>(data[index]) - 128) * 256;
    } else {
        int16_t value;
        std::memcpy(&value, data + index * 2, sizeof value);
        return value;
    }
}

// The mixing loop for one sample format and output layout, so that the formats cost no branches per sample.
template <int Bits, int Channels, int OutputChannels>
void MixVoice(CVoiceRun& run, int32_t* left, int32_t* right, size_t frames) {
    const uint64_t end = static_cast<uint64_t>(run.m_FrameCount) << 32;
    for (size_t i = 0; i < frames; ++i) {
        if (run.m_Position >= end) {
            if (!run.m_Looping) {
                run.m_Playing = false;
                run.m_Position = end;
                return;
            }
            // A looping buffer that ran past its end wraps, keeping the overshoot and the
            // fraction.
            run.m_Position %= end;
        }
        const uint32_t frame = static_cast<uint32_t>(run.m_Position >> 32);
        // Only the top 16 bits of the 32-bit fraction serve as the interpolation weight.
        const int32_t fraction = static_cast<int32_t>((run.m_Position >> 16) & 0xFFFF);
        uint32_t next = frame + 1;
        if (next >= run.m_FrameCount)
            next = run.m_Looping ? 0 : frame;
        int32_t samples[Channels] = {};
        for (int c = 0; c < Channels; ++c) {
            const int32_t a = SampleOf<Bits, Channels>(run.m_Data, frame, c);
            const int32_t b = SampleOf<Bits, Channels>(run.m_Data, next, c);
            // Example: a = 1000, b = 2000, fraction 0x8000 (half way) gives 1000 + (1000*32768 >>
            // 16) = 1500; the product is taken in 64 bits.
            samples[c] = a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction) >> 16);
        }
        if constexpr (OutputChannels == 2) {
            // A mono source sends the same sample to both outputs, each with its own gain.
            const int32_t r = Channels == 2 ? samples[Channels - 1] : samples[0];
            left[i] += static_cast<int32_t>(static_cast<float>(samples[0]) * run.m_LeftGain);
            right[i] += static_cast<int32_t>(static_cast<float>(r) * run.m_RightGain);
        } else {
            // A stereo source mixed to mono output averages its two channels.
            const int32_t mono = Channels == 2 ? (samples[0] + samples[Channels - 1]) / 2 : samples[0];
            left[i] += static_cast<int32_t>(static_cast<float>(mono) * run.m_LeftGain);
        }
        run.m_Position += run.m_Step;
        // A one-shot ends with its position pinned at the end, so a later Play restarts it from
        // frame 0.
        if (run.m_Position >= end && !run.m_Looping) {
            run.m_Playing = false;
            run.m_Position = end;
            return;
        }
    }
}

using MixVoiceFunction = void (*)(CVoiceRun&, int32_t*, int32_t*, size_t);

MixVoiceFunction SelectMixVoice(int bits, int channels, int outputChannels) {
    static const MixVoiceFunction table[2][2][2] = {
        {{&MixVoice<8, 1, 1>, &MixVoice<8, 1, 2>}, {&MixVoice<8, 2, 1>, &MixVoice<8, 2, 2>}},
        {{&MixVoice<16, 1, 1>, &MixVoice<16, 1, 2>}, {&MixVoice<16, 2, 1>, &MixVoice<16, 2, 2>}}};
    // Any bit depth other than 16 selects the 8-bit loops and any count other than 2 the mono
    // ones; CreateBuffer admits only 8 or 16 bits and 1 or 2 channels.
    return table[bits == 16 ? 1 : 0][channels == 2 ? 1 : 0][outputChannels == 2 ? 1 : 0];
}

} // namespace

void CAudioBuffer::MixInto(int32_t* left, int32_t* right, size_t frames, int outputRate, int outputChannels) {
    const uint32_t frameCount = GetFrameCount();
    if (!m_Playing || frameCount == 0)
        return;
    const float gain = GainOf(m_Volume);
    float leftGain = gain;
    float rightGain = gain;
    if (outputChannels == 2) {
        // Panning only attenuates the far side: pan 600 multiplies the left gain by about 0.5 and
        // leaves the right as it is; at ±10000 that side is cut to 0.
        if (m_Pan > 0)
            leftGain *= m_Pan >= 10000 ? 0.0f : GainOf(-m_Pan);
        else if (m_Pan < 0)
            rightGain *= m_Pan <= -10000 ? 0.0f : GainOf(m_Pan);
    }
    // The step is source frames per output frame in 32.32: 22050 Hz played at 44100 gives
    // 0x80000000, half a frame per output frame.
    CVoiceRun run{m_Samples->data(), frameCount,
                  m_Position,        (static_cast<uint64_t>(m_Frequency) << 32) / static_cast<uint64_t>(outputRate),
                  m_Looping,         true,
                  leftGain,          rightGain};
    SelectMixVoice(m_Bits, m_Channels, outputChannels)(run, left, right, frames);
    m_Position = run.m_Position;
    // The run carries the position and playing flag back, so a one-shot that ended during this
    // block reads as stopped afterwards.
    m_Playing = run.m_Playing;
}

// Any channel count other than 2 is treated as mono.
CAudioMixer::CAudioMixer(int outputRate, int outputChannels)
    : m_OutputRate(outputRate), m_OutputChannels(outputChannels == 2 ? 2 : 1) {}

CAudioMixer::~CAudioMixer() = default;

std::unique_ptr<CAudioBuffer> CAudioMixer::CreateBuffer(int channels, int bits, uint32_t frequency, uint32_t bytes) {
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || frequency < CAudioBuffer::kMinFrequency ||
        frequency > CAudioBuffer::kMaxFrequency)
        return nullptr;
    // Example: 16-bit stereo gives 4 bytes a frame; a size smaller than one frame is refused, and
    // trailing bytes short of a whole frame are never played.
    const uint32_t blockAlign = static_cast<uint32_t>(channels * bits / 8);
    if (bytes < blockAlign)
        return nullptr;
    std::shared_ptr<std::vector<uint8_t>> samples;
    try {
        // The fill is silence for each format: 0x80 is the centre of unsigned 8-bit samples, 0
        // that of signed 16-bit ones.
        samples = std::make_shared<std::vector<uint8_t>>(bytes, static_cast<uint8_t>(bits == 8 ? 0x80 : 0));
    } catch (const std::bad_alloc&) {
        // A file that claims more samples than memory holds gives no buffer rather than ending the program.
        return nullptr;
    }
    std::unique_ptr<CAudioBuffer> buffer(new CAudioBuffer(*this, std::move(samples), channels, bits, frequency));
    Attach(buffer.get());
    return buffer;
}

void CAudioMixer::SetOutputFormat(int rate, int channels) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_OutputRate = rate;
    m_OutputChannels = channels == 2 ? 2 : 1;
}

int CAudioMixer::GetOutputRate() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_OutputRate;
}

int CAudioMixer::GetOutputChannels() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_OutputChannels;
}

void CAudioMixer::Mix(int16_t* output, size_t frames) {
    std::lock_guard<std::mutex> lock(m_Lock);
    // The accumulators are members reused across calls and cleared each time; 32-bit sums let
    // several loud buffers add up before the clip to 16 bits.
    m_Left.assign(frames, 0);
    m_Right.assign(frames, 0);
    for (CAudioBuffer* buffer : m_Buffers)
        buffer->MixInto(m_Left.data(), m_Right.data(), frames, m_OutputRate, m_OutputChannels);
    for (size_t i = 0; i < frames; ++i) {
        if (m_OutputChannels == 2) {
            output[2 * i] = static_cast<int16_t>(std::clamp(m_Left[i], -32768, 32767));
            output[2 * i + 1] = static_cast<int16_t>(std::clamp(m_Right[i], -32768, 32767));
        } else {
            output[i] = static_cast<int16_t>(std::clamp(m_Left[i], -32768, 32767));
        }
    }
}

int CAudioMixer::CountPlaying() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    int count = 0;
    for (const CAudioBuffer* buffer : m_Buffers)
        count += buffer->m_Playing ? 1 : 0;
    return count;
}

void CAudioMixer::Attach(CAudioBuffer* buffer) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Buffers.push_back(buffer);
}

void CAudioMixer::Detach(CAudioBuffer* buffer) {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Every entry for the buffer is removed; a pointer not in the list leaves it unchanged.
    m_Buffers.erase(std::remove(m_Buffers.begin(), m_Buffers.end(), buffer), m_Buffers.end());
}
