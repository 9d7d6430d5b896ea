// The software mixer behind every sound buffer of the engine: CAudioBuffer is one buffer of PCM samples with its
// own rate, volume (hundredths of a decibel), pan, loop flag and play position, and CAudioMixer mixes every
// playing buffer into the output. Duplicates share their source's samples. The output callback runs on its
// own thread; every buffer operation takes the mixer's lock only for a moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CAudioMixer;

class CAudioBuffer {
public:
    static constexpr int32_t kSilence = -10000;
    static constexpr uint32_t kMinFrequency = 100;
    static constexpr uint32_t kMaxFrequency = 100000;

    // Leaves the mixer (stopping the buffer when it plays); the samples live on while a duplicate uses them.
    ~CAudioBuffer();
    CAudioBuffer(const CAudioBuffer&) = delete;
    CAudioBuffer& operator=(const CAudioBuffer&) = delete;

    // Starts at the current position; a looping buffer wraps at its end, another one stops there.
    void Play(bool looping);
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const;

    // Attenuation in hundredths of a decibel, limited to -10000..0 (-10000 is silence).
    void SetVolume(int32_t volume);
    int32_t GetVolume() const;
    // -10000 (left only) .. 10000 (right only): the other channel is attenuated by |pan| hundredths of a decibel.
    void SetPan(int32_t pan);
    int32_t GetPan() const;
    // The playback rate in Hz; false (nothing changed) outside 100..100000.
    bool SetFrequency(uint32_t hz);
    uint32_t GetFrequency() const;

    // Byte positions: the play cursor is the next byte the mixer reads, the write cursor the first byte that may
    // safely be written ahead of it.
    void SetCurrentPosition(uint32_t bytes);
    void GetCurrentPosition(uint32_t* play, uint32_t* write) const;

    // Up to two regions of `bytes` bytes from `offset` (the second one wraps to the start of the buffer). The
    // regions may be written until Unlock, which publishes them to the mixer.
    bool Lock(uint32_t offset, uint32_t bytes, uint8_t** first, uint32_t* firstBytes, uint8_t** second,
              uint32_t* secondBytes);
    void Unlock();

    // A new buffer over the same samples, with this buffer's format and settings, stopped at position 0.
    std::unique_ptr<CAudioBuffer> Duplicate();

    uint32_t GetSize() const { return m_Size; }
    int GetChannels() const { return m_Channels; }
    int GetBits() const { return m_Bits; }
    uint32_t GetBlockAlign() const { return static_cast<uint32_t>(m_Channels * m_Bits / 8); }

private:
    friend class CAudioMixer;
    CAudioBuffer(CAudioMixer& mixer, std::shared_ptr<std::vector<uint8_t>> samples, int channels, int bits,
                 uint32_t frequency);

    // Mixes this buffer into the accumulators; called with the mixer's lock held.
    void MixInto(int32_t* left, int32_t* right, size_t frames, int outputRate, int outputChannels);
    int32_t SampleAt(uint32_t frame, int channel) const;
    uint32_t GetFrameCount() const { return m_Size / GetBlockAlign(); }

    CAudioMixer& m_Mixer;
    std::shared_ptr<std::vector<uint8_t>> m_Samples;
    uint32_t m_Size;
    int m_Channels;
    int m_Bits;
    uint32_t m_Frequency;
    int32_t m_Volume = 0;
    int32_t m_Pan = 0;
    bool m_Playing = false;
    bool m_Looping = false;
    uint64_t m_Position = 0; // frames in 32.32 fixed point
};

class CAudioMixer {
public:
    CAudioMixer(int outputRate, int outputChannels);
    ~CAudioMixer();
    CAudioMixer(const CAudioMixer&) = delete;
    CAudioMixer& operator=(const CAudioMixer&) = delete;

    // A stopped buffer of `bytes` bytes of silence; null for a format the mixer does not play (1 or 2 channels of
    // 8- or 16-bit samples, 100 to 100000 Hz) or an empty size.
    std::unique_ptr<CAudioBuffer> CreateBuffer(int channels, int bits, uint32_t frequency, uint32_t bytes);

    void SetOutputFormat(int rate, int channels);
    int GetOutputRate() const;
    int GetOutputChannels() const;

    // Fills `frames` frames of signed 16-bit output (interleaved when stereo) and advances every playing buffer.
    void Mix(int16_t* output, size_t frames);
    // How many buffers play.
    int CountPlaying() const;

private:
    friend class CAudioBuffer;
    void Attach(CAudioBuffer* buffer);
    void Detach(CAudioBuffer* buffer);

    mutable std::mutex m_Lock;
    std::vector<CAudioBuffer*> m_Buffers;
    std::vector<int32_t> m_Left;
    std::vector<int32_t> m_Right;
    int m_OutputRate;
    int m_OutputChannels;
};
