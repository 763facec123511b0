#pragma once
// Operations on the parts of a physics body. A part is a record with either
// `shape` (a flat list x1, y1, x2, y2, ... in the body's frame) or `radius` (a
// circle about the body's origin), a `density` (absent counts as the
// physics default 1), and whatever other physics fields it carries, which are
// kept as they are. Part and shape operations change their argument; body
// operations return deep copies and leave the given parts untouched.
#include <vector>

#include "engine/core/Value.hpp"

namespace NKGeometryAndPhysics {

using Parts = std::vector<nk::TablePtr>;

void translateShape(const nk::TablePtr& shape, double dx, double dy);
// Circles stay where they are.
void translatePart(const nk::TablePtr& part, double dx, double dy);
Parts translateBody(double dx, double dy, const Parts& parts);

// A mirror (sx * sy < 0) also reverses the vertex order, so the winding stays.
void scaleShapeDimensions(const nk::TablePtr& shape, double sx, double sy);
// A circle's radius is multiplied by |sr|.
void scalePartDimensions(const nk::TablePtr& part, double sx, double sy, double sr);
Parts scaleBodyDimensions(double sx, double sy, double sr, const Parts& parts);

double getShapeArea(const nk::TablePtr& shape);
double getPartArea(const nk::TablePtr& part);
double getBodyArea(const Parts& parts);

void scalePartDensity(const nk::TablePtr& part, double factor);
Parts scaleBodyDensity(double factor, const Parts& parts);

double getPartMass(const nk::TablePtr& part);
double getBodyMass(const Parts& parts);
// Copies whose total mass is `mass`, the parts keeping their density ratios.
// A body without mass has no such factor: its copies keep their densities.
Parts setBodyMass(double mass, const Parts& parts);

}  // namespace NKGeometryAndPhysics
