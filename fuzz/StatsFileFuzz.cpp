// Reads arbitrary bytes as "Stats.dat", both as the file itself and wrapped in the compressed form (byte 1, the
// two lengths, zlib data), then uses what it read as the game does: the player records, their rings and
// completion, and the file written back and read again. A player's saved profile comes from outside the program
// and must never crash it.
#include "fuzz/ScratchFolder.h"

#include "engine/files/File.h"
#include "game/progress/GameType.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Naming the classes links their registration into the program.
CClassInfo* const kClasses[] = {CStats::SGetClassInfo(),
                                CPlayerStats::SGetClassInfo(),
                                CPlayerStatsForRoundSet::SGetClassInfo(),
                                CPlayerStatsForQuest::SGetClassInfo(),
                                CGameStats::SGetClassInfo(),
                                CSuspendedGameStats::SGetClassInfo(),
                                CWinStats::SGetClassInfo(),
                                CGameType::SGetClassInfo(),
                                CTailGunner::SGetClassInfo(),
                                CQuest::SGetClassInfo(),
                                CPlanetInfo::SGetClassInfo(),
                                CRoundSetUserMade::SGetClassInfo(),
                                CRoundSetSeparateFiles::SGetClassInfo(),
                                CRoundSetInfoCache::SGetClassInfo()};

const std::string& ScratchFolder() {
    static const CFuzzScratchFile s_Folder("stats-fuzz-" + std::to_string(getpid()));
    static const bool s_Made = std::filesystem::create_directories(s_Folder.GetPath()) || true;
    (void)s_Made;
    return s_Folder.GetPath();
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void Exercise(const std::string& path) {
    CStats stats;
    CJString error;
    if (!stats.ReadFile(CJString(path.c_str()), error))
        return;
    CPlayerStats* player = stats.GetCurrentPlayer();
    for (int i = 0; i < player->GetRoundSetStatsCount(); ++i) {
        CPlayerStatsForRoundSet* record = player->GetRoundSetStatsAt(i);
        record->CountRingsFound();
        record->WasRingFound(3, 2, 0);
        record->IsRoundCompleted(record->m_NumberOfRoundsCompleted);
        HasCompletedRoundSet(record);
        player->FindStatsForRoundSet(record->m_RoundSetName);
    }
    player->GetStatsForRoundSetNamed(CJString("Fuzz/Set"))->SetRingFound(1, 5, true, 9);
    for (int i = 0; i < stats.GetPlayerCount(); ++i)
        stats.GetPlayer(i)->GetQuestStatsCount();
    stats.RemovePlayer(0);
    std::vector<uint8_t> text;
    stats.Serialize(false, text);
    CStats again;
    const std::string copy = path + ".copy";
    WriteFile(copy, text);
    again.ReadFile(CJString(copy.c_str()), error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kClasses;
    const std::string path = ScratchFolder() + "/Stats.dat";
    WriteFile(path, std::vector<uint8_t>(data, data + size));
    Exercise(path);

    uLongf capacity = compressBound(size);
    std::vector<uint8_t> packed(9 + capacity);
    if (compress2(packed.data() + 9, &capacity, data, size, 1) == Z_OK) {
        packed.resize(9 + capacity);
        packed[0] = 1;
        for (int i = 0; i < 4; ++i) {
            packed[1 + i] = static_cast<uint8_t>(capacity >> (8 * i));
            packed[5 + i] = static_cast<uint8_t>(size >> (8 * i));
        }
        WriteFile(path, packed);
        Exercise(path);
    }
    return 0;
}
