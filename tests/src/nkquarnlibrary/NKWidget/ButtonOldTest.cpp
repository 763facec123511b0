/*
 * Sends touches to a button core and compares the order of its look and action callbacks with an
 * expected log, then checks old styled buttons made from a stylesheet entry or a bare style. The
 * set-up puts a group on the stage and gives it button features whose callbacks all write to one
 * log. Touches arrive through the touch input, as a finger on the stage would, or as events handed
 * straight to the touch area. The log grows throughout a test, so one that plays several touches
 * clears it in between.
 */
#include <gtest/gtest.h>

#include "GeneralStylesheet.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKWidget/ButtonOld.hpp"
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"

namespace {

using nk::Table;
using nk::TouchPhase;
using nk::Value;

// A 100 x 40 button at (200, 100) whose looks and actions are logged.
class ButtonCore : public StyleFixture {
protected:
    void SetUp() override {
        StyleFixture::SetUp();
        button = nk::Group::create();
        button->setPosition(200, 100);
        runtime.service<nk::Stage>().root().insert(button);
        auto looks = Table::make(), actions = Table::make();
        for (const char* name : {"pressing", "releasing"}) looks->set(name, logger(name));
        for (const char* name : {"onPress", "onDrag", "onCrossToInBounds", "onCrossToOutBounds", "onReleaseInBounds",
                                 "onReleaseOutBounds", "onCancel"}) {
            actions->set(name, logger(name));
        }
        // Centred at (200, 100), this size gives bounds of 150 to 250 across and 80 to 120 down,
        // which the coordinates in the tests refer to.
        config = Table::record({{"width", 100}, {"height", 40}, {"graphics", looks}, {"action", actions}});
        // The features have to be added before coreOf() is asked for the core.
        NKButton::addFeaturesTo(button, config);
        core = NKButton::coreOf(*button);
    }
    Value logger(const std::string& name) {
        return Value(nk::makeFunction([this, name](const nk::Values& a) {
            log.push_back(name);
            // Checked on every logged call: looks and actions alike get the group as their first
            // argument.
            EXPECT_EQ(nk::arg(a, 0).as<nk::Group>(), button);
            return nk::Values{};
        }));
    }
    // Builds an event for use without the touch input, with a free choice of id to imitate a
    // second finger.
    static nk::DisplayEvent event(const char* phase, double x, double y, nk::TouchId id) {
        nk::DisplayEvent e;
        e.name = "touch";
        e.phase = phase;
        e.x = x;
        e.y = y;
        e.id = id;
        return e;
    }
    // Always uses id 1, so successive calls belong to the same finger. The result tells whether
    // something took the touch.
    bool touch(TouchPhase phase, double x, double y) { return input().touch(phase, x, y, 1); }
    nk::TouchInput& input() { return runtime.service<nk::TouchInput>(); }

    nk::GroupPtr button;
    nk::TablePtr config;
    NKButton::CorePtr core;
    std::vector<std::string> log;
};

TEST_F(ButtonCore, HeldTouchesAreTrackedInAndOutOfTheBounds) {
    using V = std::vector<std::string>;
    EXPECT_TRUE(touch(TouchPhase::Began, 200, 100));
    // The state has three values: true while held inside, false while held outside, and empty when
    // no touch is held.
    EXPECT_EQ(core->getTouchState(), true);
    // 300 is past the right edge at 250. A move that crosses the edge reports the crossing only,
    // with no onDrag.
    touch(TouchPhase::Moved, 300, 100);
    EXPECT_EQ(core->getTouchState(), false);
    // Still outside, and logged as onDrag: dragging is reported on both sides of the edge as long
    // as no crossing happens.
    touch(TouchPhase::Moved, 310, 100);
    touch(TouchPhase::Moved, 210, 110);
    touch(TouchPhase::Moved, 215, 110);
    EXPECT_TRUE(touch(TouchPhase::Ended, 215, 110));
    // Looks come before the action on press and on both crossings, but after it on release, where
    // onReleaseInBounds precedes "releasing".
    EXPECT_EQ(log, (V{"pressing", "onPress", "releasing", "onCrossToOutBounds", "onDrag", "pressing", "onCrossToInBounds",
                      "onDrag", "onReleaseInBounds", "releasing"}));
    EXPECT_FALSE(core->getTouchState().has_value());

    log.clear();
    touch(TouchPhase::Began, 200, 100);
    touch(TouchPhase::Moved, 400, 100);
    touch(TouchPhase::Ended, 400, 100);
    EXPECT_EQ(log, (V{"pressing", "onPress", "releasing", "onCrossToOutBounds", "onReleaseOutBounds"}))
        << "no releasing look at the end: it was shown on leaving";

    log.clear();
    touch(TouchPhase::Began, 200, 100);
    // Cancelling reports onCancel in place of a release and restores the look, because the touch
    // was inside at the time.
    core->cancelTouch(event("moved", 200, 100, 1));
    EXPECT_EQ(log, (V{"pressing", "onPress", "onCancel", "releasing"}));
    EXPECT_FALSE(core->getTouchState().has_value());
}

TEST_F(ButtonCore, ATouchSlidingOntoTheButtonPressesIt) {
    auto& area = *core->touchArea();
    nk::DisplayEvent moved = event("moved", 210, 100, 1);
    // No "began" came first. The move itself counts as the press and is then reported as a drag as
    // well.
    area.dispatchEvent(moved);
    EXPECT_EQ(log, (std::vector<std::string>{"pressing", "onPress", "onDrag"}));
    EXPECT_EQ(core->getTouchState(), true);
    // Id 2 differs from the tracked id 1, so this end must not release the button.
    nk::DisplayEvent other = event("ended", 210, 100, 2);
    EXPECT_FALSE(area.dispatchEvent(other)) << "another touch's events are left unhandled";
}

TEST_F(ButtonCore, BoundsIncludeTheEdgesAndInactiveButtonsLetTouchesPass) {
    // Both coordinates sit exactly on an edge (200 + 50 and 100 + 20) and still count as inside;
    // half a point more does not.
    EXPECT_TRUE(core->isInBounds(250, 120));
    EXPECT_FALSE(core->isInBounds(250.5, 100));
    auto area = core->touchArea();
    // A size of 1 x 1 would give another touch area if the call took effect.
    NKButton::addFeaturesTo(button, Table::record({{"width", 1}, {"height", 1}}));
    EXPECT_EQ(core->touchArea(), area) << "a second call changes nothing";

    core->setActive(false);
    EXPECT_FALSE(touch(TouchPhase::Began, 200, 100));
    EXPECT_TRUE(log.empty());
    core->setActive(true);
    EXPECT_TRUE(touch(TouchPhase::Began, 200, 100));
}

TEST_F(ButtonCore, AnOldStyledButtonShowsItsOverLookWhileHeldAndReleasesInside) {
    // A log of its own, because logger() insists on the set-up's button as first argument and this
    // test presses a different one.
    std::vector<std::string> calls;
    auto note = [&](const char* name) {
        return Value(nk::makeFunction([&calls, name](const nk::Values&) {
            calls.push_back(name);
            return nk::Values{};
        }));
    };
    auto style = GeneralStylesheet::sheet()->get("button")["Green"].asTable();
    auto b = ButtonOld::newButton(Table::record({{"style", style}, {"label", "Claim!"}, {"onPress", note("onPress")},
                                                 {"onRelease", note("onRelease")}}));
    b->setPosition(240, 160);
    runtime.service<nk::Stage>().root().insert(b);
    EXPECT_DOUBLE_EQ(b->config()->get("width").asNumber(), 160);
    EXPECT_DOUBLE_EQ(b->config()->get("height").asNumber(), b->pressed()->contentHeight()) << "the pressed look's size";
    EXPECT_TRUE(b->labels()->get("over").isObject()) << "the style has an over colour";

    EXPECT_TRUE(touch(TouchPhase::Began, 240, 160));
    EXPECT_TRUE(b->pressed()->isVisible());
    EXPECT_FALSE(b->released()->isVisible());
    EXPECT_TRUE(touch(TouchPhase::Ended, 240, 160));
    EXPECT_EQ(calls, (std::vector<std::string>{"onPress", "onRelease"}));
    EXPECT_TRUE(b->released()->isVisible());

    calls.clear();
    touch(TouchPhase::Began, 240, 160);
    // The button is 160 wide around 240, so it ends at 320 and this point is outside.
    touch(TouchPhase::Moved, 400, 300);
    touch(TouchPhase::Ended, 400, 300);
    EXPECT_EQ(calls, (std::vector<std::string>{"onPress"})) << "onRelease only inside";

    // One call has to change both labels, since the default and the over look have separate text
    // objects.
    b->setLabel("OK");
    EXPECT_EQ(NKText::textOf(*b->labels()->get("default").as<nk::DisplayObject>()), "OK");
    EXPECT_EQ(NKText::textOf(*b->labels()->get("over").as<nk::DisplayObject>()), "OK");
}

TEST_F(ButtonCore, AStyleWithoutLabelFieldsGetsTheDefaultsWrittenIntoIt) {
    // Font, font size and label colours are left out on purpose of the case; only images and size
    // are given.
    auto style = Table::record({{"defaultImage", "Default.png"}, {"overImage", "Default.png"}, {"width", 44}, {"height", 44}});
    auto b = ButtonOld::newButton(Table::record({{"style", style}}));
    // The defaults land in the caller's own table, so whoever shares this style sees them too.
    EXPECT_EQ(style->get("font"), Value("helvetica"));
    EXPECT_EQ(style->get("fontSize").asNumber(), 12);
    EXPECT_EQ(style->get("labelColor")["default"][4].asNumber(), 1);
    auto label = b->labels()->get("default").as<nk::DisplayObject>();
    // Stops here on a null label, which the lines below would dereference.
    ASSERT_TRUE(label);
    EXPECT_EQ(label->parent(), b->overlay().get()) << "an empty default label in the overlay";
    EXPECT_EQ(NKText::textOf(*label), "");
    EXPECT_DOUBLE_EQ(b->config()->get("width").asNumber(), 44);
}

}  // namespace
