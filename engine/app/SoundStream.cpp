// The streaming core: the first fill (by the timer's next tick where there is a timer thread, so that starting a
// track decodes nothing on the thread that starts it), the refill on the timer thread (or the main thread),
// looping without a gap, stopping once the tail has played, and the cross-fade reader. The refill owns the state
// while it holds the busy flag; the main thread holds the flag (or has ended the timer) whenever it replaces or
// deletes readers.
#include "engine/app/SoundStream.h"

#include "engine/app/SoundDevice.h"
#include "engine/app/SoundReader.h"
#include "engine/files/File.h"
#include "engine/files/Settings.h"
#include "engine/platform/sdl/AudioOutput.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr uint32_t kStreamOpenFlags = FILE_PRIVATE_ARCHIVE | FILE_ARCHIVE_OPEN;

void FillSilence(uint8_t* data, uint32_t bytes, int bits) {
    if (data != nullptr && bytes > 0)
        std::memset(data, bits == 8 ? 0x80 : 0, bytes);
}

int32_t StreamAttenuation(int32_t volume) {
    if (volume <= -3333)
        return -10000;
    return std::clamp(GetSoundDevice()->GetMasterVolume() + volume, -10000, 0);
}

CSoundReader* OpenStreamReader(const char* path) {
    SuspendFileLoadCallback("Stream sound");
    CSoundReader* reader = OpenSoundReader(path, kStreamOpenFlags);
    ResumeFileLoadCallback();
    if (reader)
        reader->SetTimed(false);
    return reader;
}

} // namespace

CSoundStream::CSoundStream() {
    m_Threaded = ReadIniInt(GetSettingsLocation().GetFileName(), "Options", "Use Threaded Stream", 1) != 0;
    if (GetSoundDevice()->HasOutput())
        m_State = std::make_unique<CSoundStreamState>();
}

CSoundStream::~CSoundStream() {
    Shutdown();
}

void CSoundStream::Hold() {
    while (m_State->m_Busy.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
}

void CSoundStream::Release() {
    m_State->m_Busy.store(false, std::memory_order_release);
}

bool CSoundStream::RefillsOnMainThread() const {
    return !m_Threaded || m_TimerFailed;
}

bool CSoundStream::IsPlaying() const {
    return m_State && m_State->m_Playing.load();
}

int32_t CSoundStream::GetVolume() const {
    return m_State ? m_State->m_Volume.load() : 0;
}

bool CSoundStream::FillFromStart(CSoundStreamState& state, uint32_t bytes) {
    uint8_t* first = nullptr;
    uint8_t* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    if (!state.m_Buffer->Lock(0, CSoundStreamState::kBufferBytes, &first, &firstBytes, &second, &secondBytes))
        return false;
    uint32_t written = 0;
    const uint32_t decoded = std::min(firstBytes, bytes);
    // A looping track shorter than that part fills it with repeats, so that the first round ends without a gap as
    // well.
    while (written < decoded) {
        const int32_t wanted = std::max(0, std::min(static_cast<int32_t>(decoded - written), state.m_RemainingBytes));
        const int32_t read = std::max(0, state.m_Reader->Read(first + written, wanted));
        state.m_RemainingBytes -= read;
        written += static_cast<uint32_t>(read);
        if (state.m_RemainingBytes > 0 && read > 0)
            continue;
        if (state.m_Loop && read > 0 && state.m_TotalBytes > 0) {
            state.m_Reader->Seek(0);
            state.m_RemainingBytes = state.m_TotalBytes;
            continue;
        }
        state.m_EndReached = true;
        state.m_TailBytes = static_cast<int32_t>(written);
        break;
    }
    // Silence after the track, or after the part decoded now: what the last track left in the ring must not play
    // before the refills, which go on from the part's end, reach it.
    FillSilence(first + written, firstBytes - written, state.m_Bits);
    state.m_Buffer->Unlock();
    // The ring of a track that ended in it is full: only its tail plays out.
    state.m_FillPosition = state.m_EndReached ? 0 : written % CSoundStreamState::kBufferBytes;
    return true;
}

bool CSoundStream::PlayFile(const char* path, int32_t startOffset, bool loop) {
    if (!m_State || path == nullptr || *path == 0)
        return false;
    Stop();
    CSoundStreamState& state = *m_State;
    state.m_Stop = false;
    if (!GetSoundDevice()->HasOutput()) {
        state.m_Stop = true;
        return false;
    }
    // A timer left from a track that ended by itself ticks without effect; keep it out while the state changes.
    Hold();
    state.m_Reader.reset();
    state.m_SecondReader.reset();
    state.m_Reader.reset(OpenStreamReader(path));
    bool ok = state.m_Reader != nullptr;
    if (ok) {
        CWaveFormat format;
        state.m_Reader->GetFormat(format);
        state.m_TotalBytes = state.m_Reader->GetDecodedSize();
        state.m_RemainingBytes = state.m_TotalBytes - std::max(startOffset, 0);
        state.m_Loop = loop;
        state.m_EndReached = false;
        state.m_TailBytes = 0;
        state.m_LastPlayPosition = 0;
        state.m_Bits = format.m_BitsPerSample;
        // The last track's ring serves again for a track of the same format (all that is in it is written
        // below): a new ring's pages would be touched for the first time on this thread.
        CAudioBuffer* kept = state.m_Buffer.get();
        if (kept != nullptr && kept->GetChannels() == format.m_Channels && kept->GetBits() == format.m_BitsPerSample &&
            kept->GetSize() == CSoundStreamState::kBufferBytes && kept->SetFrequency(format.m_SamplesPerSec)) {
            kept->Stop();
            kept->SetCurrentPosition(0);
        } else {
            state.m_Buffer.reset();
            state.m_Buffer = CAudioOutput::Get().GetMixer().CreateBuffer(
                format.m_Channels, format.m_BitsPerSample, format.m_SamplesPerSec, CSoundStreamState::kBufferBytes);
        }
        ok = state.m_Buffer != nullptr;
    }
    if (ok) {
        if (startOffset != 0)
            state.m_Reader->Seek(startOffset);
        // With a timer thread, its next tick fills the ring and starts it (within 50 ms): the frame that starts
        // a track decodes none of it. Without one, the start decodes the ring's first part and the refills of
        // Pump the rest.
        state.m_StartPending = m_Threaded && !m_TimerFailed;
        if (!state.m_StartPending && !FillFromStart(state, CSoundStreamState::kFirstFillBytes)) {
            state.m_Reader.reset();
            ok = false;
        }
    }
    if (!ok) {
        state.m_Stop = true;
        state.m_Buffer.reset();
        Release();
        return false;
    }
    state.m_Buffer->SetVolume(StreamAttenuation(state.m_Volume));
    if (!state.m_StartPending)
        state.m_Buffer->Play(true);
    state.m_Playing = true;
    Release();
    if (m_Threaded && !state.m_Timer.IsRunning() && !m_TimerFailed) {
        // Without a timer thread the main loop's Pump refills the ring instead.
        if (!state.m_Timer.Start(CSoundStreamState::kTimerPeriod, &CSoundStream::Refill, &state))
            m_TimerFailed = true;
    }
    return true;
}

void CSoundStream::Refill(void* pointer) {
    CSoundStreamState* state = static_cast<CSoundStreamState*>(pointer);
    if (state == nullptr || state->m_Busy.exchange(true, std::memory_order_acquire))
        return;
    CAudioBuffer* buffer = state->m_Buffer.get();
    if (!state->m_Playing || buffer == nullptr) {
        state->m_Busy.store(false, std::memory_order_release);
        return;
    }
    const uint32_t size = CSoundStreamState::kBufferBytes;
    // A track started since the last tick: the whole ring is filled, and then it plays.
    if (state->m_StartPending && !state->m_Stop) {
        state->m_StartPending = false;
        if (FillFromStart(*state, size)) {
            buffer->Play(true);
            state->m_Busy.store(false, std::memory_order_release);
            return;
        }
        state->m_Stop = true;
    }
    state->m_StartPending = false;
    bool stopNow = false;
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->GetCurrentPosition(&play, &write);
    if (state->m_TailBytes > 0)
        state->m_TailBytes -= static_cast<int32_t>((play + size - state->m_LastPlayPosition) % size);
    state->m_LastPlayPosition = play;
    if (state->m_EndReached) {
        if (state->m_Stop) {
            stopNow = true;
        } else if (state->m_Loop) {
            state->m_RemainingBytes = state->m_TotalBytes;
            state->m_EndReached = false;
            state->m_Reader->Seek(0);
            if (state->m_SecondReader && !state->m_SecondIndependent)
                state->m_SecondReader->Seek(0);
        } else if (state->m_TailBytes <= 0) {
            state->m_Stop = true;
        }
    }
    if (state->m_Stop)
        stopNow = true;
    if (!stopNow && play < write) {
        const uint32_t freeBytes = (play + size - state->m_FillPosition) % size;
        uint8_t* first = nullptr;
        uint8_t* second = nullptr;
        uint32_t firstBytes = 0;
        uint32_t secondBytes = 0;
        if (freeBytes >= CSoundStreamState::kMinimumRefill &&
            buffer->Lock(state->m_FillPosition, freeBytes, &first, &firstBytes, &second, &secondBytes)) {
            uint32_t writtenFirst = 0;
            uint32_t writtenSecond = 0;
            if (state->m_Stop) {
                FillSilence(first, firstBytes, state->m_Bits);
                FillSilence(second, secondBytes, state->m_Bits);
                writtenFirst = firstBytes;
                writtenSecond = secondBytes;
            } else {
                CSoundReader* reader = state->m_Reader.get();
                const int32_t position = reader->Tell();
                const int32_t read = std::max(0, reader->ReadSplit(first, static_cast<int32_t>(firstBytes), second,
                                                                   static_cast<int32_t>(secondBytes)));
                if (CSoundReader* mixed = state->m_SecondReader.get()) {
                    if (!state->m_SecondIndependent && !state->m_SecondAligned) {
                        mixed->Seek(position);
                        state->m_SecondAligned = true;
                    }
                    mixed->ReadMix(first, std::min(read, static_cast<int32_t>(firstBytes)), second,
                                   std::max(0, read - static_cast<int32_t>(firstBytes)), state->m_MixWeight.load());
                }
                state->m_RemainingBytes -= read;
                writtenFirst = std::min(static_cast<uint32_t>(read), firstBytes);
                writtenSecond = static_cast<uint32_t>(read) - writtenFirst;
                if (state->m_RemainingBytes <= 0 || read == 0) {
                    if (!state->m_EndReached) {
                        state->m_EndReached = true;
                        state->m_TailBytes = read - static_cast<int32_t>(freeBytes) + static_cast<int32_t>(size);
                    }
                    if (!state->m_Loop) {
                        FillSilence(first + writtenFirst, firstBytes - writtenFirst, state->m_Bits);
                        if (second)
                            FillSilence(second + writtenSecond, secondBytes - writtenSecond, state->m_Bits);
                        writtenFirst = firstBytes;
                        writtenSecond = secondBytes;
                    }
                }
            }
            buffer->Unlock();
            state->m_FillPosition = (state->m_FillPosition + writtenFirst + writtenSecond) % size;
        }
    }
    if (stopNow) {
        buffer->Stop();
        buffer->SetCurrentPosition(0);
        state->m_FillPosition = 0;
        state->m_EndReached = false;
        state->m_Playing = false;
    }
    state->m_Busy.store(false, std::memory_order_release);
}

void CSoundStream::Pump() {
    if (!m_State)
        return;
    if (RefillsOnMainThread())
        Refill(m_State.get());
    CSoundStreamState& state = *m_State;
    if (state.m_Stop && (state.m_Reader || state.m_Playing)) {
        // The refill that performs the stop, then the timer ends; only then may the readers go.
        while (state.m_Busy.load(std::memory_order_acquire))
            std::this_thread::yield();
        Refill(&state);
        state.m_Timer.Stop();
        // A tick that was running when the stop was asked for may have left it undone; no tick runs now.
        if (state.m_Playing)
            Refill(&state);
        Hold();
        state.m_Reader.reset();
        state.m_SecondReader.reset();
        Release();
    }
}

void CSoundStream::Stop() {
    if (!m_State)
        return;
    if (m_State->m_Playing) {
        m_State->m_Stop = true;
        while (m_State->m_Playing)
            Pump();
    }
}

void CSoundStream::Shutdown() {
    if (!m_State)
        return;
    if (m_State->m_Playing) {
        m_State->m_Stop = true;
        while (m_State->m_Playing)
            Pump();
    }
    m_State->m_Timer.Stop();
    m_State->m_Buffer.reset();
    m_State->m_Reader.reset();
    m_State->m_SecondReader.reset();
    m_State.reset();
}

void CSoundStream::SetVolume(int32_t volume) {
    if (!m_State)
        return;
    m_State->m_Volume = volume;
    if (m_State->m_Buffer)
        m_State->m_Buffer->SetVolume(StreamAttenuation(volume));
}

bool CSoundStream::StartCrossFade(const char* path, float weight, bool independent) {
    CommitCrossFade();
    if (!m_State || path == nullptr || *path == 0)
        return false;
    m_State->m_MixWeight = weight;
    std::unique_ptr<CSoundReader> second(OpenStreamReader(path));
    if (!second)
        return false;
    Hold();
    bool accepted = false;
    if (m_State->m_Reader) {
        CWaveFormat current;
        CWaveFormat mixed;
        m_State->m_Reader->GetFormat(current);
        second->GetFormat(mixed);
        accepted = current.Matches(mixed) && current.m_BitsPerSample == 16;
    }
    if (accepted) {
        m_State->m_SecondReader = std::move(second);
        m_State->m_SecondIndependent = independent;
        m_State->m_SecondAligned = false;
    }
    Release();
    return accepted;
}

bool CSoundStream::SetMixWeight(float weight) {
    if (!m_State)
        return false;
    m_State->m_MixWeight = weight;
    return true;
}

bool CSoundStream::CommitCrossFade() {
    if (!m_State)
        return false;
    Hold();
    if (m_State->m_SecondReader)
        m_State->m_Reader = std::move(m_State->m_SecondReader);
    Release();
    return true;
}

bool CSoundStream::IsCrossFading() {
    if (!m_State)
        return false;
    Hold();
    const bool fading = m_State->m_SecondReader != nullptr;
    Release();
    return fading;
}
