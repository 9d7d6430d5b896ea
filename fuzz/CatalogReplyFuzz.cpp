// Feeds arbitrary bytes to the catalog as a reply from the service (the reply object read through the silent
// stream, then its lines) and as the kept reply "catalogx.bin" read back without a connection. Neither may crash,
// hang or make an object of a class other than a reply.
#include "fuzz/ScratchFolder.h"
#include "game/online/Catalog.h"
#include "game/online/CatalogWebResponse.h"
#include "game/online/RatingData.h"
#include "game/online/WebTransfer.h"
#include "game/progress/Stats.h"

#include "engine/files/File.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

void ClearTags() {
    CDynamicList& tags = GetTagList();
    while (tags.GetCount() > 1)
        tags.RemoveAt(tags.GetCount() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CFuzzScratchFile scratch("catalog-fuzz-" + std::to_string(std::random_device{}()));
    // Destroyed before the scratch name: removes the folder with the cache in it.
    static const struct CRemoveFolder {
        ~CRemoveFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(scratch.GetPath(), ignored);
        }
    } s_RemoveFolder;
    static const bool s_Ready = [] {
        std::filesystem::create_directories(scratch.GetPath());
        SetOnlineFileFolder(scratch.GetPath().c_str());
        CStats::SetFolder(scratch.GetPath().c_str());
        return true;
    }();
    (void)s_Ready;
    CCatalog& catalog = CCatalog::GetInstance();

    CMemFileBuf reply;
    reply.Write(data, size);
    reply.Seek(0);
    CJString error;
    std::unique_ptr<CObject> object(ReadExpectedObject(reply, CWebResponse::SGetClassInfo(), error));
    if (object != nullptr && !object->IsKindOf(CWebResponse::SGetClassInfo()))
        abort();
    if (object == nullptr && error.IsEmpty())
        abort();
    if (object != nullptr)
        catalog.ReadLines(reply);
    for (int i = 0; i < catalog.GetCount(); ++i)
        if (catalog.GetAt(i)->m_Name.FindChar('/') >= 0 || catalog.GetAt(i)->m_Name.FindChar('\\') >= 0)
            abort();

    const std::string cache = scratch.GetPath() + "/" + CCatalog::kCacheFileName;
    if (FILE* file = fopen(cache.c_str(), "wb")) {
        fwrite(data, 1, size, file);
        fclose(file);
        catalog.LoadCache();
    }
    catalog.RemoveAllLines();
    catalog.SetResponse(nullptr);
    ClearTags();
    return 0;
}
