#pragma once
// NKURLSchemeHandler: the app's URL scheme. `buildURL` makes the URL with
// which another app is opened; loading the module makes it listen for this
// app being opened from a URL, whose parameters it posts as
// "kApplicationOpenedFromURL" on the default notification center.
//
// URL form: <scheme>://<authority>/json;<URL-escaped JSON of the parameters>
#include <string>

#include "engine/core/Value.hpp"

namespace NKURLSchemeHandler {

inline constexpr const char* kApplicationOpenedFromURL = "kApplicationOpenedFromURL";
// The fixed authority of every URL built here (a build setting).
inline constexpr const char* kAuthority = "nkquarn";

std::string buildURL(const std::string& scheme, const nk::Value& params = {});
// The decoded parameters of a URL (an empty record when it has none or they do not decode).
nk::Value parametersOf(const std::string& url);

// Load-time work: listens for the app being opened from a URL.
void load();
nk::Value moduleValue();

}  // namespace NKURLSchemeHandler
