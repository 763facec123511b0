// The game's interaction rules on the real runtime after start-up: the
// feedback rule over play counts and days (announcing as the debriefing does,
// "playCount" then perform), the answers that end it, the usage file written
// as events come (a run dropped without a suspend keeps them), bad rules and
// bad files, and the tag-manager parser.
#include <filesystem>
#include <fstream>

#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionGTMParser.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionUsageData.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// Wall time is counted in seconds, so a day is 24 * 60 * 60 = 86400.
constexpr double kDay = 86400;
constexpr double kStart = 1800000000;

// The cases share the started game of the base fixture and move its wall clock by hand, since the
// rules depend on play counts and on elapsed time.
class InteractionRules : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        // Start-up's frames moved the clock: the cases count from here.
        runtime.setWallTime(kStart);
    }
    // A game over as the debriefing announces it; true when the prompt came.
    bool gameOver(int playCount) {
        // The count has to be announced before the rule is performed, because the rule is judged
        // on the recorded values.
        NKInteractionManager::notify("playCount", playCount);
        bool prompted = NKInteractionManager::perform(
            "feedbackInteraction", Table::record({{"contentStack", Value(Main::globalStack())}}));
        if (prompted) {
            // Frames must run before the prompt can be found on top of the stack, and again after
            // it is dismissed, so the next call starts from a settled screen.
            run(600);
            auto prompt = top<NKContentFeedback::Feedback>();
            EXPECT_TRUE(prompt) << contents();
            // Choosing later closes the prompt without one of the answers that end the rule. The
            // check keeps a missing prompt a plain test failure instead of a null access.
            if (prompt) prompt->later();
            run(600);
        }
        return prompted;
    }
    // Reads the file itself and not the manager's memory, which is what shows that a change has
    // been written.
    nk::Value usageFile() { return NKTableToFile::read(NKInteractionUsageData::kFileName); }
};

TEST_F(InteractionRules, TheFeedbackPromptComesEveryFifthGameAtMostOnceADay) {
    // Three games a day over five days: 1-3, 4-6, 7-9, 10-12, 13-15.
    std::vector<int> prompted;
    int play = 0;
    for (int day = 0; day < 5; ++day) {
        // All three games of a day start from the same time, so two prompts on consecutive days
        // are a full day apart: 10 on the fourth day and 15 on the fifth.
        runtime.setWallTime(kStart + day * kDay + 60);
        for (int game = 0; game < 3; ++game) {
            ++play;
            if (gameOver(play)) prompted.push_back(play);
        }
    }
    // 5 prompts; 10 comes on the fourth day, a day after; 15 on the fifth.
    EXPECT_EQ(prompted, (std::vector<int>{5, 10, 15}));

    // Within the day of the last prompt no multiple of five prompts again.
    EXPECT_FALSE(gameOver(20));
    // The last prompt came at day 4 plus 60 seconds, so this is one second more than a day later,
    // and the same count of 20 now prompts.
    runtime.setWallTime(kStart + 5 * kDay + 61);
    EXPECT_TRUE(gameOver(20));
    EXPECT_FALSE(gameOver(0)) << "play count 0 never prompts";
}

TEST_F(InteractionRules, PlaysWithinOneDayPromptOnlyOnce) {
    for (int play = 1; play <= 4; ++play) EXPECT_FALSE(gameOver(play)) << play;
    EXPECT_TRUE(gameOver(5));
    // One second short of a day, so 10 is held back although it is a multiple of five.
    runtime.setWallTime(kStart + kDay - 1);
    EXPECT_FALSE(gameOver(10));
    runtime.setWallTime(kStart + kDay + 1);
    // The day has passed but 11 is no multiple of five; 15 at the same time meets both conditions.
    EXPECT_FALSE(gameOver(11));
    EXPECT_TRUE(gameOver(15));
}

TEST_F(InteractionRules, AClockSetBackHoldsThePromptOff) {
    runtime.setWallTime(kStart + 10 * kDay);
    EXPECT_TRUE(gameOver(5));
    runtime.setWallTime(kStart);  // the clock set back ten days
    // The last prompt now lies ten days in the future, and a negative elapsed time does not count
    // as a day.
    EXPECT_FALSE(gameOver(10));
    // The recorded time was not moved by the clock change: ten seconds short of a day after it the
    // rule still holds off, and at day 11 it prompts.
    runtime.setWallTime(kStart + 10 * kDay + kDay - 10);
    EXPECT_FALSE(gameOver(15));
    runtime.setWallTime(kStart + 11 * kDay);
    EXPECT_TRUE(gameOver(20));
}

TEST_F(InteractionRules, AnyAnswerToTheRatingOrTheMailEndsTheRuleForGood) {
    for (const char* answer : {"acceptedMail", "refusedMail", "acceptedRating", "refusedRating"}) {
        auto data = NKInteractionManager::interaction("feedbackInteraction")->data();
        // Empties the record so that each answer starts with an unused rule; otherwise the answer
        // of the previous round would already block the first prompt.
        data->clear();
        EXPECT_TRUE(gameOver(5)) << answer;
        NKInteractionManager::notify(answer, true);
        // Thirty days rule out the once-a-day limit, and 10 and 100 are multiples of five, so only
        // the answer can keep the prompt away.
        runtime.setWallTime(runtime.wallTime() + 30 * kDay);
        EXPECT_FALSE(gameOver(10)) << answer;
        EXPECT_FALSE(gameOver(100)) << answer;
    }
}

TEST_F(InteractionRules, UsageIsOnFileAsSoonAsItChangesSoAKilledRunKeepsIt) {
    EXPECT_TRUE(gameOver(5));
    // The payload is a table, yet the file holds true: what counts is that the answer came.
    NKInteractionManager::notify("refusedMail", nk::Value(Table::make()));
    // No suspend, no exit: what the rules recorded is already on file.
    Value file = usageFile();
    EXPECT_EQ(file["feedbackInteraction"]["playCount"].asNumber(), 5);
    EXPECT_EQ(file["feedbackInteraction"]["refusedMail"], Value(true));
    // Two seconds of tolerance, because running frames moves the clock a little.
    EXPECT_NEAR(file["feedbackInteraction"]["displayedFeedbackContent"].asNumber(), kStart, 2);
    EXPECT_EQ(file["rateInteraction"]["playCount"].asNumber(), 5) << "each rule keeps its own record";

    // A second runtime on the same documents, as a relaunch after a kill.
    auto options = nk::RuntimeOptions::forTests();
    // Sharing the documents directory is what lets the second runtime find the usage file of the
    // first.
    options.documentsDir = runtime.directory(nk::Directory::Documents);
    nk::Runtime relaunch(options);
    registerModules(relaunch.service<nk::ModuleLoader>());
    NKRequire::require("Constants");
    NKRequire::require("config");
    NKRequire::require("NKConfig");
    NKRequire::require("nkquarnlibrary.NKInteraction.NKInteractionManager");
    relaunch.setWallTime(kStart + 40 * kDay);
    // With 40 days gone and a count of 10, a multiple of five, the time and count conditions are
    // met. Only the refusal read back from the file can keep the criteria unmet.
    NKInteractionManager::notify("playCount", 10);
    EXPECT_FALSE(NKInteractionManager::interaction("feedbackInteraction")->criteriaAreMet());
}

TEST_F(InteractionRules, AnUnknownRuleWarnsWithItsIdInQuotes) {
    EXPECT_FALSE(NKInteractionManager::perform("noSuchRule"));
    EXPECT_EQ(runtime.console().count("NKInteractionManager :: WARNING :: no such interaction \"noSuchRule\"."), 1u);
    NKInteractionManager::reset("noSuchRule");
    // The shorter text also matches the earlier warning, so 2 means one from perform and one from
    // reset.
    EXPECT_EQ(runtime.console().count("no such interaction \"noSuchRule\""), 2u);
}

TEST_F(InteractionRules, AFunctionNamedNowhereLeavesTheCriterionWithoutItAndWarnsOnce) {
    auto config = nk::json::decode(R"({"criteria": {
        "played": {"target": 2, "update": "incremental", "condition": "atLeastTwice"},
        "seen": {"update": "remember", "condition": "flag", "target": false}},
        "action": {"config": "nkquarnlibrary.NKContents.NKContentFeedback.NKContentFeedback"}})")->asTable();
    // The names are resolved when the rule is added, so both warnings are on the console before
    // anything is announced.
    auto rule = NKInteractionManager::addInteraction("custom", config);
    EXPECT_EQ(runtime.console().count("no condition function named \"atLeastTwice\""), 1u);
    EXPECT_EQ(runtime.console().count("no update function named \"remember\""), 1u);
    NKInteractionManager::notify("seen", true);  // ignored: no update
    // Without a value the incremental update adds one. The record then holds 1, below the target
    // of 2, but the unknown condition was dropped and cannot fail the rule.
    NKInteractionManager::notify("played");
    EXPECT_EQ(rule->data()->get("played").asNumber(), 1);
    EXPECT_TRUE(rule->criteriaAreMet()) << "a criterion without a condition holds";
    EXPECT_TRUE(NKInteractionManager::perform("custom", Table::record({{"contentStack", Value(Main::globalStack())}})));
    EXPECT_EQ(runtime.console().count("no condition function named"), 1u) << "warned once, not at every perform";
}

TEST_F(InteractionRules, ARuleWithoutActionHoldsAndOpensNothing) {
    NKInteractionManager::addInteraction("bare", Table::make());
    std::size_t before = Main::globalStack()->numContents();
    // A rule with no criteria has nothing that could fail, so perform returns true; true therefore
    // does not mean that a content was opened.
    EXPECT_TRUE(NKInteractionManager::perform("bare"));
    EXPECT_EQ(Main::globalStack()->numContents(), before);
}

TEST_F(InteractionRules, TheParserResolvesNamesAndCopiesTheRules) {
    // Functions are grouped by kind, here "update", and looked up by name within that group.
    auto mine = Table::record({{"update", Table::record({{"twice", nk::makeFunction([](const nk::Values&) { return nk::Values{}; })}})}});
    auto rule = nk::json::decode(R"({"criteria": {"a": {"update": "twice", "condition": "multiple", "target": 2},
                                                   "b": {"update": "unknown", "condition": "flag"}}})")->asTable();
    auto result = NKInteractionGTMParser::newInteractionsConfig(
        Table::record({{"gtmMacros", Table::record({{"r", rule}, {"empty", Table::make()}})}, {"actions", mine}}));
    auto a = result->get("r")["criteria"]["a"];
    EXPECT_EQ(a["update"], mine->get("update")["twice"]) << "the caller's dictionary first";
    // "multiple" is not in the caller's dictionary, so it has to come from the parser's own
    // functions. A name found in neither becomes nil, and an empty rule still gets a criteria
    // table.
    EXPECT_TRUE(a["condition"].isFunction());
    EXPECT_TRUE(result->get("r")["criteria"]["b"]["update"].isNil());
    EXPECT_TRUE(result->get("empty")["criteria"].isTable());
    EXPECT_NE(result->get("r").asTable(), rule) << "a copy";
    EXPECT_TRUE(rule->get("criteria")["a"]["update"].isString()) << "the source stays as it was";

    // Stays empty when nothing is thrown, so the comparison below also catches a missing error.
    std::string message;
    try {
        NKInteractionGTMParser::newInteractionsConfig(Table::record({{"actions", 3}}));
    } catch (const nk::Error& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "NKInteractionGTMParser :: newConfig :: ERROR : params.actions is not a table nor nil.");
}

// Puts an unreadable usage file in place before the game starts.
class DamagedUsageFile : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(runtime.directory(nk::Directory::Documents));
        // The text is an array that is never closed. The temporary stream closes at the end of the
        // statement, so the file is complete before the base SetUp starts the game and reads it.
        std::ofstream(runtime.pathForFile(NKInteractionUsageData::kFileName, nk::Directory::Documents)) << "[1, 2";
        GameRunFixture::SetUp();
    }
};

TEST_F(DamagedUsageFile, IsKeptAsideAndTheRulesStartEmpty) {
    auto data = NKInteractionManager::interaction("feedbackInteraction")->data();
    EXPECT_TRUE(data->empty());
    auto aside = runtime.pathForFile(std::string(NKInteractionUsageData::kFileName) + "-damaged-1", nk::Directory::Documents);
    EXPECT_TRUE(std::filesystem::exists(aside));
    // The damaged file was moved to another name, so recording goes on under the usual one and the
    // new content can be read back.
    NKInteractionManager::notify("playCount", 1);
    EXPECT_EQ(NKTableToFile::read(NKInteractionUsageData::kFileName)["feedbackInteraction"]["playCount"].asNumber(), 1);
}

}  // namespace
