#pragma once
// NKTwitter-v1 (module "nkquarnlibrary.old.NKTwitter-v1"): the first
// micro-post module. It logs the user in - with the access token saved by an
// earlier log-in once the API confirms it, else through the OAuth client
// Twitter-v1 - asks the user to confirm each post in a native alert, posts it
// and turns the API's known error codes into messages.
//
// The saved token {token, secret} lives in the platform's credential store
// under "nktwitter-token.json"; a clear file of that name in the documents
// directory (an older build's) is moved into the store once and deleted. The
// configuration is NKTwitterConfig (key, secret, webURL, apiBase; the user
// texts' serviceName and postActionName, with neutral defaults); a missing or
// incomplete one, or an API base that is not https, makes every operation
// that needs it answer {isError = true, message = kInvalidConfiguration}.
// Results are records with `isError`, and where stated `message` and `expected`.
#include <functional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKTwitterV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKTwitter-v1";
inline constexpr const char* kTokenName = "nktwitter-token.json";
inline constexpr const char* kInvalidConfiguration = "ERRROR - Invalid NKTwitterConfig.";
inline constexpr const char* kUserCancelled = "User cancelled login.";
inline constexpr const char* kUserRefused = "User refused Tweet.";
inline constexpr const char* kDefaultServiceName = "Micropost";
inline constexpr const char* kDefaultPostActionName = "Post";

using Callback = std::function<void(const nk::Value& result)>;

// Reads the saved token and has the API confirm it; {isError}.
void restoreSavedAccessToken(Callback callback, bool backgroundRequest = false);
// The restore (unless skipped), then the web log-in when it fails.
void login(Callback callback, bool skipRestore = false);
// Forgets the token and the user and empties the saved token; {}.
void logout(Callback callback);
bool isLoggedIn();
// The user's screen name, or nil.
nk::Value getScreenName();
// Logs in when needed, asks for confirmation, posts `message`.
void tweet(const std::string& message, Callback callback);

nk::Value moduleValue();

}  // namespace NKTwitterV1
