/*
 * Checks which display objects hear a touch and when a touch becomes a tap. The tests place shapes
 * on the stage and feed phases with a touch id into TouchInput, which picks the receivers by
 * position, or by the focus the stage holds for that id. The listeners write to a shared list, and
 * its order is what gets compared. An id ties the phases of one touch together, so a touch that
 * began must end or be cancelled before its id is used afresh.
 */
#include <gtest/gtest.h>

#include "engine/display/Bitmap.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"

namespace {

class Touches : public ::testing::Test {
protected:
    // Has to stay the first member, since the references below are taken from it and members are
    // initialised in the order of their declaration.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    nk::TouchInput& input = runtime.service<nk::TouchInput>();
    std::vector<std::string> heard;

    // x and y are the centre: a 100 x 100 rect at 50,50 covers 0 to 100 both ways. A null parent
    // puts it straight on the stage.
    std::shared_ptr<nk::Rect> rect(nk::Group* parent, double x, double y, double w, double h) {
        auto r = nk::place(parent, nk::Rect::create(w, h));
        r->setPosition(x, y);
        return r;
    }
    void listen(const nk::DisplayObjectPtr& o, const std::string& name, bool answer, const char* event = "touch") {
        o->addEventListener(event, [this, name, answer](nk::DisplayEvent& e) {
            heard.push_back(name + ":" + e.phase);
            return answer;
        });
    }
};

// The group is heard right after b, its topmost child, and not again after a. The stage is an
// ancestor of them all but comes once, at the very end.
TEST_F(Touches, TopmostFirstThenAncestorsUntilAListenerAnswersTrue) {
    auto below = rect(nullptr, 50, 50, 100, 100);
    auto group = nk::place(nullptr, nk::Group::create());
    auto a = rect(group.get(), 50, 50, 20, 20);
    auto b = rect(group.get(), 50, 50, 20, 20);  // on top of a
    listen(below, "below", false);
    listen(a, "a", false);
    listen(b, "b", false);
    listen(group, "group", false);
    listen(stage.rootPtr(), "stage", false);
    input.touch(nk::TouchPhase::Began, 50, 50);
    EXPECT_EQ(heard, (std::vector<std::string>{"b:began", "group:began", "a:began", "below:began", "stage:began"}));

    heard.clear();
    // The logging listener on a still answers false. This second one answers true, which stops the
    // touch at a, so below and the stage hear nothing.
    a->addEventListener("touch", [](nk::DisplayEvent&) { return true; });
    input.touch(nk::TouchPhase::Moved, 51, 50);
    EXPECT_EQ(heard, (std::vector<std::string>{"b:moved", "group:moved", "a:moved"}));
}

TEST_F(Touches, InvisibleObjectsAreHitOnlyWhenHitTestable) {
    auto under = rect(nullptr, 50, 50, 40, 40);
    auto cover = rect(nullptr, 50, 50, 40, 40);
    listen(under, "under", true);
    listen(cover, "cover", true);
    struct Case {
        bool visible;
        double alpha;
        bool hitTestable;
        const char* expected;
    };
    // An alpha of 0 hides the cover from touches just as setVisible(false) does, and hitTestable
    // overrides both.
    for (Case c : {Case{true, 1, false, "cover"}, Case{false, 1, false, "under"}, Case{true, 0, false, "under"},
                   Case{false, 1, true, "cover"}, Case{true, 0, true, "cover"}}) {
        cover->setVisible(c.visible);
        cover->setAlpha(c.alpha);
        cover->setHitTestable(c.hitTestable);
        heard.clear();
        input.touch(nk::TouchPhase::Began, 50, 50, 1);
        // Closes touch 1, so that the next case starts with a fresh touch.
        input.touch(nk::TouchPhase::Cancelled, 50, 50, 1);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard[0], std::string(c.expected) + ":began") << c.visible << c.alpha << c.hitTestable;
    }
}

// Touch 7 moves to 200,200, where the other rect lies, yet the button goes on hearing it. Its
// xStart stays 50, the place where the touch began.
TEST_F(Touches, FocusSendsTheLaterPhasesOfThatTouchOnlyToTheFocusedObject) {
    auto button = rect(nullptr, 50, 50, 20, 20);
    auto elsewhere = rect(nullptr, 200, 200, 50, 50);
    button->addEventListener("touch", [&](nk::DisplayEvent& e) {
        heard.push_back("button:" + e.phase + ":" + std::to_string(static_cast<int>(e.xStart)));
        if (e.phase == "began") stage.setFocus(button, e.id);
        return true;
    });
    listen(elsewhere, "elsewhere", true);
    input.touch(nk::TouchPhase::Began, 50, 50, 7);
    input.touch(nk::TouchPhase::Began, 200, 200, 8);  // another finger is not focused
    input.touch(nk::TouchPhase::Moved, 200, 200, 7);
    input.touch(nk::TouchPhase::Ended, 200, 200, 7);
    EXPECT_EQ(heard, (std::vector<std::string>{"button:began:50", "elsewhere:began", "button:moved:50",
                                               "button:ended:50"}));
    // The focus ends with its touch.
    EXPECT_EQ(stage.focus(7), nullptr);
}

TEST_F(Touches, TheFocusOfAllTouchesOutranksEachTouchsOwnUntilReleased) {
    auto pad = rect(nullptr, 50, 50, 20, 20);
    auto other = rect(nullptr, 200, 200, 50, 50);
    listen(pad, "pad", true);
    listen(other, "other", true);
    // Touch 2 has a focus of its own here, so its began phase below shows that the shared focus
    // wins.
    stage.setFocus(other, 2);
    stage.setFocusAll(pad);
    input.touch(nk::TouchPhase::Began, 200, 200, 1);
    input.touch(nk::TouchPhase::Began, 200, 200, 2);
    input.touch(nk::TouchPhase::Ended, 200, 200, 1);  // an ending touch keeps it
    // Touch 9 never began: the shared focus answers for any id.
    EXPECT_EQ(stage.focus(9), pad);
    stage.releaseFocusAll();
    // With the shared focus released, touch 2 reaches other, which is both its own focus and the
    // object under the point.
    input.touch(nk::TouchPhase::Ended, 200, 200, 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"pad:began", "pad:began", "pad:ended", "other:ended"}));

    stage.setFocusAll(pad);
    stage.releaseFocus(pad.get());  // an object's release covers it too
    EXPECT_EQ(stage.focus(9), nullptr);
    stage.setFocusAll(pad);
    // Taking the object off the display also ends the shared focus on it.
    pad->removeSelf();
    EXPECT_EQ(stage.focus(9), nullptr);
}

TEST_F(Touches, WithMultitouchOffOnlyTheFirstTouchDownCountsUntilItEnds) {
    auto area = rect(nullptr, 100, 100, 200, 200);
    area->addEventListener("touch", [this](nk::DisplayEvent& e) {
        heard.push_back(std::to_string(e.id) + ":" + e.phase);
        return true;
    });
    EXPECT_TRUE(input.multitouch());
    input.setMultitouch(false);
    input.touch(nk::TouchPhase::Began, 50, 50, 1);
    EXPECT_FALSE(input.touch(nk::TouchPhase::Began, 60, 60, 2));
    input.touch(nk::TouchPhase::Moved, 61, 60, 2);
    input.touch(nk::TouchPhase::Moved, 51, 50, 1);
    // The end of touch 1 does not let touch 2 in, although 2 is still down. Only a touch that
    // begins afterwards counts, here touch 3.
    input.touch(nk::TouchPhase::Ended, 51, 50, 1);
    input.touch(nk::TouchPhase::Ended, 61, 60, 2);  // ignored from its beginning to its end
    input.touch(nk::TouchPhase::Began, 70, 70, 3);
    input.setMultitouch(true);
    // Touch 3 is still down, so touch 4 is heard only because multitouch is on again.
    input.touch(nk::TouchPhase::Began, 80, 80, 4);
    EXPECT_EQ(heard, (std::vector<std::string>{"1:began", "1:moved", "1:ended", "3:began", "4:began"}));
}

TEST_F(Touches, AFocusedObjectThatIsRemovedNoLongerReceivesTheTouch) {
    auto button = rect(nullptr, 50, 50, 20, 20);
    auto under = rect(nullptr, 60, 60, 100, 100);
    // Inserted after the button, it would otherwise lie above it.
    under->toBack();
    listen(under, "under", true);
    listen(button, "button", true);
    stage.setFocus(button, 3);
    input.touch(nk::TouchPhase::Began, 50, 50, 3);
    button->removeSelf();
    // The focus went with the button, so the touch is sent by position again and finds the rect
    // that covers 10 to 110.
    input.touch(nk::TouchPhase::Ended, 50, 50, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"button:began", "under:ended"}));
}

TEST_F(Touches, ATouchThatStaysPutIsATapAndRepeatedTapsCount) {
    auto r = rect(nullptr, 100, 100, 50, 50);
    std::vector<int> taps;
    r->addEventListener("tap", [&](nk::DisplayEvent& e) { return taps.push_back(e.numTaps), true; });
    input.tap(100, 100);
    runtime.frame(100);
    // Soon after the first tap and only 2 and 1 units away, so it counts as the second of a
    // series. After the pause of 1000 ms below the count starts again at 1.
    input.tap(102, 101);
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));
    runtime.frame(1000);
    input.tap(100, 100);
    EXPECT_EQ(taps.back(), 1);
    // A drag is no tap, nor is a cancelled touch.
    input.touch(nk::TouchPhase::Began, 100, 100);
    // The touch ends exactly where it began, so it is the move of 20 units in between that rules
    // out a tap.
    input.touch(nk::TouchPhase::Moved, 120, 100);
    input.touch(nk::TouchPhase::Ended, 100, 100);
    input.touch(nk::TouchPhase::Began, 100, 100);
    input.touch(nk::TouchPhase::Cancelled, 100, 100);
    EXPECT_EQ(taps.size(), 3u);
}

TEST_F(Touches, HitsFollowRotationCirclesAndMasksClip) {
    auto bar = rect(nullptr, 100, 100, 100, 10);
    bar->setRotation(90);  // now 10 wide, 100 high
    listen(bar, "bar", true);
    // Turned, the bar covers 95 to 105 across and 50 to 150 down. This point hits only the turned
    // bar, and the next one would hit only an unturned bar.
    input.tap(100, 140);
    input.tap(140, 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"bar:began", "bar:ended"}));

    heard.clear();
    auto dot = nk::place(nullptr, nk::Circle::create(10));
    dot->setPosition(300, 100);
    listen(dot, "dot", true);
    // 9 units from the centre is within the radius of 10. The next tap is off by 8 both ways,
    // about 11.3 units, and misses. One hit leaves two entries, began and ended.
    input.tap(309, 100);
    input.tap(308, 108);  // inside the box, outside the circle
    EXPECT_EQ(heard.size(), 2u);

    heard.clear();
    auto g = nk::place(nullptr, nk::Group::create());
    auto big = rect(g.get(), 400, 250, 100, 100);
    listen(big, "big", true);
    g->setMask(nk::Mask::fromBitmap(nk::Bitmap::filled(20, 20, {1, 1, 1, 1})));
    g->setMaskX(400);
    g->setMaskY(250);
    // The mask covers 390 to 410 across and 240 to 260 down. Both taps lie on the 100 x 100 rect,
    // but 430 is outside the mask.
    input.tap(405, 255);
    input.tap(430, 250);
    EXPECT_EQ(heard.size(), 2u);  // only the tap inside the 20 x 20 mask
}

}  // namespace
