// The start-up on the bundled sounds and music, headless on SDL's dummy drivers: the sound device opens, the
// sounds and the audio definitions are listed, the start-up track plays, and every update advances the device's
// frame counter; closing the window then ends the process with code 0. The data is made by the build's own
// script, so the test exercises what ships. Each run is a child process, as the start-up runs once per process.
#include "engine/app/Audio.h"
#include "engine/app/GameBase.h"
#include "engine/app/GameWindow.h"
#include "engine/app/MusicStream.h"
#include "engine/app/SoundDevice.h"
#include "engine/app/SoundFileList.h"
#include "engine/app/SoundList.h"
#include "engine/app/StandInGame.h"

#include "tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

uint64_t g_FakeClock = 5000;

uint64_t FakeClock() {
    return g_FakeClock;
}

[[noreturn]] void Fail(const char* what, long value) {
    std::fprintf(stderr, "FAILED: %s (%ld)\n", what, value);
    std::_Exit(3);
}

void StartWithSoundAndClose(const std::string& folder) {
    if (chdir(folder.c_str()) != 0)
        Fail("chdir", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::FILE* settings = std::fopen("Sound Test.CFG", "wb");
    std::fputs("[Options]\r\nFull Screen=0\r\n", settings);
    std::fclose(settings);
    static const CHostStartupInfo info{"Sound Test", kHostStartupInfoTag, ""};
    SetHostStartupInfo(&info);
    SetGameClock(FakeClock);
    CreateMainWindow();
    CGameBase* game = CreateGame();
    SetWindowFocusForTesting(true, false);

    if (!GetSoundDevice()->HasOutput())
        Fail("sound device open", 0);
    if (GetSoundList().GetCount() < 5 || GetSoundList().Find("UI/Button Action.wav") < 0)
        Fail("sound list", GetSoundList().GetCount());
    for (const char* track : {"!None.ogg", "Ambient.ogg", "Theme.ogg", "Intro.wav"}) {
        if (GetMusicList().Find(track) < 0)
            Fail(track, 0);
    }
    if (GetAudioArray().Find("Bounce") < 0 || GetAudioArray().Find("UI/Button Over") < 0)
        Fail("audio definitions for the sounds", GetAudioArray().GetCount());
    if (!GetMusicStream()->GetStream().IsPlaying())
        Fail("start-up track playing", 0);

    const uint32_t frames = GetSoundDevice()->GetFrameCounter();
    const unsigned updates = game->GetUpdateCount();
    for (int turn = 0; turn < 120; ++turn) {
        g_FakeClock += 25;
        RunMainLoopTurn();
        if (turn == 10 && !GetSoundList().PlayByName("Bounce.wav"))
            Fail("play a listed sound", 0);
    }
    const unsigned ran = game->GetUpdateCount() - updates;
    if (ran < 170 || GetSoundDevice()->GetFrameCounter() - frames != ran)
        Fail("device frames follow the updates", static_cast<long>(GetSoundDevice()->GetFrameCounter() - frames));
    PostCloseToMainWindow();
    RunMainLoopTurn();
    Fail("still running after close", 0);
}

TEST(GameStartupSoundTest, BundledDataOpensSoundAndRunsTheLoop) {
    if (std::system("command -v sox >/dev/null && command -v oggenc >/dev/null && command -v fluidsynth >/dev/null && "
                    "command -v python3 >/dev/null") != 0)
        GTEST_SKIP() << "sox, oggenc, fluidsynth or python3 is missing";
    CTestFolder folder;
    const std::string data = "'" + folder.GetPath() + "/Data'";
    const std::string tools = std::string("'") + CAROMBLE_SOURCE_DIR + "/tools/";
    const std::string command = "python3 " + tools + "make-sounds.py' " + data + " >/dev/null && python3 " + tools +
                                "make-music.py' " + data + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EXIT(StartWithSoundAndClose(folder.GetPath()), ::testing::ExitedWithCode(0), "");
}

} // namespace
