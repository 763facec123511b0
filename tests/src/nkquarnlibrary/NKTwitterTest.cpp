/*
 * Checks the two ways a tweet is sent: by opening a compose page in the browser, or on iOS through
 * a native sheet, played here by an alert whose buttons the test presses. The helper passes the
 * parameters on and keeps what the callback receives, so both the moment and the content of the
 * outcome can be compared. The browser way answers at once but cannot tell whether anything was
 * posted; the sheet answers only when it is closed.
 */
#include <gtest/gtest.h>

#include "engine/display/DeviceProfile.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/UrlOpener.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKTwitter.hpp"
#include "src/StartupFixture.hpp"

namespace {

class Twitter : public startuptest::StartupFixture {
protected:
    nk::Value outcome;
    nk::Value tweet(nk::TablePtr params) {
        // The callback stores its argument and answers "done", which tweet() returns when the
        // callback runs before it is finished.
        auto callback = nk::makeFunction1([this](const nk::Values& a) {
            outcome = nk::arg(a, 0);
            return nk::Value("done");
        });
        return NKTwitter::tweet(nk::Table::record({{"requestParams", params}, {"callback", callback}}));
    }
};

TEST_F(Twitter, ElsewhereTheComposePageCarriesThePresentParametersEscaped) {
    struct Case {
        nk::TablePtr params;
        std::string url;
    };
    // Only parameters with content enter the query, so the empty hashtag list leaves no trace. A
    // list is joined with commas before escaping, which turns the comma into %2C.
    for (const auto& c : std::vector<Case>{
             {nk::Table::record({{"message", "hi there"}}), "https://twitter.com/intent/tweet?text=hi%20there"},
             {nk::Table::make(), "https://twitter.com/intent/tweet"},
             {nk::Table::record({{"hashtags", nk::Table::list({"a", "b"})}}), "https://twitter.com/intent/tweet?hashtags=a%2Cb"},
             {nk::Table::record({{"message", "m&n"}, {"url", "https://x.example/?q=1"}, {"hashtags", nk::Table::make()}}),
              "https://twitter.com/intent/tweet?text=m%26n&url=https%3A%2F%2Fx.example%2F%3Fq%3D1"}}) {
        // Cleared for each case, so that an outcome left from the one before cannot satisfy the
        // checks.
        outcome = {};
        EXPECT_EQ(tweet(c.params), nk::Value("done")) << "the callback's answer";
        EXPECT_EQ(runtime.service<nk::UrlOpener>().opened().back(), c.url);
        EXPECT_EQ(outcome["traceable"], nk::Value(false));
        // A missing isError is not the same as false: the page gives no word on success.
        EXPECT_TRUE(outcome["isError"].isNil());
    }
    EXPECT_FALSE(NKTwitter::canTraceTweet());
}

TEST_F(Twitter, OnIOSTheSheetsEndDecidesAndTheHitGoesFirst) {
    runtime.service<nk::DeviceProfile>().platformName = "iPhone OS";
    // Empties the record of sent hits, so the count at the end covers just the two tweets below.
    NKAnalytics::clearSent();
    auto& alerts = runtime.service<nk::NativeAlerts>();
    // Button 1 ends the sheet as an error, button 2 as a success.
    for (const auto& [button, isError] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}}) {
        outcome = {};
        tweet(nk::Table::record({{"message", "hello"}}));
        ASSERT_TRUE(alerts.front());
        EXPECT_EQ(alerts.front()->message(), "hello");
        // Still empty while the sheet is open: the callback waits for the button.
        EXPECT_TRUE(outcome.isNil());
        alerts.press(alerts.front(), button);
        EXPECT_EQ(outcome["isError"], nk::Value(isError));
        EXPECT_EQ(outcome["traceable"], nk::Value(true));
    }
    // Two hits for two tweets, although the first ended as an error, so the hit does not depend on
    // the outcome.
    ASSERT_EQ(NKAnalytics::sent().social.size(), 2u);
    EXPECT_EQ(NKAnalytics::sent().social[0].network, "Twitter");
    EXPECT_EQ(NKAnalytics::sent().social[0].action, "NK-Post Tweet");
    EXPECT_TRUE(runtime.service<nk::UrlOpener>().opened().empty());
}

}  // namespace
