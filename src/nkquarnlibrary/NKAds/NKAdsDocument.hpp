#pragma once
// The reader of the remote ads document: from the decoded JSON it keeps the
// fields the mediations read, each of its own kind. A field of another kind
// counts as absent, with one warning naming the document and the field, so a
// bad document never stops a run. Boolean fields take any value (false and
// null count as unset). `networks`, an object or a list of records, becomes a
// list; records beyond the bounds below are left out with one warning.
#include <cstddef>
#include <string>

#include "engine/core/Value.hpp"

namespace NKAdsDocument {

inline constexpr std::size_t kMaxNetworks = 256;
inline constexpr std::size_t kMaxScreens = 256;
inline constexpr std::size_t kMaxListEntries = 64;  // kinds of a network, networks of a screen

// The document's fields as the mediations read them: `configs`, `networks`
// (a list), `types.interstitials`. Nothing of an absent or wrong top level.
nk::Value read(const nk::Value& decoded, const std::string& source);

}  // namespace NKAdsDocument
