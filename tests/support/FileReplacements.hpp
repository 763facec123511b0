#pragma once
// Counts, per file name, what happens to the files of a directory, watched
// from outside through inotify: replacements by a rename (every saved file
// arrives that way), or every change at all (a file made, written, renamed
// in or removed, SQLite's journal included).
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace plumes::testing {

class WatchedFiles {
public:
    WatchedFiles(const std::filesystem::path& dir, std::uint32_t events)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), events);
    }
    ~WatchedFiles() {
        if (fd_ >= 0) close(fd_);
    }
    WatchedFiles(const WatchedFiles&) = delete;
    WatchedFiles& operator=(const WatchedFiles&) = delete;

    bool watching() const { return fd_ >= 0; }

    // Events of each file name since the last call.
    std::map<std::string, int> take() {
        std::map<std::string, int> counts;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0) ++counts[e->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return counts;
    }

private:
    int fd_;
};

class FileReplacements : public WatchedFiles {
public:
    explicit FileReplacements(const std::filesystem::path& dir) : WatchedFiles(dir, IN_MOVED_TO) {}
};

class FileChanges : public WatchedFiles {
public:
    explicit FileChanges(const std::filesystem::path& dir)
        : WatchedFiles(dir, IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE | IN_ATTRIB) {}
};

}  // namespace plumes::testing
