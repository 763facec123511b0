// The line-mosaic model: layout in lines, the window's passes, ordering, removal, refused input.
#include <gtest/gtest.h>

#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"
#include "support/CaseNames.hpp"
#include "tests/src/nkquarnlibrary/NKWidget/ScrollPages/PagesFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using Names = std::vector<std::string>;

// Drives the line-mosaic model through its container to pin down how pages are packed into lines,
// which pages get built, how builders are ordered and removed, and which bad input stops it.
// Builders are added after make, because they go into the model that the new container owns. The
// layout is known before any page exists: line, place and coordinate are read from the builder
// records, and a page appears only once a loading pass or a started container calls its build
// function. Layout and bad-input checks take their cases from tables, while the others set up a
// small model of their own.
struct LayoutCase {
    std::string name;
    std::vector<std::pair<double, double>> sizes;  // limited x scrolling extent of each page
    // Limit for the summed limited extents of one line; a sum equal to it still fits.
    double room;
    // One entry a line: the centre is the depth of all lines before it plus half its own, and the
    // depth is that of its deepest page.
    std::vector<double> lineCentres, lineDepths;
    std::vector<int> lineOfPage;
    // Centre of each page across its line: the widths before it in that line plus half its own, so
    // the third page of width 100 stands at 250.
    std::vector<double> limitedCoords;
    // The first adds up the line depths. The second is the extent of the widest line, which
    // exceeds the room when a single page does.
    double totalScrollable, totalLimited;
};

class MosaicLayout : public testsupport::PagesFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MosaicLayout, PagesFillLinesThatFollowOneAnother) {
    const auto& c = GetParam();
    // The window of 1000 is longer than the deepest layout in the cases, 150, so the later loading
    // pass builds every page.
    make(LineMosaicScroll::kModulePath, modelConfig("y", c.room, 1000), Table::record({{"scrollSize", 1000}}));
    for (std::size_t i = 0; i < c.sizes.size(); ++i) add(c.sizes[i].first, c.sizes[i].second, std::to_string(i + 1));
    const auto& lines = mosaic().lines();
    // Stops the test on a different count, since the loop below indexes the expected values by
    // line.
    ASSERT_EQ(lines.size(), c.lineCentres.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_DOUBLE_EQ(lines[k].scrollCoord, c.lineCentres[k]) << "line " << k + 1;
        EXPECT_DOUBLE_EQ(lines[k].scrollSize, c.lineDepths[k]) << "line " << k + 1;
    }
    // Places and lines count from 1. Without a comparator a new builder goes to the end, so its
    // place equals its insertion order.
    for (std::size_t i = 0; i < builders.size(); ++i) {
        EXPECT_EQ(builders[i]->get("mosaicPageIndex").asInt(), static_cast<int>(i + 1));
        EXPECT_EQ(builders[i]->get("mosaicLineIndex").asInt(), c.lineOfPage[i]) << "page " << i + 1;
        EXPECT_DOUBLE_EQ(builders[i]->get("limitedCoord").asNumber(), c.limitedCoords[i]) << "page " << i + 1;
    }
    EXPECT_DOUBLE_EQ(mosaic().totalScrollableSize(), c.totalScrollable);
    EXPECT_DOUBLE_EQ(mosaic().totalLimitedSize(), c.totalLimited);
    // Built pages stand at their builders' centres.
    container->model()->loadVisiblePages();
    for (std::size_t i = 0; i < builders.size(); ++i) {
        auto p = page(i);
        ASSERT_TRUE(p);
        EXPECT_DOUBLE_EQ(p->x(), c.limitedCoords[i]);
        EXPECT_DOUBLE_EQ(p->y(), lines[static_cast<std::size_t>(c.lineOfPage[i] - 1)].scrollCoord);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MosaicLayout,
    ::testing::Values(
        LayoutCase{"lines of three",
                   std::vector<std::pair<double, double>>(7, {100, 50}),
                   300,
                   {25, 75, 125},
                   {50, 50, 50},
                   {1, 1, 1, 2, 2, 2, 3},
                   {50, 150, 250, 50, 150, 250, 50},
                   150,
                   300},
        LayoutCase{"a deeper second page deepens its line",
                   {{100, 50}, {100, 80}, {100, 50}, {100, 50}},
                   300,
                   {40, 105},
                   {80, 50},
                   {1, 1, 1, 2},
                   {50, 150, 250, 50},
                   130,
                   300},
        LayoutCase{"a too wide first page leaves line 1 empty",
                   {{400, 50}, {100, 60}},
                   300,
                   {0, 25, 80},
                   {0, 50, 60},
                   {2, 3},
                   {200, 50},
                   110,
                   400},
        LayoutCase{"a sum equal to the room still fits", {{150, 40}, {150, 40}}, 300, {20}, {40}, {1, 1}, {75, 225}, 40, 300}),
    [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

class MosaicModel : public testsupport::PagesFixture {
protected:
    // Ten lines of one 100 x 50 page each, along y, window `window` narrowed by `min`.
    void column(double window, double min = 0) {
        auto config = modelConfig("y", 100, window);
        config->set("minScrollableSize", min);
        make(LineMosaicScroll::kModulePath, config, Table::record({{"scrollSize", window}}));
        // Each page is as wide as the room of 100, so no second one fits beside it and line i
        // spans 50(i - 1) to 50i.
        for (int i = 1; i <= 10; ++i) add(100, 50, std::to_string(i));
    }
};

TEST_F(MosaicModel, AnEmptyModelHasNoLinesAndItsPassesDoNothing) {
    make(LineMosaicScroll::kModulePath, modelConfig("y", 100, 100), Table::record({{"scrollSize", 100}}));
    EXPECT_TRUE(mosaic().lines().empty());
    EXPECT_EQ(mosaic().totalScrollableSize(), 0);
    EXPECT_EQ(mosaic().totalLimitedSize(), 0);
    EXPECT_TRUE(container->model()->loadVisiblePages().empty());
    container->model()->unloadInvisiblePages();
    EXPECT_EQ(container->content()->numChildren(), 0u);
}

TEST_F(MosaicModel, TheWindowHoldsTheLinesThatMeetOrTouchIt) {
    column(100);
    auto built = container->model()->loadVisiblePages();
    EXPECT_EQ(built.size(), 3u);
    EXPECT_EQ(pages(), (Names{"1", "2", "3"})) << "line 3 touches the window's end at 100";
    container->content()->setY(-60);
    container->model()->unloadInvisiblePages();
    container->model()->loadVisiblePages();
    EXPECT_EQ(pages(), (Names{"2", "3", "4"}));
    // The child count shows that page 1 has left the content too, not just the model's record of
    // built pages.
    EXPECT_EQ(container->content()->numChildren(), 3u);
}

TEST_F(MosaicModel, ANegativeNarrowingBuildsPagesBeforeTheyCanBeSeen) {
    column(100, -200);
    container->content()->setY(-250);  // the window reaches from 150 to 450 of the content
    container->model()->loadVisiblePages();
    EXPECT_EQ(pages(), (Names{"3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST_F(MosaicModel, TheComparatorOrdersTheListAndPlacesAnEqualBuilderBeforeTheOneItMeets) {
    auto config = modelConfig("y", 100, 100);
    // The comparator gets the listed builder first and the sought one second; swapping them would
    // reverse the order.
    config->set("comparator", byKey());
    make(LineMosaicScroll::kModulePath, config, Table::record({{"scrollSize", 100}}));
    add(100, 50, "five", 5);
    add(100, 50, "one", 1);
    add(100, 50, "three", 3);
    add(100, 50, "another three", 3);
    Names order;
    for (std::size_t i = 1; i <= 4; ++i) order.push_back(container->model()->builderAt(i)->get("name").asString());
    EXPECT_EQ(order, (Names{"one", "another three", "three", "five"}));
    // The probe is looked up without being inserted. The answer pairs a place counted from 1 with
    // whether an equal builder was met; for key 4 the place is where it would go, just before
    // "five".
    auto probe = builder(1, 1, "probe", 5);
    EXPECT_EQ(container->model()->indexOfBuilder(probe), (std::pair<std::size_t, bool>{4, true}));
    probe->set("key", 4);
    EXPECT_EQ(container->model()->indexOfBuilder(probe), (std::pair<std::size_t, bool>{4, false}));
}

TEST_F(MosaicModel, TheDefaultComparatorKeepsInsertionOrderAndNeverFinds) {
    column(100);
    EXPECT_EQ(container->model()->builderAt(1)->get("name").asString(), "1");
    // Even a builder that is in the list is not found without a comparator: the answer is one past
    // the ten, the place for appending.
    EXPECT_EQ(container->model()->indexOfBuilder(builders[3]), (std::pair<std::size_t, bool>{11, false}));
}

TEST_F(MosaicModel, RemovingABuilderDestroysItsPageAtOnceAndLeavesTheOthersInPlace) {
    column(200);
    container->model()->loadVisiblePages();
    // page counts from 0 and removeBuilder from 1, so page(2) is the third page, while page(1) is
    // the one that removeBuilder(2) destroys.
    auto third = page(2);
    const double thirdY = third->y();
    auto game = NKGameObject::addFeaturesTo(Value(page(1)));
    // The page has to be a living child of the container before the removal, or the checks for its
    // stop and its cleared parent would prove nothing.
    container->gameObject().gameObject_insert(game);
    container->gameObject().gameObject_start();
    ASSERT_TRUE(game->isAlive());
    container->model()->removeBuilder(2);
    EXPECT_TRUE(game->isDead()) << "a page that is a game object is stopped";
    EXPECT_EQ(game->gameObject_parent, nullptr);
    EXPECT_EQ(pages(), (Names{"1", "3", "4", "5"})) << "line 5 touches the window";
    EXPECT_DOUBLE_EQ(third->y(), thirdY) << "recomputing the layout moves no page";
    // The third builder is now second in the list, so its target is 50 + 25 = 75, while its page
    // still stands at 125.
    EXPECT_DOUBLE_EQ(container->model()->getTargetPositionForBuilder(builders[2]).scrollCoord, 75);
    // A place beyond the nine builders left is ignored and raises no error.
    container->model()->removeBuilder(42);
    EXPECT_EQ(container->model()->builderCount(), 9u);
}

TEST_F(MosaicModel, APageThatIsAGameObjectStartsWithTheContainer) {
    make(LineMosaicScroll::kModulePath, modelConfig("y", 100, 100), Table::record({{"scrollSize", 100}}));
    // Filled by the build function, so it stays null until the container has built the page.
    NKGameObject::GameObjectPtr made;
    auto b = Table::record({{"scrollSize", Value(Table::record({{"x", 100}, {"y", 50}}))},
                            {"build", Value(nk::makeFunction1([&made](const nk::Values&) {
                                 auto page = nk::Group::create();
                                 made = NKGameObject::addFeaturesTo(Value(page));
                                 return Value(page);
                             }))}});
    container->model()->insertBuilder(b);
    // The test itself never inserts the page into the container's game object, so the parent
    // checked below shows that the container did.
    container->gameObject().gameObject_start();
    frames();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isAlive());
    EXPECT_EQ(made->gameObject_parent.get(), &container->gameObject());
}

// The call takes the base fixture because this type has to be declared before ScrollPagesBadInput,
// which uses it as its parameter.
struct BadInput {
    std::string name;
    std::function<void(testsupport::PagesFixture&)> call;
    std::string message;
};

// The case lambdas are not members, so the using lines and the accessor open up the protected
// parts they need.
class ScrollPagesBadInput : public testsupport::PagesFixture, public ::testing::WithParamInterface<BadInput> {
public:
    using PagesFixture::builder;
    using PagesFixture::make;
    using PagesFixture::modelConfig;
    ScrollPages::ContainerPtr& made() { return container; }
};

TEST_P(ScrollPagesBadInput, StopsNamingTheKey) {
    EXPECT_EQ(failure([&] { GetParam().call(*this); }), GetParam().message);
}

// Stores an empty Value under the key in the given table itself and returns that same table, so
// pass one made for the case alone.
nk::TablePtr without(nk::TablePtr t, const char* key) {
    t->set(key, Value());
    return t;
}

// The cases fail at successive stages: the container's own record, then the creation of model or
// controller inside make, then insertBuilder, which needs a container made from valid input. The
// casts hold because the test passes itself, an object derived from ScrollPagesBadInput.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollPagesBadInput,
    ::testing::Values(
        BadInput{"no model",
                 [](auto&) {
                     ScrollPages::newScrollPages(Table::record({{"Controller", LineMosaicScroll::kModulePath}}));
                 },
                 "ERROR : ScrollPages : new - config.Model is missing"},
        BadInput{"no controller",
                 [](auto&) { ScrollPages::newScrollPages(Table::record({{"Model", LineMosaic::kModulePath}})); },
                 "ERROR : ScrollPages : new - config.Controller is missing"},
        BadInput{"a model path that names no module",
                 [](auto&) {
                     ScrollPages::newScrollPages(
                         Table::record({{"Model", "nowhere.Model"}, {"Controller", LineMosaicScroll::kModulePath}}));
                 },
                 "ERROR : ScrollPages : new - config.Model must be a module record or path with new"},
        BadInput{"a model without maxScrollableSize",
                 [](auto& f) {
                     static_cast<ScrollPagesBadInput&>(f).make(
                         LineMosaicScroll::kModulePath,
                         without(ScrollPagesBadInput::modelConfig("y", 100, 100), "maxScrollableSize"),
                         Table::record({{"scrollSize", 100}}));
                 },
                 "ERROR : LineMosaic : new - config.maxScrollableSize must be a number"},
        BadInput{"a model without limitedCoord",
                 [](auto& f) {
                     static_cast<ScrollPagesBadInput&>(f).make(
                         LineMosaicScroll::kModulePath,
                         without(ScrollPagesBadInput::modelConfig("y", 100, 100), "limitedCoord"),
                         Table::record({{"scrollSize", 100}}));
                 },
                 "ERROR : LineMosaic : new - config.limitedCoord is missing"},
        BadInput{"a scrolling axis other than x and y",
                 [](auto& f) {
                     auto config = ScrollPagesBadInput::modelConfig("y", 100, 100);
                     config->set("scrollableCoord", "z");
                     static_cast<ScrollPagesBadInput&>(f).make(LineMosaicScroll::kModulePath, config,
                                                               Table::record({{"scrollSize", 100}}));
                 },
                 "ERROR : LineMosaic : new - config.scrollableCoord must be \"x\" or \"y\""},
        BadInput{"a controller without scrollSize",
                 [](auto& f) {
                     static_cast<ScrollPagesBadInput&>(f).make(LineMosaicScroll::kModulePath,
                                                               ScrollPagesBadInput::modelConfig("y", 100, 100),
                                                               Table::make());
                 },
                 "ERROR : LineMosaicScroll : new - controllerConfig.scrollSize must be a number"},
        BadInput{"a builder without scrollSize",
                 [](auto& f) {
                     auto& s = static_cast<ScrollPagesBadInput&>(f);
                     s.make(LineMosaicScroll::kModulePath, ScrollPagesBadInput::modelConfig("y", 100, 100),
                            Table::record({{"scrollSize", 100}}));
                     s.made()->model()->insertBuilder(without(s.builder(10, 10, "b"), "scrollSize"));
                 },
                 "ERROR : LineMosaic : insertBuilder - builder.scrollSize must be a record with numbers x and y"},
        BadInput{"a builder without build",
                 [](auto& f) {
                     auto& s = static_cast<ScrollPagesBadInput&>(f);
                     s.make(LineMosaicScroll::kModulePath, ScrollPagesBadInput::modelConfig("y", 100, 100),
                            Table::record({{"scrollSize", 100}}));
                     s.made()->model()->insertBuilder(without(s.builder(10, 10, "b"), "build"));
                 },
                 "ERROR : LineMosaic : insertBuilder - builder.build must be a function"}),
    [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

}  // namespace
