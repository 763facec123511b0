/*
 * Keeps an ordered list of children, drawn from first to last so that the last lies on top, with
 * positions counted from 1. Inserting takes a child out of its old group first; removing detaches
 * it and then finalises it for good. Both mark the cached bounds stale up through the ancestors,
 * and the next measurement rebuilds them along with one box per child.
 */
#include "engine/display/Group.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"

namespace nk {

namespace {

// Walks over the children wait on memory: each child lives apart on the heap.
// Asking a few children ahead for the lines a draw reads hides most of it.
constexpr std::size_t kAhead = 4;
constexpr std::size_t kLinesRead = 7;

// Only a hint to the processor, so it changes speed and never results. With 10 children, i = 5
// asks for the last one (index 9) and i = 6 asks for nothing.
void fetchAhead(const std::vector<DisplayObjectPtr>& children, std::size_t i, std::size_t lines) {
    if (i + kAhead >= children.size()) return;
    const char* object = reinterpret_cast<const char*>(children[i + kAhead].get());
    for (std::size_t line = 0; line < lines; ++line) __builtin_prefetch(object + 64 * line);
}

}  // namespace

void Group::insert(const DisplayObjectPtr& child) { insertAt(children_.size() + 1, child); }

void Group::insertAt(std::size_t position, const DisplayObjectPtr& child) {
    if (!child || child.get() == this) return;
    if (child->removed()) throw Error("a removed display object cannot be inserted again");
    for (const DisplayObject* a = this; a; a = a->parent_) {
        if (a == child.get()) throw Error("a group cannot be inserted into its own descendant");
    }
    // `child` may refer to the very element of the old list that is erased below, so a copy keeps
    // the object alive and reachable.
    auto keep = child;
    if (Group* old = child->parent_) {
        auto it = std::find(old->children_.begin(), old->children_.end(), child);
        if (it != old->children_.end()) old->children_.erase(it);
        child->detach();
        old->childBoundsChanged();
        old->markRedraw();
    }
    // Computed after the child has left its old group, which may be this one. Moving A to position
    // 3 in A, B, C leaves B, C, so the index is min(2, 2) = 2 and the order becomes B, C, A.
    // Position 0 acts like 1, and positions past the end append.
    std::size_t index0 = position == 0 ? 0 : std::min(position - 1, children_.size());
    take(keep, index0);
}

void Group::take(const DisplayObjectPtr& child, std::size_t index0) {
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index0), child);
    // The boxes grow with the children, so that measuring the group allocates nothing.
    if (boxes_.capacity() < children_.size()) boxes_.reserve(children_.capacity());
    child->attach(this);
    childBoundsChanged();
}

void Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const DisplayObjectPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // The list may hold the last reference, and the object is still needed for finalising after
    // the erase.
    DisplayObjectPtr keep = *it;
    children_.erase(it);
    keep->detach();
    childBoundsChanged();
    markRedraw();
    // Comes last so that "finalize" listeners find the group already without the child and its
    // bounds marked stale.
    keep->finalize();
}

void Group::removeAt(std::size_t position) {
    if (auto c = childAt(position)) remove(c.get());
}

void Group::clear() {
    while (!children_.empty()) remove(children_.back().get());
}

DisplayObjectPtr Group::childAt(std::size_t position) const {
    if (position < 1 || position > children_.size()) return nullptr;
    return children_[position - 1];
}

// Answers a position counted from 1, as `childAt` takes it; 0 means not a direct child.
std::size_t Group::indexOf(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) return i + 1;
    }
    return 0;
}

Bounds Group::localBounds() const {
    if (boundsStale_) {
        Bounds b;
        boxes_.clear();
        childrenWithinBounds_ = true;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            fetchAhead(children_, i, 2);
            const auto& c = children_[i];
            // The child's box in this group's coordinates: local x from -10 to 10 at scale 2 and x
            // = 100, unrotated, becomes 80 to 120.
            boxes_.push_back(c->localMatrix().applyBounds(c->localBounds()));
            b.add(boxes_.back());
            childrenWithinBounds_ = childrenWithinBounds_ && c->drawsWithinBounds();
        }
        bounds_ = b;
        boundsStale_ = false;
    }
    return bounds_;
}

void Group::childBoundsChanged() {
    // A stale group's ancestors are stale already.
    for (Group* g = this; g && !g->boundsStale_; g = g->parent_) g->boundsStale_ = true;
}

void Group::drawSelf(Canvas& canvas, double alpha) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        fetchAhead(children_, i, kLinesRead);
        children_[i]->draw(canvas, alpha);
    }
}

void Group::settleRedraw() const {
    // An unmarked object holds no marked one: marks always reach the root.
    if (!redraw_) return;
    redraw_ = false;
    for (const auto& c : children_) c->settleRedraw();
}

void Group::finalizeChildren() {
    // Children go top first, each finalised before the group itself.
    auto children = std::move(children_);
    // A moved-from vector has unspecified contents, so this makes sure that listeners run below
    // see an empty group.
    children_.clear();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        (*it)->detach();
        (*it)->finalize();
    }
    boundsStale_ = true;
}

}  // namespace nk
