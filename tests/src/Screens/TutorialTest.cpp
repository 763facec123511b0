// The tutorial on the real runtime after a real start-up, on the virtual
// clock and a set wall clock: its six pages turned by taps, the fades it
// enters and leaves under, the callback of the first play run under black,
// and the back key as help over another screen. The stack's contents, the
// page and the sounds are written down after every step as one table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentTutorial/ContentTutorial.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using ContentTutorial::Tutorial;

nk::RuntimeOptions onAFixedDay() {
    auto o = nk::RuntimeOptions::forTests();
    o.wallClockStart = startuptest::localTime(2026, 3, 10, 14, 0, 0);
    return o;
}

class TutorialScreen : public gametest::GameRunFixture {
protected:
    TutorialScreen() : GameRunFixture(onAFixedDay()) {}
    void SetUp() override {
        GameRunFixture::SetUp();
        runtime.service<nk::Mixer>().keepHistory();
    }

    static bool pressBack() { return NKBackKeyListeners::dispatch("up", "back"); }
    static std::size_t backKeys() { return NKBackKeyListeners::listeners().size(); }
    void touch(nk::TouchPhase phase, double x = 240, double y = 160) {
        runtime.service<nk::TouchInput>().touch(phase, x, y, 0);
        runtime.frame(kFrameMs);
    }
    void tap() {
        touch(nk::TouchPhase::Began);
        touch(nk::TouchPhase::Ended);
    }
    int tutorialSounds() {
        auto file = std::filesystem::path(NKAudioConfig::sound("Tutorial")["file"].asString("")).filename();
        int n = 0;
        for (const auto& e : runtime.service<nk::Mixer>().history())
            n += e.kind == nk::MixerEvent::Kind::Play && std::filesystem::path(e.file).filename() == file ? 1 : 0;
        return n;
    }
    // One row of the table: what the stack holds, whether the tutorial shows,
    // its page on screen and how often `Tutorial` has played.
    std::string row(const std::string& step, Tutorial& t) {
        std::string active = t.active() ? (*t.active() ? "active" : "leaving") : "stopped";
        return step + " | " + contents() + "| " + (t.isVisible() ? "shown" : "hidden") + " " + active + " | page " +
               std::to_string(t.stateMachine().pageNumber()) + " | sounds " + std::to_string(tutorialSounds());
    }
    std::shared_ptr<Tutorial> push(const nk::Value& params) {
        auto made = Main::globalStack()->pushContentAndStart(Value(Constants::tutorialContentScriptFile),
                                                            params.isNil() ? nk::Values{} : nk::Values{params});
        return std::dynamic_pointer_cast<Tutorial>(made);
    }
};

// The first play: the home has left, the tutorial runs with the callback
// that starts the run; the callback runs once, under black, after the
// tutorial has been stopped.
TEST_F(TutorialScreen, SixPagesOneTapEachAndTheTapAfterTheLastRunsTheFirstPlayUnderBlack) {
    Main::globalStack()->popContent();
    std::vector<std::string> atCallback;
    std::shared_ptr<Tutorial> t;
    auto callback = nk::makeFunction([&](const nk::Values&) {
        atCallback.push_back(row("callback", *t));
        levelpush::pushRun(level1());
        return nk::Values{};
    });
    t = push(Value(Table::record({{"callback", callback}})));
    ASSERT_TRUE(t);
    std::vector<std::string> rows{row("pushed", *t)};
    run(100);
    tap();
    rows.push_back(row("tap at 100 ms", *t));
    run(120);
    rows.push_back(row("black at 200 ms", *t));
    run(300);
    rows.push_back(row("cleared", *t));
    for (int i = 1; i <= 5; ++i) {
        tap();
        rows.push_back(row("tap " + std::to_string(i), *t));
        if (i == 5) shot("tutorial-page-6.png");
    }
    touch(nk::TouchPhase::Began);
    run(100);
    rows.push_back(row("a touch only begun", *t));
    touch(nk::TouchPhase::Cancelled);
    tap();
    rows.push_back(row("tap 6", *t));
    tap();
    rows.push_back(row("tap 7 while closing", *t));
    run(250);
    rows.push_back(row("closing fade black", *t));
    run(400);
    rows.push_back(row("run entered", *t));

    const std::vector<std::string> expected{
        "pushed | contentTutorial contentFade | hidden active | page 1 | sounds 1",
        "tap at 100 ms | contentTutorial contentFade | hidden active | page 1 | sounds 1",
        "black at 200 ms | contentTutorial contentFade | shown active | page 1 | sounds 1",
        "cleared | contentTutorial | shown active | page 1 | sounds 1",
        "tap 1 | contentTutorial | shown active | page 2 | sounds 2",
        "tap 2 | contentTutorial | shown active | page 3 | sounds 3",
        "tap 3 | contentTutorial | shown active | page 4 | sounds 4",
        "tap 4 | contentTutorial | shown active | page 5 | sounds 5",
        "tap 5 | contentTutorial | shown active | page 6 | sounds 6",
        "a touch only begun | contentTutorial | shown active | page 6 | sounds 6",
        "tap 6 | contentTutorial contentFade | shown leaving | page 0 | sounds 6",
        "tap 7 while closing | contentTutorial contentFade | shown leaving | page 0 | sounds 6",
        "closing fade black | contentTutorial contentFade Game contentFade | hidden stopped | page 0 | sounds 6",
        // Both are stopped and flagged: they leave the stack with the run.
        "run entered | contentTutorial contentFade Game | hidden stopped | page 0 | sounds 6",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(atCallback,
              (std::vector<std::string>{"callback | contentTutorial contentFade | hidden stopped | page 0 | sounds 6"}));
    // The last page stays under the closing fade: no frame shows the empty box.
    EXPECT_TRUE(t->stateMachine().page());
    Main::globalStack()->popContent();
    EXPECT_EQ(contents(), "");
}

TEST_F(TutorialScreen, OnTheFirstPlayTheBackKeyDoesNotCloseIt) {
    Main::globalStack()->popContent();
    int called = 0;
    auto t = push(Value(Table::record({{"callback", nk::makeFunction([&](const nk::Values&) {
                                             ++called;
                                             return nk::Values{};
                                         })}})));
    run(500);
    tap();
    pressBack();
    run(500);
    EXPECT_EQ(contents(), "contentTutorial ");
    EXPECT_EQ(t->active(), std::optional<bool>(true));
    EXPECT_EQ(t->stateMachine().pageNumber(), 2u);
    EXPECT_EQ(called, 0);
}

// Help over a screen that stays (the map's help; here over the home): the
// back key closes the tutorial until it has closed, however it closes, and
// the screen beneath answers the back key again afterwards.
struct HelpCase {
    const char* name;
    int taps;       // before the back key; 6 closes by the tap after the last page
    bool backKey;
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class TutorialHelp : public TutorialScreen, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(TutorialHelp, TheBackKeyClosesItUntilItHasClosed) {
    const HelpCase& c = GetParam();
    const std::size_t before = backKeys();
    auto t = ContentTutorial::openAsHelp(Main::globalStack());
    ASSERT_TRUE(t);
    EXPECT_EQ(backKeys(), before + 1);
    run(500);
    for (int i = 0; i < c.taps; ++i) tap();
    if (c.backKey) {
        EXPECT_TRUE(pressBack());
    }
    EXPECT_EQ(backKeys(), before) << "the tutorial's handler goes as it starts to close";
    run(500);
    EXPECT_TRUE(homeOnTop()) << contents();
    EXPECT_EQ(t->active(), std::nullopt);
    EXPECT_EQ(backKeys(), before);
}

INSTANTIATE_TEST_SUITE_P(Closings, TutorialHelp,
                         ::testing::Values(HelpCase{"BackKeyOnTheFirstPage", 0, true},
                                           HelpCase{"BackKeyOnThePageFour", 3, true},
                                           HelpCase{"TheTapAfterTheLastPage", 6, false}),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
