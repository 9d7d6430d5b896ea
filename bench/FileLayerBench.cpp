// What the file layer costs: opening and reading 5,000 small files loose on disk and from a stored archive
// (reported as files per second), and reading a small packed block from outside, sound or damaged.
#include "engine/files/File.h"
#include "engine/files/ZipArchive.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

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

// A packed block of a few kilobytes as a file from outside may hold it: the header's 9 bytes, then the stream.
std::string PackedBlock(const std::string& stream, uint32_t packedLength, uint32_t claimedLength) {
    std::string block(9, '\0');
    block[0] = 1;
    for (int i = 0; i < 4; ++i) {
        block[static_cast<size_t>(1 + i)] = static_cast<char>((packedLength >> (8 * i)) & 0xFF);
        block[static_cast<size_t>(5 + i)] = static_cast<char>((claimedLength >> (8 * i)) & 0xFF);
    }
    return block + stream;
}

std::string Deflated(const std::string& data) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string stream(length, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 9);
    stream.resize(length);
    return stream;
}

// ReadCompressedBlock over about 4 KB held in memory (reported as blocks per second). Argument 0: a sound block of
// a level's text; 1: a stream that inflates to 4 MB under a header that claims 10 bytes (damaged); 2: a header that
// claims 4 MB over 4 KB that are no stream (damaged). Each costs in line with its 4 KB, whatever its header claims.
void PackedBlockFromOutside(benchmark::State& state) {
    std::string text;
    for (int i = 0; text.size() < 40000; ++i)
        text += "\t\tBrick=CBrickNormal\r\n\t\t{\r\n\t\t\tBrick Position=" + std::to_string(20 + i % 30 * 20) + "," +
                std::to_string(40 + i / 30 * 20) + "\r\n\t\t}\r\n";
    const std::string level = Deflated(text);
    const std::string zeros = Deflated(std::string(4u << 20, '\0'));
    const std::string blocks[] = {
        PackedBlock(level, static_cast<uint32_t>(level.size()), static_cast<uint32_t>(text.size())),
        PackedBlock(zeros, static_cast<uint32_t>(zeros.size()), 10),
        PackedBlock(std::string(4096, '\x5a'), 4096, 4u << 20),
    };
    const std::string& block = blocks[state.range(0)];
    for (auto _ : state) {
        CFile file;
        file.AttachBuf(new CMemFileBuf(const_cast<char*>(block.data()), block.size(), false), FILE_READ);
        size_t length = 0;
        uint8_t* data = ReadCompressedBlock(file, &length);
        benchmark::DoNotOptimize(data);
        free(data);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PackedBlockFromOutside)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
