#pragma once
// NKURLSchemeHandler: the app's URL scheme. `buildURL` makes the URL with
// which another app is opened; loading the module makes it listen for this
// app being opened from a URL, whose parameters it posts as
// "kApplicationOpenedFromURL" on the default notification center.
//
// URL form: <scheme>://<authority>/json;<escaped JSON of the parameters>
// (every byte but ASCII letters, digits and "_" as %XX). Parameters come from
// another app: a part longer than kMaxParameterBytes, one that does not
// decode, is not a record or is nested deeper than kMaxParameterDepth is
// ignored with one warning and nothing is posted. The handler only posts the
// record; nothing here uses its values as paths, commands or module names.
#include <string>

#include "engine/core/Value.hpp"

namespace NKURLSchemeHandler {

inline constexpr const char* kApplicationOpenedFromURL = "kApplicationOpenedFromURL";
// The fixed authority of every URL built here (a build setting).
inline constexpr const char* kAuthority = "nkquarn";
inline constexpr std::size_t kMaxParameterBytes = 4096;
inline constexpr int kMaxParameterDepth = 4;

std::string buildURL(const std::string& scheme, const nk::Value& params = {});

// The parameters of an opening URL: the record (an empty one when the URL has
// no parameters part), or why they are ignored.
struct Parameters {
    nk::Value record;
    std::string fault;  // empty when the record is usable
};
Parameters readParameters(const std::string& url);
// The decoded parameters of a URL, an empty record when they are not usable.
nk::Value parametersOf(const std::string& url);

// Every byte but ASCII letters, digits and "_" as %XX (nk::percentDecode reads it back).
std::string escape(const std::string& text);

// Load-time work: listens for the app being opened from a URL.
void load();
nk::Value moduleValue();

}  // namespace NKURLSchemeHandler
