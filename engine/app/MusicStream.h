// The engine's music player: one stream, the music list of the folder "Music/" and the music volume. It plays a
// requested track and then the list's tracks in shuffled order, one after the other, for as long as the game runs.
#pragma once

#include "engine/app/SoundStream.h"

#include <cstdint>
#include <string>

class CMusicStream {
public:
    static constexpr int32_t kDefaultMusicVolume = -1112;
    static constexpr int32_t kMutedMusicVolume = -3333;

    // Fills the music list from "Music/" in shuffled order.
    CMusicStream();
    ~CMusicStream();

    // The track to play at the next Start (empty for none); also switches the player on.
    void SetTrack(const char* name);
    // Applies the state: stops when off or muted, plays the pending track or the next one, follows the volume.
    void Start();
    // Once per game update.
    void Advance(float seconds);
    // True when playing afterwards.
    bool PlayTrack(const char* name);
    void Shutdown() { m_Stream.Shutdown(); }

    CSoundStream& GetStream() { return m_Stream; }
    int32_t GetMusicVolume() const { return m_MusicVolume; }
    void SetMusicVolume(int32_t volume) { m_MusicVolume = volume; }
    bool IsEnabled() const { return m_Enabled; }
    const std::string& GetPendingTrack() const { return m_PendingTrack; }

private:
    CSoundStream m_Stream;
    int32_t m_MusicVolume = kDefaultMusicVolume;
    std::string m_PendingTrack;
    bool m_Enabled = false;
};

// The music player, made on first call (after the sound device is open); the device's shutdown callbacks delete
// it.
CMusicStream* GetMusicStream();
