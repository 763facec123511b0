// The controls gallery in-process: what its argument opens, the event strip,
// and a pop-up that does not outlive it.
#include <gtest/gtest.h>

#include <ostream>

#include "Gallery/ControlsGallery.hpp"
#include "Gallery/GalleryTabs.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKPopUp.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using ControlsGallery::Gallery;
using nk::Value;

class GalleryScreen : public testsupport::ControlsHarness {
protected:
    NKContentStack::ContentStackPtr stack;

    // Pushed and started on a started content stack, as --content does.
    std::shared_ptr<Gallery> open(const Value& arg) {
        if (!stack) {
            stack = onStage(NKContentStack::ContentStack::create());
            stack->gameObject_start();
        }
        return std::dynamic_pointer_cast<Gallery>(stack->pushContentAndStart(ControlsGallery::kModulePath, {arg}));
    }
    static std::string shownTab(const Gallery& g) {
        auto page = g.tabView()->getContent();
        return page ? page->record().get("tab").asString("") + "/" + page->record().get("demo").asString("") : "none";
    }
};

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
    ASSERT_FALSE(g->events().empty());
    EXPECT_EQ(g->events().back(), GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(Arguments, GalleryArguments,
                         ::testing::Values(OpenCase{"None", Value(), "Buttons/basic", "tab Buttons, demo basic"},
                                           OpenCase{"Tab", Value("TabView"), "TabView/vertical", "tab TabView, demo vertical"},
                                           OpenCase{"TabAndDemo", Value("Buttons/popup"), "Buttons/popup", "tab Buttons, demo popup"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryScreen, UnknownNamesStopListingTheKnownOnes) {
    EXPECT_EQ(failure([this] { open("Nope"); }),
              "ERROR : Gallery.ControlsGallery : new - unknown tab \"Nope\"; known: Buttons, TabView, Lists, Backgrounds, Meters");
    EXPECT_EQ(failure([this] { open("Buttons/zzz"); }),
              "ERROR : Gallery.ControlsGallery : new - unknown demo of Buttons \"zzz\"; known: basic, radio, timed, popup");
}

TEST_F(GalleryScreen, EveryTabOfTheTableIsAModuleWithDemos) {
    for (const auto& row : GalleryTabs::rows()) {
        Value demos = NKRequire::require(GalleryTabs::modulePath(row.name))["demos"];
        EXPECT_TRUE(demos[1]["build"].isFunction()) << row.name;
    }
}

TEST_F(GalleryScreen, TheStripKeepsTheLastSixEventsAndEachIsPrinted) {
    auto g = open(Value());
    for (int i = 1; i <= 7; ++i) g->report("event " + std::to_string(i));
    EXPECT_EQ(g->events(), (std::deque<std::string>{"event 2", "event 3", "event 4", "event 5", "event 6", "event 7"}));
    EXPECT_TRUE(runtime.console().contains("gallery: event 1"));
    EXPECT_TRUE(runtime.console().contains("gallery: tab Buttons, demo basic"));
}

TEST_F(GalleryScreen, StoppingTheGalleryClosesItsPopUp) {
    auto g = open("Buttons/popup");
    NKPopUp::openPopUp("Gallery.DemoPopUp", Value(nk::Table::record({{"report", recorder.call("report")}})));
    ASSERT_TRUE(NKPopUp::popUpGroup());
    stack->popContent();
    EXPECT_FALSE(NKPopUp::popUpGroup());
    EXPECT_EQ(recorder.entries(), (std::vector<std::string>{"report"})) << "the pop-up's clean-up reported";
}

TEST_F(GalleryScreen, EveryTabOfTheBarLiesOnTheScreen) {
    auto g = open(Value("Buttons"));
    ASSERT_TRUE(g);
    double right = runtime.global("screenRight").asNumber(480);
    ASSERT_EQ(g->tabView()->buttons().size(), GalleryTabs::rows().size());
    for (const auto& tab : g->tabView()->buttons()) EXPECT_LE(tab->contentBounds().xMax, right);
}
