#pragma once
// The library module "nkquarnlibrary.NKSkeleton": hands back the skeleton
// object module of the folder nkskeleton.
#include "engine/core/Value.hpp"

namespace NKSkeletonLibrary {

// The value of "nkskeleton.NKSkeleton", loaded through the registry.
nk::Value moduleValue();

}  // namespace NKSkeletonLibrary
