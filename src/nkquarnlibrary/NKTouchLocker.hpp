#pragma once
// Touch blockers: invisible rectangles that still take part in hit-testing
// and answer every touch and tap as handled, so nothing beneath them gets it.
// A group holds at most one lock placed by `lockGlobalTouch` or
// `lockLocalTouch`, kept in its `touchLock` field.
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

namespace NKTouchLocker {

using Blocker = std::shared_ptr<nk::Rect>;

// The module's `new`: a blocker W + 2m wide and H + 2m high whose top-left
// corner lies at (L - m, T - m), L and T being `left` and `top` taken to the
// nearest whole number. Neither inserted nor recorded.
Blocker newBlocker(double margin = 0, double baseWidth = 0, double baseHeight = 0, double left = 0,
                   double top = 0);
// Over the screen: base screenWidth x screenHeight at (screenLeft, screenTop).
Blocker newGlobalLocker(double margin = 0);
// Over the group's own content area, in the group's coordinates.
Blocker newLocalLocker(nk::Group& group, double margin = 0);

// Replace the group's lock by a new blocker inserted above all its children.
void lockGlobalTouch(nk::Group& group, double margin = 0);
void lockLocalTouch(nk::Group& group, double margin = 0);
// Removes the group's lock, whoever placed it; nothing when it has none.
void unlockTouch(nk::Group& group);
// The group's lock, or null.
nk::DisplayObjectPtr touchLock(nk::Group& group);

// The visible screen: screenLeft, screenTop, screenRight, screenBottom.
nk::Bounds screenArea();

// ⌊v + 0.50001⌋: the locker's rounding to a whole number.
double roundCoordinate(double v);

nk::Value moduleValue();

}  // namespace NKTouchLocker
