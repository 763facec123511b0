/*
 * Serves the requests of the first social-network client one at a time over the platform plugin. A
 * public function builds a request and hands it to submit, which sends it, lines it up or puts a
 * log-in before it. The plugin's events enter through fbListener, which matches an answer with the
 * current request, fills the shared buffer and finishes the request; the queue then starts the
 * next one through submit. Scores and achievements go another way, as HTTP posts that need the
 * token and user id left in ClientState by earlier events.
 */
#include "nkquarnlibrary/old/NKFBV1.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKFBInstall.hpp"
#include "nkquarnlibrary/NKFBQueue.hpp"
#include "nkquarnlibrary/NKLogger.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKFBV1 {

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKFB::Processing;
using NKFB::Request;
using NKFB::RequestPtr;
using NKFB::RequestQueue;

void submit(const RequestPtr& r);

// State that the requests share. `buffer` outlives a single request: it keeps the previous result
// until a clean-buffer request or a new answer replaces it, and finishing a log-in, log-out or
// dialog hands on whatever it holds by then.
struct ClientState {
    TablePtr config = NKFB::readConfig();
    NKFB::Platform platform{
        NKOptionalPlugin::take(NKFBInstall::kPlugin, NKOptionalPlugin::Absence::Quiet)};
    bool loggedIn = false;
    std::string userId, token;
    Value buffer = Value(Table::make());
    // Served in the order they came; a finished request is still current while its callback runs.
    RequestQueue queue{{RequestQueue::FinishOrder::CallbackFirst, false},
                       [](const RequestPtr& r) { submit(r); }};

    std::string appId() const { return config->rawGet("appId").asString(""); }
    std::string graphAddress() const { return config->rawGet("graphAddress").asString(""); }
    std::string networkName() const {
        return config->rawGet("networkName").asString(NKFB::kDefaultNetworkName);
    }
};

ClientState& state() { return nk::rt().service<ClientState>(); }

Value failure() { return Value(Table::record({{"isError", true}})); }

// The console lines of a debug build; records without the token.
void debugLine(const std::string& line, const Value& value = Value()) {
    if (!NKLogger::debugBuild()) return;
    nk::rt().console().print(line);
    if (!value.isNil()) NKUtil::printTable(value);
}

void fbListener(const Value& event);

Value listener() {
    static const Value fn = NKFB::listenerFunction(fbListener, "NKFB-v1.listener");
    return fn;
}

void finishCurrentRequest() { state().queue.finish(state().buffer); }

// Two stores are emptied together, the result handed to callbacks and the queue's own. A new table
// is made because an earlier callback may still hold the old one.
void emptyBuffer() {
    state().buffer = Value(Table::make());
    state().queue.emptyBuffer();
}

// The request becomes current before it goes to the plugin, so an answer that arrives while send
// is still running already finds its tag. The buffer is emptied here and not in submit, where a
// request joining the line would wipe the result of the one being served.
void sendToPlatform(const RequestPtr& r) {
    auto& st = state();
    const double tag = st.queue.becomeCurrent(r);
    if (r->cleanbuffer) emptyBuffer();
    auto traced = Table::record(
        {{"type", static_cast<double>(r->type)}, {"path", r->path}, {"action", r->action}});
    debugLine("MAKING REQUEST OLD", Value(traced));
    st.platform.send(*r, tag, st.appId(), listener(), st.token);
}

// With a request being served, a new one joins the line; when idle it is sent, or waits while a
// log-in is sent first. Waiting requests come through here again when the queue starts them, so
// the log-in state is judged at that moment and not when the request was made.
void submit(const RequestPtr& r) {
    if (!r) return;
    auto& st = state();
    if (st.queue.busy()) {
        st.queue.wait(r);
        return;
    }
    // The exception for log-ins ends the recursion: login below calls submit again, and without it
    // that log-in would wait behind another log-in, without end.
    if (st.loggedIn || r->type == Request::Type::Login) {
        sendToPlatform(r);
        return;
    }
    // Logged out: the request waits behind a log-in with the default permissions.
    st.queue.wait(r);
    login(nullptr);
}

void failWaiting() {
    for (const auto& r : state().queue.takeWaiting()) {
        if (r->callback) r->callback(failure());
    }
}

// The session state is settled before the current request is finished, because finishing starts
// the next waiting request and submit looks at loggedIn. After a log-in that request goes straight
// out; after a log-out or a failed log-in the waiting ones have been failed first, so that they do
// not start another log-in.
void onSession(const std::string& phase) {
    auto& st = state();
    if (phase == "login") {
        st.loggedIn = true;
        NKSettings::write(NKFB::kDidLoginKey, true);
    } else {
        st.loggedIn = false;
        st.token.clear();
        // Each waiting request hears once that it will not be served.
        failWaiting();
        NKSettings::write(NKFB::kDidLoginKey, false);
    }
    finishCurrentRequest();
}

// Stores the answer in the buffer as the request's processing demands, then finishes the request
// with it. A malformed answer finishes with a failure record and leaves the buffer as it was. A
// page with a successor finishes nothing, so the request stays current: for a friend list of two
// pages the callback runs once, after the second.
void onAnswer(const TablePtr& event, const RequestPtr& r) {
    auto& st = state();
    switch (r->processing) {
        case Processing::Json: {
            auto decoded = nk::json::decode(event->rawGet("response").asString(""));
            if (!decoded) {
                NKFB::markMalformed(event, r->analytics);
                st.queue.finish(failure());
                return;
            }
            st.buffer = *decoded;
            break;
        }
        case Processing::Data:
            switch (st.queue.gatherPage(event, *r, st.graphAddress())) {
                case RequestQueue::Page::NextPage:
                    return;
                case RequestQueue::Page::Malformed:
                    NKFB::markMalformed(event, r->analytics);
                    st.queue.finish(failure());
                    return;
                case RequestQueue::Page::Finished:
                    st.buffer = nk::get(event->rawGet("response"), "data");
                    break;
            }
            break;
        // Nothing is read from the answer, so the callback gets the buffer as it stands: an empty
        // table if the request asked for a clean one.
        case Processing::Raw:
        case Processing::PostToWall:
            break;
    }
    finishCurrentRequest();
}

// Session events are handled before the tag check and need no current request; other events must
// match the current one. For an error answer the callback receives the event itself, without its
// tag, and not the plain failure record.
void fbListener(const Value& value) {
    auto& st = state();
    if (!value.isTable()) return;
    auto event = value.asTable();
    auto type = event->rawGet("type").asString("");
    auto traced = Table::make();
    event->forEach([&](const Value& k, const Value& v) {
        if (k != Value("token")) traced->rawSet(k, v);
    });
    debugLine("FB LISTENER", Value(traced));
    if (type == "session") {
        auto phase = event->rawGet("phase").asString("");
        // Stored before onSession finishes the log-in, since that starts the next request, which
        // is sent with this token.
        if (phase == "login") st.token = event->rawGet("token").asString("");
        if (phase == "login" || phase == "logout" || phase == "loginFailed" ||
            phase == "loginCancelled")
            onSession(phase);
        return;
    }
    auto r = st.queue.current();
    // An answer with no request, or with another's tag, came too late.
    if (!r || !st.queue.isCurrentTag(event->rawGet("tag"))) return;
    event->rawSet("tag", Value());
    if (event->rawGet("isError").truthy()) {
        auto response = event->rawGet("response");
        nk::rt().service<nk::NativeAlerts>().showAlert(
            "FB-Error", response.isString() ? response.asString() : "", {"OK"}, nullptr);
        st.queue.finish(Value(event));
        return;
    }
    if (type == "request") {
        onAnswer(event, r);
    } else if (type == "dialog") {
        finishCurrentRequest();
    }
}

RequestPtr graph(std::string path, std::string method, Processing processing, Callback cb,
                 bool cleanbuffer) {
    auto r = NKFB::graphRequest(std::move(path), std::move(method), processing, std::move(cb));
    r->cleanbuffer = cleanbuffer;
    return r;
}

std::string pathPart(const std::string& text) { return nk::percentEncode(text); }

Callback defaultPostCallback() {
    return [](const Value& answer) {
        // Only an answer that names the post tells that it was made.
        if (nk::get(answer, "isError").truthy() || !nk::get(answer, "id").isString()) return;
        nk::rt().service<nk::NativeAlerts>().showAlert("Share on " + state().networkName(),
                                                       "Message posted!", {"Ok"}, nullptr);
    };
}

// Runs `then` once the user's id is known (asking for it, and logging in, if need be).
void withUserId(std::function<void()> then) {
    // With an id at hand `then` runs before this function returns. Otherwise it runs when
    // getUserInfo is answered, even if that failed and the id is still empty. `then` must cope
    // with that; both callers do so through postForm, which refuses an empty id.
    if (!state().userId.empty()) {
        then();
        return;
    }
    getUserInfo([then](const Value&) { then(); });
}

// No answer, or one whose status is no success.
bool failedAnswer(const nk::HttpResponse& answer) {
    return answer.isError || answer.status < 200 || answer.status > 299;
}

// A form post to the Graph address with the user's token in its header; nothing when it cannot be
// sent.
bool postForm(const std::string& path, const nk::FormItems& form, nk::Http::Listener listener) {
    // A false result means that the listener will not be called, so the caller must report the
    // failure itself; after true, reporting is left to the listener.
    auto& st = state();
    const auto base = st.graphAddress();
    if (st.token.empty() || st.userId.empty()) return false;
    // The user id is appended straight to the base: one ending in "/v1" with user 42 would give
    // "/v142/scores", hence the demand for a final slash. The test for empty must come before
    // back(), which is undefined on an empty string.
    if (auto fault = nk::secureAddressFault(base); fault || base.empty() || base.back() != '/') {
        nk::rt().console().print("WARNING : NKFB-v1 : the Graph address '" + base + "' " +
                                 fault.value_or("must end with /"));
        return false;
    }
    nk::HttpRequest request;
    request.method = "POST";
    request.url = base + pathPart(st.userId) + path;
    request.headers = {{"Authorization", "Bearer " + st.token},
                       {"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = nk::formEncode(form);
    nk::rt().service<nk::Http>().send(std::move(request), std::move(listener));
    return true;
}

}  // namespace

const Names& defaultPermissions() {
    static const Names names{"basic_info", "publish_stream", "user_likes", "friends_likes",
                             "publish_actions"};
    return names;
}

void login(Callback cb, const Names& permissions) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Login;
    r->permissions = permissions.empty() ? defaultPermissions() : permissions;
    r->callback = std::move(cb);
    submit(r);
}

void logout(Callback cb) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Logout;
    r->callback = std::move(cb);
    submit(r);
}

// The buffer is not emptied first: a good answer replaces it with the decoded JSON, and a failed
// one reaches the callback without passing through it.
void postToWall(const Value& info, Callback cb, const std::string& userId) {
    auto r = graph(pathPart(userId) + "/feed", "POST", Processing::Json,
                   cb ? std::move(cb) : defaultPostCallback(), false);
    r->params = info;
    submit(r);
}

void postPhotoToWall(const Value& info, Callback cb, const std::string& userId) {
    postToWall(info, std::move(cb), userId);
}

void postPhotoToUserAlbum(const std::string& description, const std::string& baseDir,
                          const std::string& fileName, Callback cb) {
    auto r = graph("me/photos", "POST", Processing::Json, std::move(cb), false);
    // The description goes with the photo as its message.
    r->params = Value(Table::record(
        {{"source",
          Table::record({{"baseDir", baseDir}, {"filename", fileName}, {"type", "image"}})},
         {"message", description}}));
    submit(r);
}

// No callback is set, so the outcome is not reported; the "dialog" event in fbListener ends the
// request and lets the line move on.
void showDialog() {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Dialog;
    r->action = "stream.publish";
    r->params = Value(Table::make());
    submit(r);
}

void getPlatformInfo() { submit(graph("platform", "", Processing::Raw, nullptr, true)); }

// The id is stored before the caller's callback runs, because withUserId passes one that needs it
// at once. An answer without a non-empty string `id` leaves the stored one unchanged.
void getUserInfo(Callback cb, const std::string& userId) {
    submit(graph(
        pathPart(userId), "", Processing::Json,
        [cb](const Value& answer) {
            auto id = nk::get(answer, "id");
            if (id.isString() && !id.asString().empty()) state().userId = id.asString();
            if (cb) cb(answer);
        },
        true));
}

void getUserFriends(Callback cb, const std::string& userId) {
    submit(graph(pathPart(userId) + "/friends", "", Processing::Data, std::move(cb), true));
}

void getUserFriendsWithApp(Callback cb, const std::string& userId) {
    // `installed` is named in the path because the filter set below tests that field of the
    // friends returned.
    auto r = graph(pathPart(userId) + "/friends?fields=name,installed", "", Processing::Data,
                   std::move(cb), true);
    r->filters = Table::record({{"installed", true}});
    submit(r);
}

// Raw processing leaves the cleaned buffer untouched, which is why a successful like gives an
// empty table; an error answer still reaches the callback as the error event.
void likeObject(const std::string& objectId, Callback cb) {
    submit(graph(pathPart(objectId) + "/likes", "POST", Processing::Raw, std::move(cb), true));
}

// Success is told by nil and failure by a record with `isError`, whether the post was refused
// before sending or answered badly. The captures are by value because a log-in may lie between
// this call and the post.
void setScore(double score, Callback cb) {
    withUserId([score, cb] {
        bool sent = postForm("/scores", {{"score", Value(score).toString()}},
                             [cb](const nk::HttpResponse& answer) {
                                 if (cb) cb(failedAnswer(answer) ? failure() : Value());
                             });
        if (!sent && cb) cb(failure());
    });
}

void completeAchievement(const std::string& achievementURL, Callback cb) {
    auto result = [cb](bool done) {
        if (cb) cb(Value(Table::record({{"didComplete", done}})));
    };
    // Both the unsent and the answered post report through `result`, so the callback gets the same
    // {didComplete} record in either case.
    withUserId([achievementURL, result] {
        bool sent = postForm("/achievements", {{"achievement", achievementURL}},
                             [result](const nk::HttpResponse& answer) {
                                 result(achievementCompleted(failedAnswer(answer), answer.body));
                             });
        if (!sent) result(false);
    });
}

// An error record outranks the HTTP status. A 400 whose error code is 3501 gives true, as the
// achievement is already held; a 200 with an error of code 100 gives false; a 500 with an
// unreadable body has no record, so the status decides and the result is false.
bool achievementCompleted(bool httpFailed, const std::string& body) {
    auto decoded = nk::json::decode(body);
    auto error = decoded ? nk::get(*decoded, "error") : Value();
    if (error.isTable()) return nk::get(error, "code") == Value(kAlreadyCompletedCode);
    // A failure without an error record (no answer, a damaged one) completes nothing.
    return !httpFailed;
}

// Answers from the stored setting, while isLoggedIn answers from memory; after a restart the first
// can be true while the second is still false.
bool didLogin() { return NKSettings::read(NKFB::kDidLoginKey).truthy(); }
bool isLoggedIn() { return state().loggedIn; }
bool busy() { return state().queue.busy(); }
std::size_t waiting() { return state().queue.waiting(); }

// The helper lambdas are captured by copy because the functions made here live on after this call.
// Missing arguments take a fallback: getUserInfo with a callback alone asks for "me".
nk::Value moduleValue() {
    state();  // the configuration and the plugin are taken as the module loads
    using nk::arg;
    using nk::Values;
    auto cbAt = [](const Values& a, std::size_t i) { return NKFB::callbackOf(arg(a, i)); };
    auto text = [](const Values& a, std::size_t i, const char* fallback) {
        return arg(a, i).asString(fallback);
    };
    // Entries that are not strings are skipped. Anything but a list gives no names, which login
    // turns into the default permissions.
    auto names = [](const Value& list) {
        Names out;
        if (list.isTable())
            list.asTable()->forEach([&](const Value&, const Value& v) {
                if (v.isString()) out.push_back(v.asString());
            });
        return out;
    };
    auto fn = [](const char* name, std::function<void(const Values&)> body) {
        return Value(nk::makeFunction(
            [body = std::move(body)](const Values& a) {
                body(a);
                return Values{};
            },
            std::string("NKFB-v1.") + name));
    };
    return Table::record({
        {"login", fn("login", [=](const Values& a) { login(cbAt(a, 0), names(arg(a, 1))); })},
        {"logout", fn("logout", [=](const Values& a) { logout(cbAt(a, 0)); })},
        {"postToWall",
         fn("postToWall",
            [=](const Values& a) { postToWall(arg(a, 0), cbAt(a, 1), text(a, 2, "me")); })},
        {"postPhotoToWall",
         fn("postPhotoToWall",
            [=](const Values& a) { postPhotoToWall(arg(a, 0), cbAt(a, 1), text(a, 2, "me")); })},
        {"postPhotoToUserAlbum", fn("postPhotoToUserAlbum",
                                    [=](const Values& a) {
                                        postPhotoToUserAlbum(text(a, 0, ""), text(a, 1, ""),
                                                             text(a, 2, ""), cbAt(a, 3));
                                    })},
        {"showDialog", fn("showDialog", [](const Values&) { showDialog(); })},
        {"getPlatformInfo", fn("getPlatformInfo", [](const Values&) { getPlatformInfo(); })},
        {"getUserInfo",
         fn("getUserInfo", [=](const Values& a) { getUserInfo(cbAt(a, 0), text(a, 1, "me")); })},
        {"getUserFriends",
         fn("getUserFriends",
            [=](const Values& a) { getUserFriends(cbAt(a, 0), text(a, 1, "me")); })},
        {"getUserFriendsWithApp",
         fn("getUserFriendsWithApp",
            [=](const Values& a) { getUserFriendsWithApp(cbAt(a, 0), text(a, 1, "me")); })},
        {"likeObject",
         fn("likeObject", [=](const Values& a) { likeObject(text(a, 0, ""), cbAt(a, 1)); })},
        {"setScore",
         fn("setScore", [=](const Values& a) { setScore(arg(a, 0).asNumber(0), cbAt(a, 1)); })},
        {"completeAchievement",
         fn("completeAchievement",
            [=](const Values& a) { completeAchievement(text(a, 0, ""), cbAt(a, 1)); })},
        {"didLogin", Value(nk::makeFunction1([](const Values&) { return Value(didLogin()); },
                                             "NKFB-v1.didLogin"))},
    });
}

}  // namespace NKFBV1
