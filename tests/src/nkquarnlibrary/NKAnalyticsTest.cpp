// Analytics hits: recorded when sent, printed instead in a debug build.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"

namespace {

class Analytics : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    static std::vector<std::string> sent() {
        std::vector<std::string> s;
        for (const auto& h : NKAnalytics::sentEventHits()) {
            s.push_back(h.category + "/" + h.action + "/" + h.label.toString() + "/" + h.value.toString());
        }
        return s;
    }
};

}  // namespace

TEST_F(Analytics, SeveralHitsAreSentOncePerCategoryAndAction) {
    NKAnalytics::sendEventHit("Level", "Level Start");
    NKAnalytics::sendMultipleHits(nk::Table::record(
        {{"Shop", nk::Table::record({{"Open", nk::Table::record({{"label", "home"}, {"value", 2}})},
                                     {"Close", nk::Table::make()}})},
         {"Level", nk::Table::record({{"Level Won", nk::Table::record({{"label", "Level 3"}})}})},
         {"Broken", "not a record"}}));
    auto hits = sent();
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0], "Level/Level Start/nil/nil");
    std::sort(hits.begin() + 1, hits.end());
    EXPECT_EQ(std::vector<std::string>(hits.begin() + 1, hits.end()),
              (std::vector<std::string>{"Level/Level Won/Level 3/nil", "Shop/Close/nil/nil", "Shop/Open/home/2"}));
}

TEST_F(Analytics, ADebugBuildPrintsTheHitInsteadOfSendingIt) {
    runtime.setGlobal("configNK", nk::Table::record({{"debug", true}}));
    NKAnalytics::sendEventHit("Ingame", "Revive");
    EXPECT_TRUE(NKAnalytics::sentEventHits().empty());
    EXPECT_EQ(runtime.console().count("NKAnalytics :: debug :: Sending event hit Ingame / Revive / nil / nil"), 1u);
}
