#pragma once
// Sprite-sheet descriptors: the generated data files "<Sheet>.json" (and the
// "-ipad" and "-ipadhd" ones beside them) become descriptor records when they
// load as data modules. A data file of the form
//     {"frameIndex": {name: position, ...},
//      "sheet": {"frames": [{x, y, width, height[, sourceX, sourceY,
//                sourceWidth, sourceHeight]}, ...],
//                "sheetContentWidth": w, "sheetContentHeight": h}}
// yields a record with those two fields and the operations `getSheet()` (the
// `sheet` record itself, the same on every call) and `getFrameIndex(name)`
// (the position from 1, or nothing). Both may also be called with the record
// as their first argument.
#include <string>

#include "engine/core/Value.hpp"

namespace assets {

bool isSheetDescriptor(const nk::Value& decoded);
nk::Value makeSheetDescriptor(const nk::Value& decoded);

// The data adapter of the module loader: descriptors become descriptor
// records; every other data module passes through unchanged.
nk::Value adaptDataModule(const std::string& path, const nk::Value& decoded);

}  // namespace assets
