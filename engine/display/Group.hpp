#pragma once
// A group: ordered children drawn bottom (position 1) to top. Positions count
// from 1 as the library's text does; inserting an object that already has a
// parent moves it (no removal is signalled).
#include <vector>

#include "engine/display/DisplayObject.hpp"

namespace nk {

class Group : public DisplayObject {
public:
    Group() { isGroup_ = true; }
    static std::shared_ptr<Group> create() { return std::make_shared<Group>(); }
    std::string typeName() const override { return "GroupObject"; }

    // Puts the child on top.
    void insert(const DisplayObjectPtr& child);
    // Puts the child at `position` (1 = bottom); beyond the top it goes on top.
    void insertAt(std::size_t position, const DisplayObjectPtr& child);
    // Removes the child from the display for good (its "finalize" runs).
    void remove(const DisplayObjectPtr& child) { remove(child.get()); }
    void remove(DisplayObject* child);
    void removeAt(std::size_t position);
    // Removes every child.
    void clear();
    // Room for `n` children, so that inserting up to that many allocates nothing.
    void reserve(std::size_t n) { children_.reserve(n); }

    std::size_t numChildren() const { return children_.size(); }
    // 1-based; nothing outside 1..numChildren.
    DisplayObjectPtr childAt(std::size_t position) const;
    // 1-based position of a child; 0 when it is not a child.
    std::size_t indexOf(const DisplayObject* child) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }

    // Union of the children's bounds in the group's own coordinates (cached).
    Bounds localBounds() const override;
    // Each child's bounds in the group's coordinates, in child order (cached with the union).
    const std::vector<Bounds>& childBoxes() const {
        localBounds();
        return boxes_;
    }
    bool hitLocal(double, double) const override { return false; }  // hit through children
    // When every child does: then the bounds are exact, and an off-screen group is skipped whole.
    bool drawsWithinBounds() const override {
        localBounds();
        return childrenWithinBounds_;
    }
    double width() const override { return localBounds().width(); }
    double height() const override { return localBounds().height(); }
    bool setFillColor(const Paint&) override { return false; }

protected:
    void drawSelf(Canvas& canvas, double alpha) const override;
    void finalizeChildren() override;
    void settleRedraw() const override;

private:
    friend class DisplayObject;
    void take(const DisplayObjectPtr& child, std::size_t index0);
    void childBoundsChanged();

    std::vector<DisplayObjectPtr> children_;
    mutable Bounds bounds_;
    mutable std::vector<Bounds> boxes_;
    mutable bool boundsStale_ = true;
    mutable bool childrenWithinBounds_ = true;  // cached with the bounds
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace nk
