// The snap-scroll controller: drags that change the focus or not, glide
// lengths, the start at a focused page, the focus kept within the list, and a
// glide ended by a stop or a removal.
#include <gtest/gtest.h>

#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineSnapScroll.hpp"
#include "support/CaseNames.hpp"
#include "tests/src/nkquarnlibrary/NKWidget/ScrollPages/PagesFixture.hpp"

namespace {

using nk::Table;
using nk::TouchPhase;
using nk::Value;

// Checks the snap controller by what can be seen from outside: the content's x, the focused index
// and whether touches are being listened to. A strip of equal pages is made, the container is
// started, and glideMs runs frames until listening resumes, which marks the end of a glide and of
// the pause after a start. Tests that drag or time a glide wait out that pause first, because
// touches within it are ignored. With the focus on page n of width w, the content rests at -w(n -
// 1).
class SnapScroll : public testsupport::PagesFixture {
protected:
    LineSnapScroll::ControllerPtr controller() { return container->controller().as<LineSnapScroll::Controller>(); }
    // `count` pages `w` wide along x, one a line, in a viewport of 200.
    void strip(int count, double w = 200, nk::TablePtr config = Table::make()) {
        // Adds to the caller's own table; the default argument makes a fresh one for each call.
        config->set("scrollSize", 200);
        make(LineSnapScroll::kModulePath, modelConfig("x", 100, 200), config);
        for (int i = 1; i <= count; ++i) add(w, 100, std::to_string(i));
    }
    double x() const { return container->content()->x(); }
    void start() { container->gameObject().gameObject_start(); }
    // Milliseconds of 1 ms frames until the touch area listens again (the glide's end).
    int glideMs() {
        int ms = 0;
        // The cap of 2000 turns a glide that never ends into a failed check instead of a hang; if
        // the area already listens, the answer is 0.
        while (!controller()->listening() && ms < 2000) {
            runtime.frame(1);
            ++ms;
        }
        return ms;
    }
};

struct DragCase {
    std::string name;
    double from, to;
    std::size_t focus;
    double x;
};

class SnapDrags : public SnapScroll, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SnapDrags, OnlyADragOfMoreThanFiftyPointsMovesTheFocus) {
    const auto& c = GetParam();
    strip(5);
    start();
    glideMs();
    touchPath({{c.from, 50}, {(c.from + c.to) / 2, 50}, {c.to, 50}});
    glideMs();
    EXPECT_EQ(controller()->focusedIndex(), c.focus);
    EXPECT_EQ(x(), c.x);
}

// From 150 to 100 is exactly 50 and snaps back; 151 to 100 is 51 and moves on to page 2 at -200.
// The third drag is long enough at 101, but no page lies before the first.
INSTANTIATE_TEST_SUITE_P(Cases, SnapDrags,
                         ::testing::Values(DragCase{"fifty points glide back", 150, 100, 1, 0},
                                           DragCase{"fifty-one points move the focus on", 151, 100, 2, -200},
                                           DragCase{"towards the end on the first page", 50, 151, 1, 0}),
                         [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

struct GlideCase {
    int focus;
    int ms;
};

class SnapGlides : public SnapScroll, public ::testing::WithParamInterface<GlideCase> {};

// Page 2 is 100 points away, and its 50 ms are raised to 200; page 11 is 1000 away and takes 500;
// page 21 is 2000 away, and its 1000 ms are cut to 800.
TEST_P(SnapGlides, AGlideTakesHalfAMillisecondAPointWithinTwoAndEightHundred) {
    strip(25, 100);
    start();
    glideMs();
    controller()->focusOnItem(GetParam().focus);
    runtime.frame(1);
    ASSERT_FALSE(controller()->listening()) << "touches are ignored while the content glides";
    // The frame run before the assertion belongs to the glide, hence the added 1.
    EXPECT_NEAR(glideMs() + 1, GetParam().ms, 2);
    EXPECT_EQ(x(), -100.0 * (GetParam().focus - 1));
}

INSTANTIATE_TEST_SUITE_P(Distances, SnapGlides, ::testing::Values(GlideCase{2, 200}, GlideCase{11, 500}, GlideCase{21, 800}),
                         [](const auto& info) { return "over" + std::to_string((info.param.focus - 1) * 100) + "points"; });

TEST_F(SnapScroll, StartingOnTheThirdPageShowsItAtOnceAndIgnoresTouchesForTwoHundredMs) {
    strip(5, 200, Table::record({{"focusedIndex", 3}}));
    start();
    EXPECT_EQ(x(), -400);
    EXPECT_FALSE(controller()->listening());
    // A drag of 90 points would change the focus if it were heard. Its two 1 ms frames are added
    // to the time measured below.
    touches().touch(TouchPhase::Began, 150, 50);
    runtime.frame(1);
    touches().touch(TouchPhase::Moved, 60, 50);
    runtime.frame(1);
    touches().touch(TouchPhase::Ended, 60, 50);
    EXPECT_NEAR(glideMs() + 2, 200, 2);
    EXPECT_EQ(x(), -400);
    EXPECT_EQ(controller()->focusedIndex(), 3u);
}

TEST_F(SnapScroll, ATapChangesNoFocusAndStartsNoSnap) {
    strip(5);
    start();
    glideMs();
    tapAt(100, 50);
    EXPECT_TRUE(controller()->listening());
    EXPECT_FALSE(controller()->dirtyPosition());
}

TEST_F(SnapScroll, TheFocusIsKeptWithinTheList) {
    strip(3, 200, Table::record({{"focusedIndex", 9}}));
    start();
    EXPECT_EQ(x(), -400);
    controller()->focusOnItem(-4);
    EXPECT_EQ(controller()->focusedIndex(), 1u);
    // The first wait covers the pause after the start, the frame lets a pending snap begin, and
    // the second wait covers its glide.
    glideMs();
    frames();
    glideMs();
    EXPECT_EQ(x(), 0);
}

TEST_F(SnapScroll, WithNoPagesStartFocusAndSnapDoNothing) {
    strip(0);
    start();
    controller()->focusOnItem(3);
    controller()->snap();
    frames(3);
    EXPECT_EQ(x(), 0);
    EXPECT_TRUE(controller()->listening());
}

TEST_F(SnapScroll, AStopMidGlideEndsItWithoutCallsAndTheNextStartListensAgain) {
    strip(25, 100);
    start();
    glideMs();
    controller()->focusOnItem(21);
    // The glide over 2000 points lasts 800 ms, so the stop after 100 ms falls well inside it.
    runFor(100);
    container->gameObject().gameObject_stop();
    const double stoppedAt = x();
    runFor(1000);
    EXPECT_EQ(x(), stoppedAt);
    EXPECT_FALSE(controller()->listening());
    start();
    EXPECT_EQ(x(), -2000) << "the start shows the focused page";
    EXPECT_NEAR(glideMs(), 200, 2);
}

TEST_F(SnapScroll, AContainerDestroyedMidGlideIsNeverCalledBack) {
    strip(25, 100, Table::record({{"onEnterFrame", recorder.call("report")}}));
    start();
    glideMs();
    controller()->focusOnItem(21);
    runFor(100);
    // Takes the records made so far, because the last check expects none after the container is
    // gone.
    ASSERT_FALSE(recorder.take().empty()) << "the container builds its pages through the counted builders";
    std::weak_ptr<ScrollPages::Container> gone = container;
    container->removeSelf();
    // The test's own reference has to go as well, or the weak pointer could not expire; it then
    // shows that no running glide keeps the container alive.
    container.reset();
    builders.clear();
    runFor(1000);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(recorder.entries(), std::vector<std::string>{}) << "nothing was called on the gone container";
}

}  // namespace
