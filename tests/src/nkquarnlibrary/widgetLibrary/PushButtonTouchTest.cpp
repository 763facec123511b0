/*
 * Drives push buttons with simulated touches and checks which callbacks run, in what order, and
 * what look, focus and stage focus they leave behind. The usual path is to build an options table,
 * make the button from it, feed phases through touch() and compare the fixture's calls list, to
 * which recorder() callbacks append entries such as "onRelease:ended". That list is shared by a
 * whole test, so loops clear it and remove their button before the next round. Touches sent
 * without an id are looked up as stage.focus(1).
 */
#include <stdexcept>

#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "tests/src/nkquarnlibrary/widgetLibrary/ButtonTestSupport.hpp"

namespace {

using buttontest::record;
using P = nk::TouchPhase;
using Calls = std::vector<std::string>;

class PushButtonTouch : public buttontest::ButtonTest {
protected:
    // The button spans (190..290, 140..180); (400, 300) is far outside.
    widget_button::PushButtonPtr withCallbacks(std::initializer_list<const char*> names) {
        // Each name serves both as option key and as recorder label, so an entry in calls tells
        // which option fired.
        auto o = rectOptions();
        for (const char* n : names) o->set(n, recorder(n));
        return make(o);
    }
};

TEST_F(PushButtonTouch, ATapInsidePressesCallsOnPressBeforeTheFocusAndReleasesWithOnRelease) {
    auto o = rectOptions({{"onRelease", recorder("onRelease")}});
    widget_button::PushButton* seen = nullptr;
    // Starts as true so that the test also fails if onPress never runs.
    bool focusedDuringPress = true;
    o->set("onPress", nk::makeFunction([&](const nk::Values& a) {
               seen = nk::arg(a, 0)["button"].as<widget_button::PushButton>().get();
               // The stage focus has to be sampled inside the callback: by the time touch()
               // returns the button already holds it, and the order of the two steps can't be seen
               // any more.
               focusedDuringPress = stage.focus(1) != nullptr;
               calls.push_back("onPress");
               return nk::Values{};
           }));
    auto b = make(o);
    touch(P::Began, 240, 160);
    EXPECT_EQ(seen, b.get());
    EXPECT_FALSE(focusedDuringPress);
    EXPECT_EQ(b->getState(), "over");
    EXPECT_TRUE(b->isFocus());
    EXPECT_EQ(stage.focus(1), b);
    // The end point is a pixel off the start and still inside the bounds, so the touch counts as a
    // release.
    touch(P::Ended, 241, 161);
    EXPECT_EQ(calls, (Calls{"onPress", "onRelease:ended"}));
    EXPECT_EQ(b->getState(), "default");
    EXPECT_FALSE(b->isFocus());
    EXPECT_FALSE(stage.focus(1));
}

TEST_F(PushButtonTouch, OnReleaseNeedsAHeldTouchEndingInside) {
    struct Case {
        const char* what;
        std::vector<std::tuple<P, double, double>> touches;
        Calls expected;
    };
    // A release needs two things: the touch began on the button, and its last phase falls inside.
    // The last case fails the first condition, so neither onDrag nor onRelease runs although the
    // touch moves and ends at (240, 160). A cancel inside still counts and reports its own phase.
    const Case cases[] = {
        {"cancelled inside", {{P::Began, 240, 160}, {P::Cancelled, 250, 170}}, {"onRelease:cancelled"}},
        {"dragged out and lifted outside",
         {{P::Began, 240, 160}, {P::Moved, 400, 300}, {P::Ended, 400, 300}},
         {"onDrag:moved:out"}},
        {"dragged out and back in",
         {{P::Began, 240, 160}, {P::Moved, 400, 300}, {P::Moved, 245, 165}, {P::Ended, 245, 165}},
         {"onDrag:moved:out", "onDrag:moved:in", "onRelease:ended"}},
        {"began elsewhere, ended on the button", {{P::Began, 400, 300}, {P::Moved, 240, 160}, {P::Ended, 240, 160}}, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        auto b = withCallbacks({"onRelease", "onDrag"});
        for (const auto& [phase, x, y] : c.touches) touch(phase, x, y);
        EXPECT_EQ(calls, c.expected) << c.what;
        EXPECT_FALSE(b->isFocus()) << c.what;
        // The buttons of all cases share one place, so the old one has to go before the next case
        // touches the same points.
        b->removeSelf();
    }
}

TEST_F(PushButtonTouch, DraggingOutShowsTheReleasedLookButKeepsTheTouch) {
    auto b = withCallbacks({"onPress", "onRelease"});
    touch(P::Began, 240, 160);
    touch(P::Moved, 400, 300);
    // The look and the hold are separate. Leaving the bounds changes only the look, while the
    // stage focus keeps sending moves to the button, which is how it can show "over" again on the
    // way back.
    EXPECT_EQ(b->getState(), "default");
    EXPECT_TRUE(b->isFocus());
    EXPECT_EQ(stage.focus(1), b);
    touch(P::Moved, 240, 160);
    EXPECT_EQ(b->getState(), "over");
    EXPECT_EQ(calls, (Calls{"onPress:began"})) << "coming back in presses no more";
    // Called from code, loseFocus() ends the hold without a touch phase: look, focus flag and
    // stage focus are all reset, and no onRelease is recorded before that.
    b->loseFocus();
    EXPECT_EQ(b->getState(), "default");
    EXPECT_FALSE(b->isFocus());
    EXPECT_FALSE(stage.focus(1));
}

TEST_F(PushButtonTouch, OnEventWithOnPressOrOnReleaseCallsNothing) {
    // Either partner is enough to silence the button: onEvent stays quiet, and so do the other
    // callback and onDrag.
    for (const char* other : {"onPress", "onRelease"}) {
        calls.clear();
        auto b = withCallbacks({"onEvent", other, "onDrag"});
        touch(P::Began, 240, 160);
        touch(P::Moved, 250, 160);
        touch(P::Ended, 250, 160);
        EXPECT_EQ(calls, Calls{}) << other;
        b->removeSelf();
    }
}

TEST_F(PushButtonTouch, OnEventAloneHearsEveryPhaseAndAnEndOutsideAsCancelled) {
    auto b = withCallbacks({"onEvent", "onDrag"});
    touch(P::Began, 240, 160);
    touch(P::Moved, 400, 300);
    touch(P::Ended, 400, 300);
    // The touch ends at (400, 300), outside, so the Ended phase is reported as "cancelled". The
    // onDrag recorder leaves no entry even though the touch was dragged out.
    EXPECT_EQ(calls, (Calls{"onEvent:began", "onEvent:moved", "onEvent:cancelled"}));
    calls.clear();
    // A touch that begins elsewhere and passes over the button.
    touch(P::Began, 400, 300, 2);
    touch(P::Moved, 240, 160, 2);
    touch(P::Ended, 245, 160, 2);
    // Unlike onRelease, onEvent needs no hold: touch 2 never began on the button, yet its move and
    // its end are heard, and the end keeps its name because (245, 160) is inside.
    EXPECT_EQ(calls, (Calls{"onEvent:moved", "onEvent:ended"}));
}

TEST_F(PushButtonTouch, ADisabledButtonSwallowsTouches) {
    // A 480 x 320 rectangle centred on (240, 160) covers 0..480 by 0..320. It is placed before the
    // button and so lies beneath it, where it hears whatever the button lets through.
    auto below = nk::place(nullptr, nk::Rect::create(480, 320));
    below->setPosition(240, 160);
    int belowHeard = 0;
    below->addEventListener("touch", [&](nk::DisplayEvent&) {
        ++belowHeard;
        return true;
    });
    auto b = withCallbacks({"onPress", "onRelease"});
    b->setEnabled(false);
    touch(P::Began, 240, 160);
    EXPECT_EQ(b->getState(), "default");
    touch(P::Ended, 240, 160);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(belowHeard, 0);
    // A hidden button, though, lets touches through.
    b->setVisible(false);
    touch(P::Began, 240, 160);
    EXPECT_EQ(belowHeard, 1);
}

TEST_F(PushButtonTouch, DisablingAHeldButtonFreezesItUntilLoseFocus) {
    auto b = withCallbacks({"onRelease"});
    touch(P::Began, 240, 160);
    b->setEnabled(false);
    // A disabled button ignores the end of its own touch, so nothing resets the look or the focus.
    // Code that disables a held button must call loseFocus() to free it.
    touch(P::Ended, 240, 160);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(b->getState(), "over");
    EXPECT_TRUE(b->isFocus());
    b->loseFocus();
    EXPECT_EQ(b->getState(), "default");
    EXPECT_FALSE(b->isFocus());
}

TEST_F(PushButtonTouch, InvisibleExtraContentWidensTheBounds) {
    // The pause button: a 40 x 40 invisible hit area around a 20 x 20 image.
    auto hitArea = nk::Rect::create(40, 40);
    hitArea->setVisible(false);
    // Hit testing has to be turned on explicitly here because the rectangle is invisible.
    hitArea->setHitTestable(true);
    auto b = make(record({{"shape", "rect"}, {"width", 20}, {"height", 20}, {"x", 100}, {"y", 100},
                          {"onRelease", recorder("onRelease")},
                          {"extraContent", record({{"default", record({{"group", nk::Value(hitArea)}})}})}}));
    // The hit area is centred on the button's x of 100, so it spans 100 - 20 = 80 to 100 + 20 =
    // 120. The image alone would give 90..110.
    nk::Bounds bounds = b->contentBounds();
    EXPECT_DOUBLE_EQ(bounds.xMin, 80);
    EXPECT_DOUBLE_EQ(bounds.xMax, 120);
    EXPECT_TRUE(widget::isWithinBounds(*b, 117, 83));
    // This point is 17 units off the centre on both axes: outside the 20 x 20 image, inside the 40
    // x 40 hit area.
    touch(P::Began, 117, 83);
    EXPECT_EQ(b->getState(), "over");
    touch(P::Moved, 118, 118);
    EXPECT_EQ(b->getState(), "over") << "still inside the widened bounds";
    touch(P::Ended, 118, 118);
    EXPECT_EQ(calls, (Calls{"onRelease:ended"}));
}

TEST_F(PushButtonTouch, AButtonInAHiddenGroupLetsTouchesThroughItsHitArea) {
    auto below = nk::place(nullptr, nk::Rect::create(480, 320));
    below->setPosition(240, 160);
    int belowHeard = 0;
    below->addEventListener("touch", [&](nk::DisplayEvent&) {
        ++belowHeard;
        return true;
    });
    auto hitArea = nk::Rect::create(80, 80);
    hitArea->setVisible(false);
    hitArea->setHitTestable(true);
    auto screen = nk::place(nullptr, nk::Group::create());
    auto b = widget_button::create(
        rectOptions({{"onRelease", recorder("onRelease")},
                     {"extraContent", record({{"default", record({{"group", nk::Value(hitArea)}})}})}}),
        nullptr);
    screen->insert(b);
    // The hit area is hit-testable despite being invisible itself, but a hidden ancestor overrules
    // that.
    screen->setVisible(false);
    touches.tap(240, 160);
    // The tap delivers a began and an ended phase, and both reach the rectangle below.
    EXPECT_EQ(belowHeard, 2);
    EXPECT_EQ(calls, Calls{});
}

TEST_F(PushButtonTouch, AFailingOnReleaseStillLetsGoOfTheTouch) {
    auto o = rectOptions({{"onRelease", nk::makeFunction([](const nk::Values&) -> nk::Values {
                               throw std::runtime_error("release failed");
                           })}});
    auto b = make(o);
    touch(P::Began, 240, 160);
    // The exception travels through touch() to the caller, so the button must let go of the touch
    // even when its callback throws. Otherwise the stage would keep sending touch 1 to it.
    EXPECT_THROW(touch(P::Ended, 240, 160), std::runtime_error);
    EXPECT_EQ(b->getState(), "default");
    EXPECT_FALSE(b->isFocus());
    EXPECT_FALSE(stage.focus(1));
    // The next touch of that id reaches the button afresh.
    touch(P::Began, 240, 160);
    EXPECT_EQ(b->getState(), "over");
    EXPECT_EQ(stage.focus(1), b);
}

TEST_F(PushButtonTouch, MethodsChangeLabelEnabledAndColours) {
    auto b = withCallbacks({"onRelease"});
    b->setLabel("Again");
    EXPECT_EQ(b->getLabel(), "Again");
    b->setEnabled(false);
    EXPECT_EQ(b->getState(), "default");
    EXPECT_FALSE(b->isEnabled());
    b->setFillColor(nk::Color{0, 1, 0, 1});
    // The cast holds only because this button is drawn as a shape. A text-only button has its fill
    // colour applied to the label instead, as checked further down.
    EXPECT_EQ(static_cast<nk::Shape&>(*b->view()).fill().color, (nk::Color{0, 1, 0, 1}));
    b->setStrokeColor(nk::Color{1, 0, 1, 1});
    EXPECT_EQ(static_cast<nk::Shape&>(*b->view()).strokeColor(), (nk::Color{1, 0, 1, 1}));

    auto textOnly = make(record({{"textOnly", true}, {"label", "Skip"}, {"x", 50}, {"y", 50}}));
    textOnly->setFillColor(nk::Color{1, 0, 0, 1});
    EXPECT_EQ(static_cast<nk::Text&>(*textOnly->label()).color(), (nk::Color{1, 0, 0, 1}));
    // A number is accepted as a label and read back as text.
    textOnly->setLabel(7);
    EXPECT_EQ(textOnly->getLabel(), "7");
}

TEST_F(PushButtonTouch, UnderTheNewerThemeThePressedLabelFadesToHalf) {
    widget::setNewerTheme(true);
    auto b = withCallbacks({"onRelease"});
    touch(P::Began, 240, 160);
    // The label's alpha is animated, so time has to pass before it can be compared with its final
    // value.
    runtime.runFor(100);
    EXPECT_NEAR(b->label()->alpha(), 0.5, 1e-9);
    touch(P::Ended, 240, 160);
    runtime.runFor(100);
    EXPECT_NEAR(b->label()->alpha(), 1, 1e-9);
}

}  // namespace
