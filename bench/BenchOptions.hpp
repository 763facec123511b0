#pragma once
// The runtime of a benchmark: the tests' options without the mixer's history
// of requests, which the tests read and the game never keeps, so that the
// allocations counted are the game's own.
#include "engine/core/Runtime.hpp"

namespace bench {

inline nk::RuntimeOptions runtimeOptions() {
    auto options = nk::RuntimeOptions::forTests();
    options.audioHistory = false;
    return options;
}

}  // namespace bench
