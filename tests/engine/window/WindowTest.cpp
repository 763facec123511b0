#include <gtest/gtest.h>

#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/SystemEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/window/Window.hpp"

namespace {

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A private X server for the test, stopped when the test ends. Xvfb picks a
// free display itself (-displayfd), so parallel runs cannot collide; it must
// not reset when its first client (the display probe) leaves.
class VirtualDisplay {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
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

TEST(RealWindow, AClickSentToTheWindowReachesATouchListener) {
    if (!onPath("Xvfb") || !onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both); the real-window test needs them";
    }
    VirtualDisplay x;
    ASSERT_TRUE(x.start()) << "Xvfb did not start";
    setenv("DISPLAY", x.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    nk::RuntimeOptions options = nk::RuntimeOptions::forTests();
    options.headless = false;
    options.virtualClock = false;
    nk::Runtime runtime{options};
    ASSERT_TRUE(nk::Window::displayAvailable());
    nk::Window window(runtime);
    std::vector<std::string> systemEvents;
    runtime.service<nk::SystemEvents>().add([&](const nk::SystemEvent& e) { systemEvents.push_back(e.name()); });

    auto target = nk::place(nullptr, nk::Rect::create(100, 100));
    target->setPosition(240, 160);
    target->setFillColor(nk::Color{1, 0, 0, 1});
    std::vector<std::string> phases;
    double hitX = 0, hitY = 0;
    target->addEventListener("touch", [&](nk::DisplayEvent& e) {
        phases.push_back(e.phase);
        hitX = e.x;
        hitY = e.y;
        return true;
    });

    // The content point (250, 170) in window pixels, from the window's own metrics.
    const auto& m = runtime.service<nk::Stage>().metrics();
    int px = static_cast<int>((250 - m.originX) * m.scale), py = static_cast<int>((170 - m.originY) * m.scale);
    std::string click = "xdotool search --sync --name 'Plumes of Dorvane' mousemove --window %1 " + std::to_string(px) +
                        " " + std::to_string(py) + " click 1 >/dev/null 2>&1 &";

    // A click sent before the window is mapped is lost: send it again each second until one arrives.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    auto nextClick = std::chrono::steady_clock::now();
    while (phases.size() < 2 && std::chrono::steady_clock::now() < until) {
        if (phases.empty() && std::chrono::steady_clock::now() >= nextClick) {
            ASSERT_EQ(std::system(click.c_str()), 0);
            nextClick += std::chrono::seconds(1);
        }
        window.pumpEvents();
        runtime.frame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_NEAR(hitX, 250, 1);
    EXPECT_NEAR(hitY, 170, 1);
}

}  // namespace
