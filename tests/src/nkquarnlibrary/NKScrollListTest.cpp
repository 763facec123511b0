/*
 * Runs scroll lists on a simulated stage and checks where their items stand, which item has the
 * focus and which events the items hear. The fixtures build a parameter record, have the list
 * created from it and put it on the stage; the item factory attaches listeners that write focus
 * and touch events to a shared recorder. The tests then call the list or send touches, let
 * simulated time pass with runFor or frames, and compare positions with the recorded lines. Taking
 * the recorder's lines also empties it, so tests take once after building a list to drop the focus
 * event of its construction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKScrollList.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"
#include "tests/support/ControlsHarness.hpp"

namespace {

using NKScrollList::ScrollList;
using nk::Table;
using nk::Value;

// Helpers that several tests share. Items are 40 x 20 and the focus point is (240, 160) unless a
// test overrides them, so neighbours without spacing lie 40 apart and the distance from one centre
// to the midpoint between two items is 20.
class ScrollListTest : public testsupport::ControlsHarness {
protected:
    // Items of w x h that record their "focus" events and the touches delivered to them.
    Value items(double w, double h) {
        // The returned function captures the fixture's this pointer, so lists built with it may
        // fire events only while the fixture lives. It ignores its arguments: an item's number
        // comes from the list, not from the factory.
        return Value(nk::makeFunction1([this, w, h](const nk::Values&) {
            auto r = nk::Rect::create(w, h);
            // Named by their index and section at the time of the event.
            r->addEventListener("focus", [this](nk::DisplayEvent& e) {
                // A focus line reads like "got 1.3": the phase, then section 1, item 3. Because
                // the name is looked up when the event fires, an item renumbered by an insertion
                // or removal reports its new number.
                recorder.add(e.phase + " " + name(e.target->self()));
                return false;
            });
            r->addEventListener("touch", [this](nk::DisplayEvent& e) {
                // A touch line has " on " in it, which tells it from a focus line. The began phase
                // is left out, so a test sees just how a touch finished for the item. Returning
                // false leaves the touch unhandled here and lets the list see it too.
                if (e.phase != "began") recorder.add(e.phase + " on " + name(e.target->self()));
                return false;
            });
            return Value(r);
        }));
    }
    // The entries in more are set after the defaults, so they can replace them as well as add to
    // them; the mask test swaps in its own itemCallback this way.
    nk::TablePtr params(int n, std::initializer_list<std::pair<Value, Value>> more = {}) {
        auto p = Table::record({{"numItems", n}, {"itemCallback", items(40, 20)}, {"centerX", 240}, {"centerY", 160}});
        for (const auto& [k, v] : more) p->set(k, v);
        return p;
    }
    std::shared_ptr<ScrollList> horizontal(nk::TablePtr p) { return onStage(NKScrollList::newHorizontalScrollList(p)); }
    std::shared_ptr<ScrollList> vertical(nk::TablePtr p) { return onStage(NKScrollList::newVerticalScrollList(p)); }
    // A list of all its items at once, in sections of the given sizes under 30 x 10 headers.
    std::shared_ptr<ScrollList> sectioned(std::vector<int> sizes, std::initializer_list<std::pair<Value, Value>> more = {}) {
        // With sections, numItems counts sections and not items: sizes {3, 4} give numItems 2 and
        // a list of seven items.
        auto p = params(static_cast<int>(sizes.size()), more);
        p->set("disableLazy", true);
        p->set("sectionHeaderCallback", rects(30, 10));
        // The sizes are captured by value because the list may call this after the helper has
        // returned. Sections count from 1, hence the subtraction, and at() throws if a section
        // outside the given sizes is asked for.
        p->set("sectionSizeCallback", Value(nk::makeFunction1([sizes](const nk::Values& a) {
                   return Value(sizes.at(static_cast<std::size_t>(nk::arg(a, 0).asInt() - 1)));
               })));
        return horizontal(p);
    }
    // Gives "section.index", such as "2.4", and "none" for a null object, so a missing focus shows
    // as a readable mismatch instead of a crash.
    static std::string name(const nk::DisplayObjectPtr& o) {
        return o ? std::to_string(ScrollList::sectionOf(*o)) + "." + std::to_string(ScrollList::indexOf(*o)) : "none";
    }
    static std::vector<std::string> names(const ScrollList& list) {
        std::vector<std::string> all;
        for (const auto& o : list.getItems()) all.push_back(name(o));
        return all;
    }
    // Measured in content coordinates, so it includes the movement of the items' group. An item's
    // own x() is relative to that group and does not change when the list scrolls.
    static double centreX(const nk::DisplayObjectPtr& o) {
        auto b = o->contentBounds();
        return (b.xMin + b.xMax) / 2;
    }
};

// The screen of a phone held upright: visible area 320 x 480.
class PortraitScrollListTest : public ScrollListTest {
protected:
    void SetUp() override {
        ScrollListTest::SetUp();
        stage().setMetrics(nk::DisplayMetrics::letterbox(320, 480, 320, 480));
        stage().setReportedContentSize(320, 480);
        ASSERT_EQ(NKScreenDimensions::screen().screenRight, 320);
    }
    // Leaves lazy loading on. Items are 100 wide and centred on x = 160, so the first one spans
    // 110 to 210 and wide gaps in the numbering would show at once.
    std::shared_ptr<ScrollList> thousand() {
        return horizontal(Table::record(
            {{"numItems", 1000}, {"itemCallback", items(100, 40)}, {"centerX", 160}, {"centerY", 240}}));
    }
};

// ---- construction and bad input ----

TEST_F(ScrollListTest, StopsOnMissingOrWrongArguments) {
    for (const char* missing : {"numItems", "itemCallback", "centerX", "centerY"}) {
        SCOPED_TRACE(missing);
        auto p = params(3);
        // Setting a nil value takes the argument away again, so each round misses exactly one of
        // the four.
        p->set(missing, Value());
        EXPECT_EQ(failure([&] { NKScrollList::newHorizontalScrollList(p); }), "Error: missing input arguments!");
        EXPECT_EQ(failure([&] { NKScrollList::newVerticalScrollList(p); }), "Error: missing input arguments!");
    }
    // The function taken from the module also accepts separate arguments. Here the count and the
    // callback are given but no record follows, so the centre is missing and the same error is
    // expected.
    Value make = NKRequire::require(NKScrollList::kModulePath)["newVerticalScrollList"];
    EXPECT_EQ(failure([&] { make.call({Value(3), items(10, 10)}); }), "Error: missing input arguments!");

    struct Case {
        std::initializer_list<std::pair<Value, Value>> more;
        std::string message;
    };
    // With three items the valid focus numbers are 1 to 3, so 0 and 4 both fail. In free mode one
    // near border and one far border are needed, and either axis satisfies the check: topBorder
    // alone gets a horizontal list past the first message and on to the second.
    const Case cases[] = {
        {{{"numItems", 0}}, " Index out of bounds"},
        {{{"initialFocus", 4}}, " Index out of bounds"},
        {{{"initialFocus", 0}}, " Index out of bounds"},
        {{{"disableFocus", true}, {"rightBorder", 400}},
         "ERROR : NKScrollList : newScrollList - free mode needs leftBorder or topBorder"},
        {{{"disableFocus", true}, {"topBorder", 0}},
         "ERROR : NKScrollList : newScrollList - free mode needs rightBorder or bottomBorder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure([&] { NKScrollList::newHorizontalScrollList(params(3, c.more)); }), c.message);
    }
    auto list = horizontal(params(3));
    EXPECT_EQ(failure([&] { list->focusOnNumber(4); }), " Index out of bounds");
}

TEST_F(ScrollListTest, ThePositionalFormFillsTheGivenRecord) {
    Value make = NKRequire::require(NKScrollList::kModulePath)["newHorizontalScrollList"];
    auto p = Table::record({{"centerX", 240}, {"centerY", 160}, {"disableLazy", true}});
    // The nil in third place is skipped over and the record comes fourth. The list writes the
    // count and the orientation into the caller's own record, which is why p is inspected
    // afterwards.
    auto list = make.call1({Value(3), items(40, 20), Value(), Value(p)}).as<ScrollList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(p->get("numItems").asInt(), 3);
    EXPECT_EQ(p->get("orientation")["x"].asNumber(), 1);
    EXPECT_EQ(list->numItems(), 3u);
    // Scripts call the list's operations with the list first.
    list->record().get("focusOnItem").call({Value(list), Value(3)});
    EXPECT_EQ(name(list->getFocusedItem()), "1.3");
}

TEST_F(ScrollListTest, LaysItemsOutSpacedOnTheAxisAndCentresTheFocusedOne) {
    // Each item takes 10 of spacing and then its 40 of width. Item 1 is centred at 10 + 20 = 30
    // and item 2 at 80 within the group; moving the group so that item 2 stands at 240 puts item 1
    // at 190.
    auto list = horizontal(params(4, {{"xOffset", 10}, {"initialFocus", 2}, {"disableLazy", true}}));
    ASSERT_EQ(list->numItems(), 4u);
    EXPECT_EQ(list->itemsGroup()->numChildren(), 6u);  // items, headers, overlay
    EXPECT_EQ(list->itemsGroup()->childAt(5), list->headerGroup());
    EXPECT_EQ(list->itemsGroup()->childAt(6), list->overlay());
    EXPECT_EQ(name(list->getFocusedItem()), "1.2");
    for (std::size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(list->item(i)->x(), 50.0 * static_cast<double>(i) - 20);  // spacing before each item
        EXPECT_DOUBLE_EQ(centreX(list->item(i)), 240 + 50.0 * (static_cast<double>(i) - 2));
    }
    // The overlay covers what was laid out.
    EXPECT_DOUBLE_EQ(list->overlay()->contentBounds().xMin, list->item(1)->contentBounds().xMin);
    EXPECT_DOUBLE_EQ(list->overlay()->contentBounds().xMax, list->item(4)->contentBounds().xMax);

    auto column = vertical(params(3, {{"yOffset", 5}, {"disableLazy", true}}));
    // One step down the column is 20 of height plus 5 of spacing, so two steps are 50.
    EXPECT_DOUBLE_EQ(column->item(3)->y() - column->item(1)->y(), 50);
    EXPECT_DOUBLE_EQ(column->item(3)->x(), 0);
}

TEST_F(PortraitScrollListTest, ALazyListMakesItemsNearTheScreenAndOnDemand) {
    auto list = thousand();
    EXPECT_EQ(names(*list), (std::vector<std::string>{"1.1", "1.2", "1.3", "1.4", "1.5"}));
    EXPECT_TRUE(list->lazy());
    // Item 1 is centred at 50 within the group, and 110 + 50 = 160 is the requested centre.
    EXPECT_DOUBLE_EQ(list->itemsGroup()->x(), 110);
    EXPECT_DOUBLE_EQ(centreX(list->item(1)), 160);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"got 1.1"}));

    // A jump far ahead creates the items in between as well: position 600 in the list still holds
    // item 1.600. The upper limit of 604 catches a list that creates many more than the screen
    // needs.
    list->focusOnNumber(600);
    EXPECT_GE(list->numItems(), 600u);  // and those that fill the screen beside it
    EXPECT_LE(list->numItems(), 604u);
    EXPECT_EQ(name(list->item(600)), "1.600");
    EXPECT_DOUBLE_EQ(centreX(list->item(600)), 160);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"lost 1.1", "got 1.600"}));

    // Off-centre and focused: focusing it again changes nothing.
    list->itemsGroup()->translate(-37, 0);
    list->focusOnItem(list->item(600), 100);
    runFor(200);
    EXPECT_DOUBLE_EQ(centreX(list->item(600)), 123);
    EXPECT_TRUE(recorder.entries().empty());
}

TEST_F(PortraitScrollListTest, ALazyListStartingInsideMakesItemsOnBothSides) {
    auto list = horizontal(Table::record(
        {{"numItems", 1000}, {"itemCallback", items(100, 40)}, {"centerX", 160}, {"centerY", 240}, {"initialFocus", 500}}));
    EXPECT_EQ(name(list->getFocusedItem()), "1.500");
    EXPECT_DOUBLE_EQ(centreX(list->getFocusedItem()), 160);
    // Positions follow indices without gaps.
    int expected = list->lowestItemLoaded();
    EXPECT_LT(expected, 500);
    for (const auto& o : list->getItems()) {
        EXPECT_EQ(ScrollList::indexOf(*o), expected++);
    }
    for (std::size_t p = 2; p <= list->numItems(); ++p) {
        EXPECT_DOUBLE_EQ(list->item(p)->x() - list->item(p - 1)->x(), 100);
    }
}

// Item 1 starts at 240 and item 2 at 280. After -20 they are at 220 and 260, both 20 away, and the
// later one wins. After one more to the left item 2 is nearer (259 against 219), and after 2 back
// item 1 is (221 against 261).
TEST_F(ScrollListTest, EqualDistancesGoToTheLaterItem) {
    auto list = horizontal(params(4, {{"disableLazy", true}}));
    list->itemsGroup()->translate(-20, 0);  // the centre lies between items 1 and 2
    EXPECT_EQ(list->getClosestItem(), 2u);
    list->itemsGroup()->translate(-1, 0);
    EXPECT_EQ(list->getClosestItem(), 2u);
    list->itemsGroup()->translate(2, 0);
    EXPECT_EQ(list->getClosestItem(), 1u);
}

TEST_F(ScrollListTest, SectionsNumberTheirItemsUnderTheirHeaders) {
    // The previous offset shifts a header without pushing the items: header 1 spans 6 to 36, yet
    // the items begin at 30 + 9 = 39. Section 2 begins at 39 + 3 * 40 = 159, so its header is
    // centred at 159 + 6 + 15 = 180 and its first item at 159 + 39 + 20 = 218.
    auto list = sectioned({3, 4}, {{"headerPreviousOffSet", 6}, {"headerNextOffSet", 9}});
    EXPECT_EQ(names(*list), (std::vector<std::string>{"1.1", "1.2", "1.3", "2.1", "2.2", "2.3", "2.4"}));
    ASSERT_EQ(list->headerGroup()->numChildren(), 2u);
    auto header2 = list->headerGroup()->childAt(2);
    // Header 1 starts 6 beyond the origin; the items follow 30 + 9 later.
    EXPECT_DOUBLE_EQ(list->headerGroup()->childAt(1)->x(), 21);
    EXPECT_DOUBLE_EQ(list->item(1)->x(), 39 + 20);
    EXPECT_DOUBLE_EQ(header2->x(), 39 + 120 + 6 + 15);
    EXPECT_DOUBLE_EQ(list->item(4)->x(), 39 + 120 + 39 + 20);
    // Focus numbers run on across sections, so 7 is the fourth item of section 2 and 8 lies past
    // the end.
    list->focusOnNumber(7);
    EXPECT_EQ(name(list->getFocusedItem()), "2.4");
    EXPECT_EQ(failure([&] { list->focusOnNumber(8); }), " Index out of bounds");
}

// ---- insertion and removal ----

class ScrollListInsertion : public ScrollListTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ScrollListInsertion, InsertingRenumbersOnceSlidesLaterItemsAndFocuses) {
    const bool animated = GetParam();
    auto list = sectioned({3, 4}, {{"xOffset", 5}});
    recorder.take();
    const double oldSecondX = list->item(2)->x();
    // Adds the header group's own x to the header's, so the check holds whichever of the two the
    // list moves.
    auto headerX = [&](std::size_t s) { return list->headerGroup()->x() + list->headerGroup()->childAt(s)->x(); };
    const double laterX = list->item(5)->x(), header2X = headerX(2), header1X = headerX(1);
    const double overlayWidth = list->overlay()->width();
    auto added = nk::Rect::create(40, 20);
    // The new rectangle has no listeners. It takes the focus, but the recorder shows only that
    // item 1.1 lost it.
    added->record().set("new", true);
    list->addItemToList(2, 1, added, animated);
    // Long enough for the animated variant to finish; the positions below are final ones.
    runFor(300);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"1.1", "1.2", "1.3", "1.4", "2.1", "2.2", "2.3", "2.4"}));
    EXPECT_EQ(list->item(2), added);
    EXPECT_DOUBLE_EQ(added->x(), oldSecondX);  // as wide: its left edge on the old item's
    // What was item 5 is now item 6 and has moved by 40 + 5 = 45. Header 2 and the overlay's width
    // change by the same amount, while header 1 lies before the insertion and must stay. The
    // positions vector counts from 0, so its entry 5 belongs to item 6.
    EXPECT_DOUBLE_EQ(list->item(6)->x(), laterX + 45);
    EXPECT_DOUBLE_EQ(headerX(2), header2X + 45);
    EXPECT_DOUBLE_EQ(headerX(1), header1X);
    EXPECT_DOUBLE_EQ(list->overlay()->width(), overlayWidth + 45);
    EXPECT_DOUBLE_EQ(list->itemsXPositions()[5], list->item(6)->x());
    EXPECT_EQ(list->getFocusedItem(), added);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"lost 1.1"}));

    // Beyond the end of section 1: before section 2's first item, keeping its index.
    list->addItemToList(9, 1, nk::Rect::create(40, 20), animated);
    runFor(300);
    EXPECT_EQ(name(list->item(5)), "1.9");
    EXPECT_EQ(name(list->item(6)), "2.1");
}

INSTANTIATE_TEST_SUITE_P(Moves, ScrollListInsertion, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Animated" : "AtOnce"); });

// Removing the focused item passes the focus to a neighbour. The removed item reports no loss, and
// the new one reports under its new number: old item 3 says "got 1.2".
TEST_F(ScrollListTest, RemovingTheFocusedItemSnapsWithoutItsLost) {
    auto list = horizontal(params(4, {{"disableLazy", true}, {"initialFocus", 2}}));
    recorder.take();
    list->removeItemFromList(2, 1);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"1.1", "1.2", "1.3"}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"got 1.2"}));  // the old item 3, now 2
    runFor(200);
    EXPECT_DOUBLE_EQ(centreX(list->item(2)), 240);
    // With three items left and no spacing, the centres close up to 20, 60 and 100 within the
    // group, leaving no hole where item 2 was.
    EXPECT_EQ(list->itemsXPositions(), (std::vector<double>{20, 60, 100}));

    // Animated, the last item: it shrinks away and the list snaps once it has gone.
    list->focusOnNumber(3);
    recorder.take();
    // While the item shrinks it still belongs to the list, so the count stays 3 until the tween
    // completes. Code that removes with animation must not rely on the new count straight away.
    list->removeItemFromList(3, 1, true);
    EXPECT_EQ(list->numItems(), 3u);
    runFor(300);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"1.1", "1.2"}));
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"got 1.2"}));
    list->removeItemFromList(7, 1);  // no such item
    EXPECT_EQ(list->numItems(), 2u);
}

TEST_F(PortraitScrollListTest, InsertionAndRemovalWhileLazyKeepTheNumbering) {
    auto list = thousand();
    list->addItemToList(3, 1, nk::Rect::create(100, 40));
    // targetNumItems counts the items still to be created as well: 1000 + 1 = 1001 here, then 999
    // after two removals. It is also the limit for focusing, which is why 1000 fails at the end.
    EXPECT_EQ(list->targetNumItems(), 1001);
    list->removeItemFromList(1, 1);
    list->removeItemFromList(1, 1);
    EXPECT_EQ(list->targetNumItems(), 999);
    // Going on to item 20 makes the list create more items after the changes. Their numbers have
    // to continue from the shifted ones, with no index repeated or skipped.
    list->focusOnNumber(20);
    int expected = 1;
    for (const auto& o : list->getItems()) EXPECT_EQ(ScrollList::indexOf(*o), expected++);
    EXPECT_GE(list->numItems(), 20u);
    EXPECT_EQ(failure([&] { list->focusOnNumber(1000); }), " Index out of bounds");
}

// Starts a focus move, an animated removal and an animated insertion together, then removes the
// list 50 ms in, before the 100 ms focus move can end. Completion handlers that ran later would
// work on a list that is gone, so no tween may stay active and no event may arrive.
TEST_F(ScrollListTest, AListRemovedWhileItsTweensRunHearsNothingMore) {
    auto list = horizontal(params(5, {{"disableLazy", true}}));
    list->focusOnItem(list->item(4), 100);
    list->removeItemFromList(2, 1, true);
    list->addItemToList(1, 1, nk::Rect::create(40, 20), true);
    recorder.take();
    runFor(50);
    list->removeSelf();
    runFor(400);
    EXPECT_TRUE(recorder.entries().empty());
    EXPECT_EQ(runtime.service<nk::Transitions>().activeCount(), 0u);
}

// ---- touch ----

struct TouchCase {
    const char* name;
    std::vector<std::pair<double, double>> path;
    double moved;  // of the list after the touch
    std::vector<std::string> heard;
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class ScrollListTouches : public ScrollListTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(ScrollListTouches, TapsReachTheItemAndDragsMoveTheList) {
    const TouchCase& c = GetParam();
    auto list = horizontal(params(6, {{"disableLazy", true}, {"initialFocus", 3}}));
    recorder.take();
    const double x0 = list->itemsGroup()->x();
    touches().touch(nk::TouchPhase::Began, c.path.front().first, c.path.front().second);
    for (std::size_t i = 1; i < c.path.size(); ++i) {
        runFor(100);
        touches().touch(nk::TouchPhase::Moved, c.path[i].first, c.path[i].second);
    }
    // Checked before the release, while the finger still holds the list, since a drag ends by
    // snapping back and would hide the distance.
    EXPECT_DOUBLE_EQ(list->itemsGroup()->x() - x0, c.moved);
    // The long hold makes the release a slow one, so a drag ends at the closest item instead of
    // stepping to the next. Shifts of 11 and 10 are under half an item, so item 3 gets the focus
    // back, and it does so at the release, before the list has moved.
    runFor(600);
    touches().touch(nk::TouchPhase::Ended, c.path.back().first, c.path.back().second);
    EXPECT_EQ(recorder.take(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ScrollListTouches,
    ::testing::Values(TouchCase{"TenAlongIsATap", {{240, 160}, {250, 160}}, 0, {"ended on 1.3"}},
                      TouchCase{"ElevenAlongIsADrag", {{240, 160}, {251, 160}}, 11, {"lost 1.3", "got 1.3"}},
                      TouchCase{"AcrossIsIgnored", {{240, 160}, {240, 220}, {245, 160}}, 0, {"ended on 1.3"}},
                      TouchCase{"DragFollowsEachMove", {{240, 160}, {260, 160}, {230, 160}}, -10, {"lost 1.3", "got 1.3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollListTest, ACancelledTouchThatNeverDraggedReachesTheItem) {
    auto list = horizontal(params(6, {{"disableLazy", true}, {"initialFocus", 3}}));
    recorder.take();
    // Item 3 is centred at 240, so 280 is the middle of item 4. Moving 2 is no drag, and the
    // cancellation is passed on to the item.
    touches().touch(nk::TouchPhase::Began, 280, 160);
    touches().touch(nk::TouchPhase::Cancelled, 282, 160);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"cancelled on 1.4"}));
}

TEST_F(ScrollListTest, AQuickSwipeStepsAndASlowDragSnaps) {
    auto list = horizontal(params(6, {{"disableLazy", true}, {"initialFocus", 3}}));
    recorder.take();
    // After the drag item 3 is 15 from the centre and item 4 is 25 away, so a plain snap would
    // return to item 3. The speed of the swipe decides here, not the distance; the same path at
    // 300 ms a step goes back to item 3.
    touchPath({{240, 160}, {225, 160}}, 50);  // 15 left in 100 ms: item 3 is still closest
    runFor(200);
    EXPECT_EQ(name(list->getFocusedItem()), "1.4");
    EXPECT_DOUBLE_EQ(centreX(list->item(4)), 240);
    touchPath({{240, 160}, {260, 160}}, 50);  // rightwards: back one
    runFor(200);
    EXPECT_EQ(name(list->getFocusedItem()), "1.3");
    touchPath({{240, 160}, {225, 160}}, 300);  // slow: back to the closest
    runFor(200);
    EXPECT_EQ(name(list->getFocusedItem()), "1.3");
    EXPECT_DOUBLE_EQ(centreX(list->item(3)), 240);
    list->focusOnNumber(6);
    touchPath({{240, 160}, {225, 160}}, 50);  // past the last item: snaps back to it
    runFor(200);
    EXPECT_EQ(name(list->getFocusedItem()), "1.6");
}

TEST_F(ScrollListTest, FreeModeGlidesWithFrictionBetweenItsBorders) {
    // Fifty items are 2000 wide. Centring item 1 at 240 would leave its left edge at 220, inside
    // the border, so the list is pulled back until that edge is at 0.
    auto list = horizontal(params(50, {{"disableLazy", true}, {"disableFocus", true}, {"leftBorder", 0}, {"rightBorder", 480}}));
    EXPECT_DOUBLE_EQ(list->itemsGroup()->contentBounds().xMin, 0);  // the focus kept within the borders
    touches().touch(nk::TouchPhase::Began, 400, 160);
    runFor(100);
    touches().touch(nk::TouchPhase::Moved, 350, 160);
    runFor(100);
    touches().touch(nk::TouchPhase::Moved, 300, 160);
    touches().touch(nk::TouchPhase::Ended, 300, 160);
    std::vector<double> steps;
    double x = list->itemsGroup()->x();
    // Records the movement of one frame at a time. The first frame runs even before a glide is
    // reported, and the limit of 60 keeps a glide that never ends from hanging the test.
    for (int i = 0; i < 60 && (steps.empty() || list->gliding()); ++i) {
        frames();
        steps.push_back(list->itemsGroup()->x() - x);
        x = list->itemsGroup()->x();
    }
    ASSERT_GE(steps.size(), 3u);
    // Each frame moves 0.9 times as far as the one before: 10, 9, 8.1 and so on. The 38th step is
    // about 0.20 and the next would be about 0.18, which is no longer taken. The sum is 100 * (1 -
    // 0.9^38), about 98.2. Zero steps are not counted, as the last frame may only end the glide.
    EXPECT_NEAR(steps[0], -10, 1e-9);
    EXPECT_NEAR(steps[1], -9, 1e-9);
    EXPECT_NEAR(steps[2], -8.1, 1e-9);
    double total = 0;
    int moving = 0;
    for (double s : steps) {
        total += s;
        moving += s != 0;
    }
    EXPECT_EQ(moving, 38);
    EXPECT_NEAR(total, -98.2, 0.1);
    EXPECT_FALSE(list->gliding());

    // A glide toward the border stops with the edge on it.
    touchPath({{100, 160}, {300, 160}}, 50);
    runFor(2000);
    EXPECT_DOUBLE_EQ(list->itemsGroup()->contentBounds().xMin, 0);

    // A short list lies between its borders: no glide.
    auto small = horizontal(params(3, {{"disableLazy", true}, {"disableFocus", true}, {"leftBorder", 0}, {"rightBorder", 480}}));
    // The first list is still on the stage, so the new one is brought to the front to receive the
    // touches. Being 120 wide between borders 480 apart, it has to end where it was before the
    // drag.
    small->toFront();
    const double at = small->itemsGroup()->x();
    touchPath({{20, 160}, {60, 160}}, 50);
    EXPECT_FALSE(small->gliding());
    runFor(500);
    EXPECT_DOUBLE_EQ(small->itemsGroup()->x(), at);
}

TEST_F(ScrollListTest, AGlideEndsWhenItsListIsRemoved) {
    auto list = horizontal(params(50, {{"disableLazy", true}, {"disableFocus", true}, {"leftBorder", 0}, {"rightBorder", 480}}));
    touchPath({{400, 160}, {200, 160}}, 50);
    ASSERT_TRUE(list->gliding());
    list->removeSelf();
    EXPECT_FALSE(list->gliding());
    // Checks ownership: once the test drops its pointer, nothing that drove the glide may keep the
    // list alive. The frames give per-frame handlers a chance to let go.
    std::weak_ptr<ScrollList> weak = list;
    list.reset();
    frames(3);
    EXPECT_TRUE(weak.expired());
}

TEST_F(PortraitScrollListTest, AfterRandomDragsLazyItemsStayInPlaceAndTheFocusCentred) {
    auto list = vertical(Table::record(
        {{"numItems", 300}, {"itemCallback", items(60, 50)}, {"centerX", 160}, {"centerY", 240}, {"yOffset", 4}}));
    // A fixed seed makes the drags the same in each run, so a failure can be repeated.
    runtime.seedRandom(20261227);
    for (int drag = 0; drag < 300; ++drag) {
        double y0 = static_cast<double>(runtime.random(100, 380));
        // The end point can lie from -50 to 530, beyond the 480 high screen. Step times from 5 to
        // 400 ms mix quick swipes with slow drags.
        double y1 = y0 + static_cast<double>(runtime.random(-150, 150));
        touchPath({{160, y0}, {160, (y0 + y1) / 2}, {160, y1}}, static_cast<double>(runtime.random(5, 400)));
        // Nine drags out of ten are followed at once by the next, so many begin while the list is
        // still settling from the last one.
        if (drag % 10 == 0) runFor(150);
    }
    runFor(300);
    for (std::size_t p = 1; p <= list->numItems(); ++p) {
        SCOPED_TRACE(p);
        auto o = list->item(p);
        EXPECT_EQ(ScrollList::indexOf(*o), list->lowestItemLoaded() + static_cast<int>(p) - 1);
        // Each item is 50 high with 4 of spacing, hence 54 per place. Measuring from the first
        // loaded item keeps the check valid wherever loading has reached.
        EXPECT_DOUBLE_EQ(o->y(), list->item(1)->y() + 54.0 * static_cast<double>(p - 1));
        EXPECT_DOUBLE_EQ(list->itemsYPositions()[p - 1], o->y());
    }
    ASSERT_TRUE(list->getFocusedItem());
    auto b = list->getFocusedItem()->contentBounds();
    EXPECT_DOUBLE_EQ((b.yMin + b.yMax) / 2, 240);
}

// ---- looks and the style builder ----

TEST_F(ScrollListTest, TheMaskClipsTheListAndStaysWhileItMoves) {
    // Both colours differ from black, so any pixel with colour in it belongs to an item. Twelve
    // items of 60 with the sixth at 240 reach from -90 to 630, wider than the screen; a dark pixel
    // beside the clip is therefore the mask's doing.
    auto p = params(12, {{"itemCallback", Value(nk::makeFunction1([](const nk::Values& a) {
                              auto r = nk::Rect::create(60, 40);
                              r->setFillColor(nk::arg(a, 0).asInt() % 2 ? nk::Color{1, 0.5, 0, 1} : nk::Color{0, 0.6, 1, 1});
                              return Value(r);
                          }))},
                         {"scrollMaskFile", "assets/General/mask_loading_bar"},
                         {"initialFocus", 6}});
    auto list = horizontal(p);
    EXPECT_EQ(list->maskX(), 240);
    EXPECT_EQ(list->maskY(), 160);
    nk::Bounds clip = list->maskClip();
    ASSERT_FALSE(clip.empty());
    // The pixel just left of the clip is read below, so it has to be on the screen.
    ASSERT_GT(clip.xMin, 1);
    auto& renderer = runtime.service<nk::Renderer>();
    auto drawn = [&](double x) { return (renderer.pixelAt(x, 160) & 0xffffff) != 0; };
    EXPECT_TRUE(drawn(240));
    EXPECT_TRUE(drawn(clip.xMin + 1));
    EXPECT_FALSE(drawn(clip.xMin - 1));
    touchPath({{240, 160}, {200, 160}});
    EXPECT_EQ(list->maskClip().xMin, clip.xMin);
    EXPECT_FALSE(drawn(clip.xMin - 1));
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "scroll-list.png"));
}

TEST_F(ScrollListTest, TheStyleBuilderBuildsATableViewOverTheScrollList) {
    auto style = Table::record({{"orientation", "vertical"}, {"yOffset", 4}, {"maskY", 99}});
    // The builder combines the style with the caller's record: orientation, spacing and maskY come
    // from the style, and y = 120 becomes the point on which item 2 is centred. Rows are 20 + 4 =
    // 24 apart.
    Value made = NKStyle::newTableView(Table::record({{"style", style},
                                                      {"numItems", 3},
                                                      {"itemCallback", items(40, 20)},
                                                      {"x", 100},
                                                      {"y", 120},
                                                      {"initialFocus", 2}}));
    auto list = made.as<ScrollList>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->vertical());
    EXPECT_EQ(name(list->getFocusedItem()), "1.2");
    auto b = list->item(2)->contentBounds();
    EXPECT_DOUBLE_EQ((b.yMin + b.yMax) / 2, 120);
    EXPECT_DOUBLE_EQ(list->item(3)->y() - list->item(2)->y(), 24);
    EXPECT_EQ(list->maskY(), 99);
}

}  // namespace
