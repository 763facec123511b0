/*
 * Checks two small pieces of game logic against tables of expected results: the events a lives
 * counter sends, and the buckets that scores and play counts are sorted into. The lives tests turn
 * each event into a short text, so the order, count and direction of events are compared in one
 * vector. The bucket tests need no fixture and build a runtime of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKGameLivesManager.hpp"
#include "nkquarnlibrary/NKScoreNormalizer.hpp"

namespace {

class Lives : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // "phase lives" (with "+" or "-" for a change) of every lives event.
    std::vector<std::string> heard;
    void SetUp() override {
        runtime.service<nk::RuntimeEvents>().addEventListener("lives", [this](const nk::TablePtr& e) {
            std::string entry = e->get("phase").toString() + " " + e->get("lives").toString();
            // Events without a boolean "increased", such as "ended", get no sign.
            if (e->get("increased").isBoolean()) entry += e->get("increased").asBool() ? "+" : "-";
            heard.push_back(entry);
        });
    }
};

TEST_F(Lives, DecreasesSendChangedThenEndedAtTheFloorAndEndedAgainBelowIt) {
    auto counter = NKGameLivesManager::Counter::create(nk::Table::record({{"lives", 3}}));
    // The third decrease sends both "changed 0-" and "ended 0"; the fourth finds the counter at 0
    // and sends "ended 0" alone.
    for (int i = 0; i < 4; ++i) counter->decreaseLives();
    EXPECT_EQ(heard, (std::vector<std::string>{"changed 2-", "changed 1-", "changed 0-", "ended 0", "ended 0"}));
    EXPECT_EQ(counter->lives(), 0);
    heard.clear();
    counter->resetLives();
    EXPECT_EQ(heard, std::vector<std::string>{"changed 3+"});
}

TEST_F(Lives, ACounterMadeAtItsFloorEndsAtOnceAndOneOutsideItsBoundsIsBroughtIn) {
    auto params = nk::Table::record({{"lives", 0}});
    NKGameLivesManager::Counter::create(params);
    EXPECT_EQ(heard, std::vector<std::string>{"ended 0"});
    EXPECT_TRUE(params->get("maxLives").isNumber()) << "the caller's table receives the defaults";
    heard.clear();
    auto high = NKGameLivesManager::Counter::create(nk::Table::record({{"lives", 9}, {"maxLives", 5}}));
    EXPECT_EQ(heard, std::vector<std::string>{"changed 5-"});
    heard.clear();
    high->increaseLives();
    EXPECT_TRUE(heard.empty()) << "an increase at the maximum sends nothing";
}

TEST(ScoreBuckets, ScoresRoundUpOntoTheLadder) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    struct Case {
        double score, bucket;
    };
    // A score between two rungs goes up to the next one, as 101 does to 120, while 5000 stays on
    // 1000.
    for (const Case& c : {Case{0, 1}, Case{21, 25}, Case{1000, 1000}, Case{5000, 1000}, Case{101, 120}}) {
        EXPECT_EQ(NKScoreNormalizer::normalize(c.score), c.bucket) << c.score;
    }
    // Set after the loop, whose cases expect no scaling. With scale 10 the result is ten times a
    // rung: 250 is 10 * 25.
    runtime.setGlobal("configNKScore", nk::Table::record({{"scale", 10}}));
    EXPECT_EQ(NKScoreNormalizer::normalize(205), 250);
}

TEST(ScoreBuckets, PlayCountsRoundDownAndReadAsTextsFromTwenty) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    struct Case {
        double count;
        nk::Value bucket;
    };
    // The bucket is a Value because its type changes: 19 stays a number, 20 becomes the text
    // "20+".
    for (const Case& c : {Case{0, 0}, Case{19, 19}, Case{20, "20+"}, Case{27, "25+"}, Case{99, "50+"}, Case{150, "100+"}}) {
        EXPECT_EQ(NKScoreNormalizer::normalizePlayCount(c.count), c.bucket) << c.count;
    }
}

}  // namespace
