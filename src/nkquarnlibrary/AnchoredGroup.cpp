/*
 * Keeps a group's children shifted so that the anchor point of their common bounds falls on the
 * group's origin, and repeats this when the group's geometry changes.
 */
#include "nkquarnlibrary/AnchoredGroup.hpp"

void AnchoredGroup::reanchor() {
    nk::Bounds b = localBounds();
    // An empty block has no point to anchor, so the shifts stay as they are.
    if (b.empty()) return;
    // With xMin 10, width 40 and anchorX 0.5, dx is -(10 + 20) = -30, and the block moves from
    // 10..50 to -20..20.
    double dx = -(b.xMin + anchorX() * b.width());
    double dy = -(b.yMin + anchorY() * b.height());
    if (dx == 0 && dy == 0) return;
    for (const auto& child : children()) child->translate(dx, dy);
    // The shifts add up over calls, since placeChild and contentToUnshifted need the total, not
    // the last step.
    shiftX_ += dx;
    shiftY_ += dy;
}

void AnchoredGroup::geometryChanged() {
    // Re-anchoring comes first, so the base class handles the change with the children already in
    // place.
    reanchor();
    nk::Group::geometryChanged();
}
