#pragma once
// The image sheet of one page of a bitmap font: the page image cut into the
// frames of its glyphs.
#include <memory>
#include <string>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

namespace glyphkiln {

// The sheet of `page` from the image file `file` of the resource directory;
// null when the image does not load.
std::shared_ptr<nk::ImageSheet> makePageSheet(const std::string& file, const Page& page);

}  // namespace glyphkiln
