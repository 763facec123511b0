/*
 * Turns a display object's content position and size into edges and corners.
 */
#include "nkquarnlibrary/NKObjectRect.hpp"

namespace NKMath {

ObjectRect getObjectRect(const nk::DisplayObject& object) {
    nk::Point c = object.localToContent(0, 0);
    double hw = object.contentWidth() / 2, hh = object.contentHeight() / 2;
    ObjectRect r;
    r.left = c.x - hw;
    r.right = c.x + hw;
    r.top = c.y - hh;
    r.bottom = c.y + hh;
    // Centre (100, 50) and size 40 x 20 give v1 (80, 40).
    r.v1 = {r.left, r.top};
    r.v2 = {r.right, r.top};
    r.v3 = {r.right, r.bottom};
    r.v4 = {r.left, r.bottom};
    return r;
}

}  // namespace NKMath
