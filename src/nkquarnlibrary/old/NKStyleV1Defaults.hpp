#pragma once
// The first style builder's default records (internal to its files).
#include "nkquarnlibrary/NKStyleDefaults.hpp"

namespace NKStyleV1 {

// Built once when the module loads; loads it first when needed.
const NKStyle::detail::Defaults& defaults();
// The first version's place among the shared building blocks.
const NKStyle::detail::Version& version();

}  // namespace NKStyleV1
