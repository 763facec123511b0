/*
 * Answers a script's login, graph, dialog and install calls from a scenario section and a player
 * table held in memory. The table built by moduleValue traces each accepted call, then passes it
 * to the matching method. A successful login sets the token and grants that graph later checks and
 * reports, so built-in graph answers need a login first, while scripted ones do not. Replies
 * become event tables that pass through deliver, which hands them to the timer service and then to
 * the listener from the latest login.
 */
#include "engine/social/SocialNetwork.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/Json.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"
#include "engine/time/TimerService.hpp"

namespace nk {

namespace {

// 60 days, or 5,184,000 seconds. It is only added to the wall time to report an expiration; graph
// compares the token text alone.
constexpr double kTokenLifetimeSeconds = 60.0 * 24 * 3600;
// One hour, the upper bound for both the section's delay and a single answer's delay.
constexpr long long kMaxDelayMs = 3600000;

// Used when the scenario gives no player table. Ids are strings because graph reads them through
// text(), which turns a number into an empty string.
TablePtr defaultPlayer() {
    return Table::record({{"id", "10000"},
                          {"name", "Dorvane Pilot"},
                          {"friends", Table::list({Table::record({{"id", "10001"}, {"name", "Wingman"}})})},
                          {"appRequests", Table::make()}});
}

std::string text(const Value& v) { return v.isString() ? v.asString() : std::string(); }

// The body alone does not mark a failure; the caller must also set the answer's error flag.
std::string errorBody(const std::string& message, int code) {
    return json::encode(Table::record(
        {{"error", Table::record({{"message", message}, {"type", "OAuthException"}, {"code", code}})}}));
}

// The value of `name` in a query text "a=1&b=2"; empty when absent.
std::string queryValue(const std::string& query, const std::string& name) {
    // For "a=1&b=2" the pairs start at 0 and 4, and the next start, 8, is past the size of 7 and
    // ends the loop. An empty query makes one pass over an empty pair.
    std::size_t at = 0;
    while (at <= query.size()) {
        auto end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        auto pair = query.substr(at, end - at);
        auto eq = pair.find('=');
        // Splits at the first '=', so a value may itself contain '='. The first matching name
        // wins, and the value is returned without percent-decoding.
        if (eq != std::string::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
        at = end + 1;
    }
    return {};
}

// The set drops duplicates and sorts, so the login prompt and the permissions answer list names in
// sorted order. Entries that are not strings are skipped.
std::set<std::string> names(const Value& list) {
    std::set<std::string> out;
    if (!list.isTable()) return out;
    list.asTable()->forEach([&](const Value&, const Value& v) {
        if (v.isString()) out.insert(v.asString());
    });
    return out;
}

// A table comes back as itself, so removing from it changes its owner, which the delete branch of
// graph relies on. Anything else gives a fresh table attached to nothing.
TablePtr listOf(const Value& v) { return v.isTable() ? v.asTable() : Table::make(); }

}  // namespace

SocialNetwork::SocialNetwork(Runtime& runtime) : runtime_(runtime) {
    section_ = runtime.service<ServiceScenario>().section(kName);
    auto scripted = section_.isTable() ? section_.asTable()->rawGet("player") : Value();
    // Changed in place from then on: deleted requests go.
    player_ = scripted.isTable() ? scripted.asTable() : defaultPlayer();
}

// A missing section, key or string all read as empty, which login treats as a plain success.
std::string SocialNetwork::setting(const char* key) const {
    return section_.isTable() ? text(section_.asTable()->rawGet(key)) : std::string();
}

// The functions capture this object, so it must outlive any use of the returned table. A request
// or showDialog call whose argument is not a table returns with neither trace nor event.
Value SocialNetwork::moduleValue() {
    auto trace = [this](const char* operation, const Values& args) {
        runtime_.service<ServiceTrace>().call(kName, operation, args);
    };
    return Table::record({
        {"login", makeFunction([this, trace](const Values& a) {
             trace("login", {arg(a, 0), arg(a, 2)});
             // Anything but a function becomes null, which still replaces the earlier listener;
             // deliver then traces events without calling anyone.
             auto listener = arg(a, 1).isFunction() ? arg(a, 1).asFunction() : nullptr;
             login(text(arg(a, 0)), listener, arg(a, 2));
             return Values{};
         }, "NKNFacebook.login")},
        {"logout", makeFunction([this, trace](const Values&) {
             trace("logout", {});
             logout();
             return Values{};
         }, "NKNFacebook.logout")},
        {"request", makeFunction([this, trace](const Values& a) {
             if (!arg(a, 0).isTable()) return Values{};
             auto r = arg(a, 0).asTable();
             // The access token is left out of the trace on purpose of privacy in logs: only path,
             // method and params are recorded.
             trace("request", {r->rawGet("path"), r->rawGet("method"), r->rawGet("params")});
             request(r);
             return Values{};
         }, "NKNFacebook.request")},
        {"showDialog", makeFunction([this, trace](const Values& a) {
             if (!arg(a, 0).isTable()) return Values{};
             auto d = arg(a, 0).asTable();
             trace("showDialog", {d->rawGet("action"), d->rawGet("params")});
             showDialog(d);
             return Values{};
         }, "NKNFacebook.showDialog")},
        {"publishInstall", makeFunction([this, trace](const Values& a) {
             trace("publishInstall", {arg(a, 0)});
             publishInstall(text(arg(a, 0)));
             return Values{};
         }, "NKNFacebook.publishInstall")},
    });
}

// The listener is replaced before the outcome is known, so events still waiting on a timer also go
// to the new one. Without a scenario section the player is asked; with one, its "login" setting
// decides.
void SocialNetwork::login(const std::string& appId, const FunctionPtr& listener, const Value& permissions) {
    listener_ = listener;
    auto asked = names(permissions);
    if (!section_.isTable()) {
        std::string wanted;
        for (const auto& p : asked) wanted += (wanted.empty() ? "" : ", ") + p;
        runtime_.service<NativeAlerts>().showAlert(
            "Facebook", "Dorvane (" + appId + ") would like to use: " + wanted, {"Allow", "Cancel"},
            [this, asked](const AlertEvent& e) {
                // Button indexes count from 1, so 1 is "Allow". Any other button or way of closing
                // counts as a cancel.
                endLogin(e.action == AlertEvent::Action::Clicked && e.index == 1 ? "login" : "loginCancelled",
                         asked);
            });
        return;
    }
    auto outcome = setting("login");
    // Sends no event at all and leaves an earlier token in force.
    if (outcome == "never") return;
    endLogin(outcome == "cancel" ? "loginCancelled" : outcome == "fail" ? "loginFailed" : "login", asked);
}

void SocialNetwork::endLogin(const std::string& phase, const std::set<std::string>& asked) {
    auto event = Table::record({{"type", "session"}, {"phase", phase}});
    if (phase == "login") {
        auto grantable = section_.isTable() && section_.asTable()->rawGet("granted").isTable()
                             ? names(section_.asTable()->rawGet("granted"))
                             : asked;
        // With {a, b} asked and {b, c} grantable, only b is added. Grants add up over logins until
        // logout clears them.
        for (const auto& p : asked) {
            if (grantable.count(p)) granted_.insert(p);
        }
        // The counter goes up with each success and logout does not reset it, so a new login's
        // token differs from the last and the older one stops matching in graph.
        token_ = "stand-in-token-" + std::to_string(++logins_);
        event->rawSet("token", token_);
        event->rawSet("expiration", runtime_.wallTime() + kTokenLifetimeSeconds);
    } else {
        token_.clear();
    }
    deliver(event, 0);
}

void SocialNetwork::logout() {
    token_.clear();
    granted_.clear();
    deliver(Table::record({{"type", "session"}, {"phase", "logout"}}), 0);
}

// The answer is worked out now and only its delivery waits, so a logout during the delay does not
// change it. The tag is handed back for the script to match replies to requests.
void SocialNetwork::request(const TablePtr& r) {
    auto answer = graph(text(r->rawGet("path")), text(r->rawGet("method")), text(r->rawGet("accessToken")));
    if (answer.silent) return;
    deliver(Table::record({{"type", "request"},
                           {"isError", answer.error},
                           {"response", answer.body},
                           {"tag", r->rawGet("tag")}}),
            answer.delayMs);
}

void SocialNetwork::showDialog(const TablePtr& d) {
    auto action = text(d->rawGet("action"));
    std::string response;
    auto scripted = section_.isTable() ? section_.asTable()->rawGet("dialogs") : Value();
    if (scripted.isTable() && scripted.asTable()->rawGet(action).isString()) {
        response = scripted.asTable()->rawGet(action).asString();
    } else if (action == "apprequests") {
        // With logins_ at 2 the request id is 100002. "%5B0%5D" is the percent-encoded "[0]".
        response = "fbconnect://success?request=" + std::to_string(100000 + logins_) + "&to%5B0%5D=10001";
    } else {
        response = "fbconnect://success?post_id=10000_" + std::to_string(logins_);
    }
    deliver(Table::record({{"type", "dialog"}, {"isError", false}, {"response", response}, {"tag", d->rawGet("tag")}}),
            0);
}

void SocialNetwork::publishInstall(const std::string&) { ++installs_; }

// The order of checks matters: scripted answers come first and need no token, then the token, then
// deletes, then the player's own data.
SocialNetwork::Answer SocialNetwork::graph(const std::string& fullPath, const std::string& method,
                                           const std::string& token) {
    auto q = fullPath.find('?');
    // Without a '?', q is npos and substr keeps the whole path. Scripted answers are looked up
    // without the query, so "me/friends?after=2" finds the key "me/friends".
    std::string path = fullPath.substr(0, q);
    std::string query = q == std::string::npos ? std::string() : fullPath.substr(q + 1);
    Answer a;
    if (section_.isTable()) {
        a.delayMs = static_cast<double>(clampedInteger<long long>(
            section_.asTable()->rawGet("delayMs").isNumber() ? section_.asTable()->rawGet("delayMs").asNumber() : 0,
            0, kMaxDelayMs));
        auto answers = section_.asTable()->rawGet("answers");
        auto scripted = answers.isTable() ? answers.asTable()->rawGet(path) : Value();
        if (scripted.isTable()) {
            auto s = scripted.asTable();
            auto body = s->rawGet("body");
            a.body = body.isString() ? body.asString() : body.isTable() ? json::encode(body) : std::string();
            a.error = s->rawGet("error").isBoolean() && s->rawGet("error").asBool();
            a.silent = s->rawGet("silent").isBoolean() && s->rawGet("silent").asBool();
            // The answer's own delay replaces the section's rather than adding to it.
            if (s->rawGet("delayMs").isNumber()) {
                a.delayMs = static_cast<double>(clampedInteger<long long>(s->rawGet("delayMs").asNumber(), 0, kMaxDelayMs));
            }
            return a;
        }
    }
    // The empty check keeps a request without a token from matching the empty token_ left by
    // logout.
    if (token.empty() || token != token_) {
        a.error = true;
        a.body = errorBody("An active access token must be used to query information about the current user.", 2500);
        return a;
    }
    const auto& p = player_;
    const std::string id = text(p->rawGet("id"));
    auto slash = path.find('/');
    std::string subject = path.substr(0, slash);
    std::string edge = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    if (subject == "me") subject = id;
    // A string is sent as it stands, so ok("true") gives a bare true, not a quoted one.
    auto ok = [&](const Value& v) {
        a.body = v.isString() ? v.asString() : json::encode(v);
        return a;
    };
    if (subject == "platform" && edge.empty()) return ok(Table::make());
    // The delete is recognised by the query, as in "123?method=delete", not by the method
    // argument. It must precede the subject check below, since a request's id is not the player's.
    if (edge.empty() && queryValue(query, "method") == "delete") {
        auto requests = listOf(p->rawGet("appRequests"));
        for (std::size_t i = 1; i <= requests->rawLength(); ++i) {
            auto r = requests->rawGet(static_cast<double>(i));
            if (r.isTable() && text(r.asTable()->rawGet("id")) == subject) {
                // Returning right after the removal means the shifted indexes are never walked.
                requests->remove(i);
                return ok("true");
            }
        }
        a.error = true;
        a.body = errorBody("Unsupported delete request.", 100);
        return a;
    }
    if (subject != id) {
        a.error = true;
        a.body = errorBody("Unsupported get request. Object with ID '" + subject + "' does not exist.", 100);
        return a;
    }
    if (edge.empty()) return ok(Table::record({{"id", id}, {"name", p->rawGet("name")}}));
    if (edge == "permissions") {
        auto data = Table::make();
        for (const auto& g : granted_) data->append(Table::record({{"permission", g}, {"status", "granted"}}));
        return ok(Table::record({{"data", data}}));
    }
    if (edge == "friends" || edge == "invitable_friends") return friendsPage(query);
    if (edge == "apprequests") return ok(Table::record({{"data", listOf(p->rawGet("appRequests"))}}));
    if (edge == "picture") {
        return ok(Table::record({{"data", Table::record({{"url", "https://graph.facebook.com/pictures/" + id + ".png"},
                                                         {"is_silhouette", false}})}}));
    }
    if (edge == "scores") return method == "POST" ? ok("true") : ok(Table::record({{"data", Table::make()}}));
    if (edge == "photos" && method == "POST") return ok(Table::record({{"id", "1"}, {"post_id", id + "_1"}}));
    a.error = true;
    a.body = errorBody("Unknown path components: /" + edge, 2500);
    return a;
}

// With 5 friends, a page size of 2 and after=2, the page holds friends 3 and 4 and links to
// after=4. That page holds friend 5 and has no link, since 4 + 2 is not below 5.
SocialNetwork::Answer SocialNetwork::friendsPage(const std::string& query) {
    auto friends = listOf(player_->rawGet("friends"));
    const long long total = static_cast<long long>(friends->rawLength());
    long long size = total;
    if (section_.isTable() && section_.asTable()->rawGet("pageSize").isNumber()) {
        // A size of at least 1 makes every "next" link move forward.
        size = clampedInteger<long long>(section_.asTable()->rawGet("pageSize").asNumber(), 1, 1000);
    }
    long long after = 0;
    if (auto given = queryValue(query, "after"); !given.empty()) {
        // Text that is not a number leaves the offset at 0; the clamp then holds it within the
        // list, and an offset equal to the total gives an empty page.
        std::from_chars(given.data(), given.data() + given.size(), after);
        after = std::clamp<long long>(after, 0, total);
    }
    auto page = Table::make();
    for (long long i = after; i < std::min(total, after + size); ++i) page->append(friends->rawGet(static_cast<double>(i + 1)));
    auto answer = Table::record({{"data", page}});
    if (after + size < total) {
        answer->rawSet("paging", Table::record({{"next", std::string(kGraphAddress) + "me/friends?after=" +
                                                             std::to_string(after + size)}}));
    }
    Answer a;
    a.body = json::encode(answer);
    return a;
}

// The timer callback holds the event but only a plain pointer to this object, which must still
// exist when it fires.
void SocialNetwork::deliver(TablePtr event, double delayMs) {
    auto send = [this, event] {
        auto traced = Table::make();
        event->forEach([&](const Value& k, const Value& v) {
            // The trace gets a copy without the token; the listener receives the full event.
            if (k != Value("token")) traced->rawSet(k, v);
        });
        runtime_.service<ServiceTrace>().report(kName, text(event->rawGet("type")), traced);
        if (listener_) Value(listener_).call({Value(event)});
    };
    runtime_.service<TimerService>().performWithDelay(std::max(delayMs, 0.0), [send](const TimerEvent&) { send(); });
}

}  // namespace nk
