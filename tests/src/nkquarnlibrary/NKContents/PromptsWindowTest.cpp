// The prompts in a real window under Xvfb, answered with mouse clicks: a star,
// Vote, then "Not now." closes the rating panel. Skipped where Xvfb or xdotool
// is missing.
#include <gtest/gtest.h>

#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRating.hpp"
#include "nkquarnlibrary/NKRateDialogue.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "support/RealWindowSession.hpp"
#include "tests/src/nkquarnlibrary/StyleFixture.hpp"

namespace {

// Plays one path through both prompts with clicks sent to a real window: five stars, Vote, then
// the panel's later button. The session supplies the runtime and is stepped by hand, both to let
// animations finish and while click() waits for its result. Prompt and panel share the test's own
// content stack, so an empty stack at the end means that both have closed.
class PromptsInAWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked before the session opens, so a machine without the tools skips the test and does
        // not fail it. TearDown still runs after a skip.
        if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
        }
        ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
        // The modules have to be registered before NKRequire can load them by name.
        registerModules(session.runtime().service<nk::ModuleLoader>());
        for (const char* m : {"Constants", "config", "NKConfig", "nkquarnlibrary.NKRating"}) NKRequire::require(m);
        stack = nk::place(nullptr, NKContentStack::ContentStack::create());
        stack->gameObject_start();
    }
    void TearDown() override {
        // After a skip or a failed open there is no stack yet, and the rate dialogue may never
        // have made one; both are tested before use.
        if (stack) stack->gameObject_stop();
        if (auto panels = NKRateDialogue::contentStack()) panels->popAllContents();
    }
    // Clicks the middle of `object` until `done` holds.
    bool click(const nk::DisplayObject& object, const std::function<bool()>& done) {
        auto b = object.contentBounds();
        const auto& m = session.runtime().service<nk::Stage>().metrics();
        // Turns content coordinates into window pixels: subtract the origin, then scale. Bounds
        // from 100 to 140 with an origin of -20 and a scale of 2 give (120 + 20) * 2 = 280.
        int px = static_cast<int>(((b.xMin + b.xMax) / 2 - m.originX) * m.scale);
        int py = static_cast<int>(((b.yMin + b.yMax) / 2 - m.originY) * m.scale);
        return testsupport::clickUntil("Plumes of Dorvane", px, py, done, [&] { session.step(); });
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) session.step();
    }

    testsupport::RealWindowSession session;
    std::shared_ptr<NKContentStack::ContentStack> stack;
};

TEST_F(PromptsInAWindow, ClicksAnswerThePromptAndNotNowClosesTheRatingPanel) {
    auto prompt = std::dynamic_pointer_cast<NKContentFeedback::Feedback>(
        stack->pushContentAndStart(NKContentFeedback::kModulePath, {nk::Value(nk::Table::make())}));
    ASSERT_TRUE(prompt);
    steps(40);
    ASSERT_TRUE(click(*prompt->stars()[4], [&] { return prompt->selectedIndex() == 5; }));
    // Vote is done as soon as the prompt is inactive or gone. Waiting only for an empty stack
    // could miss it, because the rating panel follows on the same stack.
    ASSERT_TRUE(click(*prompt->confirmButton(), [&] { return stack->isEmpty() || !prompt->active().value_or(false); }));
    steps(60);
    auto shown = [&] {
        auto panels = stack->peekContent();
        return std::dynamic_pointer_cast<NKContentRating::Rating>(panels);
    };
    auto panel = shown();
    ASSERT_TRUE(panel) << "the default rate action opens the panel on the prompt's own stack";
    steps(40);
    ASSERT_EQ(panel->buttons().size(), 3u);
    EXPECT_TRUE(click(*panel->buttons()[0], [&] { return stack->isEmpty(); }));
}

}  // namespace
