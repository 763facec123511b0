// The controls gallery in-process: what its argument opens, the event strip,
// and a pop-up that does not outlive it.
#include <gtest/gtest.h>

#include <ostream>

#include "Gallery/ControlsGallery.hpp"
#include "Gallery/GalleryTabs.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKPopUp.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using ControlsGallery::Gallery;
using nk::Value;

// Common ground for the gallery tests: open() mounts a gallery through a content stack made on
// first use, and shownTab() reads back what it shows. Tests that never call open() leave the stack
// null, so only tests that opened something may pop.
class GalleryScreen : public testsupport::ControlsHarness {
protected:
    // Null until the first open(). Later calls in the same test reuse it, which lets a test open,
    // pop and open again.
    NKContentStack::ContentStackPtr stack;

    // Pushed and started on a started content stack, as --content does.
    std::shared_ptr<Gallery> open(const Value& arg) {
        if (!stack) {
            stack = onStage(NKContentStack::ContentStack::create());
            stack->gameObject_start();
        }
        // The cast gives null when the pushed content is not a Gallery, so callers assert on the
        // result before using it. An unknown tab or demo name raises an error here instead.
        return std::dynamic_pointer_cast<Gallery>(stack->pushContentAndStart(ControlsGallery::kModulePath, {arg}));
    }
    static std::string shownTab(const Gallery& g) {
        // Joins two fields of the page's record, for example "Buttons/basic". Without a page the
        // answer is "none", which matches no expected value.
        auto page = g.tabView()->getContent();
        return page ? page->record().get("tab").asString("") + "/" + page->record().get("demo").asString("") : "none";
    }
};

// One row of the argument table: what is passed to open(), the text shownTab() must give, and the
// newest event afterwards.
struct OpenCase {
    const char* name;
    Value arg;
    const char* shown;
    const char* event;
};
// Test listings show the case by its name.
inline void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class GalleryArguments : public GalleryScreen, public ::testing::WithParamInterface<OpenCase> {};

}  // namespace

TEST_P(GalleryArguments, TheArgumentChoosesTheTabAndDemo) {
    auto g = open(GetParam().arg);
    ASSERT_TRUE(g);
    EXPECT_EQ(shownTab(*g), GetParam().shown);
    // Calling back() on an empty deque is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(g->events().empty());
    EXPECT_EQ(g->events().back(), GetParam().event);
}

// No argument falls back to Buttons and its basic demo, a bare tab name picks that tab's default
// demo, and "tab/demo" picks both. The lambda turns the case name into the test name's suffix, so
// names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Arguments, GalleryArguments,
                         ::testing::Values(OpenCase{"None", Value(), "Buttons/basic", "tab Buttons, demo basic"},
                                           OpenCase{"Tab", Value("TabView"), "TabView/vertical", "tab TabView, demo vertical"},
                                           OpenCase{"TabAndDemo", Value("Buttons/popup"), "Buttons/popup", "tab Buttons, demo popup"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryScreen, UnknownNamesStopListingTheKnownOnes) {
    // The whole message is compared, so adding, renaming or reordering a tab means updating this
    // list too.
    EXPECT_EQ(failure([this] { open("Nope"); }),
              "ERROR : Gallery.ControlsGallery : new - unknown tab \"Nope\"; known: Buttons, TabView, Lists, Backgrounds, Meters, Pages & map, Input, OldStyles, OldEconomy, OldServices, Ads, Engagement");
    // A known tab with an unknown demo lists only that tab's demos, not the tabs.
    EXPECT_EQ(failure([this] { open("Buttons/zzz"); }),
              "ERROR : Gallery.ControlsGallery : new - unknown demo of Buttons \"zzz\"; known: basic, radio, timed, popup");
}

TEST_F(GalleryScreen, EveryTabOfTheTableIsAModuleWithDemos) {
    for (const auto& row : GalleryTabs::rows()) {
        // Loads each page module by the path the table gives it. Demos count from 1, so this
        // checks that the first one exists and can be built.
        Value demos = NKRequire::require(GalleryTabs::modulePath(row.name))["demos"];
        EXPECT_TRUE(demos[1]["build"].isFunction()) << row.name;
    }
}

TEST_F(GalleryScreen, TheStripKeepsTheLastSixEventsAndEachIsPrinted) {
    auto g = open(Value());
    // Opening has already reported its own event, so seven more push out that one and "event 1",
    // leaving 2 to 7.
    for (int i = 1; i <= 7; ++i) g->report("event " + std::to_string(i));
    EXPECT_EQ(g->events(), (std::deque<std::string>{"event 2", "event 3", "event 4", "event 5", "event 6", "event 7"}));
    // Both of these have left the strip by now, which shows that the console keeps what the strip
    // drops.
    EXPECT_TRUE(runtime.console().contains("gallery: event 1"));
    EXPECT_TRUE(runtime.console().contains("gallery: tab Buttons, demo basic"));
}

TEST_F(GalleryScreen, TheStripHoldsItsLinesInsideItsPlateOnTheScreen) {
    auto g = open(Value());
    const double right = NKScreenDimensions::screen().screenRight, bottom = NKScreenDimensions::screen().screenBottom;
    // Far too wide for the screen, so it has to be cut. The five short reports after it push out
    // the opening event and leave this one as the top line.
    g->report(std::string(200, 'W'));
    for (int i = 1; i <= 5; ++i) g->report("event \xC3\xA9" + std::to_string(i));
    ASSERT_EQ(g->stripLines().size(), ControlsGallery::kStripLines);
    // Bottom edge of the previous line, with y growing downwards. Starting at 0 also holds the
    // first line below the top of the screen.
    double above = 0;
    for (const auto& line : g->stripLines()) {
        nk::Bounds b = line->contentBounds();
        EXPECT_LE(b.xMax, right - 8) << line->text();
        EXPECT_LE(b.yMax, bottom - 6) << line->text();
        EXPECT_GE(b.yMin, above - 1e-9) << line->text();  // no line over the one above it
        above = b.yMax;
    }
    const std::string& cut = g->stripLines().front()->text();
    // The last four characters show that the text was cut within the run of W and closed with
    // three dots.
    EXPECT_EQ(cut.substr(cut.size() - 4), "W...");
    // The literal is split because a hex escape takes every hex digit after it: "\xA95" would be
    // read as one escape.
    EXPECT_EQ(g->stripLines().back()->text(), "event \xC3\xA9" "5");
}

TEST_F(GalleryScreen, StoppingTheGalleryClosesItsPopUp) {
    auto g = open("Buttons/popup");
    NKPopUp::openPopUp("Gallery.DemoPopUp", Value(nk::Table::record({{"report", recorder.call("report")}})));
    // Without this check the one after popContent() would also pass if the pop-up had never
    // opened.
    ASSERT_TRUE(NKPopUp::popUpGroup());
    stack->popContent();
    EXPECT_FALSE(NKPopUp::popUpGroup());
    // Exactly one entry: the clean-up ran, and ran once.
    EXPECT_EQ(recorder.entries(), (std::vector<std::string>{"report"})) << "the pop-up's clean-up reported";
}

TEST_F(GalleryScreen, EveryTabShownInTheBarLiesOnTheScreenAndTheChosenOneIsShown) {
    for (const auto& row : GalleryTabs::rows()) {
        auto g = open(Value(row.name));
        ASSERT_TRUE(g);
        double left = runtime.global("screenLeft").asNumber(0), right = runtime.global("screenRight").asNumber(480);
        ASSERT_EQ(g->tabView()->buttons().size(), GalleryTabs::rows().size());
        for (const auto& tab : g->tabView()->buttons()) {
            // Tabs on other pages of the bar are hidden, and their positions don't matter.
            if (!tab->isVisible()) continue;
            EXPECT_GE(tab->contentBounds().xMin, left) << row.name;
            EXPECT_LE(tab->contentBounds().xMax, right) << row.name;
        }
        // Finds the row's index by name. The search ends because the row comes from the same
        // table, and the size check above makes the index valid for the buttons.
        std::size_t chosen = 0;
        while (GalleryTabs::rows()[chosen].name != std::string(row.name)) ++chosen;
        EXPECT_TRUE(g->tabView()->buttons()[chosen]->isVisible()) << row.name;
        // Each round leaves the shared stack without its gallery before the next tab is opened.
        stack->popContent();
    }
}

namespace {

// The bitmap texts under `o` (a tab's labels).
void labelsUnder(const nk::DisplayObjectPtr& o, std::vector<std::shared_ptr<glyphkiln::BitmapString>>& out) {
    // Depth first: a bitmap text is collected and not searched further, other leaves are ignored.
    // Results are appended, so callers pass an empty vector.
    if (auto text = std::dynamic_pointer_cast<glyphkiln::BitmapString>(o)) {
        out.push_back(text);
        return;
    }
    if (!o->isGroup()) return;
    for (const auto& child : std::static_pointer_cast<nk::Group>(o)->children()) labelsUnder(child, out);
}

// A tab's own flag may be set while the page holding it is hidden, so every ancestor must be
// visible too. Bounds are not looked at.
bool shownOnScreen(const nk::DisplayObject& o) {
    for (const nk::DisplayObject* p = &o; p; p = p->parent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

}  // namespace

TEST_F(GalleryScreen, TwelveTabsKeepLegibleLabelsAndEveryTabIsReachedByATap) {
    std::vector<GalleryTabs::Row> rows = GalleryTabs::rows();
    // Tops the table up to twelve rows: seven rows would gain all five names, twelve gain none.
    for (const char* name : {"Settings", "Achievements", "Store", "Level map", "Credits"}) {
        if (rows.size() == 12) break;
        rows.push_back({name, rows.front().module});
        auto module = rows.front().module;
        // The added names have no module of their own, so their paths are registered to return the
        // first row's module.
        runtime.service<nk::ModuleLoader>().registerModule(GalleryTabs::modulePath(name),
                                                           [module](const std::string&) { return module(); });
    }
    ASSERT_EQ(rows.size(), 12u);
    ASSERT_EQ(NKScreenDimensions::screen().screenWidth, 480);  // at 1x
    ASSERT_EQ(NKScreenDimensions::screen().screenHeight, 320);
    ASSERT_EQ(stage().metrics().scale, 1);
    // Has to come before the gallery is created, as its labels are made during creation.
    NKBitmapText::overwriteDisplayNewText();  // labels in the bitmap font, as start-up makes them
    auto g = onStage(Gallery::create(Value(), rows));
    const double left = NKScreenDimensions::screen().screenLeft, right = NKScreenDimensions::screen().screenRight;
    const auto& tabs = g->tabView()->buttons();
    ASSERT_EQ(tabs.size(), 12u);
    // With a single page the arrows would never be exercised.
    ASSERT_GT(g->tabPager()->pageCount(), 1u);

    for (std::size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        std::vector<std::shared_ptr<glyphkiln::BitmapString>> labels;
        labelsUnder(tabs[i], labels);
        ASSERT_FALSE(labels.empty());
        for (const auto& label : labels) EXPECT_GE(label->contentHeight(), 11);

        // Forward through the pages until the tab shows, then a tap on it opens it.
        for (int turns = 0; !shownOnScreen(*tabs[i]) && turns < 12; ++turns) {
            // Read again on every turn, so the tap follows the arrow wherever it is on the current
            // page.
            nk::Bounds arrow = g->tabPager()->nextArrow()->contentBounds();
            ASSERT_TRUE(shownOnScreen(*g->tabPager()->nextArrow()));
            tapAt((arrow.xMin + arrow.xMax) / 2, (arrow.yMin + arrow.yMax) / 2);
        }
        ASSERT_TRUE(shownOnScreen(*tabs[i]));
        nk::Bounds b = tabs[i]->contentBounds();
        EXPECT_GE(b.xMin, left);
        EXPECT_LE(b.xMax, right);
        tapAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        EXPECT_EQ(g->tabView()->getContent()->record().get("tab").asString(""), rows[i].name);
    }
    // And back to the first page.
    while (g->tabPager()->page() > 0) {
        nk::Bounds arrow = g->tabPager()->previousArrow()->contentBounds();
        tapAt((arrow.xMin + arrow.xMax) / 2, (arrow.yMin + arrow.yMax) / 2);
    }
    EXPECT_TRUE(shownOnScreen(*tabs[0]));
    // The first page has nothing before it, so its back arrow must be hidden.
    EXPECT_FALSE(shownOnScreen(*g->tabPager()->previousArrow()));
}
