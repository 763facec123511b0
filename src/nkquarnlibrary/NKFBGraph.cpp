/*
 * Turns parameter records into request objects and hands them to NKFB::makeRequest: Graph calls
 * come from graphRequest, dialogs from dialogRequest. Friend lists, score changes and request
 * deletions first pass through ensured, which may have to log the player in before it builds the
 * request. Answers come back as event records; small wrappers reduce many of them to a value or
 * false, while others reach the caller whole. The picture caches live in a runtime service,
 * because answers still write to them after the call that asked has returned.
 */
#include "nkquarnlibrary/NKFBGraph.hpp"

#include <map>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/net/Address.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKFBPictures.hpp"
#include "nkquarnlibrary/NKFBQueue.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKFBGraph {

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKFB::Processing;
using NKFB::Request;
using NKFB::RequestPtr;

// NKFBPictures takes both maps by reference and writes to them when answers arrive, so they must
// outlive the call that began the request.
struct GraphState {
    // Keyed by user, then by addressKey, for instance "me" and "pictureURL_50x50".
    NKFBPictures::AddressCache pictureAddresses;
    // Keyed by the picture's download address.
    NKFBPictures::FileCache pictureFiles;
};
GraphState& graphState() { return nk::rt().service<GraphState>(); }

// A null record, a missing key and a value that is no text all give the fallback, so a number
// under userId yields "me".
std::string field(const TablePtr& params, const char* key, const std::string& fallback) {
    auto v = params ? params->rawGet(key) : Value();
    return v.isString() ? v.asString() : fallback;
}
bool flag(const TablePtr& params, const char* key) { return params && params->rawGet(key).truthy(); }
// A flag that holds unless set to false.
bool unlessFalse(const TablePtr& params, const char* key) {
    return !params || params->rawGet(key) != Value(false);
}
std::string userOf(const TablePtr& params) { return field(params, "userId", "me"); }
Value requestParams(const TablePtr& params) { return params ? params->rawGet("requestParams") : Value(); }

// Both the list {"id", "name"} and the set {id = true, name = true} give the two names joined by a
// comma, in the order the table is walked. Anything but a table gives an empty text, on which the
// callers leave out the fields query.
std::string fieldNames(const TablePtr& params) {
    auto fields = params ? params->rawGet("fields") : Value();
    std::string names;
    if (!fields.isTable()) return names;
    fields.asTable()->forEach([&](const Value& k, const Value& v) {
        // A set (name -> true) or a list of names.
        const Value& name = v.isString() ? v : k;
        if (name.isString()) names += (names.empty() ? "" : ",") + name.asString();
    });
    return names;
}

// The copy is shallow: keys added to it do not reach the caller's record, but nested tables stay
// shared. A value that is no table gives an empty record, so the result can be written to either
// way.
TablePtr copyOf(const Value& v) {
    auto out = Table::make();
    if (v.isTable()) v.asTable()->forEach([&](const Value& k, const Value& x) { out->rawSet(k, x); });
    return out;
}

Value responseOf(const Value& event) { return nk::get(event, "response"); }
// An answer that is no record counts as failed.
bool failed(const Value& event) { return !event.isTable() || nk::get(event, "isError").truthy(); }

using NKFB::graphRequest;

RequestPtr dialogRequest(std::string action, Value params, Processing processing, Callback callback) {
    auto r = std::make_shared<Request>();
    r->type = Request::Type::Dialog;
    r->action = std::move(action);
    r->params = std::move(params);
    r->processing = processing;
    r->callback = std::move(callback);
    return r;
}

// The list a Data answer gathered, or false.
Callback listOrFalse(Callback callback) {
    // An empty list passes through as a result; only a failed answer or a response without a data
    // table becomes false.
    return [callback](const Value& event) {
        if (!callback) return;
        auto data = nk::get(responseOf(event), "data");
        callback(failed(event) || !data.isTable() ? Value(false) : data);
    };
}

// Builds the request at once when the operation's permissions are granted
// and a token is known; otherwise after a log-in asking for them, unless it
// fails (the caller then gets `failure` and nothing is sent).
void ensured(const std::string& operation, Value failure, Callback callback, std::function<void()> build) {
    if (NKFB::hasPermissionsForRequest(operation) && NKFB::hasAccessToken()) {
        build();
        return;
    }
    NKFB::login(NKFB::getPermissionsForRequest(operation), [=](const Value& event) {
        // A log-in can succeed while the player declines some permissions, so permissions and
        // token are tested again.
        if (!NKFB::loginSucceeded(event) || !NKFB::hasPermissionsForRequest(operation) || !NKFB::hasAccessToken()) {
            // The failure value has the shape each operation chose: a record with isError for
            // friends and scores, plain false for deleteRequest.
            if (callback) callback(failure);
            return;
        }
        build();
    });
}

// Finds errors that the invite dialog reports inside its response text and marks the event with
// isError and an error record. Events that already failed, or whose response is no text, pass
// unchanged.
Value inviteResult(Value event) {
    if (failed(event) || !responseOf(event).isString()) return event;
    auto text = responseOf(event).asString();
    auto t = event.asTable();
    // Writes into the event's own table, so the marks show in the event returned below.
    auto fail = [&](Value code, const char* message) {
        t->rawSet("isError", true);
        auto error = Table::record({{"message", message}});
        if (!code.isNil()) error->rawSet("code", code);
        t->rawSet("error", Value(error));
    };
    auto at = text.find("error_code=");
    // Tested before the general case, so a cancelled dialog gets the number 4201 and a message of
    // its own; other codes are kept as text.
    if (text.find("error_code=4201") != std::string::npos) {
        fail(4201, "User cancelled the Dialog flow");
    } else if (at != std::string::npos && at + 11 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 11]))) {
        // The digits begin 11 characters on, the length of "error_code=", and the condition above
        // made sure there is at least one. In "error_code=100&x=1" the end falls on the "&" and
        // the code is "100"; digits that run to the end of the text are taken whole.
        auto end = text.find_first_not_of("0123456789", at + 11);
        fail(Value(text.substr(at + 11, end == std::string::npos ? std::string::npos : end - (at + 11))), "See error code");
    } else if (text.find("success") == std::string::npos) {
        // With neither a readable code nor the word success, the error record carries only a
        // message.
        fail(Value(), "Unknown error");
    }
    return event;
}

Value dataSetting() { return NKSettings::read(NKFB::kDataKey); }

}  // namespace

// With G as the Graph address, G/v2.0/me/friends?limit=5 becomes me/friends?limit=5&.
std::optional<std::string> nextPagePath(const std::string& address, const std::string& graphAddress) {
    // An empty Graph address would be a prefix of every address, so it is refused on its own.
    if (graphAddress.empty() || address.rfind(graphAddress, 0) != 0) return std::nullopt;
    std::string rest = address.substr(graphAddress.size());
    if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    auto slash = rest.find('/');
    if (!rest.empty() && rest.front() == 'v' && slash != std::string::npos) rest.erase(0, slash + 1);
    return rest + "&";
}

// Takes a decoded record or its JSON text. Text that does not decode ends as "unknown error"; a
// code without a type gives, for instance, "unknown error 190".
std::string errorSummary(const Value& response) {
    Value decoded = response;
    if (response.isString()) {
        auto d = nk::json::decode(response.asString());
        decoded = d ? *d : Value();
    }
    auto error = nk::get(decoded, "error");
    auto type = nk::get(error, "type"), code = nk::get(error, "code");
    std::string out = type.isString() ? type.asString() : "unknown error";
    if (code.isNumber()) out += " " + Value(code).toString();
    return out;
}

void getUserInfo(const TablePtr& params, Callback callback) {
    const auto label = field(params, "analytics", "");
    auto r = graphRequest(userOf(params), "", Processing::Json, [callback, label](const Value& event) {
        auto profile = responseOf(event);
        bool usable = !failed(event) && nk::get(profile, "id").isString();
        // A decoded profile without its id is as unusable as no answer.
        if (!failed(event) && !usable) {
            // Only a malformed answer is reported here; a failed one just becomes false. An empty
            // label is sent as "Unk".
            NKAnalytics::sendErrorHit("FB-Error (" + (label.empty() ? std::string("Unk") : label) + "): malformed answer");
        }
        if (callback) callback(usable ? profile : Value(false));
    });
    r->permissions = NKFB::getPermissionsForRequest("getUserInfo");
    r->analytics = label;
    NKFB::makeRequest(r);
}

void getUserFriends(const TablePtr& params, Callback callback) {
    // Everything is read from params now, because the request may be built only after a log-in,
    // when the caller may have changed the record.
    const auto user = userOf(params);
    const auto edge = flag(params, "friendsWithoutApp") ? "invitable_friends" : "friends";
    const auto names = fieldNames(params);
    auto filters = params && params->rawGet("filters").isTable() ? params->rawGet("filters").asTable() : nullptr;
    auto analytics = field(params, "analytics", "");
    // Callers meet two failure shapes: {isError = true} when the log-in falls through, and false
    // from listOrFalse when the request itself fails.
    ensured("getUserFriends", Value(Table::record({{"isError", true}})), callback, [=] {
        auto path = user + "/" + edge + (names.empty() ? "" : "?fields=" + names);
        auto r = graphRequest(path, "GET", Processing::Data, listOrFalse(callback));
        r->filters = filters;
        r->analytics = analytics;
        NKFB::makeRequest(r);
    });
}

void getScore(const TablePtr& params, Callback callback) {
    // Sent without ensured, so reading scores starts no log-in from here.
    NKFB::makeRequest(graphRequest(userOf(params) + "/scores", "GET", Processing::Data, listOrFalse(callback)));
}

void setScore(const TablePtr& params, Callback callback) {
    if (!getEnableScoreSync()) return;
    const auto user = userOf(params);
    const auto score = params ? params->rawGet("score") : Value();
    ensured("setScore", Value(Table::record({{"isError", true}})), callback, [=] {
        // The callback gets the raw event, not a reduced value.
        auto r = graphRequest(user + "/scores?score=" + score.toString(), "POST", Processing::Raw, callback);
        r->cleanbuffer = true;
        NKFB::makeRequest(r);
    });
}

void deleteScore(const TablePtr& params, Callback callback) {
    const auto user = userOf(params);
    ensured("deleteScore", Value(Table::record({{"isError", true}})), callback, [=] {
        // Deletion travels as a POST with method=delete in the query, which the Graph API accepts
        // in place of the DELETE verb.
        NKFB::makeRequest(graphRequest(user + "/scores?method=delete", "POST", Processing::Raw, callback));
    });
}

void getReceivedRequests(const TablePtr& params, Callback callback) {
    const auto names = fieldNames(params);
    auto path = userOf(params) + "/apprequests" + (names.empty() ? "" : "?fields=" + names);
    NKFB::makeRequest(graphRequest(path, "GET", Processing::Data, listOrFalse(callback)));
}

void deleteRequest(const Value& request, Callback callback) {
    // The callback goes along with the request here, and without a usable id nothing more happens
    // in this function.
    auto id = NKFB::usableRequestId(request, callback);
    if (!id) return;
    const auto requestId = *id;
    ensured("deleteRequest", Value(false), callback, [=] {
        NKFB::makeRequest(graphRequest(requestId + "?method=delete", "POST", Processing::Raw, [callback](const Value& e) {
            if (callback) callback(failed(e) ? Value(false) : responseOf(e));
        }));
    });
}

void postPhotoToUserAlbum(const TablePtr& params, Callback callback) {
    auto r = graphRequest("me/photos", "POST", Processing::Json, callback);
    r->cleanbuffer = false;
    r->params = requestParams(params);
    r->permissions = NKFB::getPermissionsForRequest("postPhotoToUserAlbum");
    r->analytics = field(params, "analytics", "NK-Post Photo to Album");
    // Blocks the interface unless told not to, whereas showDialog and showMessageDialog block only
    // when asked.
    r->blockInterface = unlessFalse(params, "blockInterface");
    NKFB::makeRequest(r);
}

void getPlatformInfo() { NKFB::makeRequest(graphRequest("platform", "", Processing::Raw, nullptr)); }

void postToWall(const TablePtr& params, Callback callback) {
    if (NKDevices::platform().simulator) {
        // The simulator shares nothing: a stand-in asks and says what would have been sent.
        auto description = nk::get(requestParams(params), "description");
        nk::rt().service<nk::NativeAlerts>().showAlert(
            "DummyNKFB",
            "Do you wish to share the following message? '" + (description.isString() ? description.asString() : "") + "'",
            {"Yes", "No"}, [callback](const nk::AlertEvent& e) {
                // Buttons count from 1, so index 1 is "Yes"; "No" and an alert closed without a
                // click both count as a refusal.
                bool yes = e.action == nk::AlertEvent::Action::Clicked && e.index == 1;
                nk::rt().console().print(yes ? "DummyNKFB: would send a 'NK-Post to Wall' analytics."
                                             : "DummyNKFB: would send a 'FB-Error (NK-Post to Wall): <err msg>' analytics.");
                // The empty record has no isError and so reads as success.
                if (callback) callback(yes ? Value(Table::make()) : Value(Table::record({{"isError", true}})));
            });
        return;
    }
    auto r = dialogRequest("feed", requestParams(params), Processing::PostToWall, callback);
    r->permissions = NKFB::getPermissionsForRequest("postToWall");
    r->analytics = field(params, "analytics", "NK-Post to Wall");
    r->blockInterface = unlessFalse(params, "blockInterface");
    NKFB::makeRequest(r);
}

void showDialog(const TablePtr& params, Callback callback) {
    auto r = dialogRequest("feed", requestParams(params), Processing::PostToWall, callback);
    r->permissions = NKFB::getPermissionsForRequest("showDialog");
    r->blockInterface = flag(params, "blockInterface");
    NKFB::makeRequest(r);
}

void showMessageDialog(const TablePtr& params, Callback callback) {
    auto r = dialogRequest("send", requestParams(params), Processing::PostToWall, callback);
    r->permissions = NKFB::getPermissionsForRequest("showMessageDialog");
    r->analytics = field(params, "analytics", "NK-Send Message");
    r->blockInterface = flag(params, "blockInterface");
    NKFB::makeRequest(r);
}

void showRequestDialog(const TablePtr& params, Callback callback) {
    // The app_id goes into a copy, so the caller's requestParams stay as they were, and it
    // replaces any app_id given there.
    auto p = copyOf(requestParams(params));
    p->rawSet("app_id", NKFB::config()->rawGet("appId"));
    NKFB::makeRequest(dialogRequest("apprequests", Value(p), Processing::Raw, [callback](const Value& e) {
        if (callback) callback(failed(e) ? Value(false) : responseOf(e));
    }));
}

void showInviteFriendsWithoutAppDialog(const TablePtr& params, Callback callback) {
    auto p = copyOf(requestParams(params));
    p->rawSet("app_id", NKFB::config()->rawGet("appId"));
    p->rawSet("filters", "app_non_users");
    NKFB::makeRequest(dialogRequest("apprequests", Value(p), Processing::Raw, [callback](const Value& e) {
        // Unlike showRequestDialog, this passes on the whole event, so the error record made by
        // inviteResult reaches the caller.
        if (callback) callback(inviteResult(e));
    }));
}

void getPicture(const TablePtr& params, Callback callback) {
    auto& st = graphState();
    NKFBPictures::getPicture(userOf(params), requestParams(params), flag(params, "invalidateCache"), st.pictureAddresses,
                             st.pictureFiles, NKFB::makeRequest, std::move(callback));
}

void getUserListPictures(const TablePtr& params, Callback callback) {
    auto users = params && params->rawGet("userList").isTable() ? params->rawGet("userList").asTable() : Table::make();
    // Passing getPicture as the getter makes the list share its caches with single pictures.
    NKFBPictures::eachUserPicture(users, requestParams(params), getPicture, std::move(callback));
}

bool getEnableScoreSync() {
    auto enabled = nk::get(dataSetting(), "enabledScoreSync");
    // Without a stored choice the switch follows the setScore permissions; a stored false holds
    // even when they are granted.
    return enabled.isNil() ? NKFB::hasPermissionsForRequest("setScore") : enabled.truthy();
}

void setEnableScoreSync(bool enabled, Callback callback) {
    auto store = [](bool on) {
        auto data = dataSetting();
        if (data.isTable()) data.asTable()->rawSet("enabledScoreSync", on);
    };
    if (enabled && !NKFB::hasPermissionsForRequest("setScore")) {
        NKFB::login(NKFB::getPermissionsForRequest("setScore"), [=](const Value&) {
            // The log-in's own result is ignored: whether the permissions are there afterwards is
            // what gets stored and reported, so a refusal turns the switch off.
            bool granted = NKFB::hasPermissionsForRequest("setScore");
            store(granted);
            if (callback) callback(Value(granted));
        });
        return;
    }
    store(enabled);
    // The zero delay leaves the callback to the timer service, so it does not run inside this
    // call.
    nk::rt().service<nk::TimerService>().performWithDelay(0, [=](const nk::TimerEvent&) {
        if (callback) callback(Value(enabled));
    });
}

void openVelmFBPage() {
    // Both addresses are https settings; one that is not is never opened.
    auto setting = [](const char* key) {
        std::string address = NKFB::config()->rawGet(key).asString("");
        if (auto fault = nk::secureAddressFault(address)) {
            nk::rt().console().print("WARNING : NKFB : the page's " + std::string(key) + " '" + address + "' " + *fault);
            return std::string();
        }
        return address;
    };
    auto& opener = nk::rt().service<nk::UrlOpener>();
    std::string app = setting("pageAppLink");
    // A link that was taken ends here, so the web address is not opened as well.
    if (!app.empty() && opener.open(app)) return;
    // Refused (no app takes the link): the web address, once.
    std::string web = setting("pageAddress");
    if (!web.empty()) opener.open(web);
}

}  // namespace NKFBGraph
