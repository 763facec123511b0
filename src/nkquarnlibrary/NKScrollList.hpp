#pragma once
// Scroll lists: a row (or column) of `numItems` items made by
// `itemCallback(i)` (i from 1; a second answer that is true makes the item a
// section header), centred on (`centerX`, `centerY`) and dragged along the
// list's orientation.
//
// Items lie edge to edge with `xOffset` (horizontal) or `yOffset` (vertical)
// between them; a header adds `headerPreviousOffSet` before it and
// `headerNextOffSet` after it. A drag stops where the first item's centre
// would pass `rightBorder` (`bottomBorder`) or the last item's centre would
// pass `leftBorder` (`topBorder`); absent borders are the centre line. Unless
// `disableFocus` is set, item `initialFocus` (1 when absent) starts at the
// centre and a released drag settles on the item nearest the centre; with it
// set the first item starts at the centre and the list stays where it is
// left. With `scrollMaskFile` the list is clipped by that mask, centred on
// (centerX, centerY).
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Event.hpp"
#include "engine/display/Group.hpp"

namespace NKScrollList {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKScrollList";
inline constexpr const char* kMissingArguments = "Error: missing input arguments!";

class ScrollList : public nk::Group {
public:
    std::string typeName() const override { return "ScrollList"; }

    bool vertical() const { return vertical_; }
    std::size_t numItems() const { return items_.size(); }
    // 1-based; null outside 1..numItems.
    nk::DisplayObjectPtr item(std::size_t index) const;
    bool isHeader(std::size_t index) const;
    // The group that holds the items and moves with the drag.
    const nk::GroupPtr& content() const { return content_; }

    // Where the content lies along the orientation, relative to the centre.
    double scrollOffset() const { return offset_; }
    // Moves the content there, kept within the borders.
    void scrollTo(double offset);
    // The focused item (0 while focus is disabled).
    std::size_t focusedItem() const { return focused_; }
    // Brings the item's centre to the centre line (within the borders).
    void focusItem(std::size_t index);

private:
    friend std::shared_ptr<ScrollList> build(const nk::TablePtr& params, bool vertical);
    struct Entry {
        nk::DisplayObjectPtr object;
        double centre;  // along the orientation, in the content's coordinates
        bool header;
    };
    bool onTouch(nk::DisplayEvent& e);
    double along(double x, double y) const { return vertical_ ? y : x; }
    std::size_t nearestToCentre() const;

    nk::GroupPtr content_;
    std::vector<Entry> items_;
    bool vertical_ = false;
    bool focusEnabled_ = true;
    double centre_ = 0;  // centerX or centerY
    double minOffset_ = 0, maxOffset_ = 0;
    double offset_ = 0;
    std::size_t focused_ = 0;
    std::optional<nk::TouchId> dragging_;
    double dragStartOffset_ = 0, dragStartAt_ = 0;
};
using ScrollListPtr = std::shared_ptr<ScrollList>;

// Both set `orientation` in params ({x = 1, y = 0} or {x = 0, y = 1}) and stop
// with kMissingArguments unless numItems, itemCallback, centerX and centerY are given.
ScrollListPtr newHorizontalScrollList(const nk::TablePtr& params);
ScrollListPtr newVerticalScrollList(const nk::TablePtr& params);

// The module record {newHorizontalScrollList, newVerticalScrollList}.
nk::Value moduleValue();

}  // namespace NKScrollList
