/*
 * Runs push registration, links in push messages, opening by URL and vibration against simulated
 * device services, and judges them by what they leave behind. A test calls start with a scenario,
 * which installs the services before the modules are registered, then requires the module it needs
 * and lets the runtime run or sends it an event. Results are read from console lines, stored
 * settings, open alerts, opened addresses and posted notifications. Two tables drive the push and
 * URL cases, and in both an empty expected text means that nothing of that kind may happen.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/PushNotifications.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/native/Vibrator.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKPush.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKURLSchemeHandler.hpp"
#include "nkquarnlibrary/NKVibrate.hpp"
#include "src/StartupFixture.hpp"

namespace {

// The last part of the path is the device token, so it has to agree with the token given in
// registrationScenario.
constexpr const char* kRegistration = "https://push.nkquarn.example/api/device_tokens/device-1";

// Push, the URL scheme and vibration on a real runtime whose outside world is
// a services scenario.
class Engagement : public startuptest::StartupFixture {
protected:
    // The base set-up is left out on purpose of order: the scenario differs from test to test and
    // must be installed by start before any module is registered.
    void SetUp() override {}
    void start(const std::string& scenario) {
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(scenario, "test", "."));
        registerModules(loader());
    }
    std::size_t lines(const std::string& part) {
        std::size_t n = 0;
        // This counts lines that contain the part, not occurrences within a line. An empty part is
        // found in every line and would count the whole console.
        for (const auto& l : runtime.console().lines()) n += l.find(part) != std::string::npos;
        return n;
    }
    nk::NativeAlerts& alerts() { return runtime.service<nk::NativeAlerts>(); }
    const std::vector<std::string>& opened() { return runtime.service<nk::UrlOpener>().opened(); }
};

// The status is the one thing that varies, so a failed and a successful registration use the same
// token and address. The trace is on because the tests count requests by their console lines.
std::string registrationScenario(int status) {
    return R"({"trace": true, "push": {"token": "device-1"}, "http": {")" + std::string(kRegistration) +
           R"(": {"status": )" + std::to_string(status) + "}}}";
}

TEST_F(Engagement, TheDeviceTokenIsRegisteredOnceTheAnswerConfirmsIt) {
    start(registrationScenario(200));
    NKRequire::require(NKPush::kModulePath);
    runtime.runFor(50);
    EXPECT_EQ(lines(std::string("Http.PUT [\"") + kRegistration), 1u);
    // The token is stored under the registered key after the answer. That stored value is what
    // makes the second registration below send nothing.
    EXPECT_EQ(NKSettings::read(NKPush::kRegisteredKey), nk::Value("device-1"));
    // The trace prints the request, but the name of its authorization header must not appear in
    // any console line.
    for (const auto& l : runtime.console().lines()) EXPECT_EQ(l.find("Authorization"), std::string::npos);
    runtime.service<nk::PushNotifications>().registerForRemote();  // the same token again: nothing to do
    runtime.runFor(50);
    EXPECT_EQ(lines("Http.PUT"), 1u);
}

TEST_F(Engagement, AFailedRegistrationIsAskedAgainAtTheNextLaunch) {
    start(registrationScenario(503));
    NKRequire::require(NKPush::kModulePath);
    runtime.runFor(50);
    EXPECT_EQ(lines("WARNING : NKPush : register - the registration failed (status 503)"), 1u);
    // Nothing is stored after a 503, so the next launch finds no registered token and asks again.
    EXPECT_TRUE(NKSettings::read(NKPush::kRegisteredKey).isNil());

    auto options = nk::RuntimeOptions::forTests();
    // The second runtime uses the documents directory of the first and so finds the same settings
    // file. With a directory of its own it would register whatever the first had stored.
    options.documentsDir = runtime.directory(nk::Directory::Documents);
    nk::Runtime next(options);
    nk::ServiceScenario::install(next, nk::ServiceScenario::parse(registrationScenario(200), "test", "."));
    registerModules(next.service<nk::ModuleLoader>());
    NKRequire::require(NKPush::kModulePath);
    next.runFor(50);
    EXPECT_EQ(NKSettings::read(NKPush::kRegisteredKey), nk::Value("device-1"));
}

struct PushCase {
    std::string name;
    std::string payload;
    std::vector<int> presses;  // buttons pressed on the alerts, in turn
    std::string opened;        // the address opened; empty for none
    std::string warning;       // a part of the one warning; empty for none
};

class Pushes : public Engagement, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Pushes, ALinkOpensOnlyWhenHttpsOnAnAllowedHostAndConfirmed) {
    const auto& c = GetParam();
    start("{}");
    NKRequire::require(NKPush::kModulePath);
    // The registration attempt gets time to end before the payload arrives, so its warning is
    // already on the console.
    runtime.runFor(20);
    runtime.service<nk::PushNotifications>().deliver(c.payload);
    // The presses follow the order of the alerts, and a missing alert stops the test before a
    // press on nothing. A case without presses expects no alert at all.
    for (int button : c.presses) {
        ASSERT_TRUE(alerts().front()) << "an alert for button " << button;
        alerts().press(alerts().front(), button);
    }
    EXPECT_FALSE(alerts().front());
    EXPECT_EQ(opened(), c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    // The registration of this offline run warns as well.
    EXPECT_EQ(lines("WARNING") - lines("WARNING : NKPush : register"), c.warning.empty() ? 0u : 1u);
    // The check is skipped for an empty text, which lines would find in every console line.
    if (!c.warning.empty()) {
        EXPECT_EQ(lines(c.warning), 1u);
    }
}

// Button 2 accepts and button 1 closes. A push that arrives while the application is active first
// shows its own alert, so it takes {2, 2}; one without that state goes straight to the
// confirmation and takes {2}. A phrase becomes a path from "try" up to the punctuation, even
// inside a word: "Country life, at last" gives try-life. Refused links and malformed payloads open
// no alert and leave one warning.
INSTANTIATE_TEST_SUITE_P(
    Table, Pushes,
    ::testing::Values(
        PushCase{"InFrontViewedAndConfirmed", R"({"alert": "Tap to try the new level now!", "applicationState": "active"})",
                 {2, 2}, "https://nkquarn.example/go/try-the-new-level-now", ""},
        PushCase{"InFrontClosed", R"({"alert": "Tap to try the new level now!", "applicationState": "active"})", {1}, "", ""},
        PushCase{"OpenedButNotConfirmed", R"({"alert": "Tap to try it"})", {1}, "", ""},
        PushCase{"APhraseAtAWordsEnd", R"({"alert": "Country life, at last"})", {2}, "https://nkquarn.example/go/try-life", ""},
        PushCase{"AnHttpsLinkOnAnAllowedHost", R"({"alert": "News: https://nkquarn.example/news today"})", {2},
                 "https://nkquarn.example/news", ""},
        PushCase{"AnHttpLinkIsRefused", R"({"alert": "Free coins http://nkquarn.example/coins"})", {}, "",
                 "refused http://nkquarn.example/coins: it is not an https address"},
        PushCase{"AnotherHostIsRefused", R"({"alert": "Free coins https://elsewhere.example/coins"})", {}, "",
                 "is not on an allowed host"},
        PushCase{"NoLinkNoPhrase", R"({"alert": "Hello"})", {}, "", ""},
        PushCase{"APayloadThatIsNotJSON", R"({"alert": "Tap to try)", {}, "", "WARNING : push : deliver - the payload is not JSON"},
        PushCase{"AList", R"([{"alert": "x"}])", {}, "", "the payload is not a JSON object"},
        PushCase{"AStateOfAnotherKind", R"({"alert": "x", "applicationState": 3})", {}, "", "applicationState must be active or inactive"},
        PushCase{"ANestedPayload", R"({"alert": "x", "data": {"a": {"b": {"c": {"d": 1}}}}})", {}, "", "nests deeper than 4"}),
    [](const auto& info) { return info.param.name; });

struct OpenCase {
    std::string name;
    std::string url;
    std::string posted;  // the JSON of the posted record; empty when nothing is posted
};

class Openings : public Engagement, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(Openings, TheHandlerPostsOnlyUsableParameters) {
    const auto& c = GetParam();
    start("{}");
    NKRequire::require("nkquarnlibrary.NKURLSchemeHandler");
    std::vector<std::string> posted;
    // The record is the second argument of the notification. It is kept as JSON text, so a case
    // can state the expected parameters as a plain string.
    NKNotification::defaultCenter().registerListener(NKURLSchemeHandler::kApplicationOpenedFromURL, [&](const nk::Values& a) {
        posted.push_back(nk::json::encode(nk::arg(a, 1)));
        return nk::Values{};
    });
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationOpen, c.url});
    EXPECT_EQ(posted, c.posted.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.posted});
    // Posting and warning exclude each other: refused parameters give one warning and no
    // notification, usable ones the reverse.
    EXPECT_EQ(lines("WARNING : NKURLSchemeHandler : applicationOpen"), c.posted.empty() ? 1u : 0u);
}

// The text is built from the inside out, so nested(2) gives {"a":{"a":1}}. The table uses it on
// both sides of the limit: depth 4 is posted, depth 5 is refused.
std::string nested(int depth) {
    std::string s = "1";
    for (int i = 0; i < depth; ++i) s = "{\"a\":" + s + "}";
    return s;
}

// A URL without parameters, or one not of the handler's form, still posts an empty record.
// Parameters that are present but too deep, too long, not an object or badly escaped post nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Openings,
    ::testing::Values(
        OpenCase{"ARecord", NKURLSchemeHandler::buildURL("plumes", nk::Table::record({{"a", 1}})), R"({"a":1})"},
        OpenCase{"JsonAlone", "plumes://nkquarn/json", "{}"},
        OpenCase{"NotOfTheHandlersForm", "plumes://elsewhere/page", "{}"},
        OpenCase{"DepthFour", "plumes://nkquarn/json;" + NKURLSchemeHandler::escape(nested(4)), nested(4)},
        OpenCase{"DepthFive", "plumes://nkquarn/json;" + NKURLSchemeHandler::escape(nested(5)), ""},
        OpenCase{"FiveKilobytes", "plumes://nkquarn/json;" + NKURLSchemeHandler::escape("{\"a\":\"" + std::string(5 * 1024, 'x') + "\"}"), ""},
        OpenCase{"AList", "plumes://nkquarn/json;" + NKURLSchemeHandler::escape("[1,2]"), ""},
        OpenCase{"ANumber", "plumes://nkquarn/json;7", ""},
        OpenCase{"NotJSON", "plumes://nkquarn/json;%7Bbroken", ""},
        OpenCase{"AMalformedEscape", "plumes://nkquarn/json;%7B%ZZ", ""}),
    [](const auto& info) { return info.param.name; });

// This is a plain test without a fixture, so building and escaping must work with no runtime set
// up by it.
TEST(URLScheme, BuildingEscapesAllButLettersDigitsAndUnderscore) {
    EXPECT_EQ(NKURLSchemeHandler::buildURL("app", nk::Table::record({{"a", 1}})), "app://nkquarn/json;%7B%22a%22%3A1%7D");
    // Without parameters the URL still carries an escaped empty object, which the handler can read
    // like any other.
    EXPECT_EQ(NKURLSchemeHandler::buildURL("app"), "app://nkquarn/json;%7B%7D");
    // Hyphen, dot and tilde are escaped too, although percent-encoding would allow them to stand
    // as they are.
    EXPECT_EQ(NKURLSchemeHandler::escape("a_b-c.d~"), "a_b%2Dc%2Ed%7E");
    // The last character is two bytes in UTF-8. Escaping goes byte by byte, and decoding must
    // bring back the same bytes.
    EXPECT_EQ(nk::percentDecode(NKURLSchemeHandler::escape("x y;%\xc3\xa9")), "x y;%\xc3\xa9");
}

TEST_F(Engagement, VibrationIsOnUntilSwitchedOffAndWritesOnlyChanges) {
    start("{}");
    NKRequire::require(NKVibrate::kModulePath);
    auto& vibrator = runtime.service<nk::Vibrator>();
    // Nothing has been stored yet, so this is the default.
    EXPECT_TRUE(NKVibrate::getEnabled());
    NKVibrate::vibrate();
    EXPECT_EQ(vibrator.count(), 1u);
    NKVibrate::setEnabled(false);
    EXPECT_EQ(NKSettings::read(NKVibrate::kSettingKey), nk::Value(false));
    NKSettings::write(NKVibrate::kSettingKey, "marker", true);  // a second write would replace it
    NKVibrate::setEnabled(false);
    // The marker survives although it differs from false, so the new value is compared with the
    // remembered state and not with the stored one.
    EXPECT_EQ(NKSettings::read(NKVibrate::kSettingKey), nk::Value("marker"));
    NKVibrate::setEnabled(false, true);
    EXPECT_EQ(NKSettings::read(NKVibrate::kSettingKey), nk::Value(false)) << "force writes every time";
    // A call while switched off is ignored, so the count stays at the one vibration from before.
    NKVibrate::vibrate();
    EXPECT_EQ(vibrator.count(), 1u);
}

}  // namespace
