#pragma once
// glyphkiln: bitmap fonts in the AngelCode BMFont text format. `load` reads a
// font file into a font record; `newString` makes a bitmap string from it.
#include <optional>
#include <string>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/FontFile.hpp"

namespace glyphkiln {

// The font file `path` + `fntFile` of the resource directory (see FontFile.hpp).
inline FontPtr load(const std::string& fntFile, const std::string& path = "") {
    return loadFontFile(fntFile, path);
}

struct StringParams {
    FontPtr font;
    std::string text;
    std::optional<double> x, y;      // set only when given
    nk::Group* parent = nullptr;     // inserted there, before the position is set
    double width = 0;                // maximum width; 0: no wrapping
    double height = 0;               // maximum height; 0: none
    std::optional<double> fontSize;  // default: the font's base
    std::string align = "left";      // "left", "center" or "right"
};

BitmapStringPtr newString(const StringParams& params);

}  // namespace glyphkiln
