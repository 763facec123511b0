/*
 * Requests pass through one gate, makeRequest, which queues them while another is at the platform,
 * puts a log-in in front where one is needed, and otherwise sends them. Answers come back through
 * fbListener, which matches them to the current request, processes the event in place and finishes
 * the request, so that the queue can go on. Log-in, permissions, queue and cache live in one state
 * record per runtime. A log-in is complete for its caller only after the permissions have been
 * read again, since the request that caused it is then checked against them.
 */
#include "nkquarnlibrary/NKFB.hpp"

#include <algorithm>
#include <map>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKFBQueue.hpp"
#include "nkquarnlibrary/NKFBInstall.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKFB {

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;

// The client's state, one per runtime. currentPermissions maps a name to whether it was granted,
// so a declined permission may be present with false; permissionsCache holds whole answer events.
struct ClientState {
    TablePtr config = Table::make();
    Platform platform;
    bool loggedIn = false;
    std::string accessToken;
    double expirationDate = 0;
    std::map<std::string, bool> currentPermissions;
    // Callbacks run before the next request starts; a pushed request is served next.
    RequestQueue queue{{RequestQueue::FinishOrder::CallbackFirst, true}, [](const RequestPtr& r) { makeRequest(r); }};
    bool shouldUnblockInterface = false;
    std::map<std::string, Value> permissionsCache;  // by user id

    double timeoutMs() const { return timeoutOf(config, kDefaultTimeoutMs); }
    std::string appId() const { return config->rawGet("appId").asString(""); }
};

ClientState& state() { return nk::rt().service<ClientState>(); }

Value failure() { return Value(Table::record({{"isError", true}})); }

bool isError(const Value& event) {
    return event.isTable() && event.asTable()->rawGet("isError").truthy();
}

// An event without a phase counts as success, because a log-in's caller is given the event of the
// permission read that follows it. If that read fails, the log-in counts as failed too.
bool loginFailed(const Value& event) {
    if (!event.isTable() || isError(event)) return true;
    auto phase = event.asTable()->rawGet("phase");
    return !phase.isNil() && phase != Value("login");
}

nk::ActivityIndicator& indicator() { return nk::rt().service<nk::ActivityIndicator>(); }

void showIndicator() {
    state().shouldUnblockInterface = true;
    indicator().show();
}

void hideIndicator() {
    auto& st = state();
    // Hides only an indicator this client has shown, so events for requests that did not block the
    // interface leave it alone.
    if (!st.shouldUnblockInterface) return;
    st.shouldUnblockInterface = false;
    indicator().hide();
}

void finishCurrentRequest(const Value& event);
void fbListener(const Value& event);

// The one listener every log-in hands to the platform.
Value loginListener() {
    static const Value listener = listenerFunction(fbListener, "NKFB.fbListener");
    return listener;
}

// The timer ends whatever request is current, which need not be `r`. When `r` waits for a log-in
// made on its behalf, the log-in or its permission read is ended, and its failure reaches `r`
// through resubmitAfterLogin.
void addTimeOutToRequest(const RequestPtr& r) {
    r->timeout.arm(state().timeoutMs(), [] {
        if (!state().queue.busy()) return;
        hideIndicator();
        finishCurrentRequest(failure());
    });
}

// For a request that is not at the platform: it is ended without touching the queue.
void failRequest(const RequestPtr& r) {
    r->timeout.cancel();
    if (!r->analytics.empty()) NKAnalytics::sendErrorHit("FB-Request Failed (Login Failure): " + r->analytics);
    if (r->callback) r->callback(failure());
}

// A log-in made for `r`: on failure `r` fails, else it runs right after.
Callback resubmitAfterLogin(const RequestPtr& r) {
    return [r](const Value& event) {
        if (loginFailed(event)) {
            failRequest(r);
            return;
        }
        // Should the queue be busy, `r` goes ahead of the plain requests already waiting.
        r->queuePush = true;
        makeRequest(r);
    };
}

void sendToPlatform(const RequestPtr& r) {
    auto& st = state();
    // `r` becomes current before it is sent, because fbListener drops answers while no request is
    // current.
    const auto tag = st.queue.becomeCurrent(r);
    if (r->blockInterface && r->type != Request::Type::Logout) showIndicator();
    st.platform.send(*r, tag, st.appId(), loginListener(), st.accessToken);
    addTimeOutToRequest(r);
}

void finishCurrentRequest(const Value& event) { state().queue.finish(event); }

// The answer's `data` gathered into the buffer; false while pages remain.
// An answer that is no JSON record, or lacks the `data` a list request
// needs, ends the request as an error with one hit.
bool processResponseData(const TablePtr& event, const RequestPtr& r) {
    auto& st = state();
    if (event->rawGet("isError").truthy()) return true;
    switch (st.queue.gatherPage(event, *r, st.config->rawGet("graphAddress").asString(""))) {
        case RequestQueue::Page::NextPage:
            // fbListener then leaves the request current, and its callback waits for the last
            // page.
            return false;
        case RequestQueue::Page::Malformed:
            markMalformed(event, r->analytics);
            return true;
        case RequestQueue::Page::Finished:
            return true;
    }
    return true;
}

// Rewrites the event in place and returns whether the request is complete. Failures are marked on
// the event itself, which is where fbListener looks before it sends a success hit.
bool processResponse(const TablePtr& event, const RequestPtr& r) {
    switch (r->processing) {
        case Processing::Raw:
            return true;
        case Processing::Json: {
            auto decoded = nk::json::decode(event->rawGet("response").asString(""));
            if (!decoded) {
                markMalformed(event, r->analytics);
            } else {
                event->rawSet("response", *decoded);
            }
            return true;
        }
        case Processing::Data:
            return processResponseData(event, r);
        case Processing::PostToWall: {
            if (event->rawGet("isError").truthy()) return true;
            auto text = event->rawGet("response").asString("");
            // A wall post is judged by its reply text: one containing "success?post_id" becomes
            // {raw = text}, and any other is turned into an error.
            if (text.find("success?post_id") != std::string::npos) {
                event->rawSet("response", Value(Table::record({{"raw", text}})));
            } else {
                event->rawSet("isError", true);
                event->rawSet("response", "User cancelled");
            }
            return true;
        }
    }
    return true;
}

// Log-ins and log-outs are both answered by "session" events.
const char* expectedType(Request::Type t) {
    return t == Request::Type::Graph ? "request" : t == Request::Type::Dialog ? "dialog" : "session";
}

void readPermissions(const Value& event) {
    auto& st = state();
    // Cleared before the error check, so after a failed read no permission counts as granted.
    st.currentPermissions.clear();
    if (isError(event)) return;
    auto data = nk::get(nk::get(event, "response"), "data");
    if (!data.isTable()) return;
    data.asTable()->forEach([&](const Value&, const Value& entry) {
        auto permission = nk::get(entry, "permission");
        if (permission.isString()) st.currentPermissions[permission.asString()] = nk::get(entry, "status") == Value("granted");
    });
}

// Ends the current log-in or log-out. Each phase but "login" closes the session, even when the
// failed log-in only asked for more permissions, and fails the requests that wait.
void onSession(const TablePtr& event, const std::string& phase) {
    auto& st = state();
    if (phase == "login") {
        // Must be set before the permission read is submitted, or that read would later be taken
        // for a logged-out request and start another log-in.
        st.loggedIn = true;
        st.accessToken = event->rawGet("token").asString("");
        st.expirationDate = event->rawGet("expiration").asNumber(0);
        event->rawSet("token", Value());  // the token stays inside the client
        NKSettings::write(kDidLoginKey, true);
        // The log-in's caller hears of it once the permissions are known.
        auto loginRecord = st.queue.current();
        // Taken off the record so that finishing the log-in below does not call it; the permission
        // read calls it instead.
        auto callback = std::move(loginRecord->callback);
        loginRecord->callback = nullptr;
        // The log-in is still current, so this pushed read waits and is served first once the
        // log-in finishes. The grants are stored before the callback runs, because the callback
        // may submit a request that is checked against them.
        getPermissions("me", true, true, [callback](const Value& permissionsEvent) {
            readPermissions(permissionsEvent);
            if (callback) callback(permissionsEvent);
        });
        finishCurrentRequest(Value(event));
        return;
    }
    st.loggedIn = false;
    st.accessToken.clear();
    // An ordinary log-out is no error; the data service reports it as an event.
    if (phase != "logout") NKAnalytics::sendErrorHit("FB-Error (Login): " + phase);
    // The last to have come fails first.
    for (const auto& r : st.queue.takeWaiting()) failRequest(r);
    // Keeps load from logging in by itself at the next start.
    NKSettings::write(kDidLoginKey, false);
    finishCurrentRequest(Value(event));
}

void fbListener(const Value& value) {
    auto& st = state();
    // Comes before the checks, so that even an event ignored below unblocks the interface.
    hideIndicator();
    if (!value.isTable() || !st.queue.busy()) return;
    auto event = value.asTable();
    auto type = event->rawGet("type").asString("");
    auto r = st.queue.current();
    // An answer of another kind is dropped and the current request goes on waiting, until its own
    // answer or its time-out.
    if (type != expectedType(r->type)) return;
    if (type != "session" && !st.queue.isCurrentTag(event->rawGet("tag"))) return;  // a late answer
    event->rawSet("tag", Value());
    if (type == "session") {
        auto phase = event->rawGet("phase").asString("");
        // Session events with other phases are ignored and leave the request current.
        if (phase == "login" || phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
            onSession(event, phase);
        }
        return;
    }
    if (event->rawGet("isError").truthy()) {
        NKAnalytics::sendErrorHit("FB-Error (" + (r->analytics.empty() ? std::string("Unk") : r->analytics) +
                                  "): " + NKFBGraph::errorSummary(event->rawGet("response")));
        finishCurrentRequest(Value(event));
        return;
    }
    // Runs before the hit is decided, since processing can turn an answer into an error.
    bool finished = processResponse(event, r);
    if (!r->analytics.empty() && !event->rawGet("isError").truthy()) {
        NKAnalytics::sendSocialHit("Facebook", r->analytics);
    }
    if (finished) finishCurrentRequest(Value(event));
}

}  // namespace

const Names& basicPermissions() {
    static const Names basic{"public_profile"};
    return basic;
}

Names getPermissionsForRequest(const std::string& operation) {
    static const std::map<std::string, Names> table = {
        {"getUserInfo", {"public_profile"}},
        {"postToWall", {"public_profile"}},
        {"getUserFriends", {"public_profile", "user_friends"}},
        {"showDialog", {"public_profile", "publish_actions"}},
        {"showMessageDialog", {"public_profile", "publish_actions"}},
        {"postPhotoToUserAlbum", {"public_profile", "publish_actions"}},
        {"setScore", {"public_profile", "publish_actions"}},
        {"deleteScore", {"public_profile", "publish_actions"}},
        {"deleteRequest", {"public_profile", "publish_actions"}},
    };
    // An unknown operation gives an empty set, which hasPermissions accepts.
    auto it = table.find(operation);
    return it == table.end() ? Names{} : it->second;
}

// A name must be present and granted; an empty list is always satisfied.
bool hasPermissions(const Names& names) {
    const auto& granted = state().currentPermissions;
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) {
        auto it = granted.find(n);
        return it != granted.end() && it->second;
    });
}

bool hasPermissionsForRequest(const std::string& operation) { return hasPermissions(getPermissionsForRequest(operation)); }

void makeRequest(const RequestPtr& r) {
    if (!r) return;
    auto& st = state();
    // A record submitted again may still carry the timer armed while its log-in ran. Time spent
    // waiting in the queue does not count, since sending arms a new one.
    r->timeout.cancel();
    if (st.queue.busy()) {
        st.queue.wait(r);
        return;
    }
    if (st.loggedIn) {
        if (r->cleanbuffer) st.queue.emptyBuffer();
        // requestedPermissions limits the extra log-in to one. If the user declines, the second
        // pass sends the request anyway, and the platform's answer goes to its callback instead of
        // another log-in starting.
        const bool ready = r->type == Request::Type::Login || r->type == Request::Type::Logout ||
                           hasPermissions(r->permissions) || r->requestedPermissions;
        if (ready) {
            sendToPlatform(r);
            return;
        }
        r->requestedPermissions = true;
        auto retry = std::make_shared<Request>();
        retry->type = Request::Type::Login;
        retry->permissions = r->permissions;
        retry->callback = resubmitAfterLogin(r);
        // Goes straight to the platform: the queue is idle here, and a log-in is ready without a
        // permission check.
        makeRequest(retry);
        return;
    }
    // Logged out: a basic log-in first, timed on the submitted record.
    auto first = std::make_shared<Request>();
    // Sent directly, because makeRequest would come back to this branch while logged out. `r` may
    // itself be a log-in, which then follows this basic one with its own permissions.
    first->type = Request::Type::Login;
    first->permissions = basicPermissions();
    first->callback = resubmitAfterLogin(r);
    if (r->cleanbuffer) st.queue.emptyBuffer();
    st.platform.send(*first, st.queue.becomeCurrent(first), st.appId(), loginListener(), st.accessToken);
    addTimeOutToRequest(r);
}

void login(const Names& permissions, Callback callback, bool blockInterface) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Login;
    r->permissions = permissions.empty() ? basicPermissions() : permissions;
    r->callback = std::move(callback);
    r->blockInterface = blockInterface;
    makeRequest(r);
}

void logout(Callback callback) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Logout;
    r->callback = std::move(callback);
    makeRequest(r);
}

void getPermissions(const std::string& userId, bool invalidateCache, bool queuePush, Callback callback) {
    auto& st = state();
    auto cached = st.permissionsCache.find(userId);
    // A cached answer is delivered before this function returns, a fetched one later.
    if (cached != st.permissionsCache.end() && !invalidateCache) {
        if (callback) callback(cached->second);
        return;
    }
    // `permissions` stays empty, so the read is ready as soon as the user is logged in; it has to
    // run while no grants are known yet.
    auto r = std::make_shared<Request>();
    r->path = userId + "/permissions";
    r->cleanbuffer = true;
    r->processing = Processing::Data;
    r->queuePush = queuePush;
    r->callback = [userId, callback](const Value& event) {
        // Errors are not cached, so the next call asks again, but the callback still receives
        // them.
        if (!isError(event) && !nk::get(event, "response").isNil()) state().permissionsCache[userId] = event;
        if (callback) callback(event);
    };
    makeRequest(r);
}

bool isLoggedIn() { return state().loggedIn; }
bool loginSucceeded(const nk::Value& event) { return !loginFailed(event); }
// Reads the stored setting, which outlives the session: after a restart it can be true while
// isLoggedIn is still false.
bool didLogin() { return NKSettings::read(kDidLoginKey).truthy(); }
bool hasAccessToken() { return !state().accessToken.empty(); }
bool busy() { return state().queue.busy(); }
std::size_t waiting() { return state().queue.waiting(); }

const nk::TablePtr& config() { return state().config; }

nk::TablePtr readConfig() {
    nk::Value configNK = nk::rt().global("configNK");
    // The folder must end with its dot, as the module name is appended directly: the default gives
    // "NKConfig.NKFBConfig".
    auto path = nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKFBConfig";
    Value config = nk::rt().service<nk::ModuleLoader>().isRegistered(path) ? NKRequire::require(path)
                                                                            : nk::rt().global("configNKFB");
    return config.isTable() ? config.asTable() : Table::make();
}

nk::Value load() {
    auto& st = state();
    if (NKSettings::read(kDataKey).isNil()) NKSettings::write(kDataKey, Value(Table::make()));
    // The configuration and the plugin must be in place before the log-in below, which takes its
    // time-out and application id from the one and is sent through the other.
    st.config = readConfig();
    st.platform.plugin = NKOptionalPlugin::take(NKFBInstall::kPlugin, NKOptionalPlugin::Absence::Quiet);
    if (didLogin() && !st.config->rawGet("dontReconnectOnStart").truthy()) login({}, nullptr);
    return moduleValue();
}

}  // namespace NKFB
