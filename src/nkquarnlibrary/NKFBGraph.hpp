#pragma once
// The operations NKFB offers on its request queue: the player's profile,
// friends, scores and app requests; posting and deleting scores and requests;
// the feed, message and request dialogs; profile pictures fetched into files
// of the temporary directory; the score-sync switch; the maker's page.
// Each takes a parameter record (`userId` "me", `requestParams`, `fields`,
// `invalidateCache`, `blockInterface`, `analytics`, ...) and a callback that
// is called once with what the operation gives (a value, false or nothing on
// failure, as each says).
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKFB.hpp"

namespace NKFBGraph {

using NKFB::Callback;

void getUserInfo(const nk::TablePtr& params, Callback callback);
void getUserFriends(const nk::TablePtr& params, Callback callback);
void getScore(const nk::TablePtr& params, Callback callback);
void setScore(const nk::TablePtr& params, Callback callback);
void deleteScore(const nk::TablePtr& params, Callback callback);
void getReceivedRequests(const nk::TablePtr& params, Callback callback);
// `request` is an app-request record with its `id`.
void deleteRequest(const nk::Value& request, Callback callback);
void postPhotoToUserAlbum(const nk::TablePtr& params, Callback callback);
void getPlatformInfo();
void postToWall(const nk::TablePtr& params, Callback callback);
void showDialog(const nk::TablePtr& params, Callback callback);
void showMessageDialog(const nk::TablePtr& params, Callback callback);
void showRequestDialog(const nk::TablePtr& params, Callback callback);
void showInviteFriendsWithoutAppDialog(const nk::TablePtr& params, Callback callback);
// The callback gets the file record {filename, baseDirectory}, or nothing.
void getPicture(const nk::TablePtr& params, Callback callback);
// The callback gets the list of {user, picture} once, in the list's order.
void getUserListPictures(const nk::TablePtr& params, Callback callback);
bool getEnableScoreSync();
void setEnableScoreSync(bool enabled, Callback callback);
// The game's page: its app link in the social network's app, or, when no app takes
// it, its web address, once; each must be an https setting.
void openVelmFBPage();

// The path of a next-page address, relative to the Graph address (its
// version segment dropped, "&" appended); nothing when the address lies elsewhere.
std::optional<std::string> nextPagePath(const std::string& address, const std::string& graphAddress);
// An error answer's kind and code ("OAuthException 2500"), never the raw text.
std::string errorSummary(const nk::Value& response);

}  // namespace NKFBGraph
