// A folder of its own for a benchmark that runs the game over the build's rendered data: real folders that mirror
// the data folder, with links to the files of its subfolders, so that whatever the game writes (caches, settings,
// profile) lands here and never in the build. The few small files of the data folder itself are copied: the game
// writes to one of them (it appends the texts it misses to "Local.txt"), and a write through a link would change
// the build's own file. The folder goes with the object, and with the process's normal exit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

class CBenchGameFolder {
public:
    // The data folder is mirrored into a new folder under TMPDIR whose name starts with the prefix, without the
    // resources whose names (before the extension) are listed, for example a splash that would hold the start-up.
    CBenchGameFolder(const std::filesystem::path& data, std::initializer_list<const char*> leftOut,
                     const char* prefix = "caromble-bench") {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_Path = pattern;
        std::vector<std::string> left(leftOut.begin(), leftOut.end());
        std::error_code error;
        Mirror(data, m_Path / "Data", left, true, error);
        // The caches are copied, not linked: the game starts as a player's second start does, and what it writes
        // into them stays here.
        fs::create_directories(m_Path / "Data" / "Cache", error);
        if (!error && fs::is_directory(data / "Cache"))
            fs::copy(data / "Cache", m_Path / "Data" / "Cache", fs::copy_options::recursive, error);
        m_Ready = !error;
    }
    ~CBenchGameFolder() {
        if (!m_Path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_Path, ignored);
        }
    }
    CBenchGameFolder(const CBenchGameFolder&) = delete;
    CBenchGameFolder& operator=(const CBenchGameFolder&) = delete;

    bool IsReady() const { return m_Ready; }
    const std::filesystem::path& GetPath() const { return m_Path; }

    // Makes the folder the game's own: the working folder, the home and XDG folders, SDL's dummy drivers and a
    // settings file for a window.
    bool Enter() const {
        if (!m_Ready || chdir(m_Path.c_str()) != 0)
            return false;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            setenv(name, m_Path.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::FILE* settings = std::fopen("Caromble.CFG", "wb");
        if (settings == nullptr)
            return false;
        std::fputs("[Options]\r\nFull Screen=0\r\n", settings);
        return std::fclose(settings) == 0;
    }

private:
    static void Mirror(const std::filesystem::path& from, const std::filesystem::path& to,
                       const std::vector<std::string>& leftOut, bool top, std::error_code& error) {
        namespace fs = std::filesystem;
        fs::create_directories(to, error);
        for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
            const fs::path name = entry.path().filename();
            if (top && name == "Cache")
                continue;
            bool skip = false;
            for (const std::string& stem : leftOut)
                skip = skip || entry.path().stem() == stem;
            if (skip)
                continue;
            if (entry.is_directory())
                Mirror(entry.path(), to / name, leftOut, false, error);
            else if (top)
                fs::copy_file(entry.path(), to / name, error);
            else
                fs::create_symlink(entry.path(), to / name, error);
            if (error)
                return;
        }
    }

    std::filesystem::path m_Path;
    bool m_Ready = false;
};
