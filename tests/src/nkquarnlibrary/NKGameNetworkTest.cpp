/*
 * Checks how unlocks and scores travel from the game network calls into the local achievement
 * records and on to the native facility. A test picks a platform and a services scenario through
 * `start()`, makes its calls, and runs the runtime so that delayed answers can arrive. An unlock
 * marks the record `unlocked` at once, while `sent` waits for the facility's confirmation, and
 * that difference decides what a later launch asks for again. The tests then compare the stored
 * records with the list of requests the facility received.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/GameNetworkFacility.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "nkquarnlibrary/NKAchievementsReporter.hpp"
#include "nkquarnlibrary/NKGameNetwork.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/StartupFixture.hpp"

namespace {

namespace GN = NKGameNetwork;

// An id such as "first" gets the identifier "gc.first". Of the two boards only "classic" has an
// identifier; "local" is an empty table, for the case of a board that exists but cannot be sent.
nk::Value configWith(std::initializer_list<const char*> achievements) {
    auto a = nk::Table::make();
    for (const char* id : achievements) a->set(id, nk::Table::record({{"gamecenterID", std::string("gc.") + id}}));
    auto boards = nk::Table::record({{"classic", nk::Table::record({{"gamecenterID", "gc.classic"}})},
                                     {"local", nk::Table::make()}});
    return nk::Table::record({{"achievements", a}, {"leaderboards", boards}});
}

// The game network on a real runtime, on iOS unless told, with the
// facility's answers set by a services scenario.
class GameNetwork : public startuptest::StartupFixture {
protected:
    void start(const std::string& platform = "iPhone OS", const std::string& scenario = "{}",
               nk::Value config = configWith({"first", "second"})) {
        // Platform, scenario and replaced configuration all have to be in place before
        // `GN::load()`, since the load already acts on them. The replacement follows
        // `registerModules` so that it is the one that stays.
        runtime.service<nk::DeviceProfile>().platformName = platform;
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(scenario, "test", "."));
        registerModules(loader());
        // The lambda holds its own copy of `config`, because the loader may call it after this
        // function's parameter is gone.
        loader().replaceModule(GN::kConfigModule, [config](const std::string&) { return config; });
        GN::load();
        // Gives the log-in time to be answered, so that the calls a test makes next can reach the
        // facility directly.
        runtime.runFor(50);
    }
    void SetUp() override {}  // start() registers, after the scenario
    nk::GameNetworkFacility& facility() { return runtime.service<nk::GameNetworkFacility>(); }
    // Flattens each request into one string, such as "setHighScore gc.classic=120" or
    // "unlockAchievement gc.first+banner", so a test can compare the whole sequence at once. A
    // kind other than "setHighScore" is read as an achievement request.
    std::vector<std::string> requests() {
        std::vector<std::string> out;
        for (const auto& [kind, params] : facility().requests()) {
            std::string what = kind == "setHighScore" ? params["localPlayerScore"]["category"].asString("") + "=" +
                                                            params["localPlayerScore"]["value"].toString()
                                                      : params["achievement"]["identifier"].asString("") +
                                                            (params["achievement"]["showsCompletionBanner"].asBool() ? "+banner" : "");
            out.push_back(kind + " " + what);
        }
        return out;
    }
    nk::Value record(const char* id) { return GN::stored()->get(id); }
};

TEST_F(GameNetwork, EveryConfiguredAchievementGetsAStoredRecord) {
    start();
    EXPECT_EQ(record("first")["gamecenterID"].asString(), "gc.first");
    EXPECT_FALSE(record("first")["unlocked"].asBool());
    EXPECT_FALSE(record("second")["sent"].asBool());
    EXPECT_EQ(GN::getAchievArray()["second"]["gamecenterID"].asString(), "gc.second");
}

TEST_F(GameNetwork, AnAnsweredUnlockIsNotSentAgain) {
    start();
    int answers = 0;
    GN::unlockAchievement("first", [&] { ++answers; }, true);
    runtime.runFor(50);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(record("first")["sent"].asBool());
    EXPECT_TRUE(GN::isAchievUnlocked("first"));
    // The record is already `sent`, so this call makes no request and its callback is not run:
    // `answers` stays at 1. Only the stored banner choice goes from true to false.
    GN::unlockAchievement("first", [&] { ++answers; }, false);
    runtime.runFor(50);
    EXPECT_EQ(requests(), (std::vector<std::string>{"unlockAchievement gc.first+banner"}));
    EXPECT_EQ(record("first")["showBanner"], nk::Value(false)) << "only the banner choice changes";
    EXPECT_EQ(answers, 1);
    GN::unlockAchievement("unknown", {}, true);
    EXPECT_TRUE(record("unknown").isNil());
}

TEST_F(GameNetwork, ScoresAndScreens) {
    start();
    GN::postHighScore("classic", 120);
    GN::postHighScore("local", 5);  // configured without an identifier: nothing sent
    EXPECT_EQ(requests(), (std::vector<std::string>{"setHighScore gc.classic=120"}));
    // A missing score only warns and returns, whereas a missing or unknown board throws.
    GN::postHighScore("classic", {});
    EXPECT_EQ(runtime.console().count("WARNING : NKGameNetwork : trying to post nil score to Game Center"), 1u);
    try {
        GN::postHighScore({}, 3);
        ADD_FAILURE();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKGameNetwork : postHighScore - boardID cannot be nil");
    }
    try {
        GN::postHighScore("weekly", 3);
        ADD_FAILURE();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKGameNetwork : postHighScore - No leaderboard was found with boardID weekly");
    }
    auto& alerts = runtime.service<nk::NativeAlerts>();
    // Only a configured board opens its own screen. Nil and the unknown "weekly" both fall back to
    // the general list, unlike `postHighScore`, which throws for them.
    for (const auto& [board, shown] : std::vector<std::pair<nk::Value, std::string>>{
             {"classic", "Leaderboard gc.classic (Week)\ngc.classic: 120"},
             {{}, "Leaderboards\ngc.classic: 120"},
             {"weekly", "Leaderboards\ngc.classic: 120"}}) {
        GN::showLeaderboard(board);
        ASSERT_TRUE(alerts.front());
        EXPECT_EQ(alerts.front()->message(), shown);
        // Dismisses the alert so that the next round's `front()` is the one that round opened.
        alerts.press(alerts.front(), 1);
    }
    GN::showAchievements();
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->title(), "Game Center");
}

TEST_F(GameNetwork, OffIOSOnlyTheLocalRecordIsKept) {
    start("Android");
    GN::unlockAchievement("first", {}, true);
    GN::postHighScore("classic", 10);
    runtime.runFor(50);
    EXPECT_TRUE(GN::isAchievUnlocked("first"));
    EXPECT_TRUE(facility().requests().empty());
}

TEST_F(GameNetwork, WithoutTheFacilityNothingHappens) {
    start("iPhone OS", R"({"plugins": []})");
    GN::unlockAchievement("first", {}, true);
    // A nil board throws when the facility is present, so returning quietly here shows that the
    // facility is checked before the arguments.
    GN::postHighScore({}, 3);  // not even the stop
    EXPECT_FALSE(GN::isAchievUnlocked("first"));
    EXPECT_TRUE(GN::getAchievArray().isNil());
    EXPECT_TRUE(NKSettings::read(GN::kStoredKey).isNil());
}

TEST_F(GameNetwork, TheReporterUnlocksOnlyWhatNamesAGameNetworkAchievement) {
    start();
    NKRequire::require(NKAchievementsReporter::kModulePath);
    auto m = NKAchievementsManager::create(*nk::json::decode(R"({"achievementsBufferSize": 3, "achievements": [
        {"achievementID": "second", "conditions": {"e": {"value": 1}}},
        {"facebookURL": "https://social.example/a", "conditions": {"e": {"value": 1}}},
        {"conditions": {"e": {"value": 1}}}]})"));
    // One event meets the conditions of all three achievements, yet only the one whose
    // `achievementID` is a configured id leads to a request.
    m->postEvent("e", nk::Table::record({{"value", 1}}));
    runtime.runFor(50);
    EXPECT_EQ(requests(), (std::vector<std::string>{"unlockAchievement gc.second+banner"}));
    NKAchievementsReporter::shutdown();
    // A record marked `sent` is not asked for again in any case, so without this reset the
    // unchanged request count would not show that the reporter has stopped listening.
    GN::stored()->get("second").asTable()->set("sent", false);
    m->forceCompleteAchievement(m->loadedAchievements()->get(1).asTable());
    runtime.runFor(50);
    EXPECT_EQ(facility().requests().size(), 1u) << "no longer listening";
}

// One launch unlocks while the facility does not confirm; the next one,
// on the same documents, asks again after its log-in.
class GameNetworkLaunches : public GameNetwork, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameNetworkLaunches, AnUnconfirmedUnlockIsAskedAgainAfterTheNextLogIn) {
    start("iPhone OS", std::string(R"({"gameNetwork": {"unlock": ")") + GetParam() + R"("}})");
    GN::unlockAchievement("first", {}, false);
    runtime.runFor(50);
    // The unlock counts locally whether the facility reports an error or stays silent; only `sent`
    // is held back.
    EXPECT_TRUE(record("first")["unlocked"].asBool());
    EXPECT_FALSE(record("first")["sent"].asBool());
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}});

    auto options = nk::RuntimeOptions::forTests();
    // Sharing the Documents directory is what lets the second runtime find the first one's
    // records. `start()` works on the fixture's own runtime, so its steps are repeated by hand for
    // `next`.
    options.documentsDir = runtime.directory(nk::Directory::Documents);
    nk::Runtime next(options);
    next.service<nk::DeviceProfile>().platformName = "iPhone OS";
    nk::ServiceScenario::install(next, nk::ServiceScenario::parse(R"({"gameNetwork": {"delayMs": 100}})", "test", "."));
    registerModules(next.service<nk::ModuleLoader>());
    auto config = configWith({"first", "second", "third"});
    next.service<nk::ModuleLoader>().replaceModule(GN::kConfigModule, [config](const std::string&) { return config; });
    GN::load();
    auto& again = next.service<nk::GameNetworkFacility>();
    EXPECT_TRUE(again.requests().empty()) << "nothing before the log-in answers";
    // The answers take 100, so the log-in is through by 150 and the pending unlock has been
    // requested, but its own answer is not due yet. The second run of 150 lets that answer arrive,
    // and only then is `sent` checked.
    next.runFor(150);
    ASSERT_EQ(again.requests().size(), 1u);
    EXPECT_EQ(again.requests()[0].second["achievement"]["identifier"].asString(), "gc.first");
    // The banner choice was made in the first launch, so it has to come from the stored record.
    EXPECT_EQ(again.requests()[0].second["achievement"]["showsCompletionBanner"], nk::Value(false));
    next.runFor(150);
    EXPECT_TRUE(GN::stored()->get("first")["sent"].asBool());
    EXPECT_TRUE(GN::stored()->get("third").isTable()) << "a newly configured id gains its record";
}

INSTANTIATE_TEST_SUITE_P(Answers, GameNetworkLaunches, ::testing::Values("error", "never"));

}  // namespace
