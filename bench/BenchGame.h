// The whole game for a benchmark that plays or edits rounds: started once per process over the build's rendered
// data in a temporary folder of its own (the data linked in, the company logo left out so that no splash waits),
// and user-made sets of one round written into that folder's "Rounds".
#pragma once

#include "engine/app/GameWindow.h"
#include "engine/app/HostStartupInfo.h"
#include "engine/app/StandInGame.h"
#include "game/app/Autopilot.h"
#include "game/app/Caromble.h"
#include "game/menus/CarombleMainMenu.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

class CBenchGame {
public:
    // The game with the main menu closed and the statistics read-only; the folder's name starts with the prefix.
    // A start-up that fails aborts: no figure would mean anything.
    static CCaromble* StartOnce(const char* folderPrefix) {
        static CCaromble* s_Game = [folderPrefix] {
            namespace fs = std::filesystem;
            static const CHostStartupInfo info{"Caromble", kHostStartupInfoTag, ""};
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            static std::string folder = (fs::temp_directory_path() / (std::string(folderPrefix) + "-XXXXXX")).string();
            if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0)
                std::abort();
            for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
                setenv(name, folder.c_str(), 1);
            const fs::path data = fs::path(CAROMBLE_BINARY_DIR) / "game" / "Data";
            std::error_code error;
            fs::create_directories("Data/Resources", error);
            fs::create_directories("Rounds", error);
            for (const fs::directory_entry& entry : fs::directory_iterator(data))
                if (entry.path().filename() != "Resources")
                    fs::create_symlink(entry.path(), fs::path("Data") / entry.path().filename(), error);
            for (const fs::directory_entry& entry : fs::directory_iterator(data / "Resources"))
                if (entry.path().stem() != "CompanyLogo")
                    fs::create_symlink(entry.path(), fs::path("Data/Resources") / entry.path().filename(), error);
            std::ofstream("Caromble.CFG", std::ios::binary) << "[Options]\r\nFull Screen=0\r\n";
            SetHostStartupInfo(&info);
            InstallAutopilotClock();
            CreateMainWindow();
            CreateGame();
            CCaromble* game = GetCaromble();
            if (game == nullptr)
                std::abort();
            CStats::SetReadOnly(true);
            if (GetCurrentMainMenu() != nullptr)
                GetCurrentMainMenu()->Close();
            return game;
        }();
        return s_Game;
    }

    // Writes "Rounds/<name>.CarombleZ", a user-made set named so whose one round is the object text given (from
    // its class name on), and declares the folder's sets again; the set's index in the list, or -1.
    static int InstallOneRoundSet(const std::string& name, const std::string& round) {
        std::ofstream file("Rounds/" + name + ".CarombleZ", std::ios::binary | std::ios::trunc);
        file << "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tRound=" << round
             << "\t}\r\n}\r\n";
        file.close();
        CRoundSetList& list = GetRoundSetList();
        list.Declare("Round Sets", "Resources", 0);
        return list.Find(name.c_str());
    }
};
