#pragma once
// The argument of a developer run's first content (`--content PATH:ARG`): an
// ARG without "=" stays a text (the gallery's "Tab/demo"); otherwise it is a
// parameter record written `key=value[,key=value]`, dotted keys nesting
// ("a.b=1" is {a = {b = 1}}), values that read wholly as a finite number
// taken as numbers and "true" and "false" as booleans. `level=N` then stands for the level record of level N and
// `level=intro` for the intro level's (resolved by the start-up).
#include <cstddef>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Value.hpp"

namespace ContentArgument {

inline constexpr std::size_t kMaxLength = 4096, kMaxDepth = 8;

// A malformed ARG; the message names the ARG and the faulty part.
class Malformed : public nk::Error {
public:
    using nk::Error::Error;
};

nk::Value parse(const std::string& arg);

}  // namespace ContentArgument
