// A test fixture with a fresh data folder of its own under the temporary folder, and helpers that put files
// there and read them back without going through the file layer.
#pragma once

#include "engine/files/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Root =
            std::filesystem::temp_directory_path() / ("data-folder-test-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        SetDataFolder(m_Root.c_str());
    }
    void TearDown() override {
        SetDataFolder(".");
        std::filesystem::remove_all(m_Root);
    }
    std::string Disk(const std::string &name) const { return (m_Root / name).string(); }
    void Put(const std::string &name, const std::string &bytes) const {
        std::filesystem::create_directories(std::filesystem::path(Disk(name)).parent_path());
        std::ofstream(Disk(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string &name) const {
        std::ifstream in(Disk(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_Root;
};
