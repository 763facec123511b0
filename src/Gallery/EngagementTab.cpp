/*
 * Builds four demos that drive the library's achievements, game network, device and sharing
 * modules from plain buttons, each press followed by a report of what was asked or what came of
 * it. A demo first requires the modules it depends on, then inserts its buttons in a group. Some
 * effects reach beyond that group: a display on the stage, a listener in the notification centre,
 * the +1 button. Demos with such effects undo them in the group's onRemoved handler, so a new one
 * needs the same pairing.
 */
#include "Gallery/EngagementTab.hpp"

#include <cmath>

#include "Gallery/GalleryTab.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKAchievementsDisplay.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "nkquarnlibrary/NKAchievementsReporter.hpp"
#include "nkquarnlibrary/NKGameNetwork.hpp"
#include "nkquarnlibrary/NKGooglePlus.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKPush.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTwitter.hpp"
#include "nkquarnlibrary/NKURLSchemeHandler.hpp"
#include "nkquarnlibrary/NKVibrate.hpp"

namespace EngagementTab {

using GalleryTab::button;
using GalleryTab::Report;
using nk::Table;

namespace {

// Button positions are multiples of these, measured from the group's origin, so -kColumn / 2 and
// kColumn / 2 put a pair 130 points apart around the middle.
constexpr double kColumn = 130, kRow = 25;

nk::Value list(std::initializer_list<nk::Value> items) { return Table::list(items); }

// The entries differ in id, texts and goal but share one achievementID and one condition, "star".
// The key has to match the event name that the Star button posts.
nk::TablePtr star(const char* id, const char* title, const char* text, double goal) {
    return Table::record({{"id", id},
                          {"achievementID", "myAchievement"},
                          {"conditions", Table::record({{"star", Table::record({{"value", goal}, {"cumulative", true}})}})},
                          {"info", Table::record({{"titleLabel", title}, {"descriptionLabel", text}})}});
}

nk::TablePtr displayParams() {
    // Both text styles use the bold system font and differ in size and colour; a colour is a list
    // of four parts from 0 to 1, the last being the opacity.
    auto text = [](double size, nk::Value color) {
        return Table::record({{"font", nk::kSystemFontBold}, {"size", size}, {"color", color}});
    };
    return Table::record({{"boxStyle", Table::record({{"color", list({0.09, 0.11, 0.16, 0.94})}})},
                          {"titleStyle", text(14, list({0.98, 0.76, 0.2, 1}))},
                          {"descriptionStyle", text(11, list({0.93, 0.9, 0.82, 1}))},
                          {"titleYOffset", -9},
                          {"descriptionYOffset", 9}});
}

nk::DisplayObjectPtr achievements(const Report& report) {
    auto group = nk::Group::create();
    auto config = Table::record({{"json", "GalleryAchievements.json"},
                                 {"currentLevelKey", "GalleryAchievementsLevel"},
                                 {"achievementsBufferSize", 3},
                                 {"achievements", list({star("first", "First star", "One star caught", 1),
                                                        star("bright", "Bright", "A star that shines", 1),
                                                        star("many", "Constellation", "Stars together", 1)})}});
    auto manager = NKAchievementsManager::create(config);
    manager->reset();  // every showing starts afresh
    // Loaded for the effect of requiring it; the result is not used.
    NKRequire::require(NKAchievementsReporter::kModulePath);
    // The boxes slide in at the top of the whole screen, above the gallery.
    auto display = NKAchievementsDisplay::Display::create(displayParams(), manager);
    display->onShown([report](const nk::TablePtr& a) {
        // The clock is rounded to a whole number so that the line carries no decimals: 1234.6 is
        // reported as 1235 ms.
        report("achievement box: " + a->get("info")["titleLabel"].asString("") + " at " +
               std::to_string(std::llround(nk::rt().now())) + " ms");
    });
    // The display goes into the stage's root and not into the group, so removing the group would
    // leave it on screen. The handler on the next line takes it away, and its copy of the pointer
    // keeps the display alive until then.
    nk::rt().service<nk::Stage>().root().insert(display);
    group->onRemoved([display](nk::DisplayObject&) { display->removeSelf(); });
    group->insert(button("Star", -kColumn / 2, 0, [report, manager] {
        report("star");
        // One press posts a value of 1, which equals the goal of each of the three entries above.
        manager->postEvent("star", Table::record({{"value", 1}}));
    }));
    group->insert(button("Reset", kColumn / 2, 0, [report, manager] {
        manager->reset();
        manager->updateCurrentAchievements();
        report("achievements reset");
    }));
    return group;
}

nk::DisplayObjectPtr gameNetwork(const Report& report) {
    auto group = nk::Group::create();
    NKRequire::require(NKGameNetwork::kModulePath);  // logs in before the first unlock
    group->insert(button("Unlock", -kColumn, -kRow, [report] {
        // Two separate reports follow a press: one from the callback when the request is answered,
        // and one just below that reads the unlocked state as soon as the call returns. The second
        // does not wait for the answer.
        NKGameNetwork::unlockAchievement("myAchievement", [report] { report("unlock answered"); }, true);
        report(std::string("unlocked: ") + (NKGameNetwork::isAchievUnlocked("myAchievement") ? "true" : "false"));
    }));
    group->insert(button("Score 100", 0, -kRow, [report] {
        NKGameNetwork::postHighScore("kLeaderboardClassicHighScores", 100);
        report("score 100 posted");
    }));
    group->insert(button("Achievements", -kColumn / 2, kRow, [report] {
        NKGameNetwork::showAchievements();
        report("achievements screen");
    }));
    group->insert(button("Leaderboard", kColumn / 2, kRow, [report] {
        NKGameNetwork::showLeaderboard("kLeaderboardClassicHighScores");
        report("leaderboard screen");
    }));
    group->insert(button("Stored", kColumn, -kRow, [report] {
        // The stored data is a structured value, so it is encoded as JSON to fit the one line of
        // text a report takes.
        report("stored: " + nk::json::encode(NKGameNetwork::stored()));
    }));
    return group;
}

nk::DisplayObjectPtr device(const Report& report) {
    auto group = nk::Group::create();
    NKRequire::require(NKPush::kModulePath);  // registers the device, handles pushes
    NKRequire::require(NKVibrate::kModulePath);
    NKRequire::require("nkquarnlibrary.NKURLSchemeHandler");  // listens for openings
    // The returned registration is kept because deregistering needs it.
    auto opened = NKNotification::defaultCenter().registerListener(
        NKURLSchemeHandler::kApplicationOpenedFromURL, [report](const nk::Values& a) {
            report("opened with " + nk::json::encode(nk::arg(a, 1)));
            return nk::Values{};
        });
    // Without this the listener would outlive the demo, and each new showing would add another, so
    // one opening would be reported several times.
    group->onRemoved([opened](nk::DisplayObject&) {
        NKNotification::defaultCenter().deregister(NKURLSchemeHandler::kApplicationOpenedFromURL, opened);
    });
    group->insert(button("Vibrate", -kColumn / 2, -kRow, [report] {
        NKVibrate::vibrate();
        report(std::string("vibrate (vibration ") + (NKVibrate::getEnabled() ? "on)" : "off)"));
    }));
    group->insert(button("Vibration on/off", kColumn / 2, -kRow, [report] {
        // Writes the opposite of the current setting; the report then reads it back instead of
        // assuming that the change took hold.
        NKVibrate::setEnabled(!NKVibrate::getEnabled());
        report(std::string("vibration ") + (NKVibrate::getEnabled() ? "on" : "off"));
    }));
    return group;
}

nk::DisplayObjectPtr sharing(const Report& report) {
    auto group = nk::Group::create();
    group->insert(button("Tweet", 0, -kRow, [report] {
        auto params = Table::record({{"message", "Flying over Dorvane"},
                                     {"url", "https://nkquarn.example/plumes"},
                                     {"hashtags", list({"plumes", "dorvane"})}});
        auto callback = nk::makeFunction1([report](const nk::Values& a) {
            nk::Value outcome = nk::arg(a, 0);
            // Traceability is tested first, because an outcome that cannot be traced does not tell
            // whether the tweet was sent. Only a traceable one is split into cancelled, when
            // isError is set, and sent.
            report(!outcome["traceable"].asBool() ? "tweet page opened"
                   : outcome["isError"].asBool()  ? "tweet cancelled"
                                                  : "tweet sent");
            return nk::Value();
        }, "tweeted");
        NKTwitter::tweet(Table::record({{"requestParams", params}, {"callback", callback}}));
    }));
    NKRequire::require(NKGooglePlus::kModulePath);
    group->insert(button("+1 on", -kColumn / 2, kRow * 2, [report] {
        // Centred under the buttons, with its count bubble.
        auto at = GalleryTab::demoCentre();
        // The button is placed by position and not inserted in the group. It lies 4 * 25 = 100
        // points below the demo's centre, 50 below the row of the two buttons that control it.
        NKGooglePlus::newPlusOneButton(at.x, at.y + kRow * 4, NKGooglePlus::ButtonSizeStandard,
                                       NKGooglePlus::AnnotationTypeBubble, 0.5, 0.5);
        // Asks for the visibility after the call, since making the button does not guarantee that
        // it is shown.
        report(std::string("+1 button ") + (NKGooglePlus::isVisible() ? "shown" : "not offered"));
    }));
    group->insert(button("+1 off", kColumn / 2, kRow * 2, [report] {
        NKGooglePlus::removePlusOneButton();
        report("+1 button removed");
    }));
    // As the +1 button is not a child of the group, it has to be removed here when the demo goes,
    // whether or not "+1 off" was pressed.
    group->onRemoved([](nk::DisplayObject&) { NKGooglePlus::removePlusOneButton(); });
    return group;
}

}  // namespace

// Pairs the listed names with the functions themselves, not with built groups, so each call of one
// makes a new demo.
nk::Value module() {
    return GalleryTab::moduleRecord(
        {{"Achievements", achievements}, {"Network", gameNetwork}, {"Device", device}, {"Sharing", sharing}});
}

}  // namespace EngagementTab
