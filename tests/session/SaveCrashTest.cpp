// Kills a saving child process at random moments and checks that the save file always survives
// whole: it verifies, holds at least the last count the child reported as saved, and never falls
// back to default progress.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <thread>

#include "SessionFixture.h"
#include "platform/core/Log.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {

using SaveCrashTest = test::SessionTest;

// The child: saves first+0, first+1, ... and writes each count to `report` once its save returned.
[[noreturn]] void SaveForever(std::int32_t first, int report) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Log::StopCapture();
    Log::SetStderrEnabled(false);
    SaveData& live = SaveData::Instance();
    for (std::int32_t n = first; n < first + 1000000; ++n) {
        live.UserCoins = n;
        if (!SaveLoadManager::SaveGame()) ::_exit(3);
        if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
    }
    ::_exit(0);
}

TEST_F(SaveCrashTest, KilledSavesNeverLoseOrCorruptProgress) {
    constexpr int kKills = 1000;
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> pauseMicros(0, 3000);

    SaveLoadManager::LoadGame();  // the first file, with 0 coins
    std::int32_t lastReported = 0;
    std::int32_t highestOnDisk = 0;
    int killsMidWrite = 0;
    int totalSaves = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const std::int32_t first = highestOnDisk + 1;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveForever(first, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;

        std::int32_t n = 0, reportedNow = first - 1;
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            reportedNow = n;
            ++totalSaves;
        }
        ::close(fds[0]);
        if (reportedNow >= first) lastReported = reportedNow;

        for (const std::string& name : DataFolderEntries())
            if (name != "SaveFile.json") ++killsMidWrite;

        // The file verifies and holds the last reported count, or the one after it (saved but
        // killed before it could report).
        SaveData::SetInstance(SaveData());
        world.ClearLog();
        SaveLoadManager::LoadGame();
        ASSERT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0) << "after kill " << kill;
        ASSERT_EQ(world.CountLog("Loading Game :<color=Green> Successful</color>"), 1)
            << "after kill " << kill;
        const std::int32_t onDisk = SaveData::Instance().UserCoins;
        ASSERT_GE(onDisk, lastReported) << "after kill " << kill;
        ASSERT_LE(onDisk, std::max(lastReported, highestOnDisk) + 1) << "after kill " << kill;
        highestOnDisk = onDisk;
        // The leftover of a killed write is gone after the load.
        ASSERT_EQ(DataFolderEntries(), std::vector<std::string>{"SaveFile.json"});
    }
    std::cout << "[ stats    ] " << kKills << " kills, " << totalSaves << " completed saves, "
              << killsMidWrite << " kills left a half-written temporary file, last count " << highestOnDisk
              << "\n";
    EXPECT_GT(lastReported, 0);
    EXPECT_GT(killsMidWrite, 0) << "no kill landed inside a write: the test proves nothing";
}

}  // namespace
}  // namespace br
