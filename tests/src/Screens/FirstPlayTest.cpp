// The fresh install's road on the real runtime after a real start-up, on the
// virtual clock: the home's tap leads to the tutorial with the menu music
// going on, the tap after its sixth page to the intro (the loan in the
// upgrades and purses) or, with the tunable "SkipIntroLevel", to level 1 with
// empty purses; quitting the intro leads home, where the next tap shows the
// tutorial again. Each step is written down as one row: the stack, the menu
// music, and what the run was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "NKConfig/NKTagsManagerConfig.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ItemUpgrades.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Value;

class FirstPlay : public gametest::GameRunFixture {
protected:
    // `skipIntro`: the tag container's "SkipIntroLevel", in place before start-up.
    void startUp(bool skipIntro) {
        if (skipIntro) {
            auto folder = runtime.directory(nk::Directory::Documents) / "TagContainers";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / (std::string(NKTagsManagerConfig::kGoogleId) + ".json")) << R"({"SkipIntroLevel": true})";
        }
        GameRunFixture::SetUp();
        if (HasFatalFailure()) return;
        runtime.service<nk::Mixer>().keepHistory();
        NKSettings::write("firstPlay");  // a fresh install's: absent
        ASSERT_TRUE(NKSettings::read("firstPlay", Value(true)).truthy());
    }
    void SetUp() override {}

    void tap(double x = 240, double y = 200) {
        auto& touches = runtime.service<nk::TouchInput>();
        touches.touch(nk::TouchPhase::Began, x, y, 0);
        runtime.frame(kFrameMs);
        touches.touch(nk::TouchPhase::Ended, x, y, 0);
        runtime.frame(kFrameMs);
    }
    // Whether the menu music plays: its last play not stopped since.
    bool menuMusic() {
        auto file = std::filesystem::path(NKAudioConfig::sound("BGMMenu")["file"].asString("")).filename();
        bool on = false;
        for (const auto& e : runtime.service<nk::Mixer>().history()) {
            if (std::filesystem::path(e.file).filename() != file) continue;
            if (e.kind == nk::MixerEvent::Kind::Play) on = true;
            if (e.kind == nk::MixerEvent::Kind::Stop) on = false;
        }
        return on;
    }
    std::string row(const std::string& step) {
        std::string out = step + " | " + contents() + "| music " + (menuMusic() ? "on" : "off");
        if (auto game = top<ContentGame::Game>()) {
            Value index = game->level->get("index");
            out += " | level " + (index.isNil() ? std::string("intro") : std::to_string(static_cast<int>(index.asNumber())));
        }
        return out;
    }
    // The home's tap, the tutorial's six pages turned, its closing fade.
    std::vector<std::string> tapThroughTheTutorial() {
        std::vector<std::string> rows;
        tap();
        run(300);
        rows.push_back(row("home tapped"));
        run(400);
        rows.push_back(row("tutorial shown"));
        for (int page = 1; page <= 6; ++page) {
            tap();
            run(100);
        }
        rows.push_back(row("six taps"));
        run(600);
        rows.push_back(row("run entered"));
        return rows;
    }
    static std::string viewsSent() {
        std::string out;
        for (const auto& v : NKAnalytics::sent().views) out += v.screenName + ";";
        return out;
    }
};

TEST_F(FirstPlay, TheTutorialWithTheMenuMusicThenTheIntroWithTheLoan) {
    startUp(false);
    NKCredits::setCredits("kCreditSoftCurrency", Value(1234));
    NKAnalytics::clearSent();
    EXPECT_EQ(tapThroughTheTutorial(),
              (std::vector<std::string>{"home tapped | contentTutorial contentFade | music on",
                                        "tutorial shown | contentTutorial | music on",
                                        "six taps | contentTutorial contentFade | music on",
                                        // Stopped under the run, they leave the stack with it.
                                        "run entered | contentTutorial contentFade Game | music off | level intro"}));
    std::map<std::string, int> expected;
    for (const auto& [id, level] : ItemUpgrades::levels()) expected[id] = 1;
    expected["kVehiclePlayer"] = 8;
    expected["kWeaponMachineGun"] = 8;
    expected["kSideWeaponDrones"] = 7;
    EXPECT_EQ(ItemUpgrades::levels(), expected);
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(NKSettings::read("firstPlay", Value(true)).truthy()) << "the intro's debriefing clears it";
    EXPECT_EQ(viewsSent(), "Intro Level;");
}

TEST_F(FirstPlay, QuittingTheIntroLeadsHomeWhereTheNextTapShowsTheTutorialAgain) {
    startUp(false);
    tapThroughTheTutorial();
    auto game = top<ContentGame::Game>();
    ASSERT_TRUE(game) << contents();
    firstTouch();
    run(500);
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(600);
    auto pause = top<PopupPause::Pause>();
    ASSERT_TRUE(pause) << contents();
    pause->exitButtonEvent();
    run(1500);
    ASSERT_TRUE(homeOnTop()) << contents();
    EXPECT_TRUE(NKSettings::read("firstPlay", Value(true)).truthy());
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 0) << "the loan given back";
    tap();
    run(300);
    EXPECT_EQ(row("home tapped again"), "home tapped again | contentTutorial contentFade | music on");
}

TEST_F(FirstPlay, SkippingTheIntroRunsLevelOneWithEmptyPursesAndTheNextTapOpensTheMap) {
    startUp(true);
    NKCredits::setCredits("kCreditSoftCurrency", Value(1234));
    NKCredits::setCredits("kCreditHardCurrency", Value(56));
    NKAnalytics::clearSent();
    auto rows = tapThroughTheTutorial();
    EXPECT_EQ(rows.back(), "run entered | contentTutorial contentFade Game | music off | level 1");
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 0);
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 0);
    EXPECT_FALSE(NKSettings::read("firstPlay", Value(true)).truthy());
    EXPECT_EQ(viewsSent(), "") << "no intro";

    while (Main::globalStack()->numContents() > 0) Main::globalStack()->popContent();
    Main::globalStack()->pushContentAndStart(Value(Constants::homeContentScriptFile));
    run(500);
    ASSERT_TRUE(homeOnTop()) << contents();
    tap();
    run(700);
    EXPECT_EQ(row("home tapped"), "home tapped | contentMap | music off");
}

}  // namespace
