#pragma once
// Loading a font file from the resource directory into a font record with
// one image sheet per page.
#include <string>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

namespace glyphkiln {

// Reads the font file `path` + `fntFile` from the resource directory. Throws
// FontError when the file cannot be read or a line makes the reading fail.
// Returns no font (after one warning on the console) when the file defines no
// character, has no positive `base` (it is then no bitmap font: the scale of
// its glyphs is undefined), or names a file outside the resource directory or
// a page image that does not load.
FontPtr loadFontFile(const std::string& fntFile, const std::string& path = "");

}  // namespace glyphkiln
