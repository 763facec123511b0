// The module record of NKFB: each operation takes a parameter record and
// calls its `callback` field once.
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKFBGraph.hpp"

namespace NKFB {

// Wraps a script function so that C++ code can call it; the wrapper holds its own copy of the
// function value. Anything else gives a null callback, which the operations test for before they
// call it.
Callback callbackOf(const nk::Value& fn) {
    if (!fn.isFunction()) return nullptr;
    return [fn](const nk::Value& result) { fn.call({result}); };
}

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::Values;

// A missing or unfit first argument becomes an empty record, so the readers below need no null
// test. A table is passed on as it is, not copied.
TablePtr paramsOf(const Values& a) { return nk::arg(a, 0).isTable() ? nk::arg(a, 0).asTable() : Table::make(); }

// The callback travels inside the parameter record, under its callback field.
Callback callbackIn(const TablePtr& params) { return callbackOf(params->rawGet("callback")); }

// Both {"email"} and {email = true} give the one name "email": a text value wins, otherwise the
// key is used. Entries with neither are skipped, and a value that is no table gives no names.
Names namesOf(const Value& v) {
    Names names;
    if (!v.isTable()) return names;
    v.asTable()->forEach([&](const Value& k, const Value& x) {
        const Value& name = x.isString() ? x : k;  // a list or a set
        if (name.isString()) names.push_back(name.asString());
    });
    return names;
}

// Builds a new table on each call, so a script that changes the list it got does not alter the C++
// names.
Value namesValue(const Names& names) {
    auto list = Table::make();
    for (const auto& n : names) list->append(n);
    return Value(list);
}

using Operation = void (*)(const TablePtr&, Callback);

// Adapts an operation to the script's calling form. The operation is a plain function pointer, so
// the closure has nothing else to keep alive, and the name only labels the function.
Value operation(Operation op, const char* name) {
    return Value(nk::makeFunction([op](const Values& a) {
        auto params = paramsOf(a);
        op(params, callbackIn(params));
        // The script gets no return value; results come through the callback alone.
        return Values{};
    }, std::string("NKFB.") + name));
}

}  // namespace

// Builds the record that scripts see. Functions made with makeFunction1 answer at once with a
// single value, while those made with makeFunction return nothing and report through a callback,
// if at all. Some names share one operation: postPhotoToWall runs postToWall, and
// getUserFriendsWithApp runs getUserFriends. The basic permissions are listed once, when the
// record is built.
nk::Value moduleValue() {
    auto m = Table::record({
        {"basicPermissions", namesValue(basicPermissions())},
        {"login", nk::makeFunction([](const Values& a) {
             auto p = paramsOf(a);
             // Takes names as a list or a set; without a permissions table the log-in is asked for
             // with no names.
             login(namesOf(p->rawGet("permissions")), callbackIn(p), p->rawGet("blockInterface").truthy());
             return Values{};
         }, "NKFB.login")},
        {"logout", nk::makeFunction([](const Values& a) {
             logout(callbackIn(paramsOf(a)));
             return Values{};
         }, "NKFB.logout")},
        {"getPermissions", nk::makeFunction([](const Values& a) {
             auto p = paramsOf(a);
             // A userId that is missing or no text stands for the logged-in player, "me".
             getPermissions(p->rawGet("userId").asString("me"), p->rawGet("invalidateCache").truthy(),
                            p->rawGet("queuePush").truthy(), callbackIn(p));
             return Values{};
         }, "NKFB.getPermissions")},
        {"isLoggedIn", nk::makeFunction1([](const Values&) { return Value(isLoggedIn()); }, "NKFB.isLoggedIn")},
        {"didLogin", nk::makeFunction1([](const Values&) { return Value(didLogin()); }, "NKFB.didLogin")},
        {"getPermissionsForRequest", nk::makeFunction1([](const Values& a) {
             return namesValue(getPermissionsForRequest(nk::arg(a, 0).asString("")));
         }, "NKFB.getPermissionsForRequest")},
        {"hasPermissionsForRequest", nk::makeFunction1([](const Values& a) {
             return Value(hasPermissionsForRequest(nk::arg(a, 0).asString("")));
         }, "NKFB.hasPermissionsForRequest")},
        {"hasPermissions", nk::makeFunction1([](const Values& a) { return Value(hasPermissions(namesOf(nk::arg(a, 0)))); },
                                             "NKFB.hasPermissions")},
        {"getUserInfo", operation(&NKFBGraph::getUserInfo, "getUserInfo")},
        {"getUserFriends", operation(&NKFBGraph::getUserFriends, "getUserFriends")},
        {"getUserFriendsWithApp", operation(&NKFBGraph::getUserFriends, "getUserFriendsWithApp")},
        {"getUserFriendsWithoutApp", nk::makeFunction([](const Values& a) {
             auto p = paramsOf(a);
             // This flag makes getUserFriends ask for invitable_friends instead of friends, so it
             // must be set before the call.
             p->rawSet("friendsWithoutApp", true);
             NKFBGraph::getUserFriends(p, callbackIn(p));
             return Values{};
         }, "NKFB.getUserFriendsWithoutApp")},
        {"getScore", operation(&NKFBGraph::getScore, "getScore")},
        {"setScore", operation(&NKFBGraph::setScore, "setScore")},
        {"deleteScore", operation(&NKFBGraph::deleteScore, "deleteScore")},
        {"getReceivedRequests", operation(&NKFBGraph::getReceivedRequests, "getReceivedRequests")},
        {"deleteRequest", nk::makeFunction([](const Values& a) {
             // Takes the request and the callback as two arguments, not as fields of one record,
             // since the first argument is the app-request record itself.
             NKFBGraph::deleteRequest(nk::arg(a, 0), callbackOf(nk::arg(a, 1)));
             return Values{};
         }, "NKFB.deleteRequest")},
        {"postPhotoToUserAlbum", operation(&NKFBGraph::postPhotoToUserAlbum, "postPhotoToUserAlbum")},
        {"getPlatformInfo", nk::makeFunction([](const Values&) {
             NKFBGraph::getPlatformInfo();
             return Values{};
         }, "NKFB.getPlatformInfo")},
        {"postToWall", operation(&NKFBGraph::postToWall, "postToWall")},
        {"postPhotoToWall", operation(&NKFBGraph::postToWall, "postPhotoToWall")},
        {"showDialog", operation(&NKFBGraph::showDialog, "showDialog")},
        {"showMessageDialog", operation(&NKFBGraph::showMessageDialog, "showMessageDialog")},
        {"showRequestDialog", operation(&NKFBGraph::showRequestDialog, "showRequestDialog")},
        {"showInviteFriendsWithoutAppDialog",
         operation(&NKFBGraph::showInviteFriendsWithoutAppDialog, "showInviteFriendsWithoutAppDialog")},
        {"getPicture", operation(&NKFBGraph::getPicture, "getPicture")},
        {"getUserListPictures", operation(&NKFBGraph::getUserListPictures, "getUserListPictures")},
        {"getEnableScoreSync", nk::makeFunction1([](const Values&) { return Value(NKFBGraph::getEnableScoreSync()); },
                                                 "NKFB.getEnableScoreSync")},
        {"setEnableScoreSync", nk::makeFunction([](const Values& a) {
             // Also takes two plain arguments; a missing first one is not truthy and so switches
             // the sync off.
             NKFBGraph::setEnableScoreSync(nk::arg(a, 0).truthy(), callbackOf(nk::arg(a, 1)));
             return Values{};
         }, "NKFB.setEnableScoreSync")},
        {"openVelmFBPage", nk::makeFunction([](const Values&) {
             NKFBGraph::openVelmFBPage();
             return Values{};
         }, "NKFB.openVelmFBPage")},
    });
    return Value(m);
}

}  // namespace NKFB
