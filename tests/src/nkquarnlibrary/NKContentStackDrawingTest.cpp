/*
 * Draws a content stack through the test renderer and reads single pixels back, so that the order
 * of the contents is proved by what is visible. A module registered with the loader builds
 * coloured panels from a table, the stack places them, and a frame runs after each round of
 * changes before pixels are read. The sample points lie where panels of different sizes do or do
 * not cover one another.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace cs = NKContentStack;

namespace {

// The colour channels of a pixel, each within 3 of the expected value.
::testing::AssertionResult looks(std::uint32_t pixel, int r, int g, int b) {
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; higher bits are ignored.
    int got[] = {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                 static_cast<int>(pixel & 0xff)};
    int want[] = {r, g, b};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > 3) {
            return ::testing::AssertionFailure() << "pixel (" << got[0] << ", " << got[1] << ", " << got[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A content that is one coloured rectangle: {r, g, b, alpha, width, height}
// centred on the screen; a backdrop flags itself for auto-pop when it starts.
class Panel : public cs::Content {
public:
    // Panels have to come from here, because the bare constructor neither inserts the rectangle
    // nor installs the lifecycle. A missing alpha counts as 1.
    static std::shared_ptr<Panel> make(const nk::TablePtr& p) {
        auto c = std::make_shared<Panel>();
        auto& stage = nk::rt().service<nk::Stage>();
        auto r = nk::Rect::create(p->get("width").asNumber(), p->get("height").asNumber());
        r->setPosition(stage.contentCenterX(), stage.contentCenterY());
        r->setFillColor(nk::Color{static_cast<float>(p->get("r").asNumber()), static_cast<float>(p->get("g").asNumber()),
                                  static_cast<float>(p->get("b").asNumber()), static_cast<float>(p->get("alpha").asNumber(1))});
        c->insert(r);
        c->backdrop_ = p->get("backdrop").truthy();
        c->installLifecycle();
        return c;
    }

protected:
    void onStart(const cs::ContentStackPtr& stack, const nk::Values& rest) override {
        Content::onStart(stack, rest);
        // The flag removes nothing yet: the panel leaves when a pop exposes it as the top.
        if (backdrop_ && stack) stack->setWillPopContent(self());
    }

private:
    bool backdrop_ = false;
};

TEST(ContentStackDrawing, ContentsShowBottomToTopAndAPopupLeavesWithItsBackdrop) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    runtime.service<nk::ModuleLoader>().registerModule("Test.Panel", [](const std::string&) {
        return cs::contentModule([](cs::ContentStack&, const nk::Values& args) { return Panel::make(nk::arg(args, 0).asTable()); });
    });
    auto stack = cs::ContentStack::create();
    runtime.service<nk::Stage>().root().insert(stack);
    stack->gameObject_start();
    auto& renderer = runtime.service<nk::Renderer>();
    auto panel = [](double r, double g, double b, double w, double h, double alpha = 1, bool backdrop = false) {
        return nk::Value(nk::Table::record(
            {{"r", r}, {"g", g}, {"b", b}, {"width", w}, {"height", h}, {"alpha", alpha}, {"backdrop", backdrop}}));
    };

    // Screen (blue, full), a second screen (green, 300 x 200) over it, then a
    // half-black dimming backdrop and a white popup (100 x 60) on top.
    stack->pushContentAndStart("Test.Panel", {panel(0, 0, 1, 480, 320)});
    stack->pushContentAndStart("Test.Panel", {panel(0, 1, 0, 300, 200)});
    stack->pushContentAndStart("Test.Panel", {panel(0, 0, 0, 480, 320, 0.5, true)});
    stack->pushContentAndStart("Test.Panel", {panel(1, 1, 1, 100, 60)});
    runtime.frame(16);
    EXPECT_TRUE(looks(renderer.pixelAt(240, 160), 255, 255, 255)) << "the popup is on top";
    // The popup spans y 130 to 190 and the green panel y 60 to 260, so y 100 shows green; half
    // black over 255 gives about 128.
    EXPECT_TRUE(looks(renderer.pixelAt(240, 100), 0, 128, 0)) << "the green screen, dimmed";
    EXPECT_TRUE(looks(renderer.pixelAt(20, 20), 0, 0, 128)) << "the blue screen, dimmed";

    // One pop removes two contents: the popup goes, the flagged backdrop becomes the top and
    // follows it, and the two screens remain.
    stack->popContent();
    runtime.frame(16);
    EXPECT_EQ(stack->numContents(), 2u);
    EXPECT_TRUE(looks(renderer.pixelAt(240, 160), 0, 255, 0)) << "popup and backdrop are gone";
    EXPECT_TRUE(looks(renderer.pixelAt(20, 20), 0, 0, 255));

    // A content pushed under the top lies beneath it.
    stack->pushContentAtIndex(-1, "Test.Panel", {panel(1, 0, 0, 400, 300)});
    runtime.frame(16);
    // Green spans x 90 to 390 and red x 40 to 440, so x 60 shows red and x 20 the blue behind
    // both. The red panel is drawn although it was pushed without being started.
    EXPECT_TRUE(looks(renderer.pixelAt(240, 160), 0, 255, 0));
    EXPECT_TRUE(looks(renderer.pixelAt(60, 160), 255, 0, 0));
    EXPECT_TRUE(looks(renderer.pixelAt(20, 160), 0, 0, 255));
}

}  // namespace
