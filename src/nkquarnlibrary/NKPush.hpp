#pragma once
// NKPush (module "nkquarnlibrary.NKPush"): registers the device for pushes and
// handles the pushes that arrive. The device token goes over https to the
// registration address of the build settings ("pushRegistrationURL", the
// token appended, escaped), without credentials: no key or secret ships in
// the app. The answer is checked: a registration that failed is asked again
// at the next launch (the token registered last is kept in the settings
// store under "kNKPushRegisteredToken").
//
// A push that arrives while the app is in front is offered in the alert
// "Push Alert" ("Close" / "View"); an opened one, or one viewed, follows the
// link its text carries: an address written in it, else the phrase of
// `linkRegex` (by default "try" and what follows up to a punctuation mark)
// appended to `linkBaseURL`, lower case with "-" for spaces. A link is opened
// only when it is https on a host of "pushLinkHosts" (build settings), and
// only after the player confirms it in the alert "Open link?"; any other is
// refused with a warning. Configuration: the optional "NKConfig.NKPushConfig"
// {linkBaseURL, linkRegex}.
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKPush {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKPush";
inline constexpr const char* kRegisteredKey = "kNKPushRegisteredToken";
inline constexpr const char* kAlertTitle = "Push Alert";
inline constexpr const char* kConfirmTitle = "Open link?";

// Starts listening for the platform's notification events and registers.
void init();
// A remote notification {alert, applicationState}.
void receivedNotification(const nk::Value& notification);
// The link a push text leads to, before any check; nothing when it has none.
std::optional<std::string> linkOf(const std::string& text);
// Why a link may not be opened ("is not an https address", "is not on an
// allowed host"), or nothing.
std::optional<std::string> linkFault(const std::string& link);

nk::Value moduleValue();

}  // namespace NKPush
