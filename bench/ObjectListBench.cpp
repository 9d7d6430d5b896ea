// Loading speed of an object list: 5,000 small object files that refer to each other, scanned and loaded with
// their references, once as loose files and once from a stored archive (objects per second), and 50,000 from a
// stored archive to show that the time grows with the count alone; a missing name in lists of both sizes.
#define OBJECT_LIST_TEST_CLASSES_IMPLEMENTATION
#include "tests/engine/files/ObjectListTestClasses.h"

#include "engine/files/File.h"
#include "engine/files/VirtualDirectory.h"
#include "engine/object/ObjectFileArrayUsage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kObjectCount = 5000;
constexpr int kLargeObjectCount = 50000;

// Each item links to the item at half its number, so loading with references walks short chains.
void WriteItems(const std::filesystem::path& folder, int count = kObjectCount) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32], text[96];
        std::snprintf(name, sizeof name, "Item%05d.Object.txt", i);
        std::snprintf(text, sizeof text, "CTestLink\r\n{\r\n\tValue=%d\r\n\tLink=Item%05d\r\n}\r\n", i, i / 2);
        std::ofstream(folder / name, std::ios::binary) << text;
    }
}

class CDataFolder {
public:
    CDataFolder() : m_Root(std::filesystem::temp_directory_path() / ("object-list-bench-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(m_Root);
        WriteItems(m_Root / "Loose");
        m_ArchiveMade = Pack("Packed", kObjectCount) && Pack("Large", kLargeObjectCount);
        SetDataFolder(m_Root.c_str());
        SetArchivesMounted(m_ArchiveMade);
    }
    ~CDataFolder() {
        GetVirtualDirectory().Clear();
        SetArchivesMounted(false);
        SetDataFolder(".");
        std::filesystem::remove_all(m_Root);
    }
    bool HasArchive() const { return m_ArchiveMade; }

private:
    // A stored archive of `count` items, mounted as the folder `name`.
    bool Pack(const char* name, int count) {
        const std::filesystem::path source = m_Root / "src";
        const std::filesystem::path archive = m_Root / (std::string(name) + ".zip");
        WriteItems(source, count);
        const std::string command = "cd '" + source.string() + "' && zip -q -0 -r '" + archive.string() +
                                    "' . && rm -rf '" + source.string() + "'";
        return std::system(command.c_str()) == 0 &&
               GetVirtualDirectory().Mount(archive.c_str(), true, true, (std::string(name) + "/").c_str(), false,
                                           FILE_ABSOLUTE);
    }

    std::filesystem::path m_Root;
    bool m_ArchiveMade = false;
};

CDataFolder& GetBenchFolder() {
    static CDataFolder folder;
    return folder;
}

void LoadList(benchmark::State& state, const char* folder, int count = kObjectCount) {
    GetBenchFolder();
    CObjectArrayTemplate<CTestLink, CObjectFileExtension> list;
    CTestLink::s_List = &list;
    for (auto _ : state) {
        list.Declare(nullptr, folder, 0);
        VisitAll(list, true);
        if (list.GetCount() != count || !list.IsItemLoaded(count - 1)) {
            state.SkipWithError("the list did not load every item");
            break;
        }
    }
    CTestLink::s_List = nullptr;
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_LoadLooseObjectFiles(benchmark::State& state) {
    LoadList(state, "Loose");
}

void BM_LoadObjectFilesFromStoredArchive(benchmark::State& state) {
    if (!GetBenchFolder().HasArchive()) {
        state.SkipWithError("zip is not available");
        return;
    }
    LoadList(state, "Packed");
}

void BM_LoadManyObjectFilesFromStoredArchive(benchmark::State& state) {
    if (!GetBenchFolder().HasArchive()) {
        state.SkipWithError("zip is not available");
        return;
    }
    LoadList(state, "Large", kLargeObjectCount);
}

// A name the scanned list does not hold: the sorted search misses, then the file-name lookup misses.
void BM_FindMissingName(benchmark::State& state) {
    const bool large = state.range(0) == kLargeObjectCount;
    if (!GetBenchFolder().HasArchive() && large) {
        state.SkipWithError("zip is not available");
        return;
    }
    CObjectArrayTemplate<CTestLink, CObjectFileExtension> list;
    list.Declare(nullptr, large ? "Large" : "Loose", 0);
    if (list.GetCount() != state.range(0)) {
        state.SkipWithError("the list did not scan every item");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Find("Sub/Item9999"));
    state.counters["items"] = list.GetCount();
}

} // namespace

BENCHMARK(BM_FindMissingName)->Arg(kObjectCount)->Arg(kLargeObjectCount);
BENCHMARK(BM_LoadLooseObjectFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadObjectFilesFromStoredArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadManyObjectFilesFromStoredArchive)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
