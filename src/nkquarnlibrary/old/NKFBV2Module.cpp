// The module record of the second social-network client: the engine's
// operations and the Graph operations, each taking one parameter record.
#include "nkquarnlibrary/old/NKFBV2.hpp"

namespace NKFBV2 {

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::Values;

// Never null: a missing argument or one that is no table reads as an empty record, so callers may
// use rawGet on the result at once.
TablePtr record(const Values& a) {
    return nk::arg(a, 0).isTable() ? nk::arg(a, 0).asTable() : Table::make();
}
// Needs a record that is not null, since it is read without a test.
Callback callbackIn(const TablePtr& params) { return NKFB::callbackOf(params->rawGet("callback")); }

// Keeps the text values in the order forEach gives them and ignores the keys: {"email", 5} yields
// one name, and the set {email = true} yields none.
Names names(const Value& list) {
    Names out;
    if (list.isTable())
        list.asTable()->forEach([&](const Value&, const Value& v) {
            if (v.isString()) out.push_back(v.asString());
        });
    return out;
}

using Operation = void (*)(const TablePtr&, Callback);

// The function returns nothing to the script. What comes of the operation arrives through the
// `callback` field of the same record that holds the parameters.
Value operation(const char* name, Operation op) {
    return Value(nk::makeFunction(
        [op](const Values& a) {
            auto params = record(a);
            op(params, callbackIn(params));
            return Values{};
        },
        std::string("NKFB-v2.") + name));
}

// For questions answered at once: the boolean is the return value, and arguments are ignored.
Value test(const char* name, bool (*fn)()) {
    return Value(nk::makeFunction1([fn](const Values&) { return Value(fn()); },
                                   std::string("NKFB-v2.") + name));
}

}  // namespace

nk::Value moduleValue() {
    config();  // the configuration and the plugin are taken as the module loads
    // The table is built anew on every call, as nothing here keeps it.
    return Table::record({
        {"login", Value(nk::makeFunction(
                      [](const Values& a) {
                          auto p = record(a);
                          // Written out by hand because login takes a list of names and not the
                          // record that operation() would pass. Without a permissions table the
                          // list is empty.
                          login(names(p->rawGet("permissions")), callbackIn(p));
                          return Values{};
                      },
                      "NKFB-v2.login"))},
        {"logout", Value(nk::makeFunction(
                       [](const Values& a) {
                           logout(callbackIn(record(a)));
                           return Values{};
                       },
                       "NKFB-v2.logout"))},
        {"getPermissions", Value(nk::makeFunction(
                               [](const Values& a) {
                                   auto p = record(a);
                                   // A missing userId stands for "me", and flags that are left out
                                   // count as false.
                                   getPermissions(p->rawGet("userId").asString("me"),
                                                  p->rawGet("invalidateCache").truthy(),
                                                  p->rawGet("queuePush").truthy(), callbackIn(p));
                                   return Values{};
                               },
                               "NKFB-v2.getPermissions"))},
        {"isLoggedIn", test("isLoggedIn", isLoggedIn)},
        {"didLogin", test("didLogin", didLogin)},
        {"postToWall", operation("postToWall", postToWall)},
        {"postPhotoToWall", operation("postPhotoToWall", postPhotoToWall)},
        {"postPhotoToUserAlbum", operation("postPhotoToUserAlbum", postPhotoToUserAlbum)},
        {"showDialog", operation("showDialog", showDialog)},
        {"showMessageDialog", operation("showMessageDialog", showMessageDialog)},
        {"showRequestDialog", operation("showRequestDialog", showRequestDialog)},
        {"getPlatformInfo", Value(nk::makeFunction(
                                [](const Values&) {
                                    // Takes neither record nor callback, so it does not fit
                                    // operation().
                                    getPlatformInfo();
                                    return Values{};
                                },
                                "NKFB-v2.getPlatformInfo"))},
        {"getUserInfo", operation("getUserInfo", getUserInfo)},
        {"getUserFriends", operation("getUserFriends", getUserFriends)},
        {"getUserFriendsWithApp", operation("getUserFriendsWithApp", getUserFriendsWithApp)},
        {"setScore", operation("setScore", setScore)},
        {"getScore", operation("getScore", getScore)},
        {"deleteScore", operation("deleteScore", deleteScore)},
        {"getReceivedRequests", operation("getReceivedRequests", getReceivedRequests)},
        {"deleteRequest", operation("deleteRequest", deleteRequest)},
        {"getPicture", Value(nk::makeFunction(
                           [](const Values& a) {
                               // The record is required: none stops the call.
                               auto p = nk::arg(a, 0).isTable() ? nk::arg(a, 0).asTable() : nullptr;
                               // The null is passed on deliberately: getPicture then raises its
                               // own error, where operation() would have put an empty record in
                               // its place. callbackIn would dereference the null, hence the test
                               // before it.
                               getPicture(p, p ? callbackIn(p) : nullptr);
                               return Values{};
                           },
                           "NKFB-v2.getPicture"))},
        {"getUserListPictures", operation("getUserListPictures", getUserListPictures)},
    });
}

}  // namespace NKFBV2
