// Feeds arbitrary bytes to the zip reader as an archive file: the directory is read, every entry is looked up,
// read to its end and by lines and enumerated; a new entry is appended, the first entry rewritten, and the result
// read once more.
#include "engine/files/File.h"
#include "engine/files/FileSearch.h"
#include "engine/files/ZipArchive.h"
#include "engine/object/JString.h"
#include "fuzz/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string& ArchivePath() {
    static const CFuzzScratchFile scratch("zip-reader-fuzz-" + std::to_string(::getpid()) + ".zip");
    return scratch.GetPath();
}

bool WriteArchive(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(ArchivePath().c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

void ReadEveryEntry(CZipArchive& archive, uint32_t extraFlags) {
    std::vector<std::string> names;
    for (size_t i = 0; i < archive.GetEntryCount(); ++i)
        names.push_back(archive.GetEntry(i).m_FullName);
    uint8_t buffer[4096];
    for (const std::string& name : names) {
        archive.Exists(name.c_str());
        std::unique_ptr<CFileBuf> stream(archive.OpenEntry(name.c_str(), FILE_READ | extraFlags));
        if (!stream)
            continue;
        while (stream->Read(buffer, sizeof(buffer)) > 0) {
        }
        stream->Seek(0);
        CJString line;
        for (int lines = 0; lines < 64 && stream->ReadLine(line); ++lines) {
        }
        stream->Seek(stream->GetSize());
        stream->SeekRelative(-1);
        stream->Close();
    }
    CFileSearchSpec spec;
    spec.AddExtension("");
    spec.SetDescentMode(0);
    CRoughFileCounter counter;
    archive.Enumerate(counter, spec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteArchive(data, size))
        return 0;
    {
        CZipArchive archive;
        archive.Mount(ArchivePath().c_str(), false, "Fuzz/", true, FILE_ABSOLUTE);
        if (archive.Load() != EZipLoadResult::Loaded)
            return 0;
        ReadEveryEntry(archive, 0);
        ReadEveryEntry(archive, FILE_PRIVATE_ARCHIVE);
    }
    if (std::unique_ptr<CFileBuf> appended{OpenZipEntryForAppend(ArchivePath().c_str(), "Appended/Entry.txt")}) {
        appended->Write(data, size);
        appended->Close();
    }
    {
        // Rewriting the first entry moves the others down and writes a new directory.
        CZipArchive writable;
        writable.Mount(ArchivePath().c_str(), true, "", true, FILE_ABSOLUTE);
        if (writable.Load() == EZipLoadResult::Loaded && writable.GetEntryCount() > 0) {
            std::string first = writable.GetEntry(0).m_FullName;
            if (std::unique_ptr<CFileBuf> stream{writable.OpenEntry(first.c_str(), FILE_CREATE | FILE_WRITE)}) {
                stream->Write(data, size < 100 ? size : 100);
                stream->Close();
            }
        }
    }
    CZipArchive again;
    again.Mount(ArchivePath().c_str(), false, "", true, FILE_ABSOLUTE);
    if (again.Load() == EZipLoadResult::Loaded)
        ReadEveryEntry(again, 0);
    return 0;
}
