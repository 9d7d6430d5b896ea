// A fresh folder under /tmp for one test, removed with everything in it (read-only files included) afterwards,
// with small helpers to write and read the files in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class CTestFolder {
public:
    CTestFolder() {
        char pattern[] = "/tmp/caromble-test-XXXXXX";
        if (mkdtemp(pattern))
            m_Folder = pattern;
        EXPECT_FALSE(m_Folder.empty()) << "no temporary folder";
    }
    ~CTestFolder() {
        namespace fs = std::filesystem;
        std::error_code error;
        for (const auto &entry : fs::recursive_directory_iterator(m_Folder, error))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_Folder, error);
    }
    CTestFolder(const CTestFolder &) = delete;
    CTestFolder &operator=(const CTestFolder &) = delete;

    const std::string &GetPath() const { return m_Folder; }
    std::string Path(const std::string &name) const { return m_Folder + "/" + name; }

    void WriteFile(const std::string &name, const std::string &content) const {
        std::ofstream(Path(name), std::ios::binary) << content;
    }
    std::string ReadFile(const std::string &name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Sets the file's last-write time with touch, from a text such as "2020-01-01 00:00:00 UTC".
    void SetWriteTime(const std::string &name, const std::string &when) const {
        const std::string command = "touch -d '" + when + "' '" + Path(name) + "'";
        EXPECT_EQ(system(command.c_str()), 0) << command;
    }

private:
    std::string m_Folder;
};
