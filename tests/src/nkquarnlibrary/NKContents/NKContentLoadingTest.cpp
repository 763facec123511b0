/*
 * Tests the loading content from three sides: its timing and hand-over on a running stack, the
 * choice of launch image for a device, and the picture that is finally drawn. The stack tests
 * share a fixture that starts a stack in a styled runtime and empties it afterwards. The launch
 * image tests build a new runtime for each device and fill in its profile before anything asks for
 * an image. The drawing test captures a frame and measures the boxes around two text colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Constants.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKContents/NKContentLoading/NKContentLoading.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"

namespace cs = NKContentStack;

namespace {

class LoadingContent : public StyleFixture {
protected:
    void SetUp() override {
        StyleFixture::SetUp();
        stack = cs::ContentStack::create();
        runtime.service<nk::Stage>().root().insert(stack);
        stack->gameObject_start();
    }
    // Contents left on the stage would keep their listeners, and so the stack, past the runtime.
    void TearDown() override { stack->popAllContents(); }
    // Null when the stack is empty or when its top is some other content.
    std::shared_ptr<NKContentLoading::Loading> top() {
        return std::dynamic_pointer_cast<NKContentLoading::Loading>(stack->peekContent());
    }
    cs::ContentStackPtr stack;
};

TEST_F(LoadingContent, HoldsFiveSecondsThenHandsOverToTheRequestedScreen) {
    // On the simulator the stack would push the home screen at once, and there would be no loading
    // content to time.
    ASSERT_FALSE(NKDevices::platform().simulator);
    stack->pushContentAndStartWithLoading(Constants::homeContentScriptFile);
    auto loading = top();
    ASSERT_TRUE(loading);
    EXPECT_EQ(stack->numContents(), 1u) << "the home screen waits for the loading content";
    // The clock stops at 4990 ms, just short of five seconds; the next 20 ms carry it to 5010.
    runtime.runFor(4990, 10);
    EXPECT_EQ(top(), loading);
    EXPECT_EQ(stack->numContents(), 1u);
    runtime.runFor(20, 10);
    EXPECT_FALSE(stack->getIndexOfContent(loading.get())) << "left the stack";
    ASSERT_GE(stack->numContents(), 1u);
    EXPECT_EQ(stack->peekContent(1)->typeName(), "contentHome");
    EXPECT_EQ(stack->peekContent()->typeName(), "contentFade") << "the home screen enters under its from-black fade";
}

TEST_F(LoadingContent, BlocksTouchesAndPlaysItsFiveFrameLoop) {
    stack->pushContentAndStart("nkquarnlibrary.NKContents.NKContentLoading.NKContentLoading");
    auto loading = top();
    ASSERT_TRUE(loading);
    auto lock = NKTouchLocker::touchLock(*loading);
    ASSERT_TRUE(lock);
    const auto& screen = NKScreenDimensions::screen();
    // The lock reaches 8 points beyond the screen on both sides, hence 16 in the width.
    EXPECT_DOUBLE_EQ(lock->width(), screen.screenWidth + 16);
    EXPECT_EQ(loading->childAt(1), lock) << "the lock lies at the bottom of the content";

    auto sprite = loading->loadingSprite();
    EXPECT_TRUE(sprite->isPlaying());
    EXPECT_EQ(sprite->numFrames(), 5);
    EXPECT_EQ(sprite->sequence(), "loop");
    EXPECT_DOUBLE_EQ(sprite->x(), screen.centerX);
    EXPECT_DOUBLE_EQ(sprite->y(), screen.centerY + 100);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        // Six samples are taken 140 ms apart, beginning at 0. Samples 3 and 4, at 420 and 560 ms,
        // must match because the fourth frame is held for two steps, and sample 5, at 700 ms, is
        // the first frame again.
        shown.push_back(sprite->frameIndex());
        runtime.runFor(140, 10);
    }
    EXPECT_EQ(shown[3], shown[4]) << "the fourth frame shows twice as long";
    EXPECT_EQ(shown[0], shown[5]) << "then the loop starts over";
    EXPECT_NE(shown[0], shown[1]);

    auto& renderer = runtime.service<nk::Renderer>();
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    // The directory must exist before the screenshot is written; one left by an earlier run is no
    // error.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "loading.png"));
    EXPECT_TRUE(loading->launchImage()) << "the generated launch images exist";
}

TEST_F(LoadingContent, StoppedEarlyItNeverCallsBack) {
    bool called = false;
    auto params = nk::Table::record({{"loadingTime", 0}, {"callback", nk::Value(nk::makeFunction([&](const nk::Values&) {
                                                              called = true;
                                                              return nk::Values{};
                                                          }))}});
    stack->pushContentAndStart("nkquarnlibrary.NKContents.NKContentLoading.NKContentLoading", {nk::Value(params)});
    // No frame has run since the push, so the timer is still pending; stopping the content has to
    // cancel it, or the 50 ms that follow would set called.
    stack->popContent();
    runtime.runFor(50, 10);
    EXPECT_FALSE(called);
    // The same table serves a second time. This callback pushes nothing, so the stack is empty
    // once the loading content has left.
    stack->pushContentAndStart("nkquarnlibrary.NKContents.NKContentLoading.NKContentLoading", {nk::Value(params)});
    runtime.frame(1);
    EXPECT_TRUE(called) << "loadingTime 0 ends on the next timer expiry";
    EXPECT_TRUE(stack->isEmpty());
}

// One device with its screen in pixels and the expected result: the names in the order they are
// tried, then the height of the first candidate and the rotation in degrees.
struct LaunchCase {
    const char* platform;
    const char* model;
    int pixelWidth, pixelHeight;
    std::vector<std::string> names;
    double firstHeight, rotation;
};

TEST(LaunchImages, TheNamesTriedFollowTheDeviceAndTheScreen) {
    // The "Landscape" names go with height 360 and no rotation. The others are turned by -90 and
    // have height 568 on the 1136 x 640 screens and 480 on the smaller ones, so that the image's
    // height runs along the width of the screen.
    const LaunchCase cases[] = {
        {"Android", "Nexus", 960, 640, {"Default.png", "Default~iphone.png"}, 480, -90},
        {"Android", "Nexus", 1136, 640, {"Default-568h@2x.png", "Default.png", "Default~iphone.png"}, 568, -90},
        {"iPhone OS", "iPhone", 1136, 640, {"Default-568h@2x.png", "Default@2x~iphone.png"}, 568, -90},
        {"iPhone OS", "iPhone", 960, 640, {"Default@2x~iphone.png"}, 480, -90},
        {"iPhone OS", "iPhone", 480, 320, {"Default~iphone.png"}, 480, -90},
        {"iPhone OS", "iPad", 900, 600, {"Default-Landscape~ipad.png"}, 360, 0},
        {"iPhone OS", "iPad", 1024, 768, {"Default-Landscape@2x~ipad.png"}, 360, 0},
        {"Linux", "Linux", 2048, 1536, {"Default-Landscape@2x~ipad.png"}, 360, 0},
    };
    for (const auto& c : cases) {
        // The profile belongs to the runtime, so each case gets its own and nothing carries over
        // from the one before.
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        auto& device = runtime.service<nk::DeviceProfile>();
        device.platformName = c.platform;
        device.model = c.model;
        device.screenWidth = c.pixelWidth;
        device.screenHeight = c.pixelHeight;
        std::vector<std::string> names;
        for (const auto& candidate : NKContentLoading::launchImageCandidates()) names.push_back(candidate.name);
        EXPECT_EQ(names, c.names) << c.platform << " " << c.pixelWidth << "x" << c.pixelHeight;
        EXPECT_DOUBLE_EQ(NKContentLoading::launchImageCandidates().front().height, c.firstHeight);
        EXPECT_DOUBLE_EQ(NKContentLoading::launchImageRotation(), c.rotation);
    }
}


// The box around every pixel of one colour in a frame.
struct ColourBox {
    // The start values lie beyond any pixel, so the first match replaces all four edges. Without a
    // match count stays 0 and the sizes mean nothing, so check count first.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
    // Both edges belong to the box: a single matching column has left equal to right and width 1.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

ColourBox boxOf(const nk::Bitmap& frame, std::uint32_t rgb, int tolerance) {
    ColourBox box;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            std::uint32_t p = frame.pixel(x, y);
            bool near = true;
            for (int shift : {16, 8, 0}) {
                // The channels become int before the subtraction, because an unsigned difference
                // below zero would wrap to a huge value. With tolerance 6 a channel of 202 accepts
                // 196 to 208.
                near = near && std::abs(int((p >> shift) & 0xff) - int((rgb >> shift) & 0xff)) <= tolerance;
            }
            if (!near) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    }
    return box;
}

TEST(LaunchImages, TheTitleReadsUprightOnEveryDevice) {
    struct Device {
        const char* platform;
        const char* model;
        int pixelWidth, pixelHeight;
    };
    const Device devices[] = {
        {"Android", "Nexus", 1136, 640},  {"Android", "Nexus", 960, 640},   {"iPhone OS", "iPhone", 1136, 640},
        {"iPhone OS", "iPhone", 960, 640}, {"iPhone OS", "iPhone", 480, 320}, {"iPhone OS", "iPad", 1024, 768},
    };
    // The title's two lines: "PLUMES OF" in cream above "DORVANE" in gold.
    constexpr std::uint32_t cream = 0xfff2ca, gold = 0xf2c230;
    for (const auto& d : devices) {
        SCOPED_TRACE(std::string(d.platform) + " " + std::to_string(d.pixelWidth) + "x" + std::to_string(d.pixelHeight));
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        auto& device = runtime.service<nk::DeviceProfile>();
        device.platformName = d.platform;
        device.model = d.model;
        device.screenWidth = d.pixelWidth;
        device.screenHeight = d.pixelHeight;
        // The device is complete before the style is prepared and the content created, since the
        // launch image follows from the platform and the screen size.
        prepareStyleRuntime(runtime);
        // The content is made directly and never started: what matters here is the picture, not
        // the timer or the hand-over.
        auto loading = NKContentLoading::Loading::create(nullptr);
        ASSERT_TRUE(loading->launchImage());
        loading->loadingSprite()->setVisible(false);  // its label is cream too
        runtime.service<nk::Stage>().root().insert(loading);
        auto frame = runtime.service<nk::Renderer>().capture();
        ASSERT_TRUE(frame);

        ColourBox top = boxOf(*frame, cream, 6), bottom = boxOf(*frame, gold, 6);
        // A missing image or wrong colours would leave boxes that say nothing, so too few matching
        // pixels end the test before any box is measured.
        ASSERT_GT(top.count, 300);
        ASSERT_GT(bottom.count, 300);
        // A title turned by 90 degrees would give boxes taller than they are wide and fail here.
        // An upside-down title would fail below, with the gold line above the cream one.
        EXPECT_GT(bottom.width(), 3 * bottom.height()) << "the lines run across the screen";
        EXPECT_GT(top.width(), 3 * top.height());
        EXPECT_LT(top.bottom, bottom.top) << "the first line stands above the second";
        EXPECT_NEAR(top.centreX(), bottom.centreX(), 10) << "both lines share one centre";
        EXPECT_LT(bottom.bottom, frame->height() / 2) << "the title holds the upper half";
    }
}

}  // namespace
