// The web view stand-in: every address it is asked to load reaches the
// listener, whose answer decides; scenario pages show their links, which a tap
// follows, and their load errors arrive later; the script's `webview` lines
// reach whichever web page is in front.
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/WebPages.hpp"
#include "engine/native/WebView.hpp"

namespace {

// A runtime with two scenario pages, one with links and one that fails to load, and a listener
// that writes down what it hears. The tests set answer to accept or refuse the addresses that
// follow.
class WebViewStandIn : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> heard;
    bool answer = true;

    void SetUp() override {
        // The list of links holds the number 7 on purpose, between two texts that are valid.
        // Tracing is on so that the console lines can be compared with what the listener heard.
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(R"({"trace": true, "webView": {"pages": {
            "https://games.example.com/more": {"title": "More of our games",
                "links": ["https://apps.example.com/app/id1", 7, "quarn:close"]},
            "https://games.example.com/offline": {"error": -1009, "message": "The Internet connection appears to be offline."}
        }}})", "s.json", "."));
    }

    std::shared_ptr<nk::WebView> open() {
        // The view starts 44 below the top and is 276 high, so it ends at 320; the tap test counts
        // on both edges.
        auto view = nk::WebView::create(runtime, 0, 44, 480, 276);
        // The view has to be on the stage to receive taps.
        runtime.service<nk::Stage>().root().insert(view);
        view->setListener([this](const nk::WebViewEvent& e) {
            // A question about an address is noted as the bare address, a load error as the
            // address with its code and message. One list can thus show both, in order.
            heard.push_back(e.url + (e.errorCode ? " error " + std::to_string(*e.errorCode) + " '" + e.errorMessage + "'" : ""));
            return answer;
        });
        return view;
    }
};

TEST_F(WebViewStandIn, TheListenersAnswerDecidesWhetherAnAddressLoads) {
    auto view = open();
    view->request("https://games.example.com/more");
    EXPECT_EQ(view->address(), "https://games.example.com/more");
    EXPECT_EQ(view->links(), (std::vector<std::string>{"https://apps.example.com/app/id1", "quarn:close"}))
        << "a link that is no address is left out";
    answer = false;
    // The listener is asked and hears the address although it refuses it; only the view's own
    // address stays as it was.
    view->navigate("https://apps.example.com/app/id1");
    EXPECT_EQ(view->address(), "https://games.example.com/more") << "refused: the page stays";
    EXPECT_EQ(heard, (std::vector<std::string>{"https://games.example.com/more", "https://apps.example.com/app/id1"}));
    EXPECT_EQ(runtime.console().count("service: 0 WebView.request [\"https://games.example.com/more\"]"), 1u);
    // The question is traced whatever the answer, so the refused address has its line too.
    EXPECT_EQ(runtime.console().count("WebView -> urlRequest {\"url\":\"https://apps.example.com/app/id1\"}"), 1u);
}

TEST_F(WebViewStandIn, TheTraceShowsAddressesWithoutTheirQueryOrFragment) {
    auto view = open();
    view->navigate("https://api.example.com/callback?oauth_token=secret1&oauth_verifier=secret2");
    view->navigate("https://api.example.com/page#access_token=secret3");
    // The error is reported for the page now shown, whose address ends in a fragment with secret3.
    // The trace of an error must therefore shorten the address just as the trace of a question
    // does.
    view->fail(-1009, "offline");
    EXPECT_EQ(heard.front(), "https://api.example.com/callback?oauth_token=secret1&oauth_verifier=secret2")
        << "the listener hears the whole address";
    // One search covers all three values, as each of them begins with the same word.
    EXPECT_FALSE(runtime.console().contains("secret"));
    EXPECT_EQ(runtime.console().count("WebView -> urlRequest {\"url\":\"https://api.example.com/callback\"}"), 1u);
}

TEST_F(WebViewStandIn, ATapOnALinkFollowsIt) {
    auto view = open();
    view->request("https://games.example.com/more");
    runtime.frame(16);
    // The first link's row: below the address bar and the title.
    bool followed = false;
    // The test does not fix the exact row. It taps downwards in steps of 4, from 24 below the
    // view's top to its bottom at 320, and stops once the listener has heard more than the request
    // itself. Going from the top, the first link is met before the second.
    for (double y = 44 + 24; y < 320 && !followed; y += 4) {
        runtime.service<nk::TouchInput>().tap(40, y);
        followed = heard.size() > 1;
    }
    ASSERT_TRUE(followed);
    EXPECT_EQ(heard.back(), "https://apps.example.com/app/id1");
}

TEST_F(WebViewStandIn, ALoadErrorArrivesLaterAndNotForAClosedView) {
    auto view = open();
    view->request("https://games.example.com/offline");
    // Only the question about the address has been heard so far. The error comes from a later
    // frame, so the caller of request is not called back with it before request returns.
    EXPECT_EQ(heard.size(), 1u) << "not inside the request";
    runtime.runFor(50, 16);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], "https://games.example.com/offline error -1009 'The Internet connection appears to be offline.'");
    // Only the start of the line is compared, up to the error code; the address and message were
    // checked through the listener.
    EXPECT_EQ(runtime.console().count("WebView -> urlRequest {\"errorCode\":-1009"), 1u);

    // This request brings the third entry, its question. The view is removed before the error is
    // due, so the count must stay at 3; a fourth would mean that the error outlived the view.
    view->request("https://games.example.com/offline");
    view->removeSelf();
    runtime.runFor(50, 16);
    EXPECT_EQ(heard.size(), 3u) << "the closed view reports nothing";
}

// A page of another kind (the web popup's, say) registered over the view.
struct OtherPage : nk::WebPageReceiver {
    std::vector<std::string> heard;
    void navigate(const std::string& url) override { heard.push_back(url); }
    void fail(int code, const std::string& message) override { heard.push_back(std::to_string(code) + message); }
};

TEST_F(WebViewStandIn, ScriptLinesReachThePageInFront) {
    auto view = open();
    view->request("https://games.example.com/more");
    auto other = std::make_shared<OtherPage>();
    // The number that opens a script line is its time in ms. The times are set against the steps
    // below: 10 falls while only the view is open, 30 and 50 while the other page lies over it, 70
    // after that page has closed, and 90 after the view has gone too.
    nk::InputScriptPlayer player(runtime, nk::parseInputScript("10 webview https://a.example.com/1\n"
                                                               "30 webview error -999\n"
                                                               "50 webview https://a.example.com/2\n"
                                                               "70 webview error -1009\n"
                                                               "90 webview https://a.example.com/3\n",
                                                               "s"),
                                 {});
    runtime.runFor(20, 16);
    // The page opened last is the one in front, and takes the lines from here on.
    runtime.service<nk::WebPages>().open(other);
    runtime.runFor(40, 16);
    // Closing the page in front hands the lines back to the view beneath, which had stayed open
    // all along.
    runtime.service<nk::WebPages>().close(other.get());
    runtime.runFor(20, 16);
    view->removeSelf();
    runtime.runFor(40, 16);
    EXPECT_EQ(other->heard, (std::vector<std::string>{"-999", "https://a.example.com/2"}));
    // The view's own request comes first, then the script's first address. The error from the
    // script is reported for that address, because it is the page the view still shows, and its
    // message is empty since the script line gives only a code.
    EXPECT_EQ(heard, (std::vector<std::string>{"https://games.example.com/more", "https://a.example.com/1",
                                               "https://a.example.com/1 error -1009 ''"}));
    // With no page left, the line at 90 is reported by its place in the script, the fifth, and
    // otherwise ignored.
    EXPECT_EQ(runtime.console().count("input script line 5: no web page is open; nothing done"), 1u);
}

}  // namespace
