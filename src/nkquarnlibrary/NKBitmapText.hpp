#pragma once
// NKBitmapText: the system's text constructor. Once `overwriteDisplayNewText`
// has run (the bootstrap does it at start-up), a text whose font is named by
// a string for which a loadable font file (the name with ".fnt") exists is a
// bitmap string; every other text is the platform's text with the same
// parameters.
//
// Parameter record (the platform text constructor's form): `text` (any value;
// shown in its text form), `x`, `y`, `width` (a maximum width makes the text
// wrap; 0: none), `height`, `font` (a name; the platform's own fonts, named
// "native.*", always give platform texts), `fontSize`, `align` ("left",
// "center", "right"), `parent` (a display group).
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

namespace NKBitmapText {

// The system's text constructor, in any of its argument forms: one parameter
// record, or [parent,] text, x, y, [width, [height,]] font, fontSize.
nk::DisplayObjectPtr displayNewText(const nk::Values& args);
nk::DisplayObjectPtr displayNewText(const nk::TablePtr& params);

// Replaces the system's text constructor by `newText`, for the rest of the
// run; installing twice changes nothing.
void overwriteDisplayNewText();
bool displayNewTextOverwritten();

// A bitmap string when the record's font has a bitmap version, else the
// platform's text. The caller's record is left as it was.
nk::DisplayObjectPtr newText(const nk::TablePtr& params);
// The platform's own text constructor.
nk::DisplayObjectPtr platformNewText(const nk::TablePtr& params);

// The font file `name`.fnt as a font record; no font when it fails to load in
// any way or defines nothing.
glyphkiln::FontPtr loadFont(const std::string& name);

// The cached font of a name: probed once per name; a failed probe is kept for
// the run, a font record only while some text uses it.
glyphkiln::FontPtr cachedFont(const std::string& name);

// The parameter record of the argument forms above.
nk::TablePtr textRecord(const nk::Values& args);

}  // namespace NKBitmapText
