// A game killed with SIGKILL in the middle of its frames keeps every frame it had
// committed, and a file that passes the integrity check.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/store/settings_file_tools.h"
#include "platform/store/sqlite_settings.h"

namespace {

using S = StoredSettings;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 4;
constexpr auto kFirstReportTimeout = std::chrono::seconds(10);
constexpr auto kRunBeforeKill = std::chrono::milliseconds(120);

std::string KiteKey(int32_t counter) {
    return "KITE_" + std::to_string(counter % 15 + 1) + "_MODE_1_BUY";
}

// The child: frames of writes, each committed and then reported; never returns.
[[noreturn]] void WriteFramesUntilKilled(const fs::path& file, int reportFd) {
    Debug::SetQuiet(true);
    if (!SqliteSettings::Open(file)) _exit(2);
    for (int32_t counter = 1;; ++counter) {
        S::WriteInt("counter", counter);
        S::WriteFloat("half", float(counter) * 0.5f);
        S::WriteString("text", "frame " + std::to_string(counter));
        S::WriteInt(KiteKey(counter), counter);
        S::CommitFrame();
        if (Debug::Logged("cannot save", LogLevel::Error)) _exit(3);
        if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(4);
    }
}

// Reads whole counters from the pipe into `last` (the largest) until `deadline`, the
// pipe's end (returns false) or, with `untilFirst`, the first counter.
bool ReadReports(int fd, std::string& pending, int32_t& last, Clock::time_point deadline,
                 bool untilFirst = false) {
    while (!(untilFirst && last > 0)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return true;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) return true;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;  // the child is gone
        pending.append(buffer, size_t(n));
        while (pending.size() >= sizeof(int32_t)) {
            int32_t counter;
            std::memcpy(&counter, pending.data(), sizeof counter);
            pending.erase(0, sizeof counter);
            last = std::max(last, counter);
        }
    }
    return true;
}

TEST_F(StoreTest, AWriterKilledMidFrameLosesNoCommittedFrame) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder own;
        const fs::path file = own / "settings.db";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteFramesUntilKilled(file, fds[1]);
        }
        close(fds[1]);

        std::string pending;
        int32_t last = 0;
        const auto started = Clock::now();
        bool alive = ReadReports(fds[0], pending, last, started + kFirstReportTimeout, true);
        if (alive)
            alive =
                ReadReports(fds[0], pending, last,
                            Clock::now() + kRunBeforeKill + std::chrono::milliseconds(37 * round));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ReadReports(fds[0], pending, last, Clock::now() + std::chrono::seconds(5));  // to the end
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        ASSERT_GT(last, 0) << "the writer committed no frame";

        EXPECT_EQ(settings_file::Direct(file).One("PRAGMA integrity_check"), "ok");
        ASSERT_TRUE(SqliteSettings::Open(file));
        const int32_t counter = S::ReadInt("counter");
        // Every reported frame is there; at most the frame after it, committed
        // but not yet reported, too; and each frame is there whole.
        EXPECT_TRUE(counter == last || counter == last + 1) << counter << " after " << last;
        EXPECT_EQ(S::ReadFloat("half"), float(counter) * 0.5f);
        EXPECT_EQ(S::ReadString("text"), "frame " + std::to_string(counter));
        EXPECT_EQ(S::ReadInt(KiteKey(counter)), counter);
        EXPECT_FALSE(Debug::Logged("", LogLevel::Error));
        S::ResetForTests();
    }
}

}  // namespace
