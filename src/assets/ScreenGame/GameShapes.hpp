#pragma once
// The module `Game-shapes` (assets.ScreenGame.Game-shapes): the collision
// outlines of the ten vehicle bodies of a run, at the pixel size of the
// largest art. The outlines are the data file assets/ScreenGame/Game-shapes.json;
// `physicsData` turns them into a new shape table at a given scale.
#include <string>

#include "engine/core/Value.hpp"

namespace GameShapes {

inline constexpr const char* kModulePath = "assets.ScreenGame.Game-shapes";

// A new shape table: `data` maps each body name to its list of fixture records
// (the engine's body-part records) with every coordinate, or a circle's
// radius, multiplied by `scale`; `get` and `getFixtureId` are attached. Two
// tables share nothing. The data file is read and checked once per runtime
// (`readDocument`); a fault stops with a message naming the file and shape.
nk::TablePtr physicsData(double scale = 1);

// The bodies of a shape document (the text of a file named `fileName` in
// messages): a record of body names, each a list of 1 to 16 fixture records
// that the physics layer takes as body parts. Stops with a message naming
// the file, the shape and the part at the first fault.
nk::TablePtr readDocument(const std::string& text, const std::string& fileName);
// A copy of checked bodies with every coordinate and radius multiplied by
// `scale` (above 0, at most 16), checked again at that scale.
nk::TablePtr scaledBodies(const nk::TablePtr& bodies, double scale, const std::string& fileName);

// The fixture records of a body, in stored order: the table's own records.
// Nothing for a body the table does not hold.
nk::Values get(const nk::TablePtr& shapeTable, const std::string& name);
// `pe_fixture_id` of the body's fixture at `index` (from 1); nil when absent.
nk::Value getFixtureId(const nk::TablePtr& shapeTable, const std::string& name, long long index);

// The module's value: a record with the one operation `physicsData`.
nk::Value moduleValue();

}  // namespace GameShapes
