#pragma once
// A display group whose children are anchored as one block: the group's
// anchor applies to the bounds of all its children together, so the group's
// position is where that point of the block lies (default: the block's
// centre). Texts, shadow texts and legacy buttons are such groups.
//
// The block is placed by moving the children: whoever changes the size or
// position of a child calls `reanchor` afterwards. Changing the group's
// anchor re-anchors by itself.
#include "engine/display/Group.hpp"

class AnchoredGroup : public nk::Group {
public:
    static std::shared_ptr<AnchoredGroup> create() { return std::make_shared<AnchoredGroup>(); }
    // Moves the children so the anchor point of their block is the group's origin.
    void reanchor();

protected:
    void geometryChanged() override;
};
