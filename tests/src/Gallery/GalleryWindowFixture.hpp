#pragma once
// The controls gallery in a real window under Xvfb, on a content stack of its
// own; skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Gallery/ControlsGallery.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "support/RealWindowSession.hpp"
#include "tests/src/nkquarnlibrary/StyleFixture.hpp"

namespace gallerytest {

class GalleryWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
        }
        ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
        prepareStyleRuntime(session.runtime());
        stack = nk::place(nullptr, NKContentStack::ContentStack::create());
        stack->gameObject_start();
    }
    void TearDown() override {
        if (stack) stack->gameObject_stop();
    }
    // The gallery started on `tab` ("Tab" or "Tab/demo"); null when it did not start.
    std::shared_ptr<ControlsGallery::Gallery> show(const std::string& tab) {
        return std::dynamic_pointer_cast<ControlsGallery::Gallery>(
            stack->pushContentAndStart(ControlsGallery::kModulePath, {nk::Value(tab)}));
    }

    testsupport::RealWindowSession session;
    std::shared_ptr<NKContentStack::ContentStack> stack;
};

}  // namespace gallerytest
