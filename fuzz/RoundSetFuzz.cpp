// Reads arbitrary bytes as a round-set file (either form) and as the round-set summary cache, then asks a set
// what the menus and the playfield ask: its rounds, rings, author and display name, and rearranges its rounds.
// Round sets are downloaded from the online catalog, so whatever they hold must never crash the game.
#include "engine/files/ObjectStream.h"
#include "engine/object/ClassInfo.h"
#include "game/progress/Quest.h"
#include "game/progress/RoundSet.h"
#include "game/progress/Stats.h"

#include <cstddef>
#include <cstdint>

namespace {

CClassInfo* const kClasses[] = {CRoundSetUserMade::SGetClassInfo(), CRoundSetSeparateFiles::SGetClassInfo(),
                                CRoundSetInfoCache::SGetClassInfo(), CRoundSetInfoCacheItem::SGetClassInfo(),
                                CQuest::SGetClassInfo(),             CPlanetInfo::SGetClassInfo(),
                                CStats::SGetClassInfo()};

CObject* ReadObject(const uint8_t* data, size_t size) {
    CObjectStream stream;
    stream.OpenMemory(new CMemFileBuf(const_cast<uint8_t*>(data), size, false), FILE_READ, true);
    stream.SetSilent(true);
    return ReadObjectFromStream(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kClasses;
    CObject* object = ReadObject(data, size);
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
    delete object;
    return 0;
}
