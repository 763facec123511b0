// The mission debriefing on the real runtime after a real start-up, on the
// virtual clock: the panel's animations per track with their sounds, the
// medals flying in and saved at once, the boss medal's upgrade report, the
// best score, the play count announced to the rules (the fifth pushes the
// feedback prompt), the "GameOverScreen" interstitial, OK, the first play's
// story, and parameters that lack figures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/CreditButton.hpp"
#include "Screens/MissionPanel.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using ContentGameOver::GameOver;

// One set of three flags serves both for the medals held before and for those won in a run. The
// aggregate order is bosses, survivors, enemies, so {true, false, false} is the boss medal alone
// and {} is none.
struct MedalSet {
    bool bosses = false, survivors = false, enemies = false;
};

// The same record shape goes into the run's parameters and into the level's saved infos, so a test
// can set up either side from a MedalSet.
nk::TablePtr medals(const MedalSet& m) {
    return Table::record({{"bosses", m.bosses}, {"survivors", m.survivors}, {"enemies", m.enemies}});
}

using Names = std::vector<std::string>;

class Debriefing : public gametest::GameRunFixture {
protected:
    // The history has to be on before a debriefing starts, since the sound checks look back at
    // what was played from a mark onwards.
    void SetUp() override {
        GameRunFixture::SetUp();
        runtime.service<nk::Mixer>().keepHistory();
    }
    // The run's parameters as the game content fills them, for level 1.
    nk::TablePtr runParams(const MedalSet& won, double previous = 500, double current = 500) {
        // The three bonuses add up to the total: 300 + 200 + 100 = 600. A new best is decided by
        // the previous and current high scores, not by the total: with the defaults, 500 and 500,
        // none is announced although the total is 600. "won" follows the boss medal alone.
        return Table::record({{"scores", Table::record({{"enemies", 300}, {"bosses", 200}, {"survivors", 100}})},
                              {"totalScore", 600},
                              {"previousHighScore", previous},
                              {"currentHighScore", current},
                              {"level", level1()},
                              {"won", won.bosses},
                              {"medals", medals(won)}});
    }
    // Takes the top content off first, whichever it is: a second call in one test removes the
    // first debriefing or the map. The debriefing is started before this returns, so what it saves
    // on start can be checked without a frame. The cast gives null for another content type, hence
    // the callers' ASSERT_TRUE.
    std::shared_ptr<GameOver> debriefing(const nk::TablePtr& params) {
        Main::globalStack()->popContent();  // the home screen
        return std::dynamic_pointer_cast<GameOver>(Main::globalStack()->pushContentAndStart(
            Value(Constants::gameOverContentScriptFile), {Value(params)}));
    }
    // The settings file as it stands on disk.
    Value savedSettings() {
        // Read from the disk and not through NKSettings, so a value that was set but not yet
        // written fails the check. Text that does not decode gives an empty Value.
        std::ifstream in(runtime.directory(nk::Directory::Documents) / "NKSettingsFile.json");
        std::stringstream text;
        text << in.rdbuf();
        return nk::json::decode(text.str()).value_or(Value());
    }
    // Counts the hits sent so far, not those of one debriefing; a caller takes the count before
    // and after and compares the difference.
    static int upgradeReports() {
        int n = 0;
        for (const auto& hit : NKAnalytics::sentEventHits()) n += hit.category == "UpgradeStatus" ? 1 : 0;
        return n;
    }
    // An empty string means that nothing plays on the track.
    static std::string playingOn(const std::shared_ptr<GameOver>& g, int track) {
        return playing(g->panel, MissionPanel::kState, track);
    }
    // The panel's tracks 0 to 4 over `ms` of frames.
    std::vector<Names> panelTracks(const std::shared_ptr<GameOver>& g, double ms) {
        // Track 0 carries the panel's entry, the flying medals and the exit; tracks 1 to 3 show
        // the medals held before, and track 4 the new best.
        return playedOn(g->panel, MissionPanel::kState, 5, ms);
    }
};

// `held` is put in the level's record before the debriefing, `won` comes with the run, and the
// last two fields are the expected results. The name also goes into the test's name and the
// screenshot's file name, so it must be unique and made of letters and digits.
struct MedalCase {
    const char* name;
    MedalSet held, won;
    std::vector<std::size_t> flyIn;  // boss 0, survivors 1, enemies 2
    int upgradeReports;
};

class DebriefingMedals : public Debriefing, public ::testing::WithParamInterface<MedalCase> {};

// The new medals are those won and not yet held. With the boss medal held and all three won,
// newMedals is {1, 2}, while the settings file ends with all three.
TEST_P(DebriefingMedals, NewMedalsFlyInInOrderAndAreSavedBeforeTheFirstFrame) {
    const MedalCase& c = GetParam();
    auto params = runParams(c.won);
    auto level = params->get("level").asTable();
    // Changes the record that the parameters already carry. It must come before the debriefing
    // starts, because the new medals are worked out and saved at that point.
    level->get("savedInfos").asTable()->set("medals", Value(medals(c.held)));
    int reportsBefore = upgradeReports();
    auto g = debriefing(params);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->newMedals, c.flyIn);
    // Saved at once: a kill now keeps what the screen is about to show.
    Value saved = savedSettings()["levelsKey"]["levels"][1.0]["medals"];
    // The saved medals are the union of both sets, so a lost run takes away none that were held.
    EXPECT_EQ(saved["bosses"].asBool(), c.held.bosses || c.won.bosses);
    EXPECT_EQ(saved["survivors"].asBool(), c.held.survivors || c.won.survivors);
    EXPECT_EQ(saved["enemies"].asBool(), c.held.enemies || c.won.enemies);
    // Reports go out when the boss medal is new, nine of them; a boss medal won again sends none.
    EXPECT_EQ(upgradeReports() - reportsBefore, c.upgradeReports);

    // Nothing plays under the fade from black; then each medal held before
    // stands on its track, and the new ones fall in between the entry and the score.
    EXPECT_EQ(playingOn(g, 0), "");
    auto mark = historyMark();
    // The fade, "enter", 800 ms for a flying medal, "enter_endgame" and 300 ms to spare. Two new
    // medals make 200 + 500 + 1600 + 900 + 300 = 3500 ms.
    auto tracks = panelTracks(g, 200 + 500 + 800 * c.flyIn.size() + 900 + 300);
    Names track0{"enter"};
    // Medal indexes start at 0 and animation names at 1, so {1, 2} gives "enter", "win_medal2",
    // "win_medal3", "enter_endgame".
    for (std::size_t k : c.flyIn) track0.push_back("win_medal" + std::to_string(k + 1));
    track0.push_back("enter_endgame");
    EXPECT_EQ(tracks[0], track0);
    const bool heldBefore[] = {c.held.bosses, c.held.survivors, c.held.enemies};
    for (int k = 0; k < 3; ++k) {
        // A medal won just now plays on track 0 and leaves its own track empty; a medal held
        // before stands on its own track and does not fly in again.
        EXPECT_EQ(tracks[static_cast<std::size_t>(k) + 1],
                  heldBefore[k] ? Names{"medal" + std::to_string(k + 1)} : Names{})
            << "track " << k + 1;
    }
    EXPECT_EQ(tracks[4], Names{}) << "the best was not beaten";
    EXPECT_EQ(playedSince(mark, "NewMedal"), static_cast<int>(c.flyIn.size()));
    EXPECT_EQ(playedSince(mark, "EnterMenu"), 1);
    EXPECT_EQ(playedSince(mark, "EnterEndgame"), 1);
    // The bonus slots run enemies, bosses, survivors, which is not the order of the medals: medal
    // 3 is the enemies' one, while bonus 3 is the survivors' score.
    EXPECT_EQ(slotText(g->panel, "bonus1"), "300");
    EXPECT_EQ(slotText(g->panel, "bonus2"), "200");
    EXPECT_EQ(slotText(g->panel, "bonus3"), "100");
    EXPECT_EQ(slotText(g->panel, "totalscore"), "600");
    EXPECT_EQ(slotText(g->panel, "medalname3"), "Destroy All Enemies");
    shot((std::string("debriefing-") + c.name + ".png").c_str());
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
    auto mark = historyMark();
    // The fade, "enter" (0.5 s) and "enter_endgame" (0.9 s), then the wait.
    run(200 + 500 + 900 + ContentGameOver::kNewBestDelay - 100);
    // The clock stands 100 ms before the animation is due, and the next 200 ms carry it 100 ms
    // past, which pins the delay from both sides.
    EXPECT_EQ(playingOn(g, 4), "");
    EXPECT_EQ(playedSince(mark, "NewBestScore"), 0);
    run(200);
    EXPECT_EQ(playingOn(g, 4), "newbest");
    EXPECT_EQ(playedSince(mark, "NewBestScore"), 1);
    run(700);
    EXPECT_EQ(slotText(g->panel, "bestname"), "Best: 500") << "the best before this run";
    EXPECT_EQ(slotText(g->panel, "newbestname"), "New best score!");
    EXPECT_EQ(playedSince(mark, "NewBestScore"), 1) << "once";
    shot("debriefing-new-best.png");

    // Equal high scores are no new best. The 3000 ms reach well past the moment at which the first
    // debriefing showed its own.
    auto again = debriefing(runParams({}, 600, 600));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->newBestScore);
    EXPECT_EQ(panelTracks(again, 3000)[4], Names{});
}

TEST_F(Debriefing, EveryPlayIsCountedAndSavedAndTheFifthPushesTheFeedbackPrompt) {
    // Seeded with 3, so that the first debriefing here is the fourth play and the next one the
    // fifth.
    NKSettings::write("playCount", Value(3));
    auto fourth = debriefing(runParams({}));
    ASSERT_TRUE(fourth);
    EXPECT_EQ(savedSettings()["playCount"], Value(4));
    EXPECT_EQ(topType(), "contentFade") << "the fade from black, right over the debriefing: " << contents();
    // Long enough for the fade to leave the stack; a prompt pushed on the fourth play would be on
    // top by now.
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
    // A double, because it is compared with a difference of the mediation's showCount.
    double asked;
};
// googletest finds this by the parameter's type and prints the name; without it a failing case
// would be shown as raw bytes.
void PrintTo(const AdCase& c, std::ostream* os) { *os << c.name; }

class DebriefingAd : public Debriefing, public ::testing::WithParamInterface<AdCase> {};

TEST_P(DebriefingAd, TheGameOverInterstitialIsAskedOnStartOnly) {
    const AdCase& c = GetParam();
    auto& ads = NKInterstitial::mediation();
    NKSettings::write("firstPlay", Value(c.firstPlay));
    if (c.adFree) NKCredits::setCredits("kCreditNoAds", Value(1));
    // The home screen has already asked for its own interstitial during start-up, so the count
    // does not begin at zero and the checks use the difference.
    const double before = ads.showCount();
    auto params = runParams({});
    if (c.firstPlay) params->set("level", Value(Table::make()));  // the intro's record has no index
    auto g = debriefing(params);
    ASSERT_TRUE(g);
    EXPECT_EQ(ads.showCount() - before, c.asked) << "on start";

    run(1000);
    CreditButton::openShop(Main::globalStack(), "kCreditHardCurrency");
    run(600);
    // Unless the shop really covers the debriefing, the later check that its coming and going asks
    // for nothing would prove nothing.
    ASSERT_NE(top<GameOver>(), g) << "the gem shop over the debriefing: " << contents();
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(600);
    ASSERT_EQ(top<GameOver>(), g) << contents();
    EXPECT_EQ(ads.showCount() - before, c.asked) << "the shop came and went";

    // Waits up to 400 x 50 ms = 20 s of virtual time and stops as soon as OK is ready. A lost
    // level needs a few seconds, but the first play tells a story of more than ten before its
    // button comes.
    for (int i = 0; i < 400 && !g->okReady; ++i) run(50);
    ASSERT_TRUE(g->okReady);
    g->okButtonEvent();
    run(2000);
    EXPECT_EQ(topType(), "contentMap") << contents();
    EXPECT_EQ(ads.showCount() - before, c.asked) << "leaving for the map";
    // With the ad-free product owned the debriefing makes no request, so the last one on record is
    // still the home screen's from start-up.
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
    // The second medal has just started to fall, its sound with it.
    for (int i = 0; i < 120 && playingOn(g, 0) != "win_medal2"; ++i) runtime.frame(kFrameMs);
    // The wait goes frame by frame so that the press falls right after the second medal's start,
    // with its sound still playing and the third medal still to come.
    ASSERT_EQ(playingOn(g, 0), "win_medal2");
    // Taken after the second medal's sound began: the stop counted below is that sound's, and a
    // play counted below would be the third medal's.
    auto mark = historyMark();
    g->okButtonEvent();
    // The content turns inactive at the press but stays on the stack until its exit animation has
    // played.
    EXPECT_EQ(g->active(), std::optional<bool>(false));
    EXPECT_EQ(playingOn(g, 0), "exit");
    EXPECT_EQ(playedSince(mark, "ExitEndgame"), 1);
    EXPECT_EQ(stoppedSince(mark, "NewMedal"), 1) << "cut short";
    auto tracks = panelTracks(g, 350);
    EXPECT_EQ(tracks[0], Names{"exit"}) << "the medals left are skipped";
    EXPECT_EQ(topType(), "contentGameOver") << "until the exit has played";
    run(600);
    EXPECT_EQ(playedSince(mark, "NewMedal"), 0);
    // The enemies' medal is the third one, whose flight was skipped; it is on disk because saving
    // happened at the start.
    EXPECT_TRUE(savedSettings()["levelsKey"]["levels"][1.0]["medals"]["enemies"].asBool());
    EXPECT_NE(topType(), "contentGameOver") << contents();
    run(400);
    EXPECT_EQ(topType(), "contentMap") << contents();
}

TEST_F(Debriefing, TheFirstPlayTellsTheStoryWithEmptyPursesAndOnlyThenOffersOk) {
    NKSettings::write("firstPlay", Value(true));
    // Stands for money left from the intro; the debriefing of a first play has to set it back to
    // 0.
    NKCredits::setCredits("kCreditSoftCurrency", Value(1e9));
    auto params = runParams({});
    params->set("level", Value(Table::make()));
    // Marked before the debriefing starts, so its entry sounds are counted from the very start.
    auto mark = historyMark();
    auto g = debriefing(params);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->firstPlay);
    // The fallback is true, so a missing entry would fail here: the debriefing has to store a
    // false value.
    EXPECT_FALSE(NKSettings::read("firstPlay", Value(true)).truthy());
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 0);
    run(200 + 1300);
    EXPECT_EQ(playingOn(g, 0), "enter_endgame0");
    EXPECT_EQ(playedSince(mark, "EnterEndgameFirstPlay"), 1);
    EXPECT_EQ(playedSince(mark, "EnterMenu"), 0) << "no scores' panel";
    // The four speeches, 2.6 s each.
    for (std::size_t i = 0; i < std::size(ContentGameOver::kStory); ++i) {
        EXPECT_EQ(slotText(g->panel, "story"), ContentGameOver::kStory[i]) << i;
        if (i == 1) shot("debriefing-story.png");
        // No wait follows the last speech, which leaves the clock at 1300 + 3 x 2600 = 9100 ms
        // after the fade.
        if (i + 1 < std::size(ContentGameOver::kStory)) run(2600);
    }
    // The story ends at 10.7 s; OK slides in 400 ms later, after its own 300 ms.
    run(10700 - 1300 - 3 * 2600 + ContentGameOver::kStoryButtonDelay + ContentGameOver::kButtonDelay +
        ContentGameOver::kButtonTime - 100);
    // 10700 - 9100 = 1600 ms of story were left, then came the button's delays and its slide, less
    // 100 ms. OK is therefore still on its way here and ready 200 ms later.
    EXPECT_FALSE(g->okReady);
    run(200);
    EXPECT_TRUE(g->okReady);
    mark = historyMark();
    g->okButtonEvent();
    EXPECT_EQ(playingOn(g, 0), "exit_endgame0");
    EXPECT_EQ(playedSince(mark, "ExitEndgameFirstPlay"), 1);
    run(1200);
    EXPECT_EQ(topType(), "contentMap") << contents();

    // The first debriefing cleared the flag, so this one, with a real level, is an ordinary one.
    auto second = debriefing(runParams({}));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->firstPlay);
}

TEST_F(Debriefing, ParametersLackingFiguresReadZeroWithOneWarning) {
    auto lines = runtime.console().lines().size();
    // Created but not pushed on the stack: the parameters are read, and the warning given, at
    // creation. Of the scores just "enemies" is present; the totals and medals are missing too.
    auto g = GameOver::create(Value(Table::record({{"level", level1()}, {"scores", Table::record({{"enemies", 7}})}})));
    ASSERT_TRUE(g);
    std::size_t warnings = 0;
    std::string warning;
    // Starts at the line count taken before the creation, so warnings from start-up are left out.
    for (std::size_t i = lines; i < runtime.console().lines().size(); ++i) {
        if (runtime.console().lines()[i].find("ContentGameOver") != std::string::npos) {
            ++warnings;
            warning = runtime.console().lines()[i];
        }
    }
    EXPECT_EQ(warnings, 1u);
    // One line names the missing figures; a figure that was given, such as scores.enemies, must
    // not be among them.
    EXPECT_NE(warning.find("scores.bosses"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("scores.enemies"), std::string::npos) << warning;
    // Missing high scores both read as 0, which is no new best, and missing medals count as not
    // won.
    EXPECT_FALSE(g->newBestScore);
    EXPECT_TRUE(g->newMedals.empty());
}

}  // namespace
