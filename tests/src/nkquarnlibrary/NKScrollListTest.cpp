#include <gtest/gtest.h>

#include "StyleFixture.hpp"
#include <filesystem>

#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKScrollList.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"

namespace {

using nk::Table;
using nk::Value;

class ScrollListTest : public StyleFixture {
protected:
    nk::TouchInput& touches = runtime.service<nk::TouchInput>();

    // Items of w x h; those listed in `headers` answer as section headers.
    static Value items(double w, double h, std::vector<int> headers = {}) {
        return Value(nk::makeFunction([w, h, headers](const nk::Values& a) {
            int i = nk::arg(a, 0).asInt();
            bool header = std::find(headers.begin(), headers.end(), i) != headers.end();
            return nk::Values{Value(nk::Rect::create(w, h)), Value(header)};
        }));
    }
    nk::TablePtr params(int n, std::initializer_list<std::pair<Value, Value>> more = {}) {
        auto p = Table::record({{"numItems", n}, {"itemCallback", items(40, 20)}, {"centerX", 240}, {"centerY", 160}});
        for (const auto& [k, v] : more) p->set(k, v);
        return p;
    }
    NKScrollList::ScrollListPtr placed(NKScrollList::ScrollListPtr list) {
        runtime.service<nk::Stage>().root().insert(list);
        return list;
    }
    static double centreX(const nk::DisplayObjectPtr& o) {
        auto b = o->contentBounds();
        return (b.xMin + b.xMax) / 2;
    }
    static double centreY(const nk::DisplayObjectPtr& o) {
        auto b = o->contentBounds();
        return (b.yMin + b.yMax) / 2;
    }
    void drag(double x0, double y0, double x1, double y1) {
        touches.touch(nk::TouchPhase::Began, x0, y0);
        touches.touch(nk::TouchPhase::Moved, x1, y1);
        touches.touch(nk::TouchPhase::Ended, x1, y1);
    }
};

TEST_F(ScrollListTest, StopsWhenARequiredArgumentIsMissing) {
    for (const char* missing : {"numItems", "itemCallback", "centerX", "centerY"}) {
        SCOPED_TRACE(missing);
        auto p = params(3);
        p->set(missing, Value());
        EXPECT_EQ(failure([&] { NKScrollList::newHorizontalScrollList(p); }), "Error: missing input arguments!");
        EXPECT_EQ(failure([&] { NKScrollList::newVerticalScrollList(p); }), "Error: missing input arguments!");
    }
    Value make = NKRequire::require(NKScrollList::kModulePath)["newVerticalScrollList"];
    EXPECT_EQ(failure([&] { make.call(); }), "Error: missing input arguments!");
}

TEST_F(ScrollListTest, SetsItsOrientationInTheParams) {
    auto h = params(1);
    NKScrollList::newHorizontalScrollList(h);
    EXPECT_EQ(h->get("orientation")["x"].asNumber(), 1);
    EXPECT_EQ(h->get("orientation")["y"].asNumber(), 0);
    auto v = params(1);
    NKScrollList::newVerticalScrollList(v);
    EXPECT_EQ(v->get("orientation")["x"].asNumber(), 0);
    EXPECT_EQ(v->get("orientation")["y"].asNumber(), 1);
}

TEST_F(ScrollListTest, LaysItemsOutSpacedAndCentredOnTheFocusedItem) {
    auto list = placed(NKScrollList::newHorizontalScrollList(params(4, {{"xOffset", 10}, {"initialFocus", 2}})));
    ASSERT_EQ(list->numItems(), 4u);
    EXPECT_EQ(list->focusedItem(), 2u);
    // Centres 50 apart (40 wide, 10 between), item 2 on the centre.
    for (std::size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(centreX(list->item(i)), 240 + 50.0 * (static_cast<double>(i) - 2));
        EXPECT_DOUBLE_EQ(centreY(list->item(i)), 160);
    }

    auto vertical = placed(NKScrollList::newVerticalScrollList(params(3, {{"yOffset", 5}})));
    EXPECT_EQ(vertical->focusedItem(), 1u);
    EXPECT_DOUBLE_EQ(centreY(vertical->item(1)), 160);
    EXPECT_DOUBLE_EQ(centreY(vertical->item(3)), 210);
    EXPECT_DOUBLE_EQ(centreX(vertical->item(3)), 240);
}

TEST_F(ScrollListTest, SectionHeadersAddTheirOffsetsBeforeAndAfter) {
    auto p = params(4, {{"itemCallback", items(40, 20, {3})},
                        {"headerPreviousOffSet", 6},
                        {"headerNextOffSet", 9},
                        {"disableFocus", true}});
    auto list = placed(NKScrollList::newVerticalScrollList(p));
    EXPECT_TRUE(list->isHeader(3));
    EXPECT_FALSE(list->isHeader(2));
    EXPECT_DOUBLE_EQ(centreY(list->item(2)) - centreY(list->item(1)), 20);
    EXPECT_DOUBLE_EQ(centreY(list->item(3)) - centreY(list->item(2)), 26);
    EXPECT_DOUBLE_EQ(centreY(list->item(4)) - centreY(list->item(3)), 29);
}

TEST_F(ScrollListTest, DraggingMovesAlongTheOrientationAndStopsAtTheBorders) {
    auto list = placed(NKScrollList::newHorizontalScrollList(
        params(5, {{"leftBorder", 200}, {"rightBorder", 300}, {"disableFocus", true}})));
    // First item on the centre; dragging across moves only along x.
    drag(240, 160, 200, 190);
    EXPECT_DOUBLE_EQ(centreX(list->item(1)), 200);
    EXPECT_DOUBLE_EQ(centreY(list->item(1)), 160);
    EXPECT_EQ(list->focusedItem(), 0u);
    // Far right: the first item's centre stops at the right border.
    drag(240, 160, 400, 160);
    EXPECT_DOUBLE_EQ(centreX(list->item(1)), 300);
    // Far left: the last item's centre stops at the left border.
    drag(300, 160, -400, 160);  // begun on the first item, now at 300
    EXPECT_DOUBLE_EQ(centreX(list->item(5)), 200);
}

TEST_F(ScrollListTest, AReleasedDragSettlesOnTheItemNearestTheCentre) {
    auto list = placed(NKScrollList::newHorizontalScrollList(params(5)));
    // Without borders the ends stop on the centre line.
    drag(240, 160, 300, 160);
    EXPECT_EQ(list->focusedItem(), 1u);
    EXPECT_DOUBLE_EQ(centreX(list->item(1)), 240);

    drag(240, 160, 155, 160);  // 85 left: item 3 is nearest
    EXPECT_EQ(list->focusedItem(), 3u);
    EXPECT_DOUBLE_EQ(centreX(list->item(3)), 240);

    // A touch that began elsewhere does not move the list.
    touches.touch(nk::TouchPhase::Began, 10, 10);
    touches.touch(nk::TouchPhase::Moved, 100, 10);
    touches.touch(nk::TouchPhase::Ended, 100, 10);
    EXPECT_DOUBLE_EQ(centreX(list->item(3)), 240);
}

TEST_F(ScrollListTest, AMaskFileClipsTheListAroundTheCentre) {
    auto list = NKScrollList::newHorizontalScrollList(params(3, {{"scrollMaskFile", "assets/General/mask_loading_bar"}}));
    EXPECT_TRUE(list->mask());
    EXPECT_EQ(list->maskX(), 240);
    EXPECT_EQ(list->maskY(), 160);
}

TEST_F(ScrollListTest, TheMaskHidesItemsOutsideItAndMovesNotWithTheDrag) {
    auto p = params(12, {{"itemCallback", Value(nk::makeFunction1([](const nk::Values& a) {
                              auto r = nk::Rect::create(60, 40);
                              r->setFillColor(nk::arg(a, 0).asInt() % 2 ? nk::Color{1, 0.5, 0, 1} : nk::Color{0, 0.6, 1, 1});
                              return Value(r);
                          }))},
                         {"scrollMaskFile", "assets/General/mask_loading_bar"},
                         {"initialFocus", 6}});
    auto list = placed(NKScrollList::newHorizontalScrollList(p));
    nk::Bounds clip = list->maskClip();
    ASSERT_FALSE(clip.empty());
    ASSERT_GT(clip.xMin, 1);  // the items reach past the mask on the left
    auto& renderer = runtime.service<nk::Renderer>();
    auto drawn = [&](double x) { return (renderer.pixelAt(x, 160) & 0xffffff) != 0; };
    EXPECT_TRUE(drawn(240));
    EXPECT_TRUE(drawn(clip.xMin + 1));
    EXPECT_FALSE(drawn(clip.xMin - 1));

    drag(240, 160, 200, 160);
    EXPECT_EQ(list->maskClip().xMin, clip.xMin);
    EXPECT_FALSE(drawn(clip.xMin - 1));
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "scroll-list.png"));
}

TEST_F(ScrollListTest, TheStyleBuilderBuildsATableViewOverTheScrollList) {
    auto style = Table::record({{"orientation", "vertical"}, {"yOffset", 4}, {"maskY", 99}});
    Value made = NKStyle::newTableView(Table::record({{"style", style},
                                                      {"numItems", 3},
                                                      {"itemCallback", items(40, 20)},
                                                      {"x", 100},
                                                      {"y", 120},
                                                      {"initialFocus", 2}}));
    auto list = made.as<NKScrollList::ScrollList>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->vertical());
    EXPECT_EQ(list->focusedItem(), 2u);
    EXPECT_DOUBLE_EQ(centreY(list->item(2)), 120);
    EXPECT_DOUBLE_EQ(centreY(list->item(3)), 144);
    EXPECT_EQ(list->maskY(), 99);
}

}  // namespace
