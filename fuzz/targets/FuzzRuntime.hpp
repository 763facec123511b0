#pragma once
// The runtime the targets run in: the fuzzers make one for the whole run, the
// replay test one per input. Targets use the current one (nk::rt()).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Runtime.hpp"

namespace fuzz {

// Headless, with the built resource directory and every module registered.
std::unique_ptr<nk::Runtime> makeRuntime();

// The input as text, with the current runtime's console emptied so a long run
// does not grow it.
std::string inputText(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
