// Reads arbitrary bytes as a round-set file (either form) through the round-set list the game uses, which refuses a
// set it cannot read (one naming a class this build does not know) instead of ending the game, then asks an
// accepted set what the menus and the playfield ask: its rounds, rings, author and display name, and rearranges
// its rounds. Bytes that are no set are read as the round-set summary cache. Round sets are downloaded from the
// online catalog, so whatever they hold must never crash the game.
#include "engine/files/File.h"
#include "engine/files/FileListList.h"
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "fuzz/ScratchFolder.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

CClassInfo* const kClasses[] = {CRoundSetUserMade::SGetClassInfo(),
                                CRoundSetSeparateFiles::SGetClassInfo(),
                                CRoundSetInfoCache::SGetClassInfo(),
                                CRoundSetInfoCacheItem::SGetClassInfo(),
                                CQuest::SGetClassInfo(),
                                CPlanetInfo::SGetClassInfo(),
                                CStats::SGetClassInfo()};

CObject* ReadObject(const uint8_t* data, size_t size) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(data), size, false), FILE_READ, true);
    stream.SetSilent(true);
    return ReadObjectFromStream(stream);
}

// The program folder with the data folder's "Resources", where the fuzzed set is put; the player is told nothing.
struct CRoundSetFuzzWorld {
    CRoundSetFuzzWorld() {
        std::filesystem::create_directories(m_Folder / "Data/Resources");
        std::filesystem::create_directories(m_Folder / "Rounds");
        CStats::SetFolder(m_Folder.c_str());
        SetDataFolder((m_Folder / "Data").c_str());
        GetFileListList().ApplyFolders();
        GetProgressHooks().m_TellPlayer = [](const char*, const char*) {};
    }

    // Held for the whole run: its end removes the folder with what the run wrote there.
    CFuzzScratchFile m_Scratch{"round-set-fuzz"};
    std::filesystem::path m_Folder{m_Scratch.GetPath()};
};

// The set as the game loads it; null when the list refused it.
CRoundSet* LoadThroughTheList(const uint8_t* data, size_t size, int& index) {
    static CRoundSetFuzzWorld s_World;
    std::ofstream(s_World.m_Folder / "Data/Resources/Fuzzed.CarombleZ", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A new scan forgets the entry of the last input, refused or loaded.
    CRoundSetList& list = GetRoundSetList();
    list.Declare("Round Sets", "Resources", 0);
    index = list.Find("Fuzzed");
    return index >= 0 ? list.GetAt(index) : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kClasses;
    int index = -1;
    CRoundSet* loaded = LoadThroughTheList(data, size, index);
    CObject* object = loaded != nullptr ? loaded : ReadObject(data, size);
    if (auto* set = dynamic_cast<CRoundSet*>(object)) {
        set->GetTotalRings();
        set->GetAuthor();
        set->GetDescription();
        set->GetDisplayName();
        const int count = set->GetRoundCount();
        for (int i = 0; i < count; ++i) {
            set->GetRound(i);
            set->GetFileHoldingRound(i);
        }
        set->SwapRounds(0, count - 1);
        set->RemoveRound(count / 2);
        set->RemoveRound(count + 3);
        CRoundSetInfoCacheItem item;
        item.SetDefaults();
        item.UpdateFromRoundSet(*set);
        delete set->Duplicate();
    } else if (auto* cache = dynamic_cast<CRoundSetInfoCache*>(object)) {
        for (int i = 0; i < cache->GetCount(); ++i)
            if (CRoundSetInfoCacheItem* item = cache->GetAt(i))
                item->m_FileName.GetLength();
    }
    if (loaded != nullptr)
        GetRoundSetList().Unload(index);
    else
        delete object;
    return 0;
}
