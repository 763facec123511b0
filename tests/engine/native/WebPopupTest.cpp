// The web popup stand-in asks its address listener about every address it
// is to load; an answer to close closes it once. Its frame is the web view
// stand-in: the scenario's page, links a tap follows, the webview lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/WebPages.hpp"
#include "engine/native/WebPopup.hpp"
#include "engine/render/Renderer.hpp"

namespace {

// A popup with a listener that notes each address it is asked about and answers with the current
// value of keepOpen. A test changes keepOpen between steps to decide the next answer.
struct Popup {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::WebPopup& popup = runtime.service<nk::WebPopup>();
    std::vector<std::string> asked;
    bool keepOpen = true;

    nk::WebPopupRequest request(const std::string& url) {
        // The function keeps a pointer to this object, so a Popup must stay where it is for as
        // long as a request made from it can still ask.
        auto listener = nk::makeFunction([this](const nk::Values& a) {
            asked.push_back(nk::get(nk::arg(a, 0), "url").asString(""));
            return nk::Values{nk::Value(keepOpen)};
        });
        // The options carry the listener under urlRequest; the numbers before the address place
        // the popup and size it at 480 by 320.
        return {0, 0, 480, 320, url, nk::Value(nk::Table::record({{"urlRequest", nk::Value(listener)}}))};
    }
};

TEST(WebPopup, AsksTheListenerAboutTheFirstAddressAndEachOneThePageAsksFor) {
    Popup p;
    p.popup.show(p.request("https://auth.example/start"));
    ASSERT_TRUE(p.popup.showing());
    EXPECT_EQ(p.popup.address(), "https://auth.example/start");
    // True means that a popup was open to take the address, not that it stayed open: the refused
    // address below returns true as well.
    EXPECT_TRUE(p.popup.navigate("https://auth.example/next"));
    EXPECT_EQ(p.popup.address(), "https://auth.example/next");
    p.keepOpen = false;
    EXPECT_TRUE(p.popup.navigate("https://cb.example/done"));
    EXPECT_FALSE(p.popup.showing()) << "an answer to close closes it";
    EXPECT_FALSE(p.popup.navigate("https://cb.example/again")) << "nothing open, nothing asked";
    // Three addresses and not four: the refused one was asked about before the popup closed, the
    // one after it was not.
    EXPECT_EQ(p.asked, (std::vector<std::string>{"https://auth.example/start", "https://auth.example/next",
                                                 "https://cb.example/done"}));
}

TEST(WebPopup, AFirstAddressRefusedClosesAtOnceAndAPopupWithoutListenerStays) {
    Popup p;
    p.keepOpen = false;
    p.popup.show(p.request("https://elsewhere.example/"));
    EXPECT_FALSE(p.popup.showing());
    // Exactly one question: the first address is put to the listener once, and its refusal is
    // final.
    EXPECT_EQ(p.asked.size(), 1u);
    // No options and so no listener. Nobody can refuse an address, and the popup stays until it is
    // cancelled.
    p.popup.show({0, 0, 100, 100, "https://plain.example/", {}});
    EXPECT_TRUE(p.popup.navigate("https://plain.example/2"));
    EXPECT_TRUE(p.popup.showing());
    p.popup.cancel();
    EXPECT_FALSE(p.popup.showing());
}

TEST(WebPopup, AListenerThatOpensAnotherPopupIsNotClosedByItsOwnAnswer) {
    Popup p;
    // The false returned here answers for the first address, but by then the second popup has
    // taken the first one's place. Closing whatever is open after the listener returns would close
    // the wrong one, so the answer must count only for the popup that asked.
    auto listener = nk::makeFunction([&p](const nk::Values&) {
        p.popup.show({0, 0, 100, 100, "https://second.example/", {}});
        return nk::Values{nk::Value(false)};
    });
    p.popup.show({0, 0, 100, 100, "https://first.example/",
                  nk::Value(nk::Table::record({{"urlRequest", nk::Value(listener)}}))});
    ASSERT_TRUE(p.popup.showing());
    EXPECT_EQ(p.popup.showing()->url, "https://second.example/");
}

TEST(WebPopup, ItShowsTheScenariosPageWhoseLinksATapAndAWebviewLineFollow) {
    Popup p;
    // The scenario gives a page to the start address alone. It is installed before show, so the
    // popup finds the page when it loads the address.
    nk::ServiceScenario::install(
        p.runtime,
        nk::ServiceScenario::parse(
            R"({"webView": {"pages": {"https://auth.example/start": {"links": ["https://cb.example/ok", "https://cb.example/no"]}}}})",
            "test", "."));
    p.popup.show(p.request("https://auth.example/start"));
    // Pixels can be read only after a frame has drawn the popup.
    p.runtime.frame(16);
    auto& renderer = p.runtime.service<nk::Renderer>();
    EXPECT_EQ(renderer.pixelAt(240, 300), 0xffffffffu) << "the white page";
    // The first link stands below the address bar, at the page's left margin.
    p.runtime.service<nk::TouchInput>().tap(30, 40);
    EXPECT_EQ(p.asked, (std::vector<std::string>{"https://auth.example/start", "https://cb.example/ok"}));
    // The popup registers its page among the web pages, which is how a line of the input script
    // finds it.
    auto front = p.runtime.service<nk::WebPages>().front();
    ASSERT_TRUE(front) << "the popup's page takes the script's webview lines";
    p.keepOpen = false;
    // An address sent through the page takes the same way as a tapped link: the listener is asked,
    // and its refusal closes the popup.
    front->navigate("https://cb.example/no");
    EXPECT_FALSE(p.popup.showing());
    EXPECT_EQ(p.asked.back(), "https://cb.example/no");
    // Another frame is needed to draw the stage without the popup; until then the renderer still
    // holds the white page.
    p.runtime.frame(16);
    EXPECT_FALSE(p.runtime.service<nk::WebPages>().front()) << "the frame has gone";
    EXPECT_NE(renderer.pixelAt(240, 300), 0xffffffffu);
}

}  // namespace
