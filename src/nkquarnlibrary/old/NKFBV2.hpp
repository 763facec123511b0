#pragma once
// NKFB-v2 (module "nkquarnlibrary.old.NKFB-v2"): the second social-network
// client over the platform interface (the plugin "NKNFacebook"). One request
// with the platform at a time; a `queuePush` request is served next; the next
// request starts before a finished one's callback runs. A request made while
// logged out waits behind a basic log-in and the permissions read that
// follows every log-in; one that lacks permissions asks a log-in for them,
// once. Each request has a time-out (`timeoutTime` of NKFBConfig, 300000 ms):
// a timer it holds, cancelled when it finishes or goes; running out finishes
// it as {isError = true, timedOut = true}, and its late answer is dropped.
//
// On top of the engine, the Graph operations: posts and dialogs, user and
// friends queries, scores, app requests and profile pictures fetched into
// files of the temporary directory. Each takes a parameter record (`userId`
// "me", `requestParams`, `fields`, `filters`, `invalidateCache`) and a
// callback called once; the module record takes the callback from the
// record's `callback`.
// The user's token goes to the interface in a field of the request, never in
// a path, a parameter, a trace or a console line.
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKFB.hpp"

namespace NKFBV2 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKFB-v2";
inline constexpr double kDefaultTimeoutMs = 300000;

using NKFB::Callback;
using NKFB::Names;
using NKFB::RequestPtr;

// ---- the engine ----
const Names& defaultPermissions();
Names getPermissionsForRequest(const std::string& operation);
bool hasPermissions(const Names& names);
bool hasPermissionsForRequest(const std::string& operation);
void makeRequest(const RequestPtr& request);
// The callback receives the permissions read after the log-in (a list), or
// the failing event.
void login(const Names& permissions, Callback callback);
void logout(Callback callback);
// The user's permission list, or nothing; from the cache at once unless `invalidateCache`.
void getPermissions(const std::string& userId, bool invalidateCache, bool queuePush,
                    Callback callback);
bool isLoggedIn();
bool didLogin();
bool hasAccessToken();
// The client's own copy of NKFBConfig, taken as it loads.
const nk::TablePtr& config();
bool busy();
std::size_t waiting();

// ---- the Graph operations ----
void postToWall(const nk::TablePtr& params, Callback callback);
void postPhotoToWall(const nk::TablePtr& params, Callback callback);
void postPhotoToUserAlbum(const nk::TablePtr& params, Callback callback);
void showDialog(const nk::TablePtr& params, Callback callback);
void showMessageDialog(const nk::TablePtr& params, Callback callback);
void showRequestDialog(const nk::TablePtr& params, Callback callback);
void getPlatformInfo();
void getUserInfo(const nk::TablePtr& params, Callback callback);
void getUserFriends(const nk::TablePtr& params, Callback callback);
void getUserFriendsWithApp(const nk::TablePtr& params, Callback callback);
void setScore(const nk::TablePtr& params, Callback callback);
void getScore(const nk::TablePtr& params, Callback callback);
void deleteScore(const nk::TablePtr& params, Callback callback);
void getReceivedRequests(const nk::TablePtr& params, Callback callback);
// Without a `request` or its `id`, the callback gets nothing at once; an id
// that is not digits and underscores is never sent (false).
void deleteRequest(const nk::TablePtr& params, Callback callback);
// The file record {filename, baseDirectory}, or nothing. Stops with
// "ERROR : NKFB : getPicture - ..." without a parameter record.
void getPicture(const nk::TablePtr& params, Callback callback);
// The list of {user, picture}, once, in the list's order. Stops with
// "ERROR : NKFB : getUserListPictures - ..." when `userList` is no list.
void getUserListPictures(const nk::TablePtr& params, Callback callback);

nk::Value moduleValue();

}  // namespace NKFBV2
