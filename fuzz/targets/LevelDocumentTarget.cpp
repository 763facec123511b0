// A level document of the level editor, linked by its link ids.
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKDameReader.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void levelDocument(const std::uint8_t* data, std::size_t size) {
    auto decoded = nk::json::decode(inputText(data, size));
    if (decoded) NKDameReader::link(*decoded);
}

}  // namespace fuzz
