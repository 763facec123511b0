#pragma once
// A private X server (Xvfb) for a test that opens a real window, stopped when
// the test ends, and whether the tools such a test needs are installed.
#include <signal.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

inline bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb on a display it picks itself (-displayfd), so parallel tests
    // cannot collide; -noreset keeps it up when a probing client disconnects.
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with the test, even when the test dies.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            // Quiet: it reports each display number it finds taken.
            int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) return false;
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        display_ = ":" + number;
        return !number.empty();
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Clicks window pixel (x, y) of the window with that title through xdotool,
// again each second while `done` does not hold (a click that arrives before
// the window is mapped is lost), running `step` (pump events, run a frame)
// in between; false when `seconds` pass first.
inline bool clickUntil(const std::string& title, int x, int y, const std::function<bool()>& done,
                       const std::function<void()>& step, int seconds = 15) {
    std::string click = "xdotool search --sync --name '" + title + "' mousemove --window %1 " + std::to_string(x) +
                        " " + std::to_string(y) + " click 1 >/dev/null 2>&1 &";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto next = std::chrono::steady_clock::now();
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= until) return false;
        if (now >= next) {
            if (std::system(click.c_str()) != 0) return false;
            next = now + std::chrono::seconds(1);
        }
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Holds `key` down in the window with that title through xdotool (focusing
// it first, again each second while `done` does not hold), running `step` in
// between, and lets it go; false when `seconds` pass first.
inline bool holdKeyUntil(const std::string& title, const std::string& key, const std::function<bool()>& done,
                         const std::function<void()>& step, int seconds = 15) {
    std::string press = "xdotool search --sync --name '" + title + "' windowfocus --sync %1 keydown " + key +
                        " >/dev/null 2>&1 &";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto next = std::chrono::steady_clock::now();
    bool held = true;
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= until || (now >= next && std::system(press.c_str()) != 0)) {
            held = false;
            break;
        }
        if (now >= next) next = now + std::chrono::seconds(1);
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    (void)std::system(("xdotool keyup " + key + " >/dev/null 2>&1").c_str());
    return held;
}

}  // namespace testsupport
