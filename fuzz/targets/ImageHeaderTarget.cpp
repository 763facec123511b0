// An image file: the header check, then the engine's decoding of what it lets
// through. The decoded image must have the size its header claimed, or the
// check read another header than the decoder did.
#include <cstdlib>

#include "engine/core/Error.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/ImageHeader.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void imageHeader(const std::uint8_t* data, std::size_t size) {
    auto header = nk::readImageHeader({data, size});
    std::shared_ptr<nk::Bitmap> image;
    try {
        image = nk::Bitmap::decode({data, size}, "fuzz.png");
    } catch (const nk::Error&) {
        if (!header || !nk::imageSizeFault(*header)) std::abort();  // refused for another reason than its size
        return;
    }
    if (!image) return;
    if (!header || static_cast<std::uint32_t>(image->width()) != header->width ||
        static_cast<std::uint32_t>(image->height()) != header->height) {
        std::abort();
    }
}

}  // namespace fuzz
