// The streaming core behind music: one file at a time streamed into a looping ring buffer of the mixer, refilled
// every 50 ms from a timer thread of ours (or from Pump on the main thread), optionally looping, with a second
// file mixed in by weight for cross-fades. The main thread and the timer share one state record guarded by a
// busy flag that the refill takes and the main thread waits for before it changes readers.
#pragma once

#include "engine/platform/PeriodicTimer.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CAudioBuffer;
class CSoundReader;

struct CSoundStreamState {
    static constexpr uint32_t kBufferBytes = 200000;
    static constexpr uint32_t kMinimumRefill = 40000;
    static constexpr uint32_t kTimerPeriod = 50;
    // What a track's start decodes at once on the thread that starts it, when no timer thread does it; the
    // refills decode the rest of the ring before it plays (a ninth of a second of CD sound).
    static constexpr uint32_t kFirstFillBytes = 20000;

    std::atomic<int32_t> m_Volume{0};
    std::atomic<bool> m_Playing{false};
    std::atomic<bool> m_Busy{false};
    CPeriodicTimer m_Timer;
    // Readers, buffer and counters belong to whoever holds the busy flag.
    std::unique_ptr<CSoundReader> m_Reader;
    std::unique_ptr<CSoundReader> m_SecondReader;
    bool m_SecondIndependent = false;
    bool m_SecondAligned = false;
    std::atomic<float> m_MixWeight{1.0f};
    int32_t m_TotalBytes = 0;
    int32_t m_RemainingBytes = 0;
    std::unique_ptr<CAudioBuffer> m_Buffer;
    int m_Bits = 16;
    uint32_t m_FillPosition = 0;
    uint32_t m_LastPlayPosition = 0;
    int32_t m_TailBytes = 0;
    std::atomic<bool> m_Stop{false};
    bool m_EndReached = false;
    bool m_Loop = false;
    // A track was opened, and the next refill fills the ring and starts it.
    bool m_StartPending = false;
};

class CSoundStream {
public:
    // Reads "Use Threaded Stream"; the state exists only when the sound device has an output.
    CSoundStream();
    ~CSoundStream();
    CSoundStream(const CSoundStream&) = delete;
    CSoundStream& operator=(const CSoundStream&) = delete;

    // Plays the file from a byte offset of its PCM; true when the stream plays.
    bool PlayFile(const char* path, int32_t startOffset, bool loop);
    void Stop();
    bool IsPlaying() const;
    // Hundredths of a decibel; the master offset of the device is added, the effects factor is not.
    void SetVolume(int32_t volume);
    int32_t GetVolume() const;
    // Opens a second file to mix in with the weight of the current one; false when it cannot be opened, its
    // format differs or nothing plays. An independent second file starts at its beginning, another one follows
    // the current file's position.
    bool StartCrossFade(const char* path, float weight, bool independent);
    bool SetMixWeight(float weight);
    // The second file becomes the only one.
    bool CommitCrossFade();
    // The main thread's share of streaming: refills without a timer, and finishes a stop.
    void Pump();
    // Stops, ends the timer and frees everything.
    void Shutdown();

    bool IsThreaded() const { return m_Threaded; }
    bool HasState() const { return m_State != nullptr; }
    bool HasTimer() const { return m_State && m_State->m_Timer.IsRunning(); }
    bool IsCrossFading();
    CSoundStreamState* GetState() { return m_State.get(); }

    // One refill of the ring; the timer's callback.
    static void Refill(void* state);

private:
    // Writes the ring from its start: up to `bytes` of the track, silence after; false when it cannot be written.
    static bool FillFromStart(CSoundStreamState& state, uint32_t bytes);
    // Waits for a running refill and keeps others out until Release.
    void Hold();
    void Release();
    // Refills on this thread: always without the threaded flag, and when the timer could not be started.
    bool RefillsOnMainThread() const;

    bool m_Threaded = true;
    bool m_TimerFailed = false;
    std::unique_ptr<CSoundStreamState> m_State;
};
