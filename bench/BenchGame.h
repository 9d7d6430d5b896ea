// The whole game for a benchmark that plays or edits rounds: started once per process over the build's rendered
// data in a temporary folder of its own, and user-made sets of one round written into that folder's "Rounds".
#pragma once

#include "bench/BenchGameFolder.h"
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
            if (!EnterGameFolder(folderPrefix))
                std::abort();
            std::error_code error;
            fs::create_directories("Rounds", error);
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

    // Makes a folder of its own under TMPDIR, whose name starts with the prefix, the game's: the build's rendered
    // data linked in without the company logo (so that no splash waits), and the working, home and XDG folders. The
    // folder goes at the process's normal exit.
    static bool EnterGameFolder(const char* folderPrefix) {
        static CBenchGameFolder folder(std::filesystem::path(CAROMBLE_BINARY_DIR) / "game" / "Data", {"CompanyLogo"},
                                       folderPrefix);
        return folder.Enter();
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
