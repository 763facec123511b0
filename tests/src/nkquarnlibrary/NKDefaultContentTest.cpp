/*
 * Follows the placeholder content that a content stack shows when a module cannot be found, from
 * fade-in to removal. Pushing an unknown name yields a DefaultContent, which locks touches while
 * it fades in, then waits for a touch, fades out and has itself popped. The tests move the clock
 * between these stages and look at the touch lock, the content's active state and the number of
 * contents on the stack. Counting contents placed under it show that a pop takes away no more than
 * it should.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKDefaultContent.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace cs = NKContentStack;
using NKDefaultContent::DefaultContent;

namespace {

// A content that only counts its stops.
class Counted : public cs::Content {
public:
    static std::shared_ptr<Counted> make(int& stops) {
        // The counter is attached before the lifecycle is installed, because onStop writes through
        // the pointer without checking it. The int must outlive the content.
        auto c = std::make_shared<Counted>();
        c->stops_ = &stops;
        c->installLifecycle();
        return c;
    }

protected:
    void onStop(const cs::ContentStackPtr& stack, const nk::Values& rest) override {
        ++*stops_;
        // The base class still has to do its own part of the stop; the count is only added to it.
        Content::onStop(stack, rest);
    }

private:
    int* stops_ = nullptr;
};

// The modules are registered before the stack starts. Bottom, Flagged and Above differ in the
// counter they use and in that Flagged asks to be popped along with what lies on it.
class DefaultContentTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    cs::ContentStackPtr stack = cs::ContentStack::create();
    int bottomStops = 0, flaggedStops = 0, aboveStops = 0;

    void SetUp() override {
        stage.root().insert(stack);
        auto& loader = runtime.service<nk::ModuleLoader>();
        loader.registerModule("Test.Bottom", [this](const std::string&) {
            return cs::contentModule([this](cs::ContentStack&, const nk::Values&) { return Counted::make(bottomStops); });
        });
        loader.registerModule("Test.Flagged", [this](const std::string&) {
            return cs::contentModule([this](cs::ContentStack& s, const nk::Values&) {
                auto c = Counted::make(flaggedStops);
                // Marks the content while it is being made, so it goes by itself once the content
                // above it is popped.
                s.setWillPopContent(c);
                return c;
            });
        });
        loader.registerModule("Test.Above", [this](const std::string&) {
            return cs::contentModule([this](cs::ContentStack&, const nk::Values&) { return Counted::make(aboveStops); });
        });
        stack->gameObject_start();
    }

    std::shared_ptr<DefaultContent> pushMissing() {
        // No module has this name. The cast gives null if the stack answers with another kind of
        // content, which the tests assert against or would trip over.
        return std::dynamic_pointer_cast<DefaultContent>(stack->pushContentAndStart("Screens.NoSuchScreen"));
    }
    void touchCentre() {
        runtime.service<nk::TouchInput>().touch(nk::TouchPhase::Began, stage.contentCenterX(), stage.contentCenterY());
        runtime.service<nk::TouchInput>().touch(nk::TouchPhase::Ended, stage.contentCenterX(), stage.contentCenterY());
    }
    bool locked() { return NKTouchLocker::touchLock(*stack) != nullptr; }
};

TEST_F(DefaultContentTest, AMissingModuleShowsThePlaceholderPanelFadingIn) {
    auto content = pushMissing();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->panel()->width(), 100);
    EXPECT_EQ(content->panel()->height(), 100);
    EXPECT_EQ(content->panel()->x(), stage.contentCenterX());
    EXPECT_EQ(content->panel()->y(), stage.contentCenterY());
    EXPECT_EQ(content->label()->text(), "ContentStack\nDefault Content");
    EXPECT_EQ(content->label()->font(), "Helvetica");
    EXPECT_EQ(content->label()->fontSize(), 10);
    EXPECT_EQ(content->label()->align(), nk::TextAlign::Center);
    // Fully transparent at first yet already visible, with touches locked from the very start of
    // the fade.
    EXPECT_EQ(content->alpha(), 0);
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(locked());

    runtime.runFor(250, 10);
    // Half way through a fade of about 500 ms. The tolerance allows for the frame steps; the next
    // run goes to 550 and so past its end.
    EXPECT_NEAR(content->alpha(), 0.5, 0.05);
    EXPECT_TRUE(locked());
    runtime.runFor(300, 10);
    EXPECT_EQ(content->alpha(), 1);
    EXPECT_FALSE(locked());

    // The panel's corner, clear of the label: its fill at 0.75 over the black stage.
    auto& renderer = runtime.service<nk::Renderer>();
    // The panel reaches 50 from the centre, so 45 is just inside its corner. Over black the fill
    // is scaled by 0.75: the expected 143, 48 and 191 stand for about 191, 64 and 255.
    std::uint32_t px = renderer.pixelAt(stage.contentCenterX() - 45, stage.contentCenterY() - 45);
    EXPECT_NEAR(static_cast<int>((px >> 16) & 0xff), 143, 3);
    EXPECT_NEAR(static_cast<int>((px >> 8) & 0xff), 48, 3);
    EXPECT_NEAR(static_cast<int>(px & 0xff), 191, 3);
}

TEST_F(DefaultContentTest, ATouchDuringTheFadeInIsSwallowedAndOneAfterItFadesTheContentOut) {
    auto content = pushMissing();
    runtime.runFor(100, 10);
    touchCentre();
    EXPECT_EQ(content->active(), true) << "the lock took the touch";
    runtime.runFor(500, 10);
    touchCentre();
    // The touch ends the active state at once, while the content itself stays on the stack until
    // the fade-out is over.
    EXPECT_EQ(content->active(), false);
    EXPECT_TRUE(locked());
    touchCentre();  // a second touch is not seen
    runtime.runFor(600, 10);
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_TRUE(content->removed());
    EXPECT_FALSE(content->isVisible());
    EXPECT_FALSE(locked());
    std::weak_ptr<DefaultContent> weak = content;
    // Drops the test's own reference, so anything still holding the content would keep the weak
    // pointer from expiring.
    content.reset();
    EXPECT_TRUE(weak.expired()) << "its fades and listeners keep nothing alive";
}

TEST_F(DefaultContentTest, ATouchWhileAContentLiesAboveLeavesItStoppedAndFlagged) {
    auto content = pushMissing();
    runtime.runFor(600, 10);
    auto above = stack->pushContent("Test.Above");  // not started: it does not lock touches
    // Called directly, with another content on top. When the fade ends the content cannot be
    // popped from below, so it is stopped and marked for popping instead.
    content->finish(*stack);
    runtime.runFor(600, 10);
    EXPECT_TRUE(content->gameObject().isDead());
    EXPECT_FALSE(content->removed());
    EXPECT_TRUE(stack->willAutoPop(content.get()));
    // One pop empties the stack: the upper content goes, and the marked one under it follows.
    stack->popContent();
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(DefaultContentTest, PoppedWhileItFadesOutItIsStoppedAndRemovedExactlyOnce) {
    stack->pushContentAndStart("Test.Bottom");
    stack->pushContentAndStart("Test.Flagged");
    auto content = pushMissing();
    runtime.runFor(600, 10);
    content->finish(*stack);
    // Well short of the end of the fade-out, so the pop below meets a content that is still fading
    // and still on top.
    runtime.runFor(200, 10);
    ASSERT_EQ(stack->peekContent(), content);

    // The stop cancels the fade-out, whose cancellation asks to pop the content
    // again; the pop under way removes it once its stop has ended.
    bool deadWhenRemoved = false;
    content->onRemoved([&](nk::DisplayObject&) { deadWhenRemoved = content->gameObject().isDead(); });
    stack->popContent();
    EXPECT_TRUE(deadWhenRemoved);
    EXPECT_TRUE(content->removed());
    EXPECT_TRUE(content->gameObject().isDead());
    EXPECT_EQ(flaggedStops, 1) << "the flagged content under it leaves once";
    EXPECT_EQ(bottomStops, 0) << "and nothing more";
    // Of three contents the placeholder and the flagged one are gone. A second pop caused by the
    // cancelled fade would have taken the bottom one too.
    EXPECT_EQ(stack->numContents(), 1u);
    EXPECT_FALSE(locked());
    EXPECT_FALSE(content->isVisible());
    // Runs past the time at which the fade-out would have ended, to show that no late pop follows.
    runtime.runFor(600, 10);
    EXPECT_EQ(stack->numContents(), 1u);
}

TEST_F(DefaultContentTest, StoppingItWhileItFadesInUnlocksTheStack) {
    auto content = pushMissing();
    runtime.runFor(100, 10);
    ASSERT_TRUE(locked());
    // A stop in mid-fade has to give up the lock, or the stack would go on swallowing touches. It
    // leaves the content in place, with no active state at all rather than false.
    stack->stopContent(content);
    EXPECT_FALSE(locked());
    EXPECT_FALSE(content->active().has_value());
    EXPECT_FALSE(content->removed());
}

}  // namespace
