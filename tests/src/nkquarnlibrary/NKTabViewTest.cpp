// The tab view: construction, choosing tabs by touch and by call, layout, the
// content callback's answers.
#include <gtest/gtest.h>

#include "engine/audio/Mixer.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKTabView.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKTabView::TabView;
using nk::Table;
using nk::Value;

// Where make() puts the view, and the size of one tab. touchTab() and the expected bounds are
// worked out from these.
constexpr double kX = 20, kY = 20, kTabW = 80, kTabH = 30;
constexpr const char* kTabSound = "assets/Sounds/snd_menu_button_generic.mp3";  // a file that decodes

// The content callback and the insert and remove handlers write into one recorder, so a test can
// compare the whole order of events. Sounds are not recorded as entries; their count is written
// into the callback's entry instead.
class TabViews : public testsupport::ControlsHarness {
protected:
    std::shared_ptr<TabView> view;
    std::vector<nk::DisplayObjectPtr> made;  // every content the callback built, in order
    // Entry i - 1 says whether the callback builds a content for index i. Adding a fourth entry
    // allows an index that has no tab.
    std::vector<bool> answers{true, true, true};

    void SetUp() override {
        ControlsHarness::SetUp();
        NKAudio::load();
    }

    // Both looks share one style, so a tab keeps its size when it is selected and the layout
    // figures hold in either state.
    nk::TablePtr tabs(std::size_t n = 3) {
        auto list = Table::make();
        for (std::size_t i = 1; i <= n; ++i) {
            auto style = Table::record({{"shape", "rect"}, {"width", kTabW}, {"height", kTabH}});
            list->append(Value(Table::record({{"label", "T" + std::to_string(i)},
                                              {"defaultStyle", style},
                                              {"selectedStyle", style},
                                              {"sound", Table::record({{"file", kTabSound}})}})));
        }
        return list;
    }
    // The callback records "callback i (after n sounds)" and answers a fresh content where `answers` says.
    Value contentCallback() {
        return Value(nk::makeFunction1([this](const nk::Values& a) {
            int i = nk::arg(a, 0).asInt();
            recorder.add("callback " + std::to_string(i) + " after " + std::to_string(sounds()) + " sounds");
            // Nil is the answer for a refused index and for one outside the list.
            if (i < 1 || i > static_cast<int>(answers.size()) || !answers[i - 1]) return Value();
            auto content = nk::Rect::create(100, 50);
            // The number counts contents built, not tabs: if tab 1 is built first and tab 3 next,
            // tab 3 shows "c2".
            content->record().set("name", "c" + std::to_string(made.size() + 1));
            made.push_back(content);
            return Value(content);
        }));
    }
    nk::TablePtr params(double initial = 1) {
        // The handlers get the content as their second argument. The suffix appears when it has no
        // parent at that moment, so the plain "insert c1" and "remove c1" also prove that
        // insertion is reported after the content goes in and removal before it comes out.
        auto named = [this](const char* what) {
            return recorder.call(what, [](const nk::Values& a) {
                auto c = nk::arg(a, 1).as<nk::DisplayObject>();
                return std::string(" ") + c->record().get("name").asString("") + (c->parent() ? "" : " (outside the area)");
            });
        };
        return Table::record({{"buttons", tabs()},
                              {"initialContentIndex", initial},
                              {"contentCallback", contentCallback()},
                              {"callbacks", Table::record({{"onInsert", named("insert")}, {"onRemove", named("remove")}})}});
    }
    // The initial content is built inside newTabView(), so `view` does not yet point to the new
    // view when the callback first runs.
    std::shared_ptr<TabView> make(const nk::TablePtr& p) {
        view = onStage(NKTabView::newTabView(p));
        view->setPosition(kX, kY);
        return view;
    }
    std::size_t sounds() { return runtime.service<nk::Mixer>().history().size(); }
    std::vector<bool> selection() const {
        std::vector<bool> v;
        for (const auto& b : view->buttons()) v.push_back(b->currentState().asBool());
        return v;
    }
    // Taps the middle of tab i, counted from 1: tab 3 is at x = 20 + 80 * 2.5 = 220, y = 35. This
    // holds for a horizontal bar without offsets.
    void touchTab(int i) { tapAt(kX + kTabW * (i - 0.5), kY + kTabH / 2); }
    std::string shown() const {
        auto c = view->getContent();
        return c ? c->record().get("name").asString("") : "none";
    }
};

}  // namespace

TEST_F(TabViews, WithoutParametersTheBarAndTheContentAreEmpty) {
    make(nullptr);
    EXPECT_TRUE(view->buttons().empty());
    EXPECT_EQ(view->buttonView()->numChildren(), 0u);
    EXPECT_EQ(view->contentView()->numChildren(), 0u);
    EXPECT_FALSE(view->getContent());
    // Children count from 1 and later ones draw on top.
    EXPECT_EQ(view->childAt(1), view->contentView()) << "the bar lies above the content area";
    EXPECT_EQ(view->childAt(2), view->buttonView());
}

TEST_F(TabViews, TheInitialTabIsSelectedInFrontAndItsContentInsertedOnce) {
    make(params(2));
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    // The bar holds three tabs, so child 3 is the front one.
    EXPECT_EQ(view->buttonView()->childAt(3), view->buttons()[1]) << "brought to the front of the bar";
    // Zero sounds: the initial choice is silent, and the callback is asked just once.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"callback 2 after 0 sounds", "insert c1"}));
    EXPECT_EQ(shown(), "c1");
}

TEST_F(TabViews, TouchingATabPlaysItsSoundThenExchangesTheContents) {
    make(params(1));
    recorder.take();
    touchTab(3);
    // The sound comes before the callback, and the old content leaves only after the callback has
    // supplied a new one.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"callback 3 after 1 sounds", "remove c1", "insert c2"}));
    EXPECT_TRUE(made[0]->removed());
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true}));
    touchTab(3);
    EXPECT_TRUE(recorder.take().empty()) << "the selected look has no handler";
}

// The callback is asked before anything is changed, so a nil answer leaves the old tab and content
// in place. The sound has already been played by then.
TEST_F(TabViews, ACallbackAnsweringNothingChangesNeitherSelectionNorContent) {
    answers = {true, false, true};
    make(params(1));
    recorder.take();
    touchTab(2);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"callback 2 after 1 sounds"}));
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shown(), "c1");
}

// With no callback to supply a content, a touch cannot move the selection: tab 1 sounds, but tab 2
// stays selected.
TEST_F(TabViews, WithoutACallbackOnlyTheInitialSelectionAndTheSoundsHappen) {
    auto p = params(2);
    p->set("contentCallback", Value());
    make(p);
    touchTab(1);
    EXPECT_EQ(sounds(), 1u);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(recorder.entries().empty());
}

TEST_F(TabViews, SetContentIndexRebuildsTheSameTabAndMayShowATablessContent) {
    answers = {true, true, true, true};
    make(params(1));
    // Asking for the current index is not skipped: the callback runs again and c2 replaces c1.
    // Calls from code play no sound, so the count stays at 0.
    view->setContentIndex(1);
    view->setContentIndex(4);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"callback 1 after 0 sounds", "insert c1", "callback 1 after 0 sounds",
                                                         "remove c1", "insert c2", "callback 4 after 0 sounds", "remove c2",
                                                         "insert c3"}));
    // Index 4 has a content but no tab, so the old tab is deselected and none takes its place.
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false}));
    view->selectButton(2);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(shown(), "c3") << "selecting leaves the content";
    view->removeTabViewContent();
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"remove c3"}));
    EXPECT_FALSE(view->getContent());
}

TEST_F(TabViews, ACallbackAnsweringTheContentShownStops) {
    auto p = params(1);
    p->set("contentCallback", Value(nk::makeFunction1([this](const nk::Values&) {
               // On the first call `view` is still null, because newTabView() has not returned,
               // and a new rectangle is built. Later calls hand back the content already shown.
               if (view && view->getContent()) return Value(view->getContent());
               return Value(nk::Rect::create(10, 10));
           })));
    make(p);
    // The error is raised before the old content is removed or the selection moves, so the view
    // stays usable on tab 1.
    EXPECT_EQ(failure([this] { view->setContentIndex(2); }),
              "ERROR : NKTabView : setContentIndex - contentCallback answered the content already shown; it is "
              "removed before the new one goes in, so it cannot return");
    EXPECT_TRUE(view->getContent()->onStage());
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false}));
}

TEST_F(TabViews, TabsAreLaidOutByOrientationAndOffset) {
    struct Case {
        const char* orientation;
        double offsetX, offsetY;
        std::vector<std::pair<double, double>> corners;  // top-left of each tab in the bar
    };
    // The offset is added to each step from one tab to the next. Horizontal steps are 80 + x
    // across and y down, so -20 and 5 give 60 and 5. Vertical steps are 30 + y down, so 4 gives
    // 34. Free steps are the offset alone.
    const Case cases[] = {{"horizontal", 0, 0, {{0, 0}, {80, 0}, {160, 0}}},
                          {"horizontal", -20, 5, {{0, 0}, {60, 5}, {120, 10}}},
                          {"vertical", 0, 4, {{0, 0}, {0, 34}, {0, 68}}},
                          {"free", 10, 10, {{0, 0}, {10, 10}, {20, 20}}}};
    for (const auto& c : cases) {
        auto p = params(1);
        p->set("buttonViewParams", Table::record({{"orientation", c.orientation}}));
        p->set("buttonOffset", Table::record({{"x", c.offsetX}, {"y", c.offsetY}}));
        make(p);
        for (std::size_t i = 0; i < 3; ++i) {
            // Bounds are in stage coordinates; taking off kX and kY gives the place within the
            // bar.
            auto bounds = view->buttons()[i]->contentBounds();
            EXPECT_NEAR(bounds.xMin - kX, c.corners[i].first, 0.01) << c.orientation << " tab " << i + 1;
            EXPECT_NEAR(bounds.yMin - kY, c.corners[i].second, 0.01) << c.orientation << " tab " << i + 1;
        }
        // Takes this view away before the next case builds its own at the same place.
        view->removeSelf();
    }
}

TEST_F(TabViews, OverlappingTabsDrawTheSelectedOneOnTop) {
    auto p = params(1);
    p->set("buttonOffset", Table::record({{"x", -20}, {"y", 0}}));
    make(p);
    EXPECT_EQ(view->buttonView()->childAt(3), view->buttons()[0]) << "the initial tab came to the front";
    // The tabs go in as 1, 2, 3 and the initial one then moves to the front, leaving 2, 3, 1 from
    // back to front.
    EXPECT_EQ(view->buttonView()->childAt(2), view->buttons()[2]) << "later tabs lie above earlier ones";
    view->setContentIndex(2);
    EXPECT_EQ(view->buttonView()->childAt(3), view->buttons()[1]);
}

TEST_F(TabViews, ExtraParamsOnlyAddWhatTheLookLacks) {
    auto p = params(1);
    auto t1 = p->get("buttons")[1].asTable();
    // The label and the release handler are already set for this look, so "theirs" must never be
    // recorded.
    t1->set("defaultParams", Table::record({{"label", "other"}, {"onRelease", recorder.call("theirs")}, {"id", "first"}}));
    // The selected look has no release handler of its own, so this one is taken.
    t1->set("selectedParams", Table::record({{"onRelease", recorder.call("selected release")}}));
    make(p);
    // Moves the selection away from tab 1, so that the next touch meets its default look.
    view->setContentIndex(2);
    recorder.take();
    touchTab(1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"callback 1 after 1 sounds", "remove c2", "insert c3"}))
        << "the tab's own handler stays";
    // Tab 1 is selected now, so the same touch reaches the other handler and the content is not
    // rebuilt.
    touchTab(1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selected release"}));
}

TEST_F(TabViews, ContentsAreAnchoredAtTheirTopLeftUnlessTheReferencePointIsIgnored) {
    for (bool ignore : {false, true}) {
        auto p = params(1);
        p->set("contentViewParams", Table::record({{"x", 0}, {"y", 40}}));
        p->set("ignoreReferencePoint", ignore);
        make(p);
        auto bounds = view->getContent()->contentBounds();
        // The content is 100 by 50 and otherwise anchored at its centre. When the reference point
        // is ignored, its left edge is at 20 - 50 = -30 and its top at 20 + 40 - 25 = 35;
        // otherwise its corner sits at 20, 60.
        EXPECT_DOUBLE_EQ(bounds.xMin, ignore ? kX - 50 : kX);
        EXPECT_DOUBLE_EQ(bounds.yMin, ignore ? kY + 40 - 25 : kY + 40);
        view->removeSelf();
    }
}
