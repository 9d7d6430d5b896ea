// The scratch files that fuzz targets hand to file readers and writers. The engine flushes every file it writes
// to disk; in a memory file system that costs nothing, so it does not set the pace of the run.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// A file (or folder) name of its own in the scratch folder, removed again, whole, when the program ends.
class CFuzzScratchFile {
public:
    explicit CFuzzScratchFile(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        m_Path = (folder / name).string();
    }
    ~CFuzzScratchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    CFuzzScratchFile(const CFuzzScratchFile&) = delete;
    CFuzzScratchFile& operator=(const CFuzzScratchFile&) = delete;

    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
};
