/*
 * Follows a redirect from one app to another through the runtime's URL opener, which records each
 * URL it is asked to open. The fixture registers a configuration with one target, "sister", before
 * it loads the module, and the tests call redirectTo on the loaded instance. They cover the signed
 * record on its way out and back in, the store page as fallback, and the cases where nothing more
 * is opened.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/SystemEvents.hpp"
#include "engine/native/RatePopup.hpp"
#include "engine/native/UrlOpener.hpp"
#include "nkquarnlibrary/NKDataAuth.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "PeripheryFixture.hpp"

using namespace periphery_test;

namespace {

class InterApp : public ::testing::Test {
protected:
    WithBuildSettings app{nk::Value(nk::Table::record(
        {{"dataAuthenticationKey", kTestKey}, {"amazonStorePage", "https://www.amazon.com/gp/mas/dl/android?p="}}))};
    nk::UrlOpener& opener = app.runtime.service<nk::UrlOpener>();

    void SetUp() override {
        auto sister = nk::Table::record({{"scheme", "sisterapp"}, {"bundleID", "com.example.sister"}});
        auto config = nk::Table::record({{"sister", sister}});
        // Registered before the module is loaded below, so that the configuration is there
        // whenever the module asks for it.
        app.runtime.service<nk::ModuleLoader>().registerModule(
            "NKConfig.NKInterAppCommunicationConfig", [config](const std::string&) { return nk::Value(config); });
        instance = app.load("nkquarnlibrary.NKInterAppCommunication");
    }
    // The instance goes first as the receiver, followed by the target's id and the data.
    void redirect(const std::string& id, const nk::Value& data) { instance["redirectTo"].call({instance, id, data}); }
    nk::Value instance;
};

TEST_F(InterApp, TheOtherAppReceivesASignedRecordItCanAuthenticate) {
    redirect("sister", nk::Value(nk::Table::record({{"coins", 5}})));
    ASSERT_EQ(opener.opened().size(), 1u);
    const std::string url = opener.opened()[0];
    EXPECT_EQ(url.rfind("sisterapp://", 0), 0u);
    EXPECT_EQ(url.find(kTestKey), std::string::npos) << "the key never travels";

    // The receiving side: opened from that URL, the handler announces the parameters.
    nk::Value received;
    // The parameters come as the second argument of the notification, index 1.
    NKNotification::defaultCenter().registerListener(
        instance["notifications"]["kApplicationOpenedFromURL"].asString(""), [&](const nk::Values& a) {
            received = nk::arg(a, 1);
            return nk::Values{};
        });
    // Feeds the URL just sent back in as an application-open event, so one runtime plays both
    // sides.
    app.runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationOpen, url});
    auto verdict = NKDataAuth::authenticateData(received);
    ASSERT_TRUE(verdict.authentic) << verdict.reason;
    EXPECT_EQ(verdict.data["data"]["coins"].asNumber(), 5);
    EXPECT_EQ(verdict.data["bundleId"].asString(), "");
    for (const auto& line : app.runtime.console().lines()) EXPECT_EQ(line.find(kTestKey), std::string::npos);
}

TEST_F(InterApp, AnAppThatIsNotInstalledLeadsToItsStorePage) {
    app.runtime.setGlobal("NKStore", nk::Table::record({{"amazon", true}}));
    app.runtime.service<nk::NativeRatePopup>().setShows(false);  // the store page is the fallback
    // Refuses the target's own scheme and accepts the rest, so the second URL is the store page
    // with the bundle id appended.
    opener.setAnswerer([](const std::string& url) { return url.rfind("sisterapp://", 0) != 0; });
    redirect("sister", "x");
    ASSERT_EQ(opener.opened().size(), 2u);
    EXPECT_EQ(opener.opened()[1], "https://www.amazon.com/gp/mas/dl/android?p=com.example.sister");
}

TEST_F(InterApp, AFailingOpenOrAnUnknownTargetDoesNothingMore) {
    app.runtime.setGlobal("NKStore", nk::Table::record({{"amazon", true}}));
    // A throwing open differs from a refused one: the attempt is recorded, the exception stays
    // inside, and no store page follows even though a store is set.
    opener.setAnswerer([](const std::string&) -> bool { throw std::runtime_error("refused"); });
    EXPECT_NO_THROW(redirect("sister", "x"));
    EXPECT_EQ(opener.opened().size(), 1u);
    redirect("cousin", "x");
    EXPECT_EQ(opener.opened().size(), 1u);
}

TEST(InterAppWithoutConfiguration, EveryIdIsUnknown) {
    WithBuildSettings app{nk::Value()};
    nk::Value instance = app.load("nkquarnlibrary.NKInterAppCommunication");
    instance["redirectTo"].call({"sister", "x"});
    EXPECT_TRUE(app.runtime.service<nk::UrlOpener>().opened().empty());
}

}  // namespace
