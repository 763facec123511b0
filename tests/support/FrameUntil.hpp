#pragma once
// Runs a runtime's frames while answers come from other threads (libcurl's
// workers, a local server) until a condition holds or ten seconds of real
// time pass.
#include <chrono>
#include <thread>

#include "engine/core/Runtime.hpp"

namespace test_support {

template <class Done>
bool frameUntil(nk::Runtime& runtime, Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        runtime.frame(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

}  // namespace test_support
