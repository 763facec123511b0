#pragma once
// A real window on a private X server, with a runtime stepped a frame at a
// time: the set-up every real-window test shares.
#include <cstdlib>
#include <optional>

#include "engine/core/Runtime.hpp"
#include "engine/window/Window.hpp"
#include "tests/support/VirtualDisplay.hpp"

namespace testsupport {

class RealWindowSession {
public:
    // False when Xvfb did not start or no window can be opened on it.
    bool open() {
        if (!display_.start()) return false;
        setenv("DISPLAY", display_.name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        nk::RuntimeOptions options = nk::RuntimeOptions::forTests();
        options.headless = false;
        runtime_.emplace(options);
        if (!nk::Window::displayAvailable()) return false;
        window_.emplace(*runtime_);
        return true;
    }
    nk::Runtime& runtime() { return *runtime_; }
    nk::Window& window() { return *window_; }
    // One turn of the window's loop: take its events, then run a frame.
    void step() {
        window_->pumpEvents();
        runtime_->frame(1000.0 / 60.0);
    }

private:
    VirtualDisplay display_;
    std::optional<nk::Runtime> runtime_;
    std::optional<nk::Window> window_;  // goes before the runtime it draws
};

}  // namespace testsupport
