// "Stats.dat" survives a process killed at any moment of a save: savers are killed at random moments, hundreds of
// times, and each time the file must hold a complete save, the old or a new one, byte for byte, that reads back.
// The savers are forked by a small helper process made when the test program starts: a fork of the grown test
// process (and of its sanitizer memory) costs far more, and the run must stay short enough for every build.
#include "game/progress/Stats.h"
#include "tests/game/progress/ProgressFixture.h"

#include "engine/platform/DurableFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool ReadAll(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool ReadBlock(int fd, std::vector<uint8_t>& block) {
    uint32_t size = 0;
    if (!ReadAll(fd, &size, sizeof(size)))
        return false;
    block.resize(size);
    return ReadAll(fd, block.data(), size);
}

bool WriteBlock(int fd, const void* data, uint32_t size) {
    return WriteAll(fd, &size, sizeof(size)) && WriteAll(fd, data, size);
}

// The helper: for each request (a target file and two contents) it forks a saver that writes the two contents to
// the target in turn, the way every save is written, until it is killed; it answers the saver's process id. Its
// savers are reaped by the system, so a killed saver is gone as soon as it is dead.
[[noreturn]] void RunSaverFactory(int requests, int replies) {
    signal(SIGCHLD, SIG_IGN);
    std::vector<uint8_t> target;
    std::vector<uint8_t> contents[2];
    while (ReadBlock(requests, target) && ReadBlock(requests, contents[0]) && ReadBlock(requests, contents[1])) {
        target.push_back(0);
        const std::string path(reinterpret_cast<const char*>(target.data()));
        const std::string backup = path + CStats::kBackupSuffix;
        const pid_t factory = getpid();
        const pid_t saver = fork();
        if (saver == 0) {
            close(requests);
            close(replies);
            // A saver outlives neither the helper nor, through it, the test program.
            for (int turn = 0; getppid() == factory; turn ^= 1)
                WriteFileDurably(path.c_str(), contents[turn].data(), contents[turn].size(), backup.c_str(), nullptr);
            _exit(0);
        }
        if (!WriteAll(replies, &saver, sizeof(saver)))
            break;
    }
    _exit(0);
}

struct CSaverFactory {
    int m_Requests = -1;
    int m_Replies = -1;

    CSaverFactory() {
        int requests[2];
        int replies[2];
        if (pipe(requests) != 0 || pipe(replies) != 0)
            return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(requests[1]);
            close(replies[0]);
            RunSaverFactory(requests[0], replies[1]);
        }
        close(requests[0]);
        close(replies[1]);
        if (pid < 0) {
            close(requests[1]);
            close(replies[0]);
            return;
        }
        m_Requests = requests[1];
        m_Replies = replies[0];
    }
    // Closing the requests ends the helper.
    ~CSaverFactory() {
        if (m_Requests >= 0)
            close(m_Requests);
        if (m_Replies >= 0)
            close(m_Replies);
    }

    // Asks for a saver of the target; its process id comes with TakeSaver, in the order of the requests.
    bool RequestSaver(const std::string& target, const std::vector<uint8_t>& first,
                      const std::vector<uint8_t>& second) {
        return m_Requests >= 0 && WriteBlock(m_Requests, target.data(), static_cast<uint32_t>(target.size())) &&
               WriteBlock(m_Requests, first.data(), static_cast<uint32_t>(first.size())) &&
               WriteBlock(m_Requests, second.data(), static_cast<uint32_t>(second.size()));
    }
    pid_t TakeSaver() {
        pid_t saver = -1;
        return ReadAll(m_Replies, &saver, sizeof(saver)) ? saver : -1;
    }
};

// Made while the program starts, before the tests have grown it.
CSaverFactory g_SaverFactory;

// Kills the savers that a failed check leaves behind.
struct CSaverKiller {
    std::vector<pid_t> m_Savers;
    ~CSaverKiller() {
        for (pid_t saver : m_Savers)
            kill(saver, SIGKILL);
    }
};

void WaitUntilGone(pid_t saver) {
    while (kill(saver, 0) == 0)
        usleep(100);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(ProgressTest, ASaveKilledAtAnyMomentLeavesAValidFile) {
    constexpr int kSavers = 8;
    constexpr int kRounds = 25;
    CStats::SetCompressionOverride(1);
    CStats& stats = CStats::GetInstance();
    for (int i = 0; i < 3; ++i) {
        CJString name;
        name.Format("Set %d", i);
        stats.GetCurrentPlayer()->GetStatsForRoundSetNamed(name)->SetRingFound(30, 2, true, 1);
    }
    // Three generations of the profile: each file starts as the first, and its saver writes the other two in turn.
    std::vector<uint8_t> generations[3];
    for (uint32_t g = 0; g < 3; ++g) {
        stats.m_ProgramLaunches = g;
        stats.Serialize(true, generations[g]);
    }
    // Each generation reads back, so a file equal to one of them is a valid profile.
    for (uint32_t g = 0; g < 3; ++g) {
        CStats::SetFolder(m_Root.c_str());
        ASSERT_TRUE(stats.SaveBytes(generations[g]));
        CStats check;
        CJString error;
        ASSERT_TRUE(check.ReadFile(CStats::MakePath(CStats::kFileName), error)) << error.GetText();
        EXPECT_EQ(check.m_ProgramLaunches, g);
    }
    // A killed process leaves the page cache behind, so flushing to the disk plays no part here: a memory file
    // system, where it costs nothing, keeps the run short.
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : m_Root;
    std::string scratch = base + "/stats-kill-XXXXXX";
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    std::vector<std::string> folders;
    for (int k = 0; k < kSavers; ++k) {
        folders.push_back(scratch + "/saver" + std::to_string(k));
        std::filesystem::create_directories(folders.back());
    }

    std::mt19937 random(12345);
    int newFilesSeen = 0;
    CSaverKiller killer;
    for (int round = 0; round < kRounds; ++round) {
        pid_t savers[kSavers];
        for (int k = 0; k < kSavers; ++k) {
            CStats::SetFolder(folders[k].c_str());
            ASSERT_TRUE(stats.SaveBytes(generations[0]));
            ASSERT_TRUE(g_SaverFactory.RequestSaver(folders[k] + "/Stats.dat", generations[1], generations[2]));
        }
        for (int k = 0; k < kSavers; ++k) {
            savers[k] = g_SaverFactory.TakeSaver();
            ASSERT_GT(savers[k], 0) << "no saver could be started";
            killer.m_Savers.push_back(savers[k]);
        }
        for (int k = 0; k < kSavers; ++k) {
            usleep(std::uniform_int_distribution<int>(0, 400)(random));
            kill(savers[k], SIGKILL);
        }
        for (int k = 0; k < kSavers; ++k) {
            WaitUntilGone(savers[k]);
            killer.m_Savers.erase(std::find(killer.m_Savers.begin(), killer.m_Savers.end(), savers[k]));
            const std::string path = folders[k] + "/Stats.dat";
            const std::vector<uint8_t> file = ReadFileBytes(path);
            const bool whole = file == generations[0] || file == generations[1] || file == generations[2];
            ASSERT_TRUE(whole) << "round " << round << ", saver " << k << ": " << file.size() << " bytes";
            newFilesSeen += file == generations[0] ? 0 : 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    // Most kills land after some saves went through, so new files were left as well as old ones.
    EXPECT_GT(newFilesSeen, kSavers * kRounds / 4);
}
