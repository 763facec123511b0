#pragma once
// Reads a skeleton document (JSON) into skeleton data at a scale: every bone
// and attachment length, position and size, and every keyed translation, is
// multiplied by it. The document is bounded in size and nesting; every
// number must be finite and within the range its key allows. A document
// that does not meet the format stops with an nk::Error naming the file and
// the fault. The keys read are listed in docs/ARCHITECTURE.md.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/skeleton/SkeletonData.hpp"

namespace nk::skeleton {

inline constexpr std::size_t kMaxDocumentBytes = 8u << 20;
inline constexpr int kMaxDocumentDepth = 16;

// `fileName` only names the document in messages.
SkeletonDataPtr readSkeletonData(const std::string& text, double scale, std::string_view fileName);

}  // namespace nk::skeleton
