// What the file layer costs: opening and reading 5,000 small files loose on disk and from a stored archive
// (reported as files per second).
#include "engine/files/File.h"
#include "engine/files/ZipArchive.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kFileCount = 5000;

// The loose files and an archive of them in a folder of this run's own, made once for every benchmark of the run
// and removed with the folder when the program ends.
struct CSampleFiles {
    fs::path m_Root;
    fs::path m_Folder;
    std::string m_Archive;
    std::vector<std::string> m_Names;

    CSampleFiles() {
        std::string pattern = (fs::temp_directory_path() / "file-layer-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_Root = pattern;
        m_Folder = m_Root / "loose";
        m_Archive = (m_Root / "stored.zip").string();
        for (int i = 0; i < kFileCount; ++i) {
            std::string name = "Folder" + std::to_string(i % 50) + "/Item" + std::to_string(i) + ".txt";
            fs::create_directories((m_Folder / name).parent_path());
            std::ofstream(m_Folder / name, std::ios::binary)
                << std::string(200 + i % 300, static_cast<char>('a' + i % 26));
            m_Names.push_back(name);
        }
        std::string command = "cd '" + m_Folder.string() + "' && zip -q -0 -r '" + m_Archive + "' .";
        if (std::system(command.c_str()) != 0) {
            RemoveAll();
            std::abort();
        }
    }
    ~CSampleFiles() { RemoveAll(); }
    CSampleFiles(const CSampleFiles&) = delete;
    CSampleFiles& operator=(const CSampleFiles&) = delete;

    void RemoveAll() {
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }
};

const CSampleFiles& Samples() {
    static CSampleFiles samples;
    return samples;
}

void LooseFiles(benchmark::State& state) {
    const CSampleFiles& samples = Samples();
    char buffer[1024];
    for (auto _ : state) {
        for (const std::string& name : samples.m_Names) {
            CFile file;
            file.Open((samples.m_Folder / name).string().c_str(), FILE_READ | FILE_ABSOLUTE | FILE_QUIET);
            benchmark::DoNotOptimize(file.Read(buffer, sizeof(buffer)));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(LooseFiles)->Unit(benchmark::kMillisecond);

void StoredArchive(benchmark::State& state) {
    const CSampleFiles& samples = Samples();
    CZipArchive archive;
    if (!archive.Mount(samples.m_Archive.c_str(), false, "Data/", false, FILE_ABSOLUTE))
        std::abort();
    char buffer[1024];
    for (auto _ : state) {
        for (const std::string& name : samples.m_Names) {
            std::unique_ptr<CFileBuf> stream(archive.OpenEntry(("Data/" + name).c_str(), FILE_READ));
            benchmark::DoNotOptimize(stream->Read(buffer, sizeof(buffer)));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(StoredArchive)->Unit(benchmark::kMillisecond);

// Reading the central directory of a 5,000-entry archive.
void MountArchive(benchmark::State& state) {
    const CSampleFiles& samples = Samples();
    for (auto _ : state) {
        CZipArchive archive;
        benchmark::DoNotOptimize(archive.Mount(samples.m_Archive.c_str(), false, "", false, FILE_ABSOLUTE));
    }
}
BENCHMARK(MountArchive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
