// The home screen, the options screen with its social connector and the
// more-games page on the real runtime after a real start-up, on the virtual
// clock: the switches and what they save, the log-in's states, the ad-free
// purchase, the back key, and what the page does with each address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentHome/ContentHome.hpp"
#include "Screens/ContentSettings/ContentSettings.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/LocalNotifications.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/native/WebPages.hpp"
#include "engine/native/WebView.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKFBService.hpp"
#include "nkquarnlibrary/NKMoreGames.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// Works for a case struct with a `name` field. googletest needs these names to be unique within a
// suite and made of letters, digits or underscores.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The address that the more-games button opens. The scenario below is keyed by it, so both must
// stay the same, parameter included.
constexpr const char* kPage = "https://games.nkquarn.example/more?from=plumes-of-dorvane";

class FrontDoor : public gametest::GameRunFixture {
protected:
    // The scenario goes in before the base class starts the game, so the services find it from the
    // beginning. The 500 ms afterwards let the home screen finish its entry.
    void SetUp() override {
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(std::string(R"({"webView": {"pages": {")") + kPage +
                                                                             R"(": {"title": "More games", "links": ["quarn:close"]}}}})",
                                                                         "s.json", "."));
        GameRunFixture::SetUp();
        runtime.service<nk::Mixer>().keepHistory();
        run(500);
    }
    // Null as soon as something else is on top, such as the options or a fade. A test that needs
    // the home later keeps the pointer it got here.
    std::shared_ptr<ContentHome::Home> home() { return top<ContentHome::Home>(); }
    // Needs the home on top, since home() is used unchecked. The 700 ms cover the fade, after
    // which the options are the top content; otherwise the result is null.
    std::shared_ptr<ContentSettings::Settings> openOptions() {
        home()->settingsButtonEvent();
        run(700);
        return top<ContentSettings::Settings>();
    }
    std::size_t mark() { return runtime.service<nk::Mixer>().history().size(); }
    // The sounds played since `from`, by file name.
    std::vector<std::string> playedSince(std::size_t from) {
        std::vector<std::string> out;
        const auto& history = runtime.service<nk::Mixer>().history();
        for (std::size_t i = from; i < history.size(); ++i) {
            // Stops and other events are left out, so switching the music off adds nothing to the
            // list.
            if (history[i].kind == nk::MixerEvent::Kind::Play)
                out.push_back(std::filesystem::path(history[i].file).stem().string());
        }
        return out;
    }
    // Turns a sound's configured name into its file name without folder and extension, the form in
    // which playedSince lists the history.
    static std::string file(const char* sound) {
        return std::filesystem::path(NKAudioConfig::sound(sound)["file"].asString("")).stem().string();
    }
    // Reads the stored file, so a test can tell a saved value from one held in memory.
    Value saved(const char* name) { return NKTableToFile::read(name); }
    // The result tells whether a listener took the key.
    static bool pressBack() { return NKBackKeyListeners::dispatch("up", "back"); }
    nk::NativeAlerts& alerts() { return runtime.service<nk::NativeAlerts>(); }
    std::size_t pendingReminders() { return runtime.service<nk::LocalNotifications>().pending().size(); }
    static std::string name(const ContentSettings::Settings& s) { return NKText::textOf(*s.facebookConnector->userName); }
    // The connect button's state stands for what the player sees, which is compared with the
    // log-in's real outcome.
    static bool loggedInShown(const ContentSettings::Settings& s) {
        return s.facebookConnector->connectButton->currentState().truthy();
    }
};

TEST_F(FrontDoor, TheHomeShowsItsPictureAndPulsesTheStartText) {
    auto h = home();
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->removeAdsButton->isVisible());
    // Both start outside the expected range, so the first sample replaces them.
    double low = 2, high = 0;
    // Twenty samples 80 ms apart cover 1.6 s of the pulse. A sample may miss the exact turning
    // point, hence the tolerance of 0.02.
    for (int i = 0; i < 20; ++i) {
        run(80);
        low = std::min(low, h->touchAnywhereText->xScale());
        high = std::max(high, h->touchAnywhereText->xScale());
    }
    EXPECT_NEAR(low, 1.0, 0.02);
    EXPECT_NEAR(high, 1.1, 0.02);
    shot("home.png");
}

// One switch pressed on the options screen: what is saved, heard and scheduled.
struct SwitchCase {
    const char* name;
    const char* row;       // "Music", "Sound", "Notifications"
    // The switches start on, so one press turns a switch off and two bring it back.
    bool pressTwice;       // off, then on again
    const char* key;       // the settings entry
    bool savedAfter;
    // In playing order and by configured name; an empty list asserts silence.
    std::vector<const char*> heard;  // the sounds after the last press
};

class OptionsSwitch : public FrontDoor, public ::testing::WithParamInterface<SwitchCase> {};

// For MusicOnAgain the first press turns the music off before the mark, and the second turns it
// on: what is heard is "CheckboxOn" followed by "BGMMenu", and the stored value is true.
TEST_P(OptionsSwitch, SavesItsStateAndActsOnIt) {
    const auto& c = GetParam();
    // Gives the notifications switch something to cancel, and lets the other switches show that
    // they leave it alone.
    runtime.service<nk::LocalNotifications>().schedule(3600, "Come back", 0, "default");
    auto s = openOptions();
    ASSERT_TRUE(s);
    auto press = [&] {
        std::string row = c.row;
        if (row == "Music") s->bgmButtonEvent();
        if (row == "Sound") s->sfxButtonEvent();
        if (row == "Notifications") s->localNotificationButtonEvent();
    };
    if (c.pressTwice) press();
    // Taken between the two presses, so the first one's "CheckboxOff" is not counted.
    auto from = mark();
    press();
    run(50);
    EXPECT_EQ(NKSettings::read(c.key), Value(c.savedAfter));
    EXPECT_EQ(saved(NKSettings::kFileName)[c.key], Value(c.savedAfter)) << "in the settings file";
    std::vector<std::string> heard;
    for (const char* sound : c.heard) heard.push_back(file(sound));
    EXPECT_EQ(playedSince(from), heard);
    // NotificationsOnAgain also expects 0: the first press cancelled the reminder, and switching
    // on again does not bring it back.
    std::size_t reminders = std::string(c.row) == "Notifications" ? 0u : 1u;  // off cancels; on schedules none now
    EXPECT_EQ(pendingReminders(), reminders);
    Value file = saved(nk::LocalNotifications::kFileName);
    // The file may have no list at all once nothing is pending; that counts as 0.
    EXPECT_EQ(file["notifications"].isTable() ? file["notifications"].asTable()->length() : 0u, reminders)
        << "in " << nk::LocalNotifications::kFileName;
}

// The click of a switch is itself a sound effect: turning the sound off is silent, while turning
// the music off is still heard as "CheckboxOff".
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsSwitch,
    ::testing::Values(SwitchCase{"MusicOff", "Music", false, "kNKBgmEnabled", false, {"CheckboxOff"}},
                      SwitchCase{"MusicOnAgain", "Music", true, "kNKBgmEnabled", true, {"CheckboxOn", "BGMMenu"}},
                      SwitchCase{"SoundOffIsSilent", "Sound", false, "kNKSfxEnabled", false, {}},
                      SwitchCase{"SoundOnAgain", "Sound", true, "kNKSfxEnabled", true, {"CheckboxOn"}},
                      SwitchCase{"NotificationsOff", "Notifications", false, "kNKLocalNotificationsEnabled", false,
                                 {"CheckboxOff"}},
                      SwitchCase{"NotificationsOnAgain", "Notifications", true, "kNKLocalNotificationsEnabled", true,
                                 {"CheckboxOn"}}),
    caseName<SwitchCase>);

TEST_F(FrontDoor, TheBackKeyAsksToQuitOnTheHomeAndClosesTheOptionsOverIt) {
    auto s = openOptions();
    ASSERT_TRUE(s);
    EXPECT_TRUE(pressBack());
    // A second press while the options are leaving. Were it passed down to the home, the quit
    // question would appear, which the check below rules out.
    pressBack();
    s->backButtonEvent();
    EXPECT_EQ(alerts().front(), nullptr) << "once finishing, neither the key nor the button acts again";
    run(100);
    // The home, the options and one fade. A second closing would have pushed another fade and made
    // it four.
    EXPECT_EQ(Main::globalStack()->numContents(), 3u) << "one leaving fade: " << contents();
    run(700);
    // The trailing space belongs to the format: contents() ends a name with one.
    EXPECT_EQ(contents(), "contentHome ");
    EXPECT_TRUE(pressBack());
    ASSERT_TRUE(alerts().front());
    EXPECT_EQ(alerts().front()->title(), "Exit Game");
    EXPECT_EQ(alerts().front()->message(), "Do you really want to quit?");
    EXPECT_EQ(alerts().front()->buttons(), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(alerts().press("No"));
    run(50);
    EXPECT_EQ(contents(), "contentHome ") << "No stays";
}

TEST_F(FrontDoor, EachStartOfTheHomeAsksForItsInterstitialClosingTheOptionsDoesNot) {
    // A missing count reads as -1, so it cannot be taken for a count of zero.
    auto asked = [&] { return saved("NKInterstitialInfo.json")["showCount"].asNumber(-1); };
    double atStart = asked();
    EXPECT_GE(atStart, 1) << "the home's start asked";
    ASSERT_TRUE(openOptions());
    pressBack();
    run(700);
    EXPECT_EQ(contents(), "contentHome ");
    EXPECT_EQ(asked(), atStart) << "the home stayed started under the options";
    // A second home on top of the first: the count follows the start of a home, not its coming
    // back into view.
    Main::globalStack()->pushContentAndStart(Value(Constants::homeContentScriptFile));
    run(300);
    EXPECT_EQ(asked(), atStart + 1) << "a home started again asks again";
}

TEST_F(FrontDoor, BuyingTheAdFreeProductHidesItsButtonNowAndOnEveryLaterHome) {
    auto h = home();
    ASSERT_TRUE(h);
    h->removeAdsButtonEvent();
    run(300);
    // The purchase takes two steps: the button opens the simulator's question, and the product is
    // granted after "Buy".
    ASSERT_TRUE(alerts().front()) << "the store simulator asks";
    EXPECT_TRUE(alerts().press("Buy"));
    run(50);
    // The same home object hides its button, without being built again.
    EXPECT_FALSE(h->removeAdsButton->isVisible());
    EXPECT_EQ(NKCredits::getCredits("kCreditNoAds"), 1);
    EXPECT_EQ(saved(NKCredits::kFileName)["kCreditNoAds"], Value(1));
    // Created without being pushed, so the visibility comes from the saved credit at creation and
    // not from a purchase event.
    EXPECT_FALSE(ContentHome::Home::create()->removeAdsButton->isVisible()) << "a later home is built without it";
}

TEST_F(FrontDoor, TheConnectorFollowsTheLogInNotItsButton) {
    auto s = openOptions();
    ASSERT_TRUE(s);
    EXPECT_FALSE(loggedInShown(*s));
    EXPECT_EQ(name(*s), "");
    shot("options.png");
    struct Step {
        const char* action;  // what is pressed
        bool loggedIn;
        const char* name;
    };
    // The order matters, as the steps share one options screen: "Cancel" must leave it logged out,
    // "Allow" then logs in, and "logout" needs that log-in. The connector is thus checked after a
    // press that changed nothing, too.
    for (Step step : {Step{"Cancel", false, ""}, Step{"Allow", true, "Dorvane Pilot"}, Step{"logout", false, ""}}) {
        SCOPED_TRACE(step.action);
        if (std::string(step.action) == "logout") {
            s->facebookConnector->logoutButtonEvent();
        } else {
            s->facebookConnector->loginButtonEvent();
            run(100);
            ASSERT_TRUE(alerts().front()) << "the stand-in's panel";
            EXPECT_EQ(alerts().front()->title(), "Facebook");
            EXPECT_TRUE(alerts().press(step.action));
        }
        // A log-in may ask again for what the first did not grant: each panel answered alike.
        for (int i = 0; i < 3; ++i) {
            run(200);
            // Up to three further panels are answered, 200 ms apart; when none is open the pass
            // just lets time go by.
            if (alerts().front()) alerts().press(step.action);
        }
        run(300);
        EXPECT_EQ(loggedInShown(*s), step.loggedIn);
        EXPECT_EQ(name(*s), step.name);
    }
    // Either no table in the file or a table without "userInfo" counts as emptied.
    auto service = saved("nkfbservice.json");
    EXPECT_TRUE(!service.isTable() || service["userInfo"].isNil()) << "the service's file emptied";
}

TEST_F(FrontDoor, AStoredNameShowsAtOnceThenTheFreshProfileAfterAnEarlierLogIn) {
    auto service = runtime.global("fbService").as<NKFBService>();
    ASSERT_TRUE(service);
    // The stored profile and the log-in flag must both be there before the options are built: the
    // first gives the name shown at once, the second leads to the refresh.
    service->data().writeLocalDataAndSave(Value("userInfo"), Value(Table::record({{"id", "10000"}, {"name", "Old Name"}})));
    NKSettings::write("kNKFBDidLogin", Value(true));
    home()->settingsButtonEvent();
    run(250);  // the options are built under the fade, not yet shown
    auto s = top<ContentSettings::Settings>();
    // After 250 ms the fade may still be on top, with the options right below it at index -2.
    if (!s) s = std::dynamic_pointer_cast<ContentSettings::Settings>(Main::globalStack()->peekContent(-2));
    ASSERT_TRUE(s) << contents();
    EXPECT_EQ(name(*s), "Old Name") << "at once, from the stored profile";
    // The refresh logs in first: the stand-in's panel.
    for (int i = 0; i < 3; ++i) {
        // The old name stays until these panels are answered with "Allow"; the fresh profile then
        // replaces it.
        run(200);
        if (alerts().front()) alerts().press("Allow");
    }
    run(300);
    EXPECT_EQ(name(*s), "Dorvane Pilot") << "the fresh profile";
    EXPECT_TRUE(loggedInShown(*s));
}

TEST_F(FrontDoor, ASwitchEntryOfTheWrongKindReadsAsOnWithOneWarning) {
    // A string, where true or false is expected. Its text says "off", but the text is not
    // interpreted and the switch reads as on.
    NKSettings::write("kNKSfxEnabled", Value("off"));
    // Cleared so that the count below covers this one read and not the start-up.
    runtime.console().clear();
    EXPECT_TRUE(NKAudio::initEnableSfx());
    EXPECT_EQ(runtime.console().count("the switch \"kNKSfxEnabled\" is not true or false; it reads as on"), 1u);
}

// What the more-games page does with an address its web view is asked to load.
struct LinkCase {
    const char* name;
    const char* address;
    // Can differ from the address asked for, since web links to a store are rewritten to the
    // store's own scheme.
    const char* opened;  // the address opened outside, or ""
    bool closes;         // after 1 ms
};

class MoreGamesLink : public FrontDoor, public ::testing::WithParamInterface<LinkCase> {};

// The page is opened, sent to the address as if a link had been followed, and given 50 ms. Two
// things are then checked: what went to the outside opener and whether the page is gone.
TEST_P(MoreGamesLink, ClosesLeavesForTheStoreLoadsOrStays) {
    const auto& c = GetParam();
    home()->moreGamesButtonEvent();
    run(50);
    ASSERT_TRUE(NKMoreGames::page());
    auto page = runtime.service<nk::WebPages>().front();
    ASSERT_TRUE(page);
    // The opener's list is not emptied between uses; comparing its length shows whether this link
    // added an entry.
    auto before = runtime.service<nk::UrlOpener>().opened().size();
    page->navigate(c.address);
    run(50);
    const auto& opened = runtime.service<nk::UrlOpener>().opened();
    EXPECT_EQ(opened.size() > before ? opened.back() : std::string(), c.opened);
    EXPECT_EQ(NKMoreGames::page() == nullptr, c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoreGamesLink,
    ::testing::Values(
        LinkCase{"CloseLink", "quarn:close", "", true},
        LinkCase{"AppStoreWeb", "https://itunes.apple.com/app/id42?mt=8", "itms-apps://itunes.apple.com/app/id42?mt=8", true},
        LinkCase{"AppStoreApp", "itms-apps://itunes.apple.com/app/id42", "itms-apps://itunes.apple.com/app/id42", true},
        LinkCase{"PlayWebIdEndsAtParameters", "https://play.google.com/store/apps/details?id=com.nkquarn.sky&hl=en",
                 "market://details?id=com.nkquarn.sky", true},
        LinkCase{"PlayApp", "market://details?id=com.nkquarn.sky", "market://details?id=com.nkquarn.sky", true},
        LinkCase{"PlayIdNotWellFormed", "https://play.google.com/store/apps/details?id=com%2Fx", "", false},
        LinkCase{"OwnHostLoads", "https://games.nkquarn.example/other", "", false},
        LinkCase{"OtherHostStays", "https://elsewhere.example/", "", false},
        LinkCase{"PlainWebStays", "http://games.nkquarn.example/more", "", false},
        LinkCase{"LookalikeStoreHost", "https://itunes.apple.com.example/app/id42", "", false}),
    caseName<LinkCase>);

TEST_F(FrontDoor, LoadErrorsOfThePage) {
    struct Step {
        int code;
        const char* alert;  // the alert's title, or ""
        // Used as a yes or no; the 1000 ms themselves are pinned by the two waits below.
        double closedAfter; // 0: stays
    };
    for (Step step : {Step{-999, "", 0}, Step{-1009, "Error", 1000}, Step{-1001, "", 1000}}) {
        SCOPED_TRACE(step.code);
        // A page is opened afresh for each code, so the steps do not depend on how the one before
        // ended.
        home()->moreGamesButtonEvent();
        run(50);
        ASSERT_TRUE(NKMoreGames::page());
        runtime.service<nk::WebPages>().front()->fail(step.code, "");
        // Checked without running a frame: the alert, if there is one, comes up within the failure
        // call.
        EXPECT_EQ(alerts().front() ? alerts().front()->title() : std::string(), step.alert);
        if (alerts().front()) {
            EXPECT_EQ(alerts().front()->message(), "") << "an error without a message";
            alerts().press("Ok");
        }
        // At 900 ms the page is still there for all three codes; 200 ms later, at 1100 ms, the
        // failing ones have closed it.
        run(900);
        EXPECT_TRUE(NKMoreGames::page());
        run(200);
        EXPECT_EQ(NKMoreGames::page() == nullptr, step.closedAfter > 0);
        // The code that keeps the page open leaves it to be closed here, so that the next step can
        // open a new one.
        if (NKMoreGames::page()) runtime.service<nk::WebPages>().front()->navigate("quarn:close");
        run(50);
    }
}

TEST_F(FrontDoor, TheBackKeyClosesThePageThenReachesTheHome) {
    home()->moreGamesButtonEvent();
    run(50);
    ASSERT_TRUE(NKMoreGames::page());
    // The cast to the concrete view gives access to its address.
    auto view = std::dynamic_pointer_cast<nk::WebView>(runtime.service<nk::WebPages>().front());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->address(), kPage);
    shot("more-games.png");
    EXPECT_TRUE(pressBack());
    // Checked without a frame in between: the back key closes the page at once, whereas a followed
    // link needs a moment.
    EXPECT_FALSE(NKMoreGames::page());
    // The key went to the page alone; the home's quit question waits for the second press.
    EXPECT_EQ(alerts().front(), nullptr);
    EXPECT_TRUE(pressBack());
    ASSERT_TRUE(alerts().front());
    EXPECT_EQ(alerts().front()->title(), "Exit Game");
    alerts().press("No");
}

}  // namespace
