// The sound output of the process: one SDL audio device fed by the engine's mixer. The mixer exists for the whole
// run, opened or not; opening the device starts the callback that pulls mixed samples from it.
#pragma once

#include "engine/platform/sdl/AudioMixer.h"

#include <cstdint>

class CAudioOutput {
public:
    // The output of the process; it is never destroyed, so buffers may outlive every other singleton.
    static CAudioOutput& Get();

    // Initialises SDL's audio and opens the default device with 16-bit samples at the rate and channel count;
    // false when there is no audio device. An open output is closed first.
    bool Open(int rate, int channels);
    void Close();
    bool IsOpen() const { return m_Device != 0; }
    // Reopens the device with another format; false when the output is not open or the format is refused.
    bool SetFormat(int rate, int channels);

    CAudioMixer& GetMixer() { return m_Mixer; }

    // While paused the device pulls nothing and the mixer only advances when Mix is called by hand (tests).
    void SetPaused(bool paused);

private:
    CAudioOutput();
    static void Callback(void* user, uint8_t* stream, int bytes);

    CAudioMixer m_Mixer;
    uint32_t m_Device = 0;
    bool m_Paused = false;
    bool m_SubsystemStarted = false;
};
