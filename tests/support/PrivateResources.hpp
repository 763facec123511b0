#pragma once
// Test runtime options with an empty resource directory of the test's own, for
// tests that write the image files they load.
#include <filesystem>

#include "engine/core/Runtime.hpp"

namespace testsupport {

inline nk::RuntimeOptions optionsWithPrivateResources() {
    auto o = nk::RuntimeOptions::forTests();
    o.resourceDir = o.documentsDir.string() + "-res";
    std::filesystem::create_directories(o.resourceDir);
    return o;
}

}  // namespace testsupport
