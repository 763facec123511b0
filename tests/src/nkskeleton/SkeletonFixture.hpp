#pragma once
// A runtime with every module registered and a resource directory of its
// own, into which tests write their skeleton files.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkskeleton/NKSkeleton.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"
#include "support/PrivateResources.hpp"

class SkeletonFixture : public ::testing::Test {
protected:
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};

    void SetUp() override { prepareStyleRuntime(runtime); }

    void writeResource(const std::string& name, const std::string& text) {
        std::ofstream(runtime.directory(nk::Directory::Resource) / name) << text;
    }
    int linesContaining(const std::string& text) {
        int n = 0;
        for (const auto& l : runtime.console().lines()) n += l.find(text) != std::string::npos;
        return n;
    }
    static std::string failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const nk::Error& e) {
            return e.what();
        }
        return "";
    }
    // Milliseconds of frames at 10 ms each.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) runtime.frame(10);
    }
};
