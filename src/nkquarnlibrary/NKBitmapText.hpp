#pragma once
// NKBitmapText: the system's text constructor. A text whose font is named by
// a string for which a loadable font file (the name with ".fnt") exists is a
// bitmap string; every other text is the platform's text.
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

namespace NKBitmapText {

// The font file `name`.fnt as a font record; no font when it fails to load in
// any way or defines nothing.
glyphkiln::FontPtr loadFont(const std::string& name);

// The cached font of a name: probed once per name; a failed probe is kept for
// the run, a font record only while some text uses it.
glyphkiln::FontPtr cachedFont(const std::string& name);

// The parameter record of the replacement constructor's argument forms: one
// record, or [parent,] text, x, y, [width, [height,]] font, fontSize.
nk::TablePtr textRecord(const nk::Values& args);

}  // namespace NKBitmapText
