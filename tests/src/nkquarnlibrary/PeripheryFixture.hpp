#pragma once
// A test runtime whose resource directory holds the build settings the test
// gives, with every module registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"

namespace periphery_test {

// A key of the right form, made for the tests.
inline constexpr const char* kTestKey = "TESTKEY0123456789ABCDEFGHIJKLMN";

inline nk::RuntimeOptions withBuildSettings(const nk::Value& settings) {
    auto o = nk::RuntimeOptions::forTests();
    o.resourceDir = o.documentsDir.string() + "-resources";
    std::filesystem::remove_all(o.resourceDir);
    std::filesystem::create_directories(o.resourceDir);
    if (!settings.isNil()) std::ofstream(o.resourceDir / "NKBuildSettings.json") << nk::json::encode(settings);
    return o;
}

class WithBuildSettings {
public:
    explicit WithBuildSettings(const nk::Value& settings) : runtime(withBuildSettings(settings)) {
        registerModules(runtime.service<nk::ModuleLoader>());
    }
    nk::Value load(const std::string& path) { return runtime.service<nk::ModuleLoader>().load(path).value; }
    nk::Runtime runtime;
};

}  // namespace periphery_test
