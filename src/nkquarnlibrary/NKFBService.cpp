/*
 * Keeps the player's account data in an async-data store and fills it from Graph answers. `start`
 * restores the store and sets the flag the other operations check. A fetch sends its request
 * through `NKFBGraph`, and the answer comes back through `whileServing` to `store`, which decides
 * whether it is worth keeping. Logging in leads on to a profile fetch, logging out empties the
 * store and its file, and `stop` saves before it clears. `moduleValue` offers the same operations
 * to scripts.
 */
#include "nkquarnlibrary/NKFBService.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;

// These names are the store's keys and also the entries of `dataNotifications`; a further key
// needs adding there and to the list in `broadcastCurrentState`.
constexpr const char* kUserInfo = "userInfo";
constexpr const char* kInboundRequests = "inboundRequests";
constexpr const char* kPictures = "pictures";
constexpr const char* kFriendsList = "friendsList";

// False and nil do not count as errors here, so callers test for them separately.
bool hasError(const Value& v) { return v.isTable() && v.asTable()->rawGet("isError").truthy(); }

std::shared_ptr<NKFBService> self(NKFBService& s) {
    // `shared_from_this` needs an owning shared pointer, so a service has to be made as `create`
    // does it, not on the stack.
    return std::static_pointer_cast<NKFBService>(s.shared_from_this());
}

// The queue's answers may come after the service went (it does not own the
// queue): each reaches it only while it lives.
template <class F>
NKFB::Callback whileServing(NKFBService& s, F fn) {
    // The service may be alive yet stopped when the answer comes, so the callbacks still check
    // `active_` or end in a method that does.
    return nk::whileAlive(self(s), std::move(fn));
}

using NKFB::callbackOf;

}  // namespace

std::shared_ptr<NKFBService> NKFBService::create(const nk::Value& config) {
    nk::Value configNK = nk::rt().global("configNK");
    // Loads the NKFB module before the service exists; without a configured `libPath` its name is
    // "nkquarnlibrary.NKFB".
    NKRequire::require(nk::get(configNK, "libPath").asString("nkquarnlibrary.") + "NKFB");
    // Works on a copy, so the defaults filled in below do not show up in the caller's table.
    nk::TablePtr given = config.isTable() ? NKTable::copy(config.asTable()) : Table::make();
    if (!given->rawGet("filename").isString()) given->rawSet("filename", "nkfbservice.json");
    auto prefix = given->rawGet("notificationsPrefix");
    if (!prefix.isString() && !prefix.isTable()) given->rawSet("notificationsPrefix", "kFacebookService");
    // The four data keys are the only ones that notify.
    given->rawSet("dataNotifications", Value(Table::record({{kUserInfo, true},
                                                            {kInboundRequests, true},
                                                            {kPictures, true},
                                                            {kFriendsList, true}})));
    // Set whatever the caller gave, as is `dataNotifications`, while the file name and the prefix
    // yield to the caller's.
    given->rawSet("staticFields", true);
    auto s = std::make_shared<NKFBService>();
    s->data_ = NKAsyncData::create(Value(given));
    return s;
}

void NKFBService::start() {
    // A second start must not read the file again over data changed since the first.
    if (active_) return;
    active_ = true;
    data_->restoreLocalData();
}

void NKFBService::stop() {
    if (!active_) return;
    // Saving comes first so that the file keeps the data for the next `start`; after the clear
    // there would be nothing left to write.
    data_->overwriteSavedData();
    data_->clearLocalData();
    active_ = false;
}

void NKFBService::store(const char* key, const Value& value) {
    if (!active_ || hasError(value)) return;
    bool keep = false;
    if (value.isTable()) {
        // An empty friends list is a real answer and replaces the stored one. For the other keys
        // an empty table is not kept, and the former value stays.
        keep = !value.asTable()->empty() || std::string(key) == kFriendsList;
    } else {
        keep = !value.isNil() && value != Value(false);
    }
    if (keep) data_->writeLocalDataAndSave(key, value);
}

void NKFBService::postLoggedIn(bool loggedIn) { data_->notifyWithPrefix("loggedIn", loggedIn, "loggedIn"); }

void NKFBService::connect() {
    if (!active_) return;
    NKFB::login(NKFB::basicPermissions(), whileServing(*this, [](NKFBService& s, const Value& event) {
                    // The player may log in after the service was stopped, so `active_` is checked
                    // again here.
                    if (!event.isTable() || hasError(event) || !s.active_) return;
                    s.fetchUserInfo();
                    // The profile has only been asked for at this point, so a listener may still
                    // find the earlier one in the store.
                    s.postLoggedIn(true);
                    NKAnalytics::sendEventHit(kAnalyticsCategory, "Just Connected");
                }));
}

void NKFBService::disconnect() {
    if (!active_) return;
    NKFB::logout(whileServing(*this, [](NKFBService& s, const Value&) {
        if (!s.active_) return;
        // The log-out event is not looked at. The file is emptied along with the memory, so the
        // next `start` does not bring back the former account.
        s.data_->clearLocalDataAndSave();
        s.postLoggedIn(false);
        NKAnalytics::sendEventHit(kAnalyticsCategory, "Just Disconnected");
    }));
}

void NKFBService::broadcastCurrentState() {
    if (!active_) return;
    auto pictures = data_->getLocalData(kPictures);
    if (pictures.isTable()) {
        auto kept = Table::make();
        pictures.asTable()->forEach([&](const Value& user, const Value& entry) {
            auto file = nk::get(entry, "filename");
            // Files in the temporary directory can vanish between runs; an entry whose file is
            // gone is dropped before screens hear of it.
            if (file.isString() && NKUtil::doesFileExist(file.asString(), nk::Directory::Temporary)) kept->rawSet(user, entry);
        });
        // Written directly because `store` would refuse an empty table, and the dead entries would
        // then remain when no file is left.
        data_->writeLocalDataAndSave(kPictures, Value(kept));
    }
    for (const char* key : {kUserInfo, kInboundRequests, kPictures, kFriendsList}) data_->sendDataNotification(key);
}

void NKFBService::fetchUserInfo() {
    if (!active_) return;
    NKFBGraph::getUserInfo(Table::record({{"userId", "me"}}),
                           whileServing(*this, [](NKFBService& s, const Value& profile) { s.store(kUserInfo, profile); }));
}

// Keeps the requests that carry `data` and has the others deleted on the platform. Of three
// requests with the second lacking `data`, the first and third are returned and one deletion is
// sent. No table, or an empty list, gives false, which `store` does not keep.
Value NKFBService::readRequests(const Value& answer) {
    if (!answer.isTable() || answer.asTable()->rawLength() == 0) return Value(false);
    auto kept = Table::make();
    auto list = answer.asTable();
    for (std::size_t i = 1; i <= list->rawLength(); ++i) {
        auto request = list->rawGet(static_cast<double>(i));
        if (!nk::get(request, "data").isNil()) {
            kept->append(request);
        } else {
            // The list has not been stored yet, so there is no local record to take out.
            deleteRequest(request, nullptr, true);
        }
    }
    return Value(kept);
}

// Filtering marks the duplicates first and removes them afterwards, so the comparison sees the
// list in its original order. What is left goes through `readRequests` into the store. If the
// service has stopped meanwhile, the deletions and the store do nothing.
void NKFBService::fetchInboundRequests(bool filterDuplicatedRequests) {
    if (!active_) return;
    NKFBGraph::getReceivedRequests(
        Table::record({{"userId", "me"}}),
        whileServing(*this, [filterDuplicatedRequests](NKFBService& s, const Value& answer) {
            if (filterDuplicatedRequests && answer.isTable()) {
                auto list = answer.asTable();
                // Per sender, the decoded data kept so far; a later equal one is a duplicate.
                std::map<std::string, std::vector<TablePtr>> kept;
                // One slot more than the list, since entries are numbered from 1 and slot 0 stays
                // unused.
                std::vector<bool> duplicate(list->rawLength() + 1, false);
                for (std::size_t i = 1; i <= list->rawLength(); ++i) {
                    auto request = list->rawGet(static_cast<double>(i));
                    // Requests without a sender id fall into one common group.
                    auto sender = nk::get(nk::get(request, "from"), "id").toString();
                    auto text = nk::get(request, "data");
                    auto decoded = text.isString() ? nk::json::decode(text.asString()) : std::nullopt;
                    // Data that is missing or does not decode to a table is compared as an empty
                    // record.
                    TablePtr data = decoded && decoded->isTable() ? decoded->asTable() : Table::make();
                    auto& group = kept[sender];
                    for (const auto& earlier : group) {
                        // The first of equal requests stays. If one sender's data are {"gift":1},
                        // {"gift":2} and {"gift":1}, only the third is marked.
                        if (NKTable::equals(earlier, data)) duplicate[i] = true;
                    }
                    if (!duplicate[i]) group.push_back(data);
                }
                // Runs from the back because `remove` shifts the later entries down; going
                // forwards, the marks would no longer fit their positions. The index stops at 0
                // without wrapping.
                for (std::size_t i = list->rawLength(); i >= 1; --i) {
                    if (!duplicate[i]) continue;
                    auto request = list->rawGet(static_cast<double>(i));
                    s.deleteRequest(request, [request](const Value& response) {
                        // A string response counts as success; anything else is reported with the
                        // request, which the callback holds since it has left the list by then.
                        if (response.isString()) return;
                        nk::rt().console().print("Delete request ERROR");
                        nk::rt().console().print(nk::json::encode(request));
                    }, true);
                    list->remove(i);
                }
            }
            s.store(kInboundRequests, s.readRequests(answer));
        }));
}

void NKFBService::fetchPicture(const Value& userId, double width, double height) {
    if (!active_) return;
    // Without a user named, the stored profile's id is used; if there is none either, `userId` is
    // left out of the parameters.
    auto user = userId.isString() ? userId : nk::get(data_->getLocalData(kUserInfo), "id");
    auto params = Table::record({{"requestParams", Value(Table::record({{"width", width}, {"height", height}}))}});
    if (user.isString()) params->rawSet("userId", user);
    NKFBGraph::getPicture(params, whileServing(*this, [userId, width, height](NKFBService& s, const Value& file) {
        // A failed download brings no file name, and the stored pictures then stay as they are.
        if (!nk::get(file, "filename").isString()) return;
        // Without a user named, the stored profile's at the time the answer arrives.
        auto owner = userId.isString() ? userId : nk::get(s.data_->getLocalData(kUserInfo), "id");
        // The key is written as a whole, so the other users' entries are carried over into a new
        // table first.
        auto pictures = Table::make();
        auto stored = s.data_->getLocalData(kPictures);
        if (stored.isTable()) stored.asTable()->forEach([&](const Value& k, const Value& v) { pictures->rawSet(k, v); });
        auto base = nk::get(file, "baseDirectory");
        // A user has one entry whatever the size: if a 40x40 answer is followed by a 100x100 one,
        // only the latter stays listed.
        pictures->rawSet(owner.isString() ? owner : Value(""),
                         Value(Table::record({{"filename", nk::get(file, "filename")},
                                              {"directory", base.isString() ? base : Value("")},
                                              {"width", width},
                                              {"height", height}})));
        s.store(kPictures, Value(pictures));
    }));
}

void NKFBService::fetchUserFriendsList(const Value& fields) {
    if (!active_) return;
    auto params = Table::record({{"userId", "me"}});
    if (fields.isTable()) params->rawSet("fields", fields);
    NKFBGraph::getUserFriends(params, whileServing(*this, [](NKFBService& s, const Value& friends) {
                                  s.store(kFriendsList, friends);
                              }));
}

void NKFBService::sendRequest(const Value& params, NKFB::Callback callback) {
    if (!active_) return;
    // The caller's table is not handed on, so fields set on the copy do not reach it; nested
    // tables are still shared.
    auto copy = Table::make();
    if (params.isTable()) params.asTable()->forEach([&](const Value& k, const Value& v) { copy->rawSet(k, v); });
    // `callback` is passed on without `whileServing`, so its call does not depend on this service
    // being alive.
    NKFBGraph::showRequestDialog(Table::record({{"requestParams", Value(copy)}}), std::move(callback));
}

void NKFBService::deleteRequest(const Value& request, NKFB::Callback callback, bool doNotDeleteLocal) {
    // When the request is turned away here, `callback` is not called.
    if (!active_ || !request.isTable() || request.asTable()->empty() || hasError(request)) return;
    NKFBGraph::deleteRequest(request, std::move(callback));
    // Callers that work through a whole list pass true and write the list themselves afterwards.
    if (doNotDeleteLocal) return;
    auto stored = data_->getLocalData(kInboundRequests);
    if (!stored.isTable()) return;
    auto remaining = Table::make();
    stored.asTable()->forEach([&](const Value&, const Value& r) {
        // Compares the tables' identity, not their content: a copy with the same fields takes
        // nothing out. Appending renumbers the remaining requests from 1.
        if (!(r.isTable() && r.asTable() == request.asTable())) remaining->append(r);  // that very record
    });
    // Written without waiting for the platform's answer, so the record leaves the store even if
    // the deletion fails there.
    data_->writeLocalDataAndSave(kInboundRequests, Value(remaining));
}

void NKFBService::deleteAllInboundRequests() {
    if (!active_) return;
    auto stored = data_->getLocalData(kInboundRequests);
    if (!stored.isTable() || stored.asTable()->empty()) return;
    // The stored list is being walked, so the single deletions must leave it alone.
    stored.asTable()->forEach([&](const Value&, const Value& r) { deleteRequest(r, nullptr, true); });
    // Goes round `store`, which does not keep an empty table under this key.
    data_->writeLocalDataAndSave(kInboundRequests, Value(Table::make()));
}

nk::Value NKFBService::moduleValue() {
    using nk::Values;
    // Wraps an operation for scripts: argument 0 must be the service, and with another value
    // nothing is called. The operations are plain function pointers, so the lambdas given below
    // cannot capture.
    auto method = [](const char* name, void (*call)(NKFBService&, const Values&)) {
        return std::pair<Value, Value>(name, nk::makeFunction([call](const Values& a) {
            if (auto s = nk::arg(a, 0).as<NKFBService>()) call(*s, a);
            return Values{};
        }, std::string("NKFBService.") + name));
    };
    return Table::record({
        {"new", nk::makeFunction1([](const Values& a) { return Value(create(nk::arg(a, 0))); }, "NKFBService.new")},
        method("start", [](NKFBService& s, const Values&) { s.start(); }),
        method("stop", [](NKFBService& s, const Values&) { s.stop(); }),
        method("connect", [](NKFBService& s, const Values&) { s.connect(); }),
        method("disconnect", [](NKFBService& s, const Values&) { s.disconnect(); }),
        method("broadcastCurrentState", [](NKFBService& s, const Values&) { s.broadcastCurrentState(); }),
        method("fetchUserInfo", [](NKFBService& s, const Values&) { s.fetchUserInfo(); }),
        method("fetchInboundRequests", [](NKFBService& s, const Values& a) {
            s.fetchInboundRequests(nk::get(nk::arg(a, 1), "filterDuplicatedRequests").truthy());
        }),
        method("fetchPicture", [](NKFBService& s, const Values& a) {
            auto p = nk::arg(a, 1);
            // A width or height that is no number becomes 40, the same as the method's own
            // defaults.
            s.fetchPicture(nk::get(p, "userId"), nk::get(p, "width").asNumber(40), nk::get(p, "height").asNumber(40));
        }),
        method("fetchUserFriendsList", [](NKFBService& s, const Values& a) {
            s.fetchUserFriendsList(nk::get(nk::arg(a, 1), "fields"));
        }),
        method("sendRequest", [](NKFBService& s, const Values& a) { s.sendRequest(nk::arg(a, 1), callbackOf(nk::arg(a, 2))); }),
        method("deleteRequest", [](NKFBService& s, const Values& a) {
            s.deleteRequest(nk::arg(a, 1), callbackOf(nk::arg(a, 2)), nk::arg(a, 3).truthy());
        }),
        method("deleteAllInboundRequests", [](NKFBService& s, const Values&) { s.deleteAllInboundRequests(); }),
    });
}
