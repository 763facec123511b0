// The mission debriefing on the real runtime after a real start-up, on the
// virtual clock: the medals flying in and saved at once, the boss medal's
// upgrade report, the best score, the play count announced to the rules (the
// fifth pushes the feedback prompt), the "GameOverScreen" interstitial, OK,
// the first play's story, and parameters that lack figures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/CreditButton.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using ContentGameOver::GameOver;

struct MedalSet {
    bool bosses = false, survivors = false, enemies = false;
};

nk::TablePtr medals(const MedalSet& m) {
    return Table::record({{"bosses", m.bosses}, {"survivors", m.survivors}, {"enemies", m.enemies}});
}

class Debriefing : public gametest::GameRunFixture {
protected:
    // The run's parameters as the game content fills them, for level 1.
    nk::TablePtr runParams(const MedalSet& won, double previous = 500, double current = 500) {
        return Table::record({{"scores", Table::record({{"enemies", 300}, {"bosses", 200}, {"survivors", 100}})},
                              {"totalScore", 600},
                              {"previousHighScore", previous},
                              {"currentHighScore", current},
                              {"level", level1()},
                              {"won", won.bosses},
                              {"medals", medals(won)}});
    }
    std::shared_ptr<GameOver> debriefing(const nk::TablePtr& params) {
        Main::globalStack()->popContent();  // the home screen
        return std::dynamic_pointer_cast<GameOver>(Main::globalStack()->pushContentAndStart(
            Value(Constants::gameOverContentScriptFile), {Value(params)}));
    }
    // The settings file as it stands on disk.
    Value savedSettings() {
        std::ifstream in(runtime.directory(nk::Directory::Documents) / "NKSettingsFile.json");
        std::stringstream text;
        text << in.rdbuf();
        return nk::json::decode(text.str()).value_or(Value());
    }
    static int upgradeReports() {
        int n = 0;
        for (const auto& hit : NKAnalytics::sentEventHits()) n += hit.category == "UpgradeStatus" ? 1 : 0;
        return n;
    }
    static bool shown(const nk::DisplayObjectPtr& object) { return object && object->isVisible(); }
};

struct MedalCase {
    const char* name;
    MedalSet held, won;
    std::vector<std::size_t> flyIn;  // boss 0, survivors 1, enemies 2
    int upgradeReports;
};

class DebriefingMedals : public Debriefing, public ::testing::WithParamInterface<MedalCase> {};

TEST_P(DebriefingMedals, NewMedalsFlyInInOrderAndAreSavedBeforeTheFirstFrame) {
    const MedalCase& c = GetParam();
    auto params = runParams(c.won);
    auto level = params->get("level").asTable();
    level->get("savedInfos").asTable()->set("medals", Value(medals(c.held)));
    int reportsBefore = upgradeReports();
    auto g = debriefing(params);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->newMedals, c.flyIn);
    // Saved at once: a kill now keeps what the screen is about to show.
    Value saved = savedSettings()["levelsKey"]["levels"][1.0]["medals"];
    EXPECT_EQ(saved["bosses"].asBool(), c.held.bosses || c.won.bosses);
    EXPECT_EQ(saved["survivors"].asBool(), c.held.survivors || c.won.survivors);
    EXPECT_EQ(saved["enemies"].asBool(), c.held.enemies || c.won.enemies);
    EXPECT_EQ(upgradeReports() - reportsBefore, c.upgradeReports);

    // Hidden until the fade and the panel's entry are over, then one medal after another.
    for (std::size_t k : c.flyIn) EXPECT_FALSE(shown(g->medalImages[k]));
    run(200 + ContentGameOver::kEnterTime + 50);
    for (std::size_t i = 0; i < c.flyIn.size(); ++i) {
        EXPECT_TRUE(shown(g->medalImages[c.flyIn[i]])) << i;
        if (i + 1 < c.flyIn.size()) {
            EXPECT_FALSE(shown(g->medalImages[c.flyIn[i + 1]])) << i + 1;
        }
        run(ContentGameOver::kMedalTime);
    }
    if (c.flyIn.size() == 3) shot("debriefing-three-medals.png");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DebriefingMedals,
    ::testing::Values(MedalCase{"LostRunEarnsNone", {}, {}, {}, 0},
                      MedalCase{"SurvivorsAndEnemiesForTheFirstTimeBossHeld", {true, false, false}, {true, true, true}, {1, 2}, 0},
                      MedalCase{"FirstBossMedalReportsTheNineUpgrades", {}, {true, false, false}, {0}, 9},
                      MedalCase{"AllThreeAtOnce", {}, {true, true, true}, {0, 1, 2}, 9},
                      MedalCase{"EverythingHeldAlready", {true, true, true}, {true, true, true}, {}, 0}),
    [](const ::testing::TestParamInfo<MedalCase>& info) { return std::string(info.param.name); });

TEST_F(Debriefing, ABeatenBestShowsTheOldBestThenNewBestHalfASecondAfterTheScore) {
    auto g = debriefing(runParams({}, 500, 600));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->newBestScore);
    run(200 + ContentGameOver::kEnterTime + ContentGameOver::kScoreTime + ContentGameOver::kNewBestDelay - 100);
    EXPECT_FALSE(g->newBestText->isVisible());
    run(200);
    EXPECT_TRUE(g->newBestText->isVisible());
    run(400);
    shot("debriefing-new-best.png");

    auto again = debriefing(runParams({}, 600, 600));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->newBestScore);
    run(3000);
    EXPECT_FALSE(again->newBestText->isVisible());
}

TEST_F(Debriefing, EveryPlayIsCountedAndSavedAndTheFifthPushesTheFeedbackPrompt) {
    NKSettings::write("playCount", Value(3));
    auto fourth = debriefing(runParams({}));
    ASSERT_TRUE(fourth);
    EXPECT_EQ(savedSettings()["playCount"], Value(4));
    EXPECT_EQ(topType(), "contentFade") << "the fade from black, right over the debriefing: " << contents();
    run(1000);
    EXPECT_EQ(top<GameOver>(), fourth) << contents();

    auto fifth = debriefing(runParams({}));
    ASSERT_TRUE(fifth);
    EXPECT_EQ(savedSettings()["playCount"], Value(5));
    run(1000);
    EXPECT_TRUE(top<NKContentFeedback::Feedback>()) << "the prompt over the debriefing: " << contents();
}

// The interstitial: asked once as each debriefing starts, the first play's
// too, and never again while it shows (the gem shop opened and closed over
// it) or as OK leads to the map; with the ad-free product owned, never.
struct AdCase {
    const char* name;
    bool firstPlay, adFree;
    double asked;
};
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

class DebriefingAd : public Debriefing, public ::testing::WithParamInterface<AdCase> {};

TEST_P(DebriefingAd, TheGameOverInterstitialIsAskedOnStartOnly) {
    const AdCase& c = GetParam();
    auto& ads = NKInterstitial::mediation();
    NKSettings::write("firstPlay", Value(c.firstPlay));
    if (c.adFree) NKCredits::setCredits("kCreditNoAds", Value(1));
    const double before = ads.showCount();
    auto params = runParams({});
    if (c.firstPlay) params->set("level", Value(Table::make()));  // the intro's record has no index
    auto g = debriefing(params);
    ASSERT_TRUE(g);
    EXPECT_EQ(ads.showCount() - before, c.asked) << "on start";

    run(1000);
    CreditButton::openShop(Main::globalStack(), "kCreditHardCurrency");
    run(600);
    ASSERT_NE(top<GameOver>(), g) << "the gem shop over the debriefing: " << contents();
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(600);
    ASSERT_EQ(top<GameOver>(), g) << contents();
    EXPECT_EQ(ads.showCount() - before, c.asked) << "the shop came and went";

    for (int i = 0; i < 400 && !g->okReady; ++i) run(50);
    ASSERT_TRUE(g->okReady);
    g->okButtonEvent();
    run(2000);
    EXPECT_EQ(topType(), "contentMap") << contents();
    EXPECT_EQ(ads.showCount() - before, c.asked) << "leaving for the map";
    EXPECT_EQ(ads.lastRequest(), c.asked > 0 ? "GameOverScreen" : "HomeScreen") << "the home's the one before";
}

INSTANTIATE_TEST_SUITE_P(Runs, DebriefingAd,
                         ::testing::Values(AdCase{"ALostLevel", false, false, 1}, AdCase{"TheFirstPlay", true, false, 1},
                                           AdCase{"AdFree", false, true, 0}),
                         [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.name); });

TEST_F(Debriefing, OkAnswersOnlyOnceSlidInAndDuringTheMedalsSkipsThemWithTheMedalsKept) {
    auto g = debriefing(runParams({true, true, true}));
    ASSERT_TRUE(g);
    run(200);
    g->okButtonEvent();
    EXPECT_EQ(g->active(), std::optional<bool>(true)) << "not slid in yet";
    run(ContentGameOver::kButtonDelay + ContentGameOver::kButtonTime + 50);
    ASSERT_TRUE(g->okReady);
    ASSERT_FALSE(shown(g->medalImages[2])) << "the medals are still flying in";
    g->okButtonEvent();
    EXPECT_EQ(g->active(), std::optional<bool>(false));
    run(2000);
    EXPECT_FALSE(shown(g->medalImages[2])) << "skipped";
    EXPECT_TRUE(savedSettings()["levelsKey"]["levels"][1.0]["medals"]["enemies"].asBool());
    EXPECT_NE(topType(), "contentGameOver") << contents();
}

TEST_F(Debriefing, TheFirstPlayTellsTheStoryWithEmptyPursesAndOnlyThenOffersOk) {
    NKSettings::write("firstPlay", Value(true));
    NKCredits::setCredits("kCreditSoftCurrency", Value(1e9));
    auto params = runParams({});
    params->set("level", Value(Table::make()));
    auto g = debriefing(params);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->firstPlay);
    EXPECT_FALSE(NKSettings::read("firstPlay", Value(true)).truthy());
    run(300);
    EXPECT_EQ(NKText::textOf(*g->speechText), ContentGameOver::kStory[0]);
    for (std::size_t i = 1; i < std::size(ContentGameOver::kStory); ++i) {
        run(ContentGameOver::kSpeechTime);
        EXPECT_EQ(NKText::textOf(*g->speechText), ContentGameOver::kStory[i]) << i;
    }
    run(ContentGameOver::kSpeechTime + ContentGameOver::kStoryButtonDelay + ContentGameOver::kButtonDelay - 100);
    EXPECT_FALSE(g->okReady);
    run(300);
    EXPECT_TRUE(g->okReady);
    shot("debriefing-story.png");

    auto second = debriefing(runParams({}));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->firstPlay);
}

TEST_F(Debriefing, ParametersLackingFiguresReadZeroWithOneWarning) {
    auto lines = runtime.console().lines().size();
    auto g = GameOver::create(Value(Table::record({{"level", level1()}, {"scores", Table::record({{"enemies", 7}})}})));
    ASSERT_TRUE(g);
    std::size_t warnings = 0;
    std::string warning;
    for (std::size_t i = lines; i < runtime.console().lines().size(); ++i) {
        if (runtime.console().lines()[i].find("ContentGameOver") != std::string::npos) {
            ++warnings;
            warning = runtime.console().lines()[i];
        }
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_NE(warning.find("scores.bosses"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("scores.enemies"), std::string::npos) << warning;
    EXPECT_FALSE(g->newBestScore);
    EXPECT_TRUE(g->newMedals.empty());
}

}  // namespace
