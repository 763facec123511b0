#pragma once
// A display group whose children are anchored as one block: the group's
// anchor applies to the bounds of all its children together, so the group's
// position is where that point of the block lies (default: the block's
// centre). Texts, shadow texts and legacy buttons are such groups.
//
// The block is placed by shifting the children: place a child with
// `placeChild` (its position in the group's own, unshifted coordinates), and
// call `reanchor` after changing a child's size or position. Changing the
// group's anchor re-anchors by itself.
#include "engine/display/Group.hpp"

class AnchoredGroup : public nk::Group {
public:
    static std::shared_ptr<AnchoredGroup> create() { return std::make_shared<AnchoredGroup>(); }
    // Shifts the children so the anchor point of their block is the group's origin.
    void reanchor();
    // Puts a child at (x, y) of the group's unshifted coordinates.
    void placeChild(nk::DisplayObject& child, double x, double y) { child.setPosition(x + shiftX_, y + shiftY_); }
    // A content point in the group's unshifted coordinates.
    nk::Point contentToUnshifted(double cx, double cy) const {
        nk::Point p = contentToLocal(cx, cy);
        return {p.x - shiftX_, p.y - shiftY_};
    }

protected:
    void geometryChanged() override;

private:
    double shiftX_ = 0, shiftY_ = 0;  // applied to every child so far
};
