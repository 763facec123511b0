/*
 * Runs the second client's requests one at a time under a time-out, and sees to log-in and
 * permissions before a request goes out. submit is the gate: it lines a request up, puts a basic
 * log-in before it, asks once for missing permissions, or sends it. A request held back for a
 * log-in is kept by continuation, which submits it again afterwards. Platform events enter through
 * fbListener, which finishes the matching request with the event itself; a log-in event also
 * renews the permissions in the shared ClientState that submit consults.
 */
#include "nkquarnlibrary/old/NKFBV2.hpp"

#include <algorithm>
#include <map>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKFBInstall.hpp"
#include "nkquarnlibrary/NKFBQueue.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKFBV2 {

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKFB::Processing;
using NKFB::Request;
using NKFB::RequestQueue;

void submit(const RequestPtr& r);

// The client's own copy of the configuration: what an owner sets on it stays with this client.
TablePtr configurationCopy() {
    auto copy = Table::make();
    NKFB::readConfig()->forEach([&](const Value& k, const Value& v) { copy->rawSet(k, v); });
    return copy;
}

struct ClientState {
    TablePtr config = configurationCopy();
    NKFB::Platform platform{
        NKOptionalPlugin::take(NKFBInstall::kPlugin, NKOptionalPlugin::Absence::Quiet)};
    bool loggedIn = false;
    std::string token;
    // Tells by name whether the session holds a permission and is rebuilt after a log-in; submit
    // checks requests against this map, not against the cached lists below.
    std::map<std::string, bool> currentPermissions;
    std::map<std::string, Value> permissionsCache;  // by user id
    // The next request starts before a finished one's callback; a pushed request is served next.
    RequestQueue queue{{RequestQueue::FinishOrder::NextFirst, true},
                       [](const RequestPtr& r) { submit(r); }};

    double timeoutMs() const { return NKFB::timeoutOf(config, kDefaultTimeoutMs); }
    std::string appId() const { return config->rawGet("appId").asString(""); }
};

ClientState& state() { return nk::rt().service<ClientState>(); }

Value failure() { return Value(Table::record({{"isError", true}})); }
bool isError(const Value& event) { return nk::get(event, "isError").truthy(); }

void fbListener(const Value& event);

Value listener() {
    static const Value fn = NKFB::listenerFunction(fbListener, "NKFB-v2.fbListener");
    return fn;
}

void failRequest(const RequestPtr& r) {
    r->timeout.cancel();
    if (r->callback) r->callback(failure());
}

void sendToPlatform(const RequestPtr& r) {
    auto& st = state();
    const double tag = st.queue.becomeCurrent(r);
    // The timer belongs to the request, so capturing the shared pointer would let the request keep
    // itself alive. The raw pointer is compared and not dereferenced; if another request is
    // current by then, the timer does nothing.
    r->timeout.arm(st.timeoutMs(), [request = r.get()] {
        auto& s = state();
        if (s.queue.current().get() != request) return;
        s.queue.finish(Value(Table::record({{"isError", true}, {"timedOut", true}})));
    });
    st.platform.send(*r, tag, st.appId(), listener(), st.token);
}

// What a log-in made for `r` does when it ends: `r` fails, or is made again next.
Callback continuation(const RequestPtr& r) {
    // A good log-in brings the permission list, which has no `phase`; the request is then
    // submitted again, ahead of those in line. Nil means that the permissions could not be read,
    // `isError` covers a time-out, and a phase such as "loginCancelled" a refused log-in: each
    // fails the request. As it is held here and not in the queue, failing the waiting line does
    // not reach it, and it is told once.
    return [r](const Value& event) {
        auto phase = nk::get(event, "phase");
        if (event.isNil() || isError(event) || (phase.isString() && phase != Value("login"))) {
            failRequest(r);
            return;
        }
        r->queuePush = true;
        submit(r);
    };
}

RequestPtr loginRequest(const Names& permissions, Callback callback) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Login;
    r->permissions = permissions;
    r->callback = std::move(callback);
    return r;
}

// Requests brought back by the queue or a continuation pass here again, so the checks use the
// state of that moment. The queue's buffer is emptied after the busy test, because the request
// being served may still be gathering pages.
void submit(const RequestPtr& r) {
    if (!r) return;
    auto& st = state();
    r->timeout.cancel();
    if (st.queue.busy()) {
        st.queue.wait(r);
        return;
    }
    if (r->cleanbuffer) st.queue.emptyBuffer();
    if (!st.loggedIn) {
        // A basic log-in first; the request waits outside the line until it ends.
        auto first = loginRequest({"basic_info"}, continuation(r));
        first->cleanbuffer = true;
        // Sent directly: submit would find the client still logged out and put another log-in
        // before this one, without end.
        sendToPlatform(first);
        return;
    }
    const bool session = r->type == Request::Type::Login || r->type == Request::Type::Logout;
    if (session || hasPermissions(r->permissions)) {
        sendToPlatform(r);
        return;
    }
    // Missing permissions are asked for once; still missing, the request fails.
    if (r->requestedPermissions) {
        failRequest(r);
        return;
    }
    // Set before the log-in so that the second pass can tell. A post lacking "publish_stream" logs
    // in for it once and is then either sent or failed, so a refusal does not lead to endless
    // log-ins.
    r->requestedPermissions = true;
    login(r->permissions, continuation(r));
}

// Reads two shapes. {permission = "user_likes", status = "declined"} gives one permission not
// held; {basic_info = 1, publish_stream = false} gives one held and one not. Clearing first drops
// permissions that were taken back, and data that is no table leaves none held.
void readPermissions(const Value& data) {
    auto& held = state().currentPermissions;
    held.clear();
    if (!data.isTable()) return;
    data.asTable()->forEach([&](const Value&, const Value& entry) {
        if (!entry.isTable()) return;
        auto permission = nk::get(entry, "permission");
        if (permission.isString()) {
            held[permission.asString()] = nk::get(entry, "status") == Value("granted");
            return;
        }
        // A record of names: held unless false.
        entry.asTable()->forEach([&](const Value& k, const Value& v) {
            if (k.isString()) held[k.asString()] = v != Value(false);
        });
    });
}

// After a "login" event: the permissions are read again, ahead of every
// waiting request, and the log-in's caller hears of them.
void refreshPermissions() {
    auto& st = state();
    Callback callback;
    // The callback is taken off the log-in because onSession finishes that request right
    // afterwards, before the permissions are known. It is also set to null, as a moved-from
    // std::function has an unspecified state.
    if (auto current = st.queue.current(); current && current->type == Request::Type::Login) {
        callback = std::move(current->callback);
        current->callback = nullptr;
    }
    // The log-in is still current here, so this read joins the line and starts when onSession
    // finishes the log-in.
    getPermissions("me", true, true, [callback](const Value& data) {
        readPermissions(data);
        if (callback) callback(data);
    });
}

void onSession(const TablePtr& event) {
    auto& st = state();
    auto phase = event->rawGet("phase").asString("");
    auto current = st.queue.current();
    const bool forSession = current && (current->type == Request::Type::Login ||
                                        current->type == Request::Type::Logout);
    // The token stays inside the client: no callback sees it.
    const auto token = event->rawGet("token").asString("");
    event->rawSet("token", Value());
    if (phase == "login") {
        // Set before the permissions are read: when the queue is idle the read is submitted at
        // once, and submit would otherwise put a log-in before it.
        st.loggedIn = true;
        st.token = token;
        NKSettings::write(NKFB::kDidLoginKey, true);
        if (forSession) {
            refreshPermissions();
        } else {
            getPermissions("me", true, true, [](const Value& data) { readPermissions(data); });
        }
    } else if (phase == "logout" || phase == "loginFailed" || phase == "loginCancelled") {
        st.loggedIn = false;
        st.token.clear();
        // The waiting requests are failed before the current one is finished below; otherwise
        // finishing would start the next of them, and submit would log in again.
        for (const auto& r : st.queue.takeWaiting()) failRequest(r);
        NKSettings::write(NKFB::kDidLoginKey, false);
    }
    // A session event can also arrive while an ordinary request is current; that request is left
    // to wait for its own answer.
    if (forSession) st.queue.finish(Value(event));
}

// Malformed answers finish the request too: markMalformed changes the event, and the callback
// receives it. A page with a successor is the exception, as it leaves the request current.
void onAnswer(const TablePtr& event, const RequestPtr& r) {
    auto& st = state();
    switch (r->processing) {
        case Processing::Raw:
            break;
        case Processing::Json: {
            auto decoded = nk::json::decode(event->rawGet("response").asString(""));
            if (decoded) {
                event->rawSet("response", *decoded);
            } else {
                NKFB::markMalformed(event, r->analytics);
            }
            break;
        }
        case Processing::Data:
            switch (
                st.queue.gatherPage(event, *r, st.config->rawGet("graphAddress").asString(""))) {
                case RequestQueue::Page::NextPage:
                    return;
                case RequestQueue::Page::Malformed:
                    NKFB::markMalformed(event, r->analytics);
                    break;
                case RequestQueue::Page::Finished:
                    break;
            }
            break;
        case Processing::PostToWall: {
            auto text = event->rawGet("response").asString("");
            // A response containing "success?post_id=12" is passed on as {raw = text}; an empty
            // one lacks the mark and becomes the error "User cancelled".
            if (text.find("success?post_id") != std::string::npos) {
                event->rawSet("response", Value(Table::record({{"raw", text}})));
            } else {
                event->rawSet("isError", true);
                event->rawSet("response", "User cancelled");
            }
            break;
        }
    }
    st.queue.finish(Value(event));
}

void fbListener(const Value& value) {
    auto& st = state();
    if (!value.isTable()) return;
    auto event = value.asTable();
    auto type = event->rawGet("type").asString("");
    if (type == "session") {
        onSession(event);
        return;
    }
    // An answer with no request, or with another's tag (its request timed out), is dropped.
    if (!st.queue.busy() || !st.queue.isCurrentTag(event->rawGet("tag"))) return;
    auto r = st.queue.current();
    event->rawSet("tag", Value());
    if (type != "request" && type != "dialog") {
        st.queue.finish(Value(event));
        return;
    }
    if (isError(Value(event))) {
        NKAnalytics::sendErrorHit("FB-Error: " +
                                  NKFBGraph::errorSummary(event->rawGet("response")));
        st.queue.finish(Value(event));
        return;
    }
    onAnswer(event, r);
}

}  // namespace

const Names& defaultPermissions() {
    static const Names names{"basic_info", "user_likes", "friends_likes", "publish_stream",
                             "publish_actions"};
    return names;
}

// "postToWall" gives "basic_info" and "publish_stream"; an operation missing from the table, such
// as "getScore", gives "basic_info" alone.
Names getPermissionsForRequest(const std::string& operation) {
    static const std::map<std::string, std::string> extra = {
        {"setScore", "publish_actions"},          {"deleteScore", "publish_actions"},
        {"deleteRequest", "publish_actions"},     {"postToWall", "publish_stream"},
        {"showDialog", "publish_stream"},         {"showMessageDialog", "publish_stream"},
        {"postPhotoToUserAlbum", "photo_upload"}, {"getUserFriends", "user_friends"},
    };
    Names names{"basic_info"};
    if (auto it = extra.find(operation); it != extra.end()) names.push_back(it->second);
    return names;
}

// A name missing from the map counts as not held. An empty list is satisfied, so a request that
// names no permissions passes this check in submit.
bool hasPermissions(const Names& names) {
    const auto& held = state().currentPermissions;
    return std::all_of(names.begin(), names.end(), [&](const std::string& n) {
        auto it = held.find(n);
        return it != held.end() && it->second;
    });
}

bool hasPermissionsForRequest(const std::string& operation) {
    return hasPermissions(getPermissionsForRequest(operation));
}

void makeRequest(const RequestPtr& request) { submit(request); }

void login(const Names& permissions, Callback callback) {
    submit(loginRequest(permissions.empty() ? defaultPermissions() : permissions,
                        std::move(callback)));
}

void logout(Callback callback) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Logout;
    r->callback = std::move(callback);
    submit(r);
}

void getPermissions(const std::string& userId, bool invalidateCache, bool queuePush,
                    Callback callback) {
    auto& st = state();
    // Erasing first makes the lookup below miss, so the list is asked for again. On a hit the
    // callback runs before this function returns.
    if (invalidateCache) st.permissionsCache.erase(userId);
    if (auto cached = st.permissionsCache.find(userId); cached != st.permissionsCache.end()) {
        if (callback) callback(cached->second);
        return;
    }
    auto r = NKFB::graphRequest(userId + "/permissions", "GET", Processing::Data,
                                [userId, callback](const Value& event) {
                                    Value data;
                                    if (!isError(event))
                                        data = nk::get(nk::get(event, "response"), "data");
                                    // A failed read stores nothing, so the next call asks again;
                                    // the callback then gets nil, which readPermissions takes as
                                    // no permissions held.
                                    if (data.isTable()) state().permissionsCache[userId] = data;
                                    if (callback) callback(data.isTable() ? data : Value());
                                });
    r->queuePush = queuePush;
    submit(r);
}

bool isLoggedIn() { return state().loggedIn; }
bool didLogin() { return NKSettings::read(NKFB::kDidLoginKey).truthy(); }
bool hasAccessToken() { return !state().token.empty(); }
// Gives out the live table: the time-out and application id are read from it at each send, so a
// change counts from the next request on.
const nk::TablePtr& config() { return state().config; }
bool busy() { return state().queue.busy(); }
std::size_t waiting() { return state().queue.waiting(); }

}  // namespace NKFBV2
