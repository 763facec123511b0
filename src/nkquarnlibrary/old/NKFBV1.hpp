#pragma once
// NKFB-v1 (module "nkquarnlibrary.old.NKFB-v1"): the first social-network
// client. One serial line of requests over the platform interface (the plugin
// "NKNFacebook"), served in the order they came; a request made while logged
// out waits behind a log-in with the default permissions. Paged friend lists
// reach their callback once, whole. Wall posts, photo uploads, user and
// friend queries, likes; scores and achievements go over the network to the
// configured Graph address.
//
// Callbacks receive the result buffer of their request: the decoded answer,
// the gathered list, or the buffer as a log-in or log-out left it. A request
// that fails (an error answer, one of the wrong shape, or a log-out or failed
// log-in while it waits) receives a record with `isError`, once.
//
// The user's token never leaves the client but in the request record handed
// to the interface and in the "Authorization" header of score and
// achievement posts; it is forgotten on log-out and on a failed log-in.
#include <functional>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKFB.hpp"

namespace NKFBV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKFB-v1";
// An achievement the network already holds counts as completed.
inline constexpr int kAlreadyCompletedCode = 3501;

using NKFB::Callback;
using NKFB::Names;

const Names& defaultPermissions();

void login(Callback cb, const Names& permissions = {});
void logout(Callback cb);
// `info`'s fields are the post's; the default callback shows "Message posted!"
// when the answer names the post.
void postToWall(const nk::Value& info, Callback cb = nullptr, const std::string& userId = "me");
void postPhotoToWall(const nk::Value& info, Callback cb = nullptr,
                     const std::string& userId = "me");
void postPhotoToUserAlbum(const std::string& description, const std::string& baseDir,
                          const std::string& fileName, Callback cb);
void showDialog();
void getPlatformInfo();
void getUserInfo(Callback cb, const std::string& userId = "me");
void getUserFriends(Callback cb, const std::string& userId = "me");
// Only the friends whose `installed` is exactly true.
void getUserFriendsWithApp(Callback cb, const std::string& userId = "me");
// The callback receives an empty list.
void likeObject(const std::string& objectId, Callback cb);
// Logged out (no token, or no user id to be learnt): {isError = true}.
void setScore(double score, Callback cb);
// The callback receives {didComplete}.
void completeAchievement(const std::string& achievementURL, Callback cb);
bool didLogin();
bool isLoggedIn();

// Whether an achievement post's answer tells of a completion: a success
// without an `error` record, or the "already done" code.
bool achievementCompleted(bool httpFailed, const std::string& body);

// The queue's state, for tests.
bool busy();
std::size_t waiting();

nk::Value moduleValue();

}  // namespace NKFBV1
