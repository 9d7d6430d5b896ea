// The SDL audio device behind CAudioOutput: signed 16-bit samples in the format the engine asks for (SDL converts
// when the hardware wants another), pulled from the mixer on SDL's audio thread.
#include "engine/platform/sdl/AudioOutput.h"

#include <SDL.h>

CAudioOutput& CAudioOutput::Get() {
    static CAudioOutput* s_Output = new CAudioOutput;
    return *s_Output;
}

CAudioOutput::CAudioOutput() : m_Mixer(44100, 2) {}

void CAudioOutput::Callback(void* user, uint8_t* stream, int bytes) {
    CAudioOutput* output = static_cast<CAudioOutput*>(user);
    // SDL gives a byte count: 4096 bytes of stereo 16-bit samples are 4096 / 2 / 2 = 1024 frames.
    const size_t frames =
        static_cast<size_t>(bytes) / sizeof(int16_t) / static_cast<size_t>(output->m_Mixer.GetOutputChannels());
    output->m_Mixer.Mix(reinterpret_cast<int16_t*>(stream), frames);
}

bool CAudioOutput::Open(int rate, int channels) {
    Close();
    // The audio subsystem is started once for the life of the object; later opens reuse it.
    if (!m_SubsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_SubsystemStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels == 2 ? 2 : 1);
    wanted.samples = 1024;
    wanted.callback = &CAudioOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The mixer takes the format before the device exists, since the callback fills each block at
    // the mixer's rate and channel count.
    m_Mixer.SetOutputFormat(rate, wanted.channels);
    // With no allowed changes, SDL converts to the hardware's format itself, so the callback
    // always fills the wanted format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0)
        return false;
    m_Device = device;
    // SDL opens devices paused; this starts the callback unless SetPaused asked otherwise earlier.
    SDL_PauseAudioDevice(device, m_Paused ? 1 : 0);
    return true;
}

void CAudioOutput::Close() {
    if (m_Device != 0) {
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
}

bool CAudioOutput::SetFormat(int rate, int channels) {
    if (!IsOpen())
        return false;
    // Channels are compared after the same mono/stereo folding as the mixer's, so an unchanged
    // format does not reopen the device.
    if (m_Mixer.GetOutputRate() == rate && m_Mixer.GetOutputChannels() == (channels == 2 ? 2 : 1))
        return true;
    return Open(rate, channels);
}

void CAudioOutput::SetPaused(bool paused) {
    // Remembered so that the next Open applies it to the new device.
    m_Paused = paused;
    if (m_Device != 0)
        SDL_PauseAudioDevice(m_Device, paused ? 1 : 0);
}
