// A fixture for tests of sounds: a data folder of its own holding sox-made sound files, the sound device opened
// on SDL's dummy driver with the device callback paused, so that time only passes when a test mixes by hand.
#pragma once

#include "engine/app/SoundDevice.h"
#include "engine/files/Settings.h"
#include "engine/platform/sdl/AudioOutput.h"
#include "tests/engine/app/SoundFixtures.h"
#include "tests/engine/files/DataFolderFixture.h"

#include <cstdlib>
#include <sstream>
#include <vector>

class SoundTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        m_OldSettings = GetSettingsLocation().GetFileName();
        GetSettingsLocation().Set(Disk("Settings.ini").c_str(), "Options");
        UseThreadedStream(false);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        CAudioOutput::Get().SetPaused(true);
        CSoundDevice* device = GetSoundDevice();
        ASSERT_TRUE(device->Open());
        device->SetMixingChannels(32);
        device->SetSfxVolume(1.0f);
        device->SetMasterVolume(0);
        device->StopAllSounds();
    }
    void TearDown() override {
        GetSoundDevice()->StopAllSounds();
        GetSettingsLocation().Set(m_OldSettings.c_str(), "Options");
        DataFolderTest::TearDown();
    }

    // Music refills from Pump on this thread unless asked otherwise, so that tests are deterministic.
    void UseThreadedStream(bool threaded) {
        WriteIniInt(GetSettingsLocation().GetFileName(), "Options", "Use Threaded Stream", threaded ? 1 : 0);
    }

    std::string m_OldSettings;

    // A tone file of the given length below the data folder.
    void PutTone(const std::string& name, double seconds, int rate = 22050, int channels = 1) {
        std::filesystem::create_directories(std::filesystem::path(Disk(name)).parent_path());
        std::ostringstream command;
        command << "sox -n -r " << rate << " -b 16 -c " << channels << " '" << Disk(name) << "' synth " << seconds
                << " sine 440 vol 0.5";
        RunTool(command.str());
    }

    // Lets `seconds` of output pass.
    void Advance(double seconds) {
        CAudioMixer& mixer = CAudioOutput::Get().GetMixer();
        const size_t frames = static_cast<size_t>(seconds * mixer.GetOutputRate());
        std::vector<int16_t> out(frames * static_cast<size_t>(mixer.GetOutputChannels()));
        mixer.Mix(out.data(), frames);
    }
};
