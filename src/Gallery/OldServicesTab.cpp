/*
 * Builds four demos over old service modules: flat analytics hits, a micro-post client and two
 * generations of a social-network client. Each factory returns an empty group if its module does
 * not load. In the three client demos a static build() takes the shared pointer to the demo and
 * wraps the answer handlers with whileAlive, so an answer that arrives after the demo is gone is
 * dropped; the buttons pass these wrapped handlers to the module. The handlers report the outcome,
 * and the status text is refreshed by asking the module for the login state instead of keeping a
 * copy.
 */
#include "Gallery/OldServicesTab.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "Gallery/GalleryTab.hpp"
#include "NKConfig/NKTwitterConfig.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKAnalyticsV1.hpp"
#include "nkquarnlibrary/old/NKFBV1.hpp"
#include "nkquarnlibrary/old/NKFBV2.hpp"
#include "nkquarnlibrary/old/NKTwitterV1.hpp"

namespace OldServicesTab {

using GalleryTab::button;
using GalleryTab::caption;
using GalleryTab::Report;
using nk::Table;
using nk::Value;

namespace {

constexpr nk::Color kCream{1, 0.95f, 0.8f, 1};
constexpr const char* kMessage = "Flying over Dorvane!";

nk::DisplayObjectPtr analytics(const Report& report) {
    auto group = nk::Group::create();
    if (!GalleryTab::loadOldModule("NKAnalytics-v1", report)) return group;
    struct Hit {
        const char* label;
        const char* category;
        const char* action;
        // An empty Value marks an argument the hit leaves out.
        Value tag, value;
    };
    const Hit hits[] = {{"Shop-Buy", "Shop", "Buy", {}, {}},
                        {"+ label", "Shop", "Buy", "Coins", {}},
                        {"+ value", "Shop", "Buy", "Coins", 3},
                        {"value only", "Shop", "Buy", {}, 3}};
    double y = -60;
    for (const Hit& hit : hits) {
        // The hit is copied into the handler, because the array is local and is gone by the time a
        // button is tapped.
        group->insert(button(hit.label, -70, y, [report, hit] {
            NKAnalyticsV1::sendEventHit(hit.category, hit.action, hit.tag, hit.value);
            // The name is built from the same four arguments as the hit, so the report shows what
            // was sent: Shop, Buy, Coins and 3 give Shop-Buy-Coins-3.
            report("sent " + NKAnalyticsV1::eventName(hit.category, hit.action, hit.tag, hit.value));
        }));
        y += 40;
    }
    group->insert(button("social", 90, -60, [report] {
        NKAnalyticsV1::sendSocialHit("Twitter", "Tweet");
        report("sent " + NKAnalyticsV1::eventName("Twitter", "Tweet"));
    }));
    group->insert(caption("each hit is one flat event name", 0, 100));
    return group;
}

// The demo's own configuration when the build supplies none: placeholders of
// a service that does not exist, for the gallery and the scenario that answers it.
void usePlaceholderConfiguration() {
    Value service = nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), NKTwitterConfig::kSetting);
    // A table here means the build has its own settings, and they are left in force.
    if (service.isTable()) return;
    // Replaces the module in the runtime's loader, and nothing here puts it back. micropost()
    // calls this before loading the client, so the replacement is in place by the time the client
    // can ask for its configuration.
    nk::rt().service<nk::ModuleLoader>().replaceModule(NKTwitterConfig::kModulePath, [](const std::string&) {
        return Value(Table::record({{"key", "gallery-placeholder-key"},
                                    {"secret", "gallery-placeholder-secret"},
                                    {"webURL", "https://gallery.nkquarn.example/micropost/done"},
                                    {"apiBase", "https://api.micropost.example/"},
                                    {"serviceName", "Micropost"},
                                    {"postActionName", "Post!"}}));
    });
}

class MicropostDemo : public nk::Group {
public:
    explicit MicropostDemo(Report report) : report_(std::move(report)) {}

    // The answers come from a module the demo does not own and may outlive
    // it: they reach the demo only while it is there.
    static void build(const std::shared_ptr<MicropostDemo>& demo) {
        demo->status_ = std::static_pointer_cast<nk::Text>(GalleryTab::boldLabel("", 16, kCream, 0, -62));
        demo->insert(demo->status_);
        auto loggedIn = nk::whileAlive(demo, [](MicropostDemo& d, const Value& r) {
            // failed() has already reported and refreshed when it returns true, so the handler
            // just leaves.
            if (d.failed(r, "login")) return;
            d.report_("logged in as " + NKTwitterV1::getScreenName().toString());
            d.refresh();
        });
        auto posted = nk::whileAlive(demo, [](MicropostDemo& d, const Value& r) {
            if (d.failed(r, "post")) return;
            d.report_("posted");
            d.refresh();
        });
        // The result is not looked at: a logout is reported as done whatever the answer holds.
        auto loggedOut = nk::whileAlive(demo, [](MicropostDemo& d, const Value&) {
            d.report_("logged out");
            d.refresh();
        });
        demo->insert(button("log in", -125, -14, [loggedIn] { NKTwitterV1::login(loggedIn); }));
        demo->insert(button("post", 0, -14, [posted] { NKTwitterV1::tweet(kMessage, posted); }));
        demo->insert(button("log out", 125, -14, [loggedOut] { NKTwitterV1::logout(loggedOut); }));
        demo->insert(caption(std::string("posts \"") + kMessage + "\"", 0, 30));
        demo->refresh();
    }

private:
    // Reports a failed result in the user's words; false when it did not fail.
    bool failed(const Value& r, const std::string& what) {
        // A result without a truthy isError counts as a success, and the handler goes on after the
        // false.
        if (!nk::get(r, "isError").truthy()) return false;
        std::string message = nk::get(r, "message").asString("");
        // The two known messages become plain words. Another one is appended, as in "post failed:
        // no network", and an empty message leaves just "post failed".
        if (message == NKTwitterV1::kUserCancelled) {
            report_(what + " cancelled");
        } else if (message == NKTwitterV1::kUserRefused) {
            report_(what + " refused");
        } else {
            report_(what + " failed" + (message.empty() ? "" : ": " + message));
        }
        refresh();
        return true;
    }

    void refresh() {
        status_->setText(NKTwitterV1::isLoggedIn() ? "logged in as " + NKTwitterV1::getScreenName().toString()
                                                   : "logged out");
    }

    Report report_;
    std::shared_ptr<nk::Text> status_;
};

nk::DisplayObjectPtr micropost(const Report& report) {
    auto demo = std::make_shared<MicropostDemo>(report);
    usePlaceholderConfiguration();
    if (GalleryTab::loadOldModule("NKTwitter-v1", report)) MicropostDemo::build(demo);
    return demo;
}

// The first social-network client over the stand-in: log in, the friends
// list gathered over its pages, a wall post, log out.
class SocialV1Demo : public nk::Group {
public:
    explicit SocialV1Demo(Report report) : report_(std::move(report)) {}

    // The answers come from a module the demo does not own and may outlive
    // it: they reach the demo only while it is there.
    static void build(const std::shared_ptr<SocialV1Demo>& demo) {
        demo->status_ = std::static_pointer_cast<nk::Text>(GalleryTab::boldLabel("", 16, kCream, 0, -72));
        demo->insert(demo->status_);
        auto loggedIn = nk::whileAlive(demo, [](SocialV1Demo& d, const Value&) {
            // The answer is ignored and the module is asked instead: if it holds no login after
            // answering, whatever the cause, this is reported as cancelled.
            d.say(NKFBV1::isLoggedIn() ? "logged in" : "login cancelled");
        });
        auto friends = nk::whileAlive(demo, [](SocialV1Demo& d, const Value& list) {
            // An error can be a table too, so its flag is checked before the length is taken for a
            // number of friends.
            if (!list.isTable() || nk::get(list, "isError").truthy()) {
                d.say("friends failed");
                return;
            }
            d.say("friends " + std::to_string(list.asTable()->rawLength()));
        });
        auto posted = nk::whileAlive(demo, [](SocialV1Demo& d, const Value& answer) {
            // Success needs a sign of its own, the id in the answer; an answer with neither an
            // error nor a string id counts as failed.
            bool ok = !nk::get(answer, "isError").truthy() && nk::get(answer, "id").isString();
            d.say(ok ? "posted" : "post failed");
        });
        auto loggedOut = nk::whileAlive(demo, [](SocialV1Demo& d, const Value&) { d.say("logged out"); });
        demo->insert(button("log in", -70, -30, [loggedIn] { NKFBV1::login(loggedIn); }));
        demo->insert(button("log out", 70, -30, [loggedOut] { NKFBV1::logout(loggedOut); }));
        demo->insert(button("friends", -70, 20, [friends] { NKFBV1::getUserFriends(friends); }));
        demo->insert(button("post", 70, 20, [posted] {
            NKFBV1::postToWall(Value(Table::record({{"message", kMessage}})), posted);
        }));
        demo->insert(caption(std::string("posts \"") + kMessage + "\"", 0, 62));
        demo->refresh();
    }

private:
    void say(const std::string& what) {
        // The prefix tells these lines apart from those of the second client's demo, which shares
        // several of its buttons.
        report_("v1 " + what);
        refresh();
    }
    void refresh() { status_->setText(NKFBV1::isLoggedIn() ? "logged in" : "logged out"); }

    Report report_;
    std::shared_ptr<nk::Text> status_;
};

nk::DisplayObjectPtr socialV1(const Report& report) {
    auto demo = std::make_shared<SocialV1Demo>(report);
    if (GalleryTab::loadOldModule("NKFB-v1", report)) SocialV1Demo::build(demo);
    return demo;
}

// The second client over the stand-in: log in, the friends over their
// pages, a post dialog, a request the network never answers, the first
// three friends' pictures shown from their files.
class SocialV2Demo : public nk::Group {
public:
    explicit SocialV2Demo(Report report) : report_(std::move(report)) {}

    static void build(const std::shared_ptr<SocialV2Demo>& demo) {
        demo->status_ = std::static_pointer_cast<nk::Text>(GalleryTab::boldLabel("", 16, kCream, 0, -74));
        demo->insert(demo->status_);
        // A group of its own, so show() can clear the pictures without touching the buttons.
        demo->pictures_ = nk::Group::create();
        demo->insert(demo->pictures_);
        auto loggedIn = nk::whileAlive(demo, [](SocialV2Demo& d, const Value& answer) {
            // Judged by the answer, unlike in the first client's demo: anything but a table
            // without an error is reported as cancelled.
            d.say(answer.isTable() && !nk::get(answer, "isError").truthy() ? "logged in" : "login cancelled");
        });
        auto friends = nk::whileAlive(demo, [](SocialV2Demo& d, const Value& list) {
            if (!list.isTable() || nk::get(list, "isError").truthy()) {
                d.say("friends failed");
                return;
            }
            // Kept for the pictures button until another list arrives without an error; a failed
            // request or a logout leaves the old one in place.
            d.friends_ = list.asTable();
            d.say("friends " + std::to_string(d.friends_->rawLength()));
        });
        auto posted = nk::whileAlive(demo, [](SocialV2Demo& d, const Value& event) {
            // An answer without an error flag counts as posted; no id is looked for here.
            d.say(nk::get(event, "isError").truthy() ? "post cancelled" : "posted");
        });
        auto scores = nk::whileAlive(demo, [](SocialV2Demo& d, const Value& list) {
            // The value false stands for a request that ran out of time; other answers are
            // reported as scores.
            d.say(list == Value(false) ? "timed out" : "scores");
        });
        auto pictures = nk::whileAlive(demo, [](SocialV2Demo& d, const Value& list) { d.show(list); });
        auto loggedOut = nk::whileAlive(demo, [](SocialV2Demo& d, const Value&) { d.say("logged out"); });
        demo->insert(button("log in", -125, -44, [loggedIn] { NKFBV2::login({}, loggedIn); }));
        demo->insert(button("friends", 0, -44, [friends] { NKFBV2::getUserFriends(Table::make(), friends); }));
        demo->insert(button("post", 125, -44, [posted] {
            NKFBV2::postToWall(Table::record({{"requestParams", Table::record({{"description", kMessage}})}}), posted);
        }));
        demo->insert(button("scores", -125, -4, [scores] { NKFBV2::getScore(Table::make(), scores); }));
        // Wrapped as well, because it reads the friends at the tap and so needs the demo itself.
        // Capturing the shared pointer in a button the demo owns would make a cycle that keeps
        // both alive.
        auto askPictures = nk::whileAlive(demo, [pictures](SocialV2Demo& d) { d.askPictures(pictures); });
        demo->insert(button("pictures", 0, -4, askPictures));
        demo->insert(button("log out", 125, -4, [loggedOut] { NKFBV2::logout(loggedOut); }));
        demo->refresh();
    }

private:
    void say(const std::string& what) {
        report_("v2 " + what);
        refresh();
    }
    void refresh() { status_->setText(NKFBV2::isLoggedIn() ? "logged in" : "logged out"); }

    // The first three friends known, else the player.
    void askPictures(const NKFB::Callback& done) {
        auto users = Table::make();
        // List positions start at 1. With 7 friends the loop takes 1, 2 and 3, and with 2 it takes
        // both. The pointer is tested before the length is read, so with no list yet the loop ends
        // at once.
        for (std::size_t i = 1; friends_ && i <= std::min<std::size_t>(3, friends_->rawLength()); ++i) {
            users->append(friends_->rawGet(static_cast<double>(i)));
        }
        // Covers both a list never fetched and a fetched one that is empty.
        if (users->rawLength() == 0) users->append(Table::record({{"id", "me"}}));
        // The same 40 x 40 at which show() creates the images.
        auto size = Table::record({{"width", 40}, {"height", 40}});
        NKFBV2::getUserListPictures(Table::record({{"userList", users}, {"requestParams", size}}), done);
    }

    void show(const Value& list) {
        // Cleared first, so an answer that is not a table leaves no pictures and reports "pictures
        // 0".
        pictures_->clear();
        int shown = 0;
        if (list.isTable()) {
            list.asTable()->forEach([&](const Value&, const Value& entry) {
                // An entry without a file name, or whose image cannot be made, is skipped without
                // using up a place: the counter grows on success, so x runs -60, 0, 60 with no
                // gap.
                auto file = nk::get(nk::get(entry, "picture"), "filename");
                auto image = file.isString() ? nk::Image::fromFile(file.asString(), 40, 40, nk::Directory::Temporary)
                                             : nullptr;
                if (!image) return;
                image->setPosition(-60 + 60 * shown, 50);
                pictures_->insert(image);
                ++shown;
            });
        }
        say("pictures " + std::to_string(shown));
    }

    Report report_;
    std::shared_ptr<nk::Text> status_;
    std::shared_ptr<nk::Group> pictures_;
    nk::TablePtr friends_;
};

nk::DisplayObjectPtr socialV2(const Report& report) {
    auto demo = std::make_shared<SocialV2Demo>(report);
    // The load comes before the module's configuration is touched, and the timeout is set before
    // build() makes the buttons that can send a request.
    if (!GalleryTab::loadOldModule("NKFB-v2", report)) return demo;
    // Requests may wait for 2000 ms here, so the silent one is seen to time
    // out, unless the configuration says otherwise.
    if (!NKFBV2::config()->rawGet("timeoutTime").isNumber()) NKFBV2::config()->rawSet("timeoutTime", 2000);
    SocialV2Demo::build(demo);
    return demo;
}

}  // namespace

Value module() {
    return GalleryTab::moduleRecord(
        {{"analytics", analytics}, {"micropost", micropost}, {"social-v1", socialV1}, {"social-v2", socialV2}});
}

}  // namespace OldServicesTab
