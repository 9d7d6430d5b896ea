// The sound device: the playing list and its count, the shutdown callbacks, and the platform output behind
// CSoundDeviceSdl (44100 Hz, 16-bit; 22050 Hz when the output refuses that).
#include "engine/app/SoundDevice.h"

#include "engine/app/Sound.h"
#include "engine/object/PerformanceMonitor.h"
#include "engine/platform/sdl/AudioOutput.h"

void CSoundDevice::Close() {
    RunShutdownCallbacks();
}

void CSoundDevice::AddShutdownCallback(ShutdownCallback callback) {
    m_ShutdownCallbacks.push_back(callback);
}

// Indexing instead of iterating matters here: a callback's push_back may reallocate the vector,
// and the size is read again on every pass.
void CSoundDevice::RunShutdownCallbacks() {
    // A callback may register another one; those run too.
    for (size_t i = 0; i < m_ShutdownCallbacks.size(); ++i)
        m_ShutdownCallbacks[i]();
    // Clearing afterwards means a second Close finds nothing to run.
    m_ShutdownCallbacks.clear();
}

// A null sound returns false and leaves the playing list untouched.
bool CSoundDevice::DeleteSound(CSound* sound) {
    if (sound == nullptr)
        return false;
    const bool result = sound->Unload();
    // The list holds raw links, so the sound must leave it before the delete; otherwise the list
    // would keep a pointer to freed memory.
    RemoveFromPlayingList(sound);
    delete sound;
    return result;
}

void CSoundDevice::StopAllSounds() {
    static CPerformanceMonitor monitor("Sound_StopAllSounds");
    CPerformanceMonitorSpan span(monitor);
    // The loop ends because every pass takes the current head out, either inside Stop or through
    // the check below.
    while (m_PlayingHead != nullptr) {
        CSound* head = m_PlayingHead;
        head->Stop();
        // Stop takes the sound out of the list; make sure of it even for a sound without a buffer.
        if (m_PlayingHead == head)
            RemoveFromPlayingList(head);
    }
}

bool CSoundDevice::RemoveFromPlayingList(CSound* sound) {
    static CPerformanceMonitor monitor("Sound_RemoveFromPlayingList");
    CPerformanceMonitorSpan span(monitor);
    // Walking the links by address treats the head and inner links alike; only the first match is
    // unlinked.
    for (CSound** link = &m_PlayingHead; *link != nullptr; link = &(*link)->m_NextPlaying) {
        if (*link == sound) {
            *link = sound->m_NextPlaying;
            sound->m_NextPlaying = nullptr;
            return true;
        }
    }
    return false;
}

// Newest first: the sound is pushed at the front in constant time.
void CSoundDevice::AddToPlayingList(CSound* sound) {
    sound->m_NextPlaying = m_PlayingHead;
    m_PlayingHead = sound;
}

// Example: A, B, C with B finished counts A as 1, removes B, restarts at 0 from the head and then
// counts A and C, so 2 is returned.
int CSoundDevice::CountPlaying() {
    int count = 0;
    CSound* sound = m_PlayingHead;
    while (sound != nullptr) {
        if (sound->IsPlaying()) {
            ++count;
            sound = sound->m_NextPlaying;
        } else {
            // Removing clears the sound's m_NextPlaying, so the walk cannot continue from it; it
            // restarts at the head and counts again.
            RemoveFromPlayingList(sound);
            count = 0;
            sound = m_PlayingHead;
        }
    }
    return count;
}

// The playing list is dropped without stopping its sounds, even when the output is already open.
bool CSoundDeviceSdl::Open() {
    ClearPlayingList();
    CAudioOutput& output = CAudioOutput::Get();
    if (output.IsOpen())
        return true;
    const int channels = m_Stereo ? 2 : 1;
    return output.Open(kPreferredRate, channels) || output.Open(kFallbackRate, channels);
}

void CSoundDeviceSdl::Close() {
    CSoundDevice::Close();
    CAudioOutput::Get().Close();
}

CSound* CSoundDeviceSdl::CreateSound() {
    return new CSoundSdl;
}

// The flag is stored even without an output, so a later Open uses it; an open output keeps its
// rate and falls back to 22050 Hz.
bool CSoundDeviceSdl::SetChannels(bool stereo) {
    m_Stereo = stereo;
    CAudioOutput& output = CAudioOutput::Get();
    if (!output.IsOpen())
        return false;
    const int rate = output.GetMixer().GetOutputRate();
    return output.SetFormat(rate, stereo ? 2 : 1) || output.SetFormat(kFallbackRate, stereo ? 2 : 1);
}

bool CSoundDeviceSdl::HasOutput() const {
    return CAudioOutput::Get().IsOpen();
}

CSoundDevice* GetSoundDevice() {
    // Created on the first call and never deleted.
    static CSoundDevice* s_Device = new CSoundDeviceSdl;
    return s_Device;
}
