#pragma once
// NKTwitter (module "nkquarnlibrary.NKTwitter"): posting a tweet. On iOS
// through the platform's sharing sheet, whose end the callback learns
// ({isError = the sheet did not send, traceable = true}); elsewhere by
// opening the compose page "<twitterWebHost>/intent/tweet" with the present
// parameters text, url and hashtags, each escaped, and calling back at once
// ({traceable = false}). The host is the https build setting "twitterWebHost";
// any other opens nothing. The social hit ("Twitter", "NK-Post Tweet") goes
// first.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKTwitter {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKTwitter";

bool canTraceTweet();
// The compose page for the request's parameters; nothing when the host is not https.
std::optional<std::string> composeURL(const nk::Value& requestParams);
// `request`: {requestParams = {message, url, hashtags}, callback}.
nk::Value tweet(const nk::Value& request);
nk::Value moduleValue();

}  // namespace NKTwitter
