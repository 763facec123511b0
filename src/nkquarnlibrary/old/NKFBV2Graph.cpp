// The Graph operations of the second social-network client, on its engine.
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFBPictures.hpp"
#include "nkquarnlibrary/NKFBQueue.hpp"
#include "nkquarnlibrary/old/NKFBV2.hpp"

namespace NKFBV2 {

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKFB::Processing;
using NKFB::Request;

// Kept in the runtime's service of this type, so every getPicture call shares the two caches, and
// so does getUserListPictures, which works through getPicture.
struct GraphState {
    NKFBPictures::AddressCache pictureAddresses;
    NKFBPictures::FileCache pictureFiles;
};
GraphState& graphState() { return nk::rt().service<GraphState>(); }

// The answer for an operation whose rights could not be had; failed() recognises this same shape
// as an error.
Value failure() { return Value(Table::record({{"isError", true}})); }
// Anything but a table counts as failed, nil and false included. A table without a truthy isError
// passes as a success.
bool failed(const Value& event) { return !event.isTable() || nk::get(event, "isError").truthy(); }
Value responseOf(const Value& event) { return nk::get(event, "response"); }
// A null record reads like one with no fields, so the optional parameters fall back to their
// defaults instead of null being dereferenced.
Value field(const TablePtr& params, const char* key) {
    return params ? params->rawGet(key) : Value();
}
bool flag(const TablePtr& params, const char* key) { return field(params, key).truthy(); }
Value requestParams(const TablePtr& params) { return field(params, "requestParams"); }
// The user's id as a path part, RFC 3986-encoded.
std::string userOf(const TablePtr& params) {
    // Without a userId the path names "me". Encoding keeps the id one path segment: "a/b" becomes
    // "a%2Fb" and cannot reach into another path.
    return nk::percentEncode(field(params, "userId").asString("me"));
}

void socialHit(const char* action) {
    NKAnalytics::sendSocialHit(config()->rawGet("networkName").asString(NKFB::kDefaultNetworkName),
                               action);
}

// Joins the names with commas for a query string: the list {"id", "name"} gives "id,name", and the
// set {name = true} gives "name". Each name is encoded by itself, so the separating commas stay
// plain. Anything but a table gives an empty string, which callers take as no fields clause.
std::string fieldNames(const Value& fields) {
    std::string names;
    if (!fields.isTable()) return names;
    fields.asTable()->forEach([&](const Value& k, const Value& v) {
        // A set (name -> true) or a list of names.
        const Value& name = v.isString() ? v : k;
        // In a list the value is the text, in a set the key is; an entry with text in neither
        // place is skipped.
        if (name.isString())
            names += (names.empty() ? "" : ",") + nk::percentEncode(name.asString());
    });
    return names;
}

RequestPtr graph(std::string path, std::string method, Processing processing, Callback callback) {
    return NKFB::graphRequest(std::move(path), std::move(method), processing, std::move(callback));
}

RequestPtr dialog(std::string action, Value params, Processing processing, const char* operation,
                  Callback callback) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Dialog;
    r->action = std::move(action);
    r->params = std::move(params);
    r->processing = processing;
    // A null operation leaves the permission list as the request was made with it, which is what
    // showRequestDialog uses.
    if (operation) r->permissions = getPermissionsForRequest(operation);
    r->callback = std::move(callback);
    return r;
}

// The value when the event is no error, false when it is (a time-out included).
Callback resultOrFalse(Callback callback, std::function<Value(const Value&)> pick) {
    // Both functions are held by value, so the wrapper outlives the operation that made it. `pick`
    // runs for a successful event only, so it need not deal with errors.
    return [callback, pick](const Value& event) {
        if (callback) callback(failed(event) ? Value(false) : pick(event));
    };
}
// For replies whose payload sits one level deeper, at response.data; responseOf hands over the
// whole response instead.
Value dataOf(const Value& event) { return nk::get(responseOf(event), "data"); }

// Builds the request once the operation's permissions are held and a token is
// known, logging in for them first when need be; otherwise `onFailure` is
// what the caller gets and nothing is sent.
void withRights(const std::string& operation, Value onFailure, Callback callback,
                std::function<void()> build) {
    // With rights and token in hand `build` runs before this call returns. On the login path it
    // runs from the login's callback, so `build` must own whatever it uses.
    if (hasPermissionsForRequest(operation) && hasAccessToken()) {
        build();
        return;
    }
    // Captured by value because the answer may come after this call has returned; that also copies
    // the operation name, which arrives by reference.
    login(getPermissionsForRequest(operation), [=](const Value& event) {
        // A login can succeed and still grant less than was asked, so rights and token are tested
        // again. There is no second attempt.
        if (failed(event) || !hasPermissionsForRequest(operation) || !hasAccessToken()) {
            if (callback) callback(onFailure);
            return;
        }
        build();
    });
}

// Throws, so the lines after a call may rely on the tested condition, as getUserListPictures does
// when it takes userList as a table.
[[noreturn]] void stop(const char* operation, const std::string& text) {
    throw nk::Error(std::string("ERROR : NKFB : ") + operation + " - " + text);
}

}  // namespace

void postToWall(const TablePtr& params, Callback callback) {
    // The hit goes out before the request, so it counts attempts and not completed posts.
    socialHit("Post to Wall");
    NKFBV2::makeRequest(dialog("feed", requestParams(params), Processing::PostToWall, "postToWall",
                               std::move(callback)));
}

// The photo is whatever requestParams carries, so the analytics hit, dialog and permissions are
// those of postToWall.
void postPhotoToWall(const TablePtr& params, Callback callback) {
    postToWall(params, std::move(callback));
}

void postPhotoToUserAlbum(const TablePtr& params, Callback callback) {
    socialHit("Post Photo to Album");
    // The path is fixed to "me": a userId in the record is not read here.
    auto r = graph("me/photos", "POST", Processing::Json, std::move(callback));
    r->params = requestParams(params);
    r->cleanbuffer = false;
    // The permissions travel on the request; this operation does not go through withRights and
    // starts no login itself.
    r->permissions = getPermissionsForRequest("postPhotoToUserAlbum");
    NKFBV2::makeRequest(r);
}

// Opens the same "feed" dialog as postToWall and differs in the analytics action and in the
// operation whose permissions are looked up.
void showDialog(const TablePtr& params, Callback callback) {
    socialHit("Show Dialog");
    NKFBV2::makeRequest(dialog("feed", requestParams(params), Processing::PostToWall, "showDialog",
                               std::move(callback)));
}

void showMessageDialog(const TablePtr& params, Callback callback) {
    socialHit("Send Message");
    NKFBV2::makeRequest(dialog("send", requestParams(params), Processing::PostToWall,
                               "showMessageDialog", std::move(callback)));
}

void showRequestDialog(const TablePtr& params, Callback callback) {
    socialHit("App Request");
    // Unlike the other dialogs this one names no operation and takes the reply raw, and the caller
    // gets the response itself or false.
    NKFBV2::makeRequest(dialog("apprequests", requestParams(params), Processing::Raw, nullptr,
                               resultOrFalse(std::move(callback), responseOf)));
}

// Sent without a callback, so this function has no way to hand a result to its caller.
void getPlatformInfo() { NKFBV2::makeRequest(graph("platform", "", Processing::Raw, nullptr)); }

void getUserInfo(const TablePtr& params, Callback callback) {
    auto r =
        graph(userOf(params), "", Processing::Json, resultOrFalse(std::move(callback), responseOf));
    r->permissions = getPermissionsForRequest("getUserInfo");
    NKFBV2::makeRequest(r);
}

void getUserFriends(const TablePtr& params, Callback callback) {
    // The path parts are fixed as strings here, so changing the record while a login is under way
    // does not alter the request.
    const auto user = userOf(params);
    const auto names = fieldNames(field(params, "fields"));
    auto filters = field(params, "filters");
    // The caller can meet two failure values: the isError record when the rights are refused, and
    // false when the request itself fails. With the fields name and installed the path for "me" is
    // "me/friends?fields=name,installed&".
    withRights("getUserFriends", failure(), callback, [=] {
        // The token goes to the interface with the request, never in its path.
        auto r = graph(user + "/friends" + (names.empty() ? "" : "?fields=" + names + "&"), "GET",
                       Processing::Data, resultOrFalse(callback, dataOf));
        // Null means that the request carries no filters; anything but a table is treated that
        // way.
        r->filters = filters.isTable() ? filters.asTable() : nullptr;
        NKFBV2::makeRequest(r);
    });
}

void getUserFriendsWithApp(const TablePtr& params, Callback callback) {
    auto p = Table::make();
    // Record and field set are copied entry by entry, so the additions below never show up in the
    // caller's tables.
    if (params) params->forEach([&](const Value& k, const Value& v) { p->rawSet(k, v); });
    auto fields = Table::make();
    auto given = field(params, "fields");
    if (given.isTable())
        given.asTable()->forEach([&](const Value& k, const Value& v) { fields->rawSet(k, v); });
    // The keys are added even when the caller gave a list: {"email"} then holds one text value and
    // two keys, and fieldNames reads both forms from one table.
    fields->rawSet("name", true);
    fields->rawSet("installed", true);
    p->rawSet("fields", Value(fields));
    // Replaces any filters the caller gave, in the copy.
    p->rawSet("filters", Value(Table::record({{"installed", true}})));
    getUserFriends(p, std::move(callback));
}

void setScore(const TablePtr& params, Callback callback) {
    const auto user = userOf(params);
    const auto score = nk::percentEncode(field(params, "score").toString());
    // The callback goes to the request unwrapped, so it receives the event itself and not a
    // response or false. A score of "25" gives "me/scores?score=25&".
    withRights("setScore", failure(), callback, [=] {
        NKFBV2::makeRequest(
            graph(user + "/scores?score=" + score + "&", "POST", Processing::Raw, callback));
    });
}

void getScore(const TablePtr& params, Callback callback) {
    // No rights are asked for and no login is started here, unlike in setScore and deleteScore.
    NKFBV2::makeRequest(graph(userOf(params) + "/scores", "GET", Processing::Data,
                              resultOrFalse(std::move(callback), dataOf)));
}

void deleteScore(const TablePtr& params, Callback callback) {
    const auto user = userOf(params);
    // The deletion is sent as a POST that carries method=delete in its query, and deleteRequest
    // does the same.
    withRights("deleteScore", failure(), callback, [=] {
        NKFBV2::makeRequest(
            graph(user + "/scores?method=delete&", "POST", Processing::Raw, callback));
    });
}

void getReceivedRequests(const TablePtr& params, Callback callback) {
    const auto names = fieldNames(field(params, "fields"));
    NKFBV2::makeRequest(
        graph(userOf(params) + "/apprequests" + (names.empty() ? "" : "?fields=" + names), "GET",
              Processing::Data, resultOrFalse(std::move(callback), dataOf)));
}

void deleteRequest(const TablePtr& params, Callback callback) {
    // The check is given the callback too, so an id it refuses ends the call here without a second
    // answer.
    auto id = NKFB::usableRequestId(field(params, "request"), callback);
    if (!id) return;
    const auto requestId = *id;
    // False, not the isError record, so the caller sees one failure value whether the login or the
    // request failed.
    withRights("deleteRequest", Value(false), callback, [=] {
        NKFBV2::makeRequest(graph(requestId + "?method=delete&", "POST", Processing::Raw,
                                  resultOrFalse(callback, responseOf)));
    });
}

void getPicture(const TablePtr& params, Callback callback) {
    // Other operations read a null record as an empty one; here that would quietly fetch the
    // picture of "me", so the call stops.
    if (!params) stop("getPicture", "a parameter record expected");
    auto& st = graphState();
    // The shared picture code works on this client's own caches and sends through this client's
    // makeRequest.
    NKFBPictures::getPicture(userOf(params), requestParams(params), flag(params, "invalidateCache"),
                             st.pictureAddresses, st.pictureFiles, NKFBV2::makeRequest,
                             std::move(callback));
}

void getUserListPictures(const TablePtr& params, Callback callback) {
    auto users = field(params, "userList");
    // A null record ends here as well, since field() gives nil for it.
    if (!users.isTable()) stop("getUserListPictures", "userList must be a list");
    // getPicture is passed as the function for a single user, so the pictures of a list go through
    // the same caches.
    NKFBPictures::eachUserPicture(users.asTable(), requestParams(params), getPicture,
                                  std::move(callback));
}

}  // namespace NKFBV2
