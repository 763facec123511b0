// The activity indicator: drawn above the display list and under the alerts,
// and the screen takes no touches while it shows.
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/AlertView.hpp"
#include "engine/render/Renderer.hpp"

namespace {

// Takes bits 16 to 23 of a pixel laid out as alpha, red, green, blue: 0xffff0000 gives 255.
int red(std::uint32_t argb) { return static_cast<int>((argb >> 16) & 0xff); }

class ActivityIndicatorView : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::ActivityIndicator& indicator = runtime.service<nk::ActivityIndicator>();
    nk::Renderer& renderer = runtime.service<nk::Renderer>();
    nk::Stage& stage = runtime.service<nk::Stage>();
    int gameTaps = 0;

    // Fills the screen with full red, so a red value of 255 means that nothing covers the pixel,
    // and a lower one that something dark does.
    void SetUp() override {
        auto game = nk::place(nullptr, nk::Rect::create(480, 320));
        game->setPosition(240, 160);
        game->setFillColor(nk::Color{1, 0, 0, 1});
        game->addEventListener("tap", [this](nk::DisplayEvent&) { return ++gameTaps, true; });
    }
};

}  // namespace

TEST_F(ActivityIndicatorView, ItCoversTheMiddleAndTheTouchesUntilHidden) {
    indicator.show();
    indicator.show();
    auto later = nk::place(nullptr, nk::Rect::create(480, 320));  // inserted after it showed
    later->setPosition(240, 160);
    later->setFillColor(nk::Color{1, 0, 0, 1});
    runtime.frame(16);
    EXPECT_TRUE(indicator.visible());
    // Both rects below are full red, so a low value here can come only from the indicator.
    EXPECT_LT(red(renderer.pixelAt(240, 160 - 30)), 120) << "the panel, above what came later";
    EXPECT_EQ(red(renderer.pixelAt(20, 20)), 255) << "the rest of the screen is not dimmed";
    auto& touches = runtime.service<nk::TouchInput>();
    touches.tap(20, 20);
    EXPECT_EQ(gameTaps, 0);

    indicator.hide();
    indicator.hide();
    EXPECT_FALSE(indicator.visible());
    // No frame runs between hiding and this read, so the change has to show at once.
    EXPECT_EQ(red(renderer.pixelAt(240, 160 - 30)), 255);
    later->removeSelf();
    touches.tap(20, 20);
    EXPECT_EQ(gameTaps, 1);
}

TEST_F(ActivityIndicatorView, AnAlertShowsAboveIt) {
    auto& alerts = runtime.service<nk::NativeAlerts>();
    // The alert opens before the indicator shows, so its place on top cannot come from the order
    // of the calls.
    alerts.showAlert("Title", "Message", {"OK"});
    indicator.show();
    runtime.frame(16);
    const auto& top = stage.root().children();
    // The last child is drawn on top. The count is asserted first because back() needs a list that
    // is not empty.
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top.back(), alerts.view().overlay());
    EXPECT_GT(red(renderer.pixelAt(240, 160)), 200) << "the light alert panel, not the dark indicator";
    alerts.press("OK");
    runtime.frame(16);
    // Closing the alert leaves the indicator showing, and its dark panel appears again.
    EXPECT_LT(red(renderer.pixelAt(240, 160 - 30)), 120);
}
