/*
 * Drives the fade contents on a real content stack and checks their timing, touch locking and
 * clean-up. Each test pushes a fade by its script name with a table of parameters, then moves the
 * runtime's clock on in small steps. The callbacks in that table and the screen's stop write to
 * one shared log, so comparing the log checks both which events came and their order. The fixture
 * registers the test screen and starts the stack on the stage before a test pushes anything. The
 * last tests look at the overlay's size and at a rendered pixel instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"

namespace cs = NKContentStack;

namespace {

using nk::Table;
using nk::Value;

// A screen: a full-screen blue panel that notes its stop.
class Screen : public cs::Content {
public:
    // The log is borrowed, not owned, so it must outlive the screen; with a null log the stop goes
    // unrecorded.
    static std::shared_ptr<Screen> make(std::vector<std::string>* log) {
        auto c = std::make_shared<Screen>();
        auto r = nk::Rect::create(480, 320);
        r->setPosition(240, 160);
        r->setFillColor(nk::Color{0, 0, 1, 1});
        c->insert(r);
        c->log_ = log;
        c->installLifecycle();
        return c;
    }

protected:
    // The base class stops first, so the entry in the log means that its part is already done.
    void onStop(const cs::ContentStackPtr& stack, const nk::Values& rest) override {
        Content::onStop(stack, rest);
        if (log_) log_->push_back("screen stopped");
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

class Fades : public StyleFixture {
protected:
    // The factory runs at each push, not here, and hands every screen the fixture's log. The stack
    // has to hang under the stage's root for the rendered-pixel test to see it.
    void SetUp() override {
        StyleFixture::SetUp();
        module("Test.Screen", cs::contentModule([this](cs::ContentStack&, const nk::Values&) -> nk::DisplayObjectPtr {
                   return Screen::make(&log);
               }));
        stack = cs::ContentStack::create();
        runtime.service<nk::Stage>().root().insert(stack);
        stack->gameObject_start();
    }

    bool locked() { return static_cast<bool>(NKTouchLocker::touchLock(*stack)); }
    // Tests whether there is an index, not its value, so content at index 0 counts as held.
    bool holds(const nk::DisplayObjectPtr& content) { return stack->getIndexOfContent(content.get()).has_value(); }
    // The lock is read when the callback runs, so the entry tells whether touches were blocked at
    // that very moment. The name is captured by value because the function outlives this call.
    Value note(const std::string& name) {
        return Value(nk::makeFunction([this, name](const nk::Values&) {
            log.push_back(name + (locked() ? " (locked)" : " (unlocked)"));
            return nk::Values{};
        }));
    }
    double fadeAlpha() {
        auto top = stack->peekContent();
        return top ? top->alpha() : -1;
    }

    std::vector<std::string> log;
    cs::ContentStackPtr stack;
};

TEST_F(Fades, LeavingAScreenCoversItPopsItWithTheFadeAndThenPushesTheNext) {
    auto screen = stack->pushContentAndStart("Test.Screen");
    // Declared before the parameters because onFadeOut captures it by reference, while the push
    // that fills it in needs those parameters first.
    nk::DisplayObjectPtr fade;
    auto params = Table::record({{"fadeInTime", 200}});
    params->set("onFadeIn", Value(nk::makeFunction([&](const nk::Values&) {
        log.push_back(std::string("onFadeIn") + (locked() ? " (locked)" : " (unlocked)"));
        stack->popOrStopContent(screen);
        return nk::Values{};
    })));
    params->set("onFadeOut", Value(nk::makeFunction([&](const nk::Values&) {
        log.push_back(std::string("onFadeOut") + (locked() ? " (locked)" : " (unlocked)"));
        log.push_back(holds(fade) || holds(screen) ? "still on the stack" : "both left the stack");
        return nk::Values{};
    })));
    fade = stack->pushContentAndStart(Constants::fadeToBlackContentScriptFile, {Value(params)});
    EXPECT_TRUE(locked()) << "touches are blocked from the start";
    EXPECT_DOUBLE_EQ(fade->alpha(), 0);

    // 100 of 200 ms gives an alpha of 0.5; the tolerance is just over one 10 ms step, which is
    // worth 0.05.
    runtime.runFor(100, 10);
    EXPECT_NEAR(fade->alpha(), 0.5, 0.06);
    runtime.runFor(90, 10);
    EXPECT_TRUE(log.empty()) << "the fade-in lasts 200 ms";
    runtime.runFor(10, 10);
    // The lock is released before the callback and taken again after it, so the callback sees
    // touches free although they are blocked on both sides of it.
    EXPECT_EQ(log, (std::vector<std::string>{"onFadeIn (unlocked)", "screen stopped"}));
    EXPECT_TRUE(locked()) << "locked again for the fade-out";
    EXPECT_DOUBLE_EQ(fade->alpha(), 1);
    EXPECT_TRUE(holds(screen)) << "stopped and flagged under the fade";

    // No fade-out time applies here, so one frame is enough to end the fade. The pop comes before
    // onFadeOut, which therefore finds neither content on the stack.
    runtime.frame(1);  // the 0 ms timer
    EXPECT_EQ(log, (std::vector<std::string>{"onFadeIn (unlocked)", "screen stopped", "onFadeOut (unlocked)",
                                             "both left the stack"}));
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(Fades, TheFromBlackFadeWaitsOneTimerThenUncoversOverItsTime) {
    // The last two values are there to be overridden: the alpha starts at 1, not 0.2, and onFadeIn
    // comes after 1 ms, not 50.
    auto params = Table::record({{"fadeOutTime", 200}, {"onFadeIn", note("onFadeIn")}, {"onFadeOut", note("onFadeOut")},
                                 {"initialAlpha", 0.2}, {"fadeInTime", 50}});
    auto fade = stack->pushContentAndStart(Constants::fadeFromBlackContentScriptFile, {Value(params)});
    EXPECT_DOUBLE_EQ(fade->alpha(), 1) << "starts black whatever the caller said";
    EXPECT_TRUE(locked());
    runtime.frame(1);
    EXPECT_EQ(log, (std::vector<std::string>{"onFadeIn (unlocked)"}));
    EXPECT_TRUE(locked());
    runtime.runFor(100, 10);
    EXPECT_NEAR(fade->alpha(), 0.5, 0.06);
    // With the 100 ms before, this makes 210 ms, one step past the 200 ms fade-out.
    runtime.runFor(110, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"onFadeIn (unlocked)", "onFadeOut (unlocked)"}));
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(Fades, VariantsAndTheGeneralFadeFollowTheirTimelines) {
    // To-black overrides the fade-out: it ends black and leaves on a timer.
    auto toBlack = ContentFade::toBlackParams(Table::record({{"fadeOutAlpha", 0}, {"fadeOutTime", 500}}));
    EXPECT_EQ(toBlack->get("fadeOutAlpha").asNumber(), 1);
    EXPECT_TRUE(toBlack->get("fadeOutTime").isNil());
    // The fallback of -1 keeps a missing value from passing as 0.
    EXPECT_EQ(toBlack->get("initialAlpha").asNumber(-1), 0);

    // The general fade without durations: each step on its own 0 ms timer.
    auto plain = stack->pushContentAndStart(Constants::fadeContentScriptFile,
                                            {Value(Table::record({{"onFadeIn", note("in")}, {"onFadeOut", note("out")}}))});
    runtime.frame(1);
    EXPECT_EQ(log, (std::vector<std::string>{"in (unlocked)"}));
    runtime.frame(1);
    EXPECT_EQ(log, (std::vector<std::string>{"in (unlocked)", "out (unlocked)"}));
    // The test's own pointer keeps the fade alive after it has left the stack, so its final alpha
    // can still be read.
    EXPECT_DOUBLE_EQ(plain->alpha(), 0);
    EXPECT_TRUE(stack->isEmpty());

    // keepAlive: stays on the stack, black, blocking nothing.
    log.clear();
    auto kept = stack->pushContentAndStart(Constants::fadeToBlackContentScriptFile,
                                           {Value(Table::record({{"fadeInTime", 0}, {"keepAlive", true}, {"onFadeOut", note("out")}}))});
    // Far longer than the two timers need, so a fade that left late or called back twice would
    // show.
    runtime.runFor(50, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"out (unlocked)"}));
    EXPECT_TRUE(holds(kept));
    EXPECT_DOUBLE_EQ(kept->alpha(), 1);
    EXPECT_FALSE(locked());
}

TEST_F(Fades, TheOverlayCoversTheScreenOnly) {
    // Pushed without being started: the overlay must already have its size and place by then.
    auto fade = std::static_pointer_cast<ContentFade::Fade>(stack->pushContent(Constants::fadeContentScriptFile));
    const auto& screen = NKScreenDimensions::screen();
    EXPECT_DOUBLE_EQ(fade->overlay()->width(), screen.screenWidth);
    EXPECT_DOUBLE_EQ(fade->overlay()->height(), screen.screenHeight);
    EXPECT_DOUBLE_EQ(fade->overlay()->x(), screen.centerX);
}

TEST_F(Fades, HalfwayThroughTheFadeTheScreenIsHalfBlack) {
    stack->pushContentAndStart("Test.Screen");
    stack->pushContentAndStart(Constants::fadeToBlackContentScriptFile, {Value(Table::record({{"fadeInTime", 200}}))});
    runtime.runFor(100, 10);
    auto& renderer = runtime.service<nk::Renderer>();
    std::uint32_t pixel = renderer.pixelAt(240, 160);
    int blue = pixel & 0xff;
    // Blue is 255 * (1 - 0.5), about 128. One 10 ms step shifts it by about 13, which the
    // tolerance of 16 covers.
    EXPECT_NEAR(blue, 128, 16) << "the blue screen under a half-opaque black overlay";
    EXPECT_EQ((pixel >> 16) & 0xff, 0u);
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "fade-100ms.png"));
}

}  // namespace
