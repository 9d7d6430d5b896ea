// The sound device of the process: the output all sounds play through, the channel limit, the frame counter that
// limits duplicates to one per sound and frame, the list of playing sounds, the volume settings every sound's
// attenuation is computed from, and the callbacks that run when the device shuts down.
#pragma once

#include <cstdint>
#include <vector>

class CSound;

class CSoundDevice {
public:
    using ShutdownCallback = void (*)();

    CSoundDevice() = default;
    virtual ~CSoundDevice() = default;
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Creates the output; true on success (also when it already exists).
    virtual bool Open() = 0;
    // Runs the shutdown callbacks (in registration order, once), then releases the output.
    virtual void Close();
    virtual void AddShutdownCallback(ShutdownCallback callback);
    // A new empty sound of the device's kind.
    virtual CSound* CreateSound() = 0;
    // Two output channels when set, one otherwise; false when there is no output.
    virtual bool SetChannels(bool stereo) = 0;
    // Whether the output exists (without it nothing loads or plays).
    virtual bool HasOutput() const = 0;

    // Once per game update.
    void NextFrame() { ++m_FrameCounter; }
    uint32_t GetFrameCounter() const { return m_FrameCounter; }
    void SetMixingChannels(int32_t count) { m_MaxPlaying = count; }
    int32_t GetMixingChannels() const { return m_MaxPlaying; }
    void SetSfxVolume(float factor) { m_SfxFactor = factor; }
    float GetSfxVolume() const { return m_SfxFactor; }
    // Hundredths of a decibel added to every sound and the music.
    void SetMasterVolume(int32_t offset) { m_MasterOffset = offset; }
    int32_t GetMasterVolume() const { return m_MasterOffset; }
    bool IsStereo() const { return m_Stereo; }

    // Unloads and destroys the sound; the Unload result.
    bool DeleteSound(CSound* sound);
    void StopAllSounds();
    bool RemoveFromPlayingList(CSound* sound);
    // Puts the sound at the head of the playing list.
    void AddToPlayingList(CSound* sound);
    // The listed sounds that still play; finished ones leave the list on the way.
    int CountPlaying();
    CSound* GetPlayingHead() const { return m_PlayingHead; }

protected:
    void RunShutdownCallbacks();
    void ClearPlayingList() { m_PlayingHead = nullptr; }

    int32_t m_MaxPlaying = 16;
    uint32_t m_FrameCounter = 1;
    CSound* m_PlayingHead = nullptr;
    float m_SfxFactor = 0.0f;
    int32_t m_MasterOffset = 0;
    bool m_Stereo = false;
    std::vector<ShutdownCallback> m_ShutdownCallbacks;
};

// The device over the platform's audio output and mixer.
class CSoundDeviceSdl : public CSoundDevice {
public:
    // The output rate asked for first, and the one asked for when the output refuses it (half of it).
    static constexpr int kPreferredRate = 44100;
    static constexpr int kFallbackRate = 22050;

    bool Open() override;
    void Close() override;
    CSound* CreateSound() override;
    bool SetChannels(bool stereo) override;
    bool HasOutput() const override;
};

// The device of the process; never null.
CSoundDevice* GetSoundDevice();
