/*
 * Drives the scrolling list with simulated touches and frames, then checks row offsets, row
 * identity and recorded taps. The list builds only enough rows to cover its window and moves them
 * to new elements as it scrolls, so many checks read the ids of the rows in display order. Most
 * numbers follow from rows of 60 and a window of 412: 20 rows are 1200 high, so the lowest resting
 * offset is 412 - 1200 = -788. Offsets of the rows are negative when scrolled down, while scrollTo
 * takes positive distances.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTableView.hpp"
#include "tests/support/ControlsHarness.hpp"

namespace {

using NKTableView::ListView;
using nk::Table;
using nk::Value;

constexpr const char* kImage = "assets/General/mask_loading_bar.png";

// A phone held upright: the visible content is 480 high, so the window is 412.
class TableViewTest : public testsupport::ControlsHarness {
protected:
    // Counts calls of the callback, which shows whether a scroll rebuilt more rows than it had to.
    int contents = 0;  // content objects built

    void SetUp() override {
        ControlsHarness::SetUp();
        // The screen must be set before any list is built, because the default window height is
        // taken from it. Later numbers such as 412 and -788 hold only for a height of 480.
        stage().setMetrics(nk::DisplayMetrics::letterbox(320, 480, 320, 480));
        stage().setReportedContentSize(320, 480);
        ASSERT_EQ(NKScreenDimensions::screen().screenHeight, 480);
    }
    static Value data(int n) {
        auto list = Table::make();
        for (int i = 1; i <= n; ++i) list->append(Value("row " + std::to_string(i)));
        return Value(list);
    }
    // Rows of 60 with a 300 x 60 content; taps record "released <element>".
    nk::TablePtr params(int n, std::initializer_list<std::pair<Value, Value>> more = {}) {
        // The content is anchored at its top left corner and carries its element's data in its
        // record, so a test can check that a recycled row shows the right element.
        auto p = Table::record({{"data", data(n)},
                                {"callback", Value(nk::makeFunction1([this](const nk::Values& a) {
                                     ++contents;
                                     auto r = nk::Rect::create(300, 60);
                                     r->setAnchor(0, 0);
                                     r->record().set("data", nk::arg(a, 0));
                                     return Value(r);
                                 }))},
                                {"onRelease", Value(nk::makeFunction1([this](const nk::Values& a) {
                                     auto row = nk::arg(a, 0)["target"].as<NKTableView::Row>();
                                     recorder.add("released " + std::to_string(row->id()));
                                     return Value(true);
                                 }))}});
        // Applied last, so a test can replace any of the keys above or remove one by passing nil.
        for (const auto& [k, v] : more) p->set(k, v);
        return p;
    }
    std::shared_ptr<ListView> list(nk::TablePtr p) { return onStage(NKTableView::newList(p)); }
    // The ids are element numbers and not positions: after scrolling, the first row shown may well
    // be element 4.
    static std::vector<int> ids(const ListView& l) {
        std::vector<int> all;
        for (std::size_t i = 1; i <= l.listItems()->numChildren(); ++i) all.push_back(l.row(i)->id());
        return all;
    }
    // A vertical drag on the rows in steps of `step`, one frame apart.
    void drag(double y0, std::vector<double> steps, bool release = true) {
        // A frame passes before each move, which gives the list time to measure a speed. With
        // release set to false the finger stays down, so no glide or bounce disturbs the offset,
        // and the caller has to end the touch.
        touches().touch(nk::TouchPhase::Began, 100, y0);
        double y = y0;
        for (double s : steps) {
            frames();
            y += s;
            touches().touch(nk::TouchPhase::Moved, 100, y);
        }
        if (release) touches().touch(nk::TouchPhase::Ended, 100, y);
    }
};

TEST_F(TableViewTest, SizesItsWindowAndRendersOnlyWhatItNeeds) {
    auto l = list(params(20));
    EXPECT_DOUBLE_EQ(l->viewSize(), 412);
    // Seven rows of 60 are enough to cover 412, so nine leaves two spare rows for scrolling.
    EXPECT_EQ(l->numRender(), 9u);
    EXPECT_EQ(l->listItems()->numChildren(), 9u);
    EXPECT_DOUBLE_EQ(l->y(), 20);
    EXPECT_EQ(l->itemData().size(), 20u);
    // Index 4 is the fifth element, which starts after four rows: 4 * 60 = 240.
    EXPECT_DOUBLE_EQ(l->itemData()[4].yInit, 240);
    EXPECT_EQ(NKTableView::currentList(), l);

    auto few = list(params(5));
    EXPECT_EQ(few->numRender(), 5u);
    // Five rows are 300 high and fit in the window, so there is nowhere to scroll to and the drag
    // of 240 must be undone.
    drag(200, {-80, -80, -80}, true);
    runFor(1500);
    EXPECT_EQ(ids(*few), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(few->listItems()->y(), 0);  // a short list returns to its rest

    auto none = list(params(0));
    EXPECT_EQ(none->numRender(), 0u);
    // A list without rows has no distance to scroll, so the offset stays at 0 rather than going to
    // -100.
    none->scrollTo(100);
    runFor(500);
    EXPECT_DOUBLE_EQ(none->listItems()->y(), 0);
}

TEST_F(TableViewTest, RecycledRowsKeepTheirOrderAndRebuildOnlyTheirContent) {
    auto l = list(params(40, {{"backgroundColor", Table::record({})}}));
    l->listItems()->setY(0);
    // Plain pointers serve as identities here. Finding the same ones after the scroll proves that
    // the rows and their backgrounds were reused and not built anew.
    std::set<nk::DisplayObject*> rows, backs;
    for (std::size_t i = 1; i <= 9; ++i) {
        rows.insert(l->row(i).get());
        backs.insert(l->row(i)->childAt(1).get());
    }
    const int built = contents;
    drag(400, {-30, -30, -30, -30, -30, -30, -30, -30}, false);  // 240 up: three rows recycled
    // At an offset of -240 rows 1 to 4 are above the window, yet row 4 is kept as the spare row at
    // the top. Rows 1 to 3 have moved to the bottom as 10 to 12, which explains the three rebuilt
    // contents.
    EXPECT_EQ(ids(*l), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(contents - built, 3);
    for (std::size_t i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        auto row = l->row(i);
        EXPECT_TRUE(rows.count(row.get()));
        EXPECT_TRUE(backs.count(row->childAt(1).get()));
        EXPECT_DOUBLE_EQ(row->y(), 60.0 * (row->id() - 1));
        EXPECT_EQ(row->content()->record().get("data").asString(), "row " + std::to_string(row->id()));
    }
    // And back down.
    drag(100, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, false);
    EXPECT_EQ(ids(*l).front(), 1);
    touches().touch(nk::TouchPhase::Ended, 100, 400);
}

struct BounceCase {
    const char* name;
    double offset;  // where a still release leaves the rows
    double rest;    // where they end
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }

class TableViewBounce : public TableViewTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(TableViewBounce, ARowsOffsetPastAnEndBouncesBack) {
    auto l = list(params(20));
    l->listItems()->setY(GetParam().offset);
    // The list starts at 20 on the screen, and 330 is the middle of row 6, which spans 300 to 360
    // within the rows. For the offset 40 this gives 390.
    const double onRow6 = 20 + GetParam().offset + 330;
    touches().touch(nk::TouchPhase::Began, 100, onRow6);
    frames(3);
    touches().touch(nk::TouchPhase::Ended, 100, onRow6 + 30);  // no tap, no speed
    runFor(1000);
    EXPECT_DOUBLE_EQ(l->listItems()->y(), GetParam().rest);
    EXPECT_FALSE(l->gliding());
    auto all = ids(*l);
    // Recycling during the bounce must not leave a gap or a double, so each id is one more than
    // the id before it.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i], all[i - 1] + 1);
}

// The end is at -788. An offset of -830 is 42 beyond it and returns, while -810 is 22 beyond it
// and is expected to stay.
INSTANTIATE_TEST_SUITE_P(Ends, TableViewBounce,
                         ::testing::Values(BounceCase{"PastTheBottom", -830, -788}, BounceCase{"JustShort", -810, -810},
                                           BounceCase{"AtTheBottom", -788, -788}, BounceCase{"PastTheTop", 40, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, AGlidePastTheBottomSettlesOnTheLastRow) {
    auto l = list(params(20));
    // Twelve steps of -60 make -720, which is still short of the end at -788. The speed left at
    // release carries the rows the rest of the way, and they must stop exactly there.
    drag(400, std::vector<double>(12, -60));
    EXPECT_LT(l->velocity(), 0);
    runFor(2000);
    EXPECT_DOUBLE_EQ(l->listItems()->y(), -788);
    EXPECT_EQ(ids(*l).back(), 20);
}

TEST_F(TableViewTest, DragsPastTheEndsMoveAtHalfSpeed) {
    auto l = list(params(20));
    drag(100, {20, 20, 20}, false);  // the first 20 at full speed, then half
    // The expected 50 counts the first two steps of 20 in full and the third one at half.
    EXPECT_DOUBLE_EQ(l->listItems()->y(), 20 + 20 + 10);
    touches().touch(nk::TouchPhase::Ended, 100, 160);
    runFor(1000);
    EXPECT_DOUBLE_EQ(l->listItems()->y(), 0);

    // With the last row shown, both ways at half speed.
    l->scrollTo(788, 100);
    // The scroll takes 100 ms, so it is over before the drag begins and cannot add to the offset.
    runFor(200);
    ASSERT_EQ(ids(*l).back(), 20);
    drag(300, {-20, 40}, false);
    // The step of -20 counts as -10 and the step of 40 as 20, so the rows end at -778. The way
    // back is halved too, although it leads away from the end.
    EXPECT_DOUBLE_EQ(l->listItems()->y(), -788 - 10 + 20);
    touches().touch(nk::TouchPhase::Ended, 100, 320);
}

struct TapCase {
    const char* name;
    double dx, dy;
    bool tap;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TableViewTaps : public TableViewTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TableViewTaps, OnlyAShortReleaseInsideTheRowIsATap) {
    auto l = list(params(20));
    // Row 3 spans 140..200 in the rows, 160..220 on the screen.
    touches().touch(nk::TouchPhase::Began, 100, 170);
    // The vertical releases at 179, 161 and 180 all end inside row 3, so the distance alone
    // decides: 9 is a tap and 10 is not. Sideways only the row's edge counts: 250 is within the
    // width of 300 and 350 is beyond it.
    touches().touch(nk::TouchPhase::Ended, 100 + GetParam().dx, 170 + GetParam().dy);
    EXPECT_EQ(recorder.take(), GetParam().tap ? std::vector<std::string>{"released 3"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Releases, TableViewTaps,
                         ::testing::Values(TapCase{"NinePointsDown", 0, 9, true}, TapCase{"NineUp", 0, -9, true},
                                           TapCase{"TenPointsDown", 0, 10, false},
                                           TapCase{"SidewaysInside", 150, 0, true},
                                           TapCase{"OutsideTheRow", 250, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, APressShowsThePressedImageAfterADelay) {
    auto l = list(params(20, {{"default", kImage}, {"over", kImage}, {"bgWidth", 300}, {"bgHeight", 60}}));
    auto row2 = l->row(2);
    // The images are centred on the rows' top edges: screen 80..110 is row 2's alone.
    touches().touch(nk::TouchPhase::Began, 100, 95);
    // The highlight waits for a delay that is longer than 90 ms and over by 120 ms. A quick tap
    // ends before it, so it must register without ever showing the pressed image.
    runFor(90);
    touches().touch(nk::TouchPhase::Ended, 100, 95);
    EXPECT_FALSE(row2->pressedLook());
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"released 2"}));
    // The release must also cancel the waiting highlight, or it would appear a few frames later
    // with no finger down.
    frames(10);
    EXPECT_FALSE(row2->pressedLook());

    touches().touch(nk::TouchPhase::Began, 100, 95);
    runFor(120);
    EXPECT_TRUE(row2->pressedLook());
    EXPECT_FALSE(row2->defaultImage()->isVisible());
    touches().touch(nk::TouchPhase::Ended, 100, 95);
    EXPECT_FALSE(row2->pressedLook());

    // A move within the delay prevents the highlight.
    touches().touch(nk::TouchPhase::Began, 100, 95);
    frames();
    touches().touch(nk::TouchPhase::Moved, 100, 97);
    // Moving by 2 is far below the tap limit but already counts as the start of a scroll for the
    // highlight, so it stays off even after the full delay.
    runFor(200);
    EXPECT_FALSE(row2->pressedLook());
    touches().touch(nk::TouchPhase::Ended, 100, 97);

    // In selection mode the tapped row stays pressed until another is.
    l->enableSelected();
    touches().touch(nk::TouchPhase::Began, 100, 95);
    runFor(120);
    touches().touch(nk::TouchPhase::Ended, 100, 95);
    EXPECT_TRUE(row2->pressedLook());
    touches().touch(nk::TouchPhase::Began, 100, 160);
    runFor(120);
    touches().touch(nk::TouchPhase::Ended, 100, 160);
    // Pressing row 3 releases row 2, so only one row is selected at a time.
    EXPECT_FALSE(row2->pressedLook());
    EXPECT_TRUE(l->row(3)->pressedLook());
}

TEST_F(TableViewTest, TheSelectionModeOnceTurnedOnHoldsForEveryList) {
    auto withImages = [this] {
        return list(params(20, {{"default", kImage}, {"over", kImage}, {"bgWidth", 300}, {"bgHeight", 60}}));
    };
    auto tap = [this](double y) {
        touches().touch(nk::TouchPhase::Began, 100, y);
        runFor(120);
        touches().touch(nk::TouchPhase::Ended, 100, y);
    };
    // The mode has to be off at the start, although other tests in the same program turn it on.
    EXPECT_FALSE(NKTableView::selectionMode());
    auto built = withImages();
    {
        // The list that turns the mode on goes away at the end of this block. The mode must
        // persist without it and apply to lists that never asked for it.
        auto other = NKTableView::newList(params(3));
        other->enableSelected();
    }
    EXPECT_TRUE(NKTableView::selectionMode());

    // A list built before the call keeps its tapped row pressed...
    tap(95);
    EXPECT_TRUE(built->row(2)->pressedLook());
    // ...and so does a list built after it.
    built->removeSelf();
    auto later = withImages();
    tap(160);
    EXPECT_TRUE(later->row(3)->pressedLook());
}

TEST_F(TableViewTest, EachListScrollsItsOwnRows) {
    auto first = list(params(20));
    auto second = list(params(20, {{"top", 300}}));
    // The touch is at 100, above the second list, which starts below 300. Checking both offsets
    // shows that the drag does not go to whichever list was built last.
    drag(100, {-30, -30}, false);
    EXPECT_DOUBLE_EQ(first->listItems()->y(), -60);
    EXPECT_DOUBLE_EQ(second->listItems()->y(), 0);
    touches().touch(nk::TouchPhase::Ended, 100, 40);
}

TEST_F(TableViewTest, ScrollToGlidesToTheOffsetWithinTheRows) {
    auto l = list(params(20));
    l->scrollTo(300);
    EXPECT_DOUBLE_EQ(l->yVal(), 300);
    runFor(200);
    EXPECT_GT(l->listItems()->y(), -300);
    EXPECT_LT(l->listItems()->y(), -150);  // eased out: most of the way at half time
    runFor(300);
    EXPECT_DOUBLE_EQ(l->listItems()->y(), -300);
    // At -300 row 5 ends exactly at the window's top edge and is kept as the spare row above it.
    EXPECT_EQ(ids(*l).front(), 5);
    // The distance is limited to what the rows allow, so 5000 ends at 788 with the last row in
    // view.
    l->scrollTo(5000, 100);
    runFor(200);
    EXPECT_DOUBLE_EQ(l->listItems()->y(), -788);
    EXPECT_EQ(ids(*l).back(), 20);
}

TEST_F(TableViewTest, CategoriesBecomeHeaderRowsInTheirOrder) {
    auto elements = Table::make();
    for (auto [name, kind] : {std::pair{"owl", "bird"}, {"cod", "fish"}, {"jay", "bird"}, {"elk", "deer"}}) {
        elements->append(Value(Table::record({{"name", name}, {"kind", kind}})));
    }
    auto order = Table::make();
    order->append(Value("fish"));
    // The order list names only fish, so that group comes first. The others follow as they first
    // appear in the data, bird with owl and then deer with elk, and their names are appended to
    // the caller's list.
    auto l = list(params(0, {{"data", Value(elements)}, {"cat", "kind"}, {"order", Value(order)}}));
    std::vector<std::string> shown;
    for (const auto& r : l->itemData()) shown.push_back(r.header ? "[" + r.objectData.asString() + "]" : r.objectData["name"].asString());
    EXPECT_EQ(shown, (std::vector<std::string>{"[fish]", "cod", "[bird]", "owl", "jay", "[deer]", "elk"}));
    EXPECT_EQ(order->length(), 3u);  // extended in place
    // The header of fish and its one element take 60 each, so headers are as high as other rows
    // and the next one starts at 120.
    EXPECT_DOUBLE_EQ(l->itemData()[2].yInit, 120);
    // A header row shows its category in a bold label and is not released.
    const std::string* text = l->row(1)->content()->textString();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "fish");
    touches().touch(nk::TouchPhase::Began, 100, 40);
    touches().touch(nk::TouchPhase::Ended, 100, 40);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(TableViewTest, BadParametersNameTheKey) {
    struct Case {
        std::initializer_list<std::pair<Value, Value>> more;
        const char* message;
    };
    // The lists inside Case only refer to their values. Braces on this plain struct keep those
    // values alive as long as the array; giving Case a constructor or moving the cases into a
    // vector would leave the lists dangling.
    const Case cases[] = {
        {{{"data", Value()}}, "ERROR : NKTableView : newList - data must be a list"},
        {{{"over", kImage}}, "ERROR : NKTableView : newList - over needs default"},
        {{{"default", kImage}, {"bgWidth", 30}}, "ERROR : NKTableView : newList - default needs bgWidth and bgHeight"},
        {{{"onRelease", 3}}, "ERROR : NKTableView : newList - onRelease must be a function"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure([&] { NKTableView::newList(params(3, c.more)); }), c.message);
    }
}

TEST_F(TableViewTest, CleanUpAndRemovalEndEveryStep) {
    auto l = list(params(20));
    drag(400, {-60, -60, -60});
    // The test means something only if a glide is running when cleanUp is called, so this is
    // checked first.
    ASSERT_TRUE(l->gliding());
    l->cleanUp();
    EXPECT_FALSE(l->gliding());
    EXPECT_EQ(l->numChildren(), 0u);

    auto other = list(params(20));
    other->scrollTo(400);
    // Two frames put the removal in the middle of the scroll. After 600 ms it would have ended
    // anyway, but the count must be 0 with no step having run on a removed list.
    frames(2);
    other->removeSelf();
    runFor(600);
    EXPECT_EQ(runtime.service<nk::Transitions>().activeCount(), 0u);
}

}  // namespace
