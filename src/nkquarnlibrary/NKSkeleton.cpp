/*
 * Forwards to the registry's entry for the skeleton module and builds nothing itself.
 */
#include "nkquarnlibrary/NKSkeleton.hpp"

#include "nkquarnlibrary/NKRequire.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace NKSkeletonLibrary {

nk::Value moduleValue() { return NKRequire::require(NKSkeleton::kModulePath); }

}  // namespace NKSkeletonLibrary
