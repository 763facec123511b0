// A writer killed at any moment leaves a table file that decodes to the last
// complete value or to the one being written, never to anything else.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/Json.hpp"
#include "engine/files/FileIO.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

// Value n, with a length that goes up and down so that staging files left
// behind are sometimes longer than the next text.
nk::Value recordFor(std::int64_t n) {
    return nk::Table::record({{"n", static_cast<double>(n)}, {"pad", std::string(static_cast<std::size_t>((n * 37) % 401), 'p')}});
}

constexpr std::int64_t kStarted = -1;

// Says it has started, then writes and reports each completed value.
[[noreturn]] void writeForever(std::int64_t first, int reportFd) {
    if (::write(reportFd, &kStarted, sizeof kStarted) != sizeof kStarted) _exit(4);
    for (std::int64_t n = first;; ++n) {
        if (!NKTableToFile::write(recordFor(n), "crash.json")) _exit(3);
        if (::write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

// The longest of a few synced writes on this disk, now: the kill window is a
// few of them, so kills land inside writes and after completed ones however
// slow the disk is.
std::chrono::microseconds longestWrite() {
    std::chrono::microseconds longest{0};
    for (int i = 1; i <= 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        NKTableToFile::write(recordFor(i), "crash.json");
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start));
    }
    return longest;
}

TEST(TableFileCrashSafety, KilledWriterLeavesTheLastOrThePreviousCompleteValue) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    const auto window = std::max<std::int64_t>(3 * longestWrite().count(), 1000);
    ASSERT_TRUE(NKTableToFile::write(recordFor(0), "crash.json"));
    std::int64_t lastCompleted = 0;
    std::mt19937 random(20261227);
    std::uniform_int_distribution<std::int64_t> killAfterUs(0, window);

    for (int kill = 0; kill < 200; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writeForever(lastCompleted + 1, fds[1]);
        }
        ::close(fds[1]);
        std::int64_t started = 0;
        ASSERT_EQ(::read(fds[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
        ASSERT_EQ(started, kStarted);
        ::usleep(static_cast<useconds_t>(killAfterUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        std::int64_t reported = 0;
        while (::read(fds[0], &reported, sizeof reported) == sizeof reported) lastCompleted = reported;
        ::close(fds[0]);

        auto file = nk::files::readWholeFile(pathOf("crash.json"));
        ASSERT_TRUE(file.ok()) << "after kill " << kill;
        auto value = nk::json::decode(file.text);
        ASSERT_TRUE(value.has_value()) << "after kill " << kill << ": " << file.text;
        auto n = static_cast<std::int64_t>((*value)["n"].asNumber(-1));
        ASSERT_TRUE(n == lastCompleted || n == lastCompleted + 1)
            << "after kill " << kill << " the file holds " << n << ", last complete " << lastCompleted;
        ASSERT_EQ(file.text, nk::json::encode(recordFor(n)));
        lastCompleted = n;
    }
    EXPECT_GT(lastCompleted, 0) << "no write ever completed";
}

}  // namespace
