/*
 * Lays out the items of a scroll list, creates them on demand, moves focus between them and
 * inserts or removes them. Layout and lazy creation both end in items placed by their centres,
 * whose coordinates are mirrored in `xs_` and `ys_` in list order; the search for the closest item
 * reads only those mirrors, so each change to the items must update them. In a lazy list `lowest_`
 * and `loaded_` describe one unbroken run of created indices. Focusing an item first extends that
 * run as far as the move needs, then moves the whole items group.
 */
#include "nkquarnlibrary/NKScrollList.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKScrollList {

using nk::DisplayObjectPtr;
using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The object's box in its parent's coordinates.
nk::Bounds box(const nk::DisplayObject& o) { return o.localMatrix().applyBounds(o.localBounds()); }

void setIndex(nk::DisplayObject& item, int index, int section) {
    item.record().set("index", index);
    item.record().set("section", section);
}

nk::Transitions& transitions() { return nk::rt().service<nk::Transitions>(); }

}  // namespace

int ScrollList::indexOf(const nk::DisplayObject& item) {
    // A record without an index reads as 0, which matches no item, as indices start at 1.
    return const_cast<nk::DisplayObject&>(item).record().get("index").asInt(0);
}
int ScrollList::sectionOf(const nk::DisplayObject& item) {
    return const_cast<nk::DisplayObject&>(item).record().get("section").asInt(0);
}

DisplayObjectPtr ScrollList::item(std::size_t position) const {
    // The bound is `numItems`, not the child count, so the header group and the overlay are not
    // returned as items. A negative number cast to the unsigned type is huge and also gives null.
    return position >= 1 && position <= numItems() ? items_->childAt(position) : nullptr;
}

std::vector<DisplayObjectPtr> ScrollList::getItems() const {
    const auto& all = items_->children();
    // A copy, so callers may change the group while they walk the result.
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(numItems())};
}

// ---- layout ----

DisplayObjectPtr ScrollList::makeItem(int index, int section) {
    auto made = itemCallback_.call1({Value(index), Value(section)}).as<nk::DisplayObject>();
    if (!made) nk::stop("NKScrollList", "itemCallback", "item " + std::to_string(index) + " is no display object");
    return made;
}

void ScrollList::place(const DisplayObjectPtr& item, int index, int section, double& px, double& py) {
    // Right after the last item, which keeps the header group and the overlay behind the items.
    items_->insertAt(numItems() + 1, item);
    nk::Bounds b = box(*item);
    double w = b.width(), h = b.height();
    // `px` and `py` are the end of the previous item, and the axis factors hold the other axis at
    // 0. In a column with heights of 50 and an offset of 10, the first centre is 35 and the end
    // 60; the second centre is 95.
    double cx = (px + w / 2 + xOffset_) * ox_, cy = (py + h / 2 + yOffset_) * oy_;
    item->setPosition(cx, cy);
    px = (cx + w / 2) * ox_;
    py = (cy + h / 2) * oy_;
    xs_.push_back(cx);
    ys_.push_back(cy);
    setIndex(*item, index, section);
}

void ScrollList::layOutSections(int sections) {
    double px = 0, py = 0;
    for (int s = 1; s <= sections; ++s) {
        // Without a display object from the callback the section gets no header, and its items
        // follow straight on from the previous section.
        auto header = headerCallback_.call1({Value(s)}).as<nk::DisplayObject>();
        int count = sizeCallback_.call1({Value(s)}).asInt(0);
        if (header) {
            headers_->insert(header);
            nk::Bounds b = box(*header);
            double hw = b.width(), hh = b.height();
            header->setPosition((px + hw / 2 + headerPrevious_) * ox_, (py + hh / 2 + headerPrevious_) * oy_);
            px += (hw + headerNext_) * ox_;
            py += (hh + headerNext_) * oy_;
        }
        for (int i = 1; i <= count; ++i) place(makeItem(i, s), i, s, px, py);
    }
}

void ScrollList::createLazily(int first) {
    const auto& screen = NKScreenDimensions::screen();
    loaded_ = 0;
    double px = 0, py = 0;
    for (int k = first; k <= target_; ++k) {
        place(makeItem(k, 1), k, 1, px, py);
        ++loaded_;
        nk::Bounds b = items_->contentBounds();
        // Tested after placing, so the last item made is the one that crosses the screen edge, and
        // at least one is made when `first` is within the target.
        if (b.xMax > screen.screenRight || b.yMax > screen.screenBottom) break;
    }
    lowest_ = first;
    lazy_ = true;
}

bool ScrollList::lazyLoad(double dx, double dy) {
    if (!lazy_) return false;
    // Once the whole list exists, lazy mode ends for good; from then on an item's index and its
    // position are the same number.
    lazy_ = loaded_ < target_;
    if (!lazy_) return false;
    const auto& screen = NKScreenDimensions::screen();
    const double d = along(dx, dy);
    nk::Bounds b = items_->contentBounds();
    const double farEdge = vertical() ? b.yMax : b.xMax, nearEdge = vertical() ? b.yMin : b.xMin;
    const double screenFar = vertical() ? screen.screenBottom : screen.screenRight;
    const double screenNear = vertical() ? screen.screenTop : screen.screenLeft;
    // The displacement is how far the items move toward the near edge, so the far edge ends at
    // `farEdge - d`. With a screen end of 480 and a far edge at 600, a move of 30 leads to 570,
    // which is below 580, and the next item is made. An infinite displacement passes the distance
    // test wherever the edge is.
    if (d != 0 && farEdge - d < screenFar + kLazyMargin && lowest_ + loaded_ <= target_) {
        int k = lowest_ + loaded_;
        auto made = makeItem(k, 1);
        ++loaded_;
        insertItem(k, 1, made, false, Insert::LazyAppend);
        return true;
    }
    if (d != 0 && nearEdge - d > screenNear - kLazyMargin && lowest_ > 1) {
        // Lowered before the insertion, because `insertItem` puts an index not above `lowest_` in
        // front of the run.
        int k = --lowest_;
        auto made = makeItem(k, 1);
        ++loaded_;
        insertItem(k, 1, made, false, Insert::LazyPrepend);
        return true;
    }
    return false;
}

// ---- focus ----

void ScrollList::sendFocus(const DisplayObjectPtr& item, const char* phase) {
    nk::DisplayEvent e;
    e.name = "focus";
    e.phase = phase;
    e.target = item.get();
    item->dispatchEvent(e);
}

DisplayObjectPtr ScrollList::itemForIndex(int n) {
    // Each call makes one item whatever the distance, so the run grows step by step until it holds
    // `n`.
    while (lazy_ && n >= lowest_ + loaded_) {
        if (!lazyLoad(kInfinity, kInfinity)) break;
    }
    while (lazy_ && n < lowest_) {
        if (!lazyLoad(-kInfinity, -kInfinity)) break;
    }
    // `lazyLoad` may have ended lazy mode in the loops, so the flag is read afresh. While lazy,
    // position counts from the start of the run: with `lowest_` at 5, index 7 is position 3.
    return lazy_ ? item(static_cast<std::size_t>(n - lowest_ + 1)) : item(static_cast<std::size_t>(n));
}

void ScrollList::focusOnNumber(int n, double animatedMs) {
    // While lazy, indices not yet created are valid too, since they are made on demand.
    int limit = lazy_ ? target_ : static_cast<int>(numItems());
    if (n < 1 || n > limit) nk::stopWith(kIndexOutOfBounds);
    focusOnItem(itemForIndex(n), animatedMs);
}

void ScrollList::focusOnItem(const DisplayObjectPtr& target, double animatedMs) {
    if (!target) return;
    if (focused_) {
        // Focusing the focused item again sends no events and does not move the list.
        if (focused_ == target) return;
        lastFocus_ = focused_;
        sendFocus(lastFocus_, "lost");
    }
    // The group position that puts the item's centre on the focus point: an item at y 200 with a
    // centre of 240 needs the group at 40.
    double tx = centerX_ - target->x(), ty = centerY_ - target->y();
    // Creates items until the destination is covered. Neither lazy insertion shifts existing
    // items, so `tx` and `ty` stay valid meanwhile.
    while (lazyLoad(items_->x() - tx, items_->y() - ty)) {
    }
    if (disableFocus_) {
        if (border_.left && border_.right) {
            double l = contentToLocal(*border_.left, 0).x, r = contentToLocal(*border_.right, 0).x;
            // Keeps the list's edges from coming inside the borders: with borders at 0 and 320 and
            // a width of 500, `tx` stays within -180 to 0. A list shorter than the gap rests on
            // the left border, because the outer `min` wins.
            tx = std::min(l, std::max(r - items_->contentWidth(), tx));
        }
        if (border_.top && border_.bottom) {
            double t = contentToLocal(0, *border_.top).y, b = contentToLocal(0, *border_.bottom).y;
            ty = std::min(t, std::max(b - items_->contentHeight(), ty));
        }
    }
    // The earlier move has to go first, or two transitions would write the same position.
    if (focusTween_) transitions().discard(*focusTween_);
    focusTween_.reset();
    if (animatedMs > 0) {
        nk::TransitionParams move;
        move.set("x", tx).set("y", ty);
        move.time = animatedMs;
        focusTween_ = transitions().to(items_, std::move(move));
    } else {
        items_->setPosition(tx, ty);
    }
    focused_ = target;
    // Sent when the move starts, not when an animated one arrives.
    sendFocus(target, "got");
}

std::size_t ScrollList::getClosestItem() const {
    const auto& positions = vertical() ? ys_ : xs_;
    if (positions.empty()) return 0;
    const double c = vertical() ? items_->y() - centerY_ : items_->x() - centerX_;
    std::size_t best = 1;
    double distance = std::abs(positions[0] + c);
    for (std::size_t i = 1; i < positions.size(); ++i) {
        double t = std::abs(positions[i] + c);
        // Centres ascend along the axis, so the first growing distance ends the search. Centres
        // 35, 95 and 155 with the group at 140 and a focus point of 240 give distances 65, 5 and
        // 55, hence position 2. A tie goes to the later item.
        if (t > distance) break;
        best = i + 1;
        distance = t;
    }
    return best;
}

std::size_t ScrollList::lockOnClosestItem() {
    std::size_t closest = getClosestItem();
    // In an empty list the position is 0, `item` gives null and `focusOnItem` ignores it.
    focusOnItem(item(closest), kFocusMoveMs);
    return closest;
}

// `closest` is a position among the created items, not an index; at either end nothing happens.
void ScrollList::lockOnNextItem(std::size_t closest, bool forward) {
    if (forward && closest < numItems()) focusOnItem(item(closest + 1), kFocusMoveMs);
    if (!forward && closest > 1) focusOnItem(item(closest - 1), kFocusMoveMs);
}

DisplayObjectPtr ScrollList::getItemUnderEvent(double x, double y) const {
    auto holds = [x, y](const DisplayObjectPtr& o) {
        nk::Bounds b = o->contentBounds();
        return !b.empty() && x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
    };
    // Items are tested before headers, so an item wins where the two overlap. Points on an edge
    // count as inside.
    for (const auto& o : getItems()) {
        if (holds(o)) return o;
    }
    for (const auto& h : headers_->children()) {
        if (holds(h)) return h;
    }
    return nullptr;
}

// ---- insertion and removal ----

void ScrollList::rewritePositions() {
    xs_.clear();
    ys_.clear();
    for (const auto& o : getItems()) {
        xs_.push_back(o->x());
        ys_.push_back(o->y());
    }
}

void ScrollList::resizeOverlay(double dw, double dh) {
    overlay_->setWidth(overlay_->width() + dw);
    overlay_->setHeight(overlay_->height() + dh);
}

void ScrollList::slide(const DisplayObjectPtr& object, double dx, double dy, bool animated,
                       const std::shared_ptr<std::function<void()>>& done, const std::shared_ptr<int>& pending) {
    if (!animated) {
        object->translate(dx, dy);
        return;
    }
    // Counts the running slides; the last one to finish runs `done`. Immediate moves leave the
    // count alone, so a caller that finds it 0 afterwards must run `done` itself.
    ++*pending;
    nk::TransitionParams move;
    move.set("x", dx).set("y", dy);
    move.delta = true;
    move.time = kSlideMs;
    move.onComplete = [done, pending] {
        if (--*pending == 0) (*done)();
    };
    transitions().to(object, std::move(move));
}

void ScrollList::insertItem(int index, int section, const DisplayObjectPtr& added, bool animated, Insert how) {
    const std::size_t n = numItems();
    std::size_t at = n + 1;
    for (std::size_t p = 1; p <= n; ++p) {
        const auto& o = *items_->childAt(p);
        int i = indexOf(o), s = sectionOf(o);
        // Three places fit: the item that has this index now, the first item of the next section
        // when adding at a section's end, or the front of a lazy run. For a fourth item in section
        // 1, that is just before item 1 of section 2. With no match the item goes last.
        if ((i == index && s == section) || (i == 1 && s == section + 1) || (lazy_ && s == section && index <= lowest_)) {
            at = p;
            break;
        }
    }
    nk::Bounds own = box(*added);
    const double w = own.width(), h = own.height();
    const double dx = ox_ * (w + xOffset_), dy = oy_ * (h + yOffset_);
    if (at <= n) {
        nk::Bounds next = box(*items_->childAt(at));
        // The new item takes over the near corner of the one it displaces, which then slides away
        // by `dx`, `dy`.
        added->setPosition(added->x() + next.xMin - own.xMin, added->y() + next.yMin - own.yMin);
    } else if (n > 0) {
        auto lastItem = items_->childAt(n);
        nk::Bounds b = box(*lastItem);
        added->setPosition(lastItem->x() + ox_ * (b.width() / 2 + w / 2 + xOffset_),
                           lastItem->y() + oy_ * (b.height() / 2 + h / 2 + yOffset_));
    } else {
        added->setPosition(ox_ * (w / 2 + xOffset_), oy_ * (h / 2 + yOffset_));
    }
    items_->insertAt(at, added);
    setIndex(*added, index, section);
    // Indices move up only if the added one was taken. Lazily made items bring an unused index, so
    // they need no renumbering.
    const bool renumber = how == Insert::Add && at < numItems() && indexOf(*items_->childAt(at + 1)) == index;

    // A weak pointer, so that a running slide does not keep the list alive; the closure checks
    // that the list still exists and is not removed.
    auto weak = weakSelf();
    auto done = std::make_shared<std::function<void()>>([weak, added, index, section, renumber, dx, dy] {
        auto self = weak.lock();
        if (!self || self->removed()) return;
        if (renumber) {
            for (const auto& o : self->getItems()) {
                if (o != added && sectionOf(*o) == section && indexOf(*o) >= index) {
                    o->record().set("index", indexOf(*o) + 1);
                }
            }
        }
        self->resizeOverlay(dx, dy);
        self->rewritePositions();
    });
    if (how == Insert::LazyPrepend) {
        // Steps back one slot instead of pushing the others on, so the rest of the list stays
        // where it is: in front of an item at 35 with a spacing of 60, the new one lands at -25.
        // The overlay grows first and then shifts back to cover it.
        added->translate(-dx, -dy);
        (*done)();
        overlay_->translate(-dx, -dy);
        return;
    }
    auto pending = std::make_shared<int>(0);
    // Stops short of the last child, the overlay, but does move the header group along with the
    // later items.
    for (std::size_t p = at + 1; p < items_->numChildren(); ++p) slide(items_->childAt(p), dx, dy, animated, done, pending);
    // Headers up to and including this section must stay, so they slide back against the move of
    // their group.
    for (int s = 1; s <= section && s <= static_cast<int>(headers_->numChildren()); ++s) {
        slide(headers_->childAt(static_cast<std::size_t>(s)), -dx, -dy, animated, done, pending);
    }
    // Nothing is animated, or nothing follows the new item, so no slide will run the closure.
    if (*pending == 0) (*done)();
}

void ScrollList::addItemToList(int index, int section, const DisplayObjectPtr& added, bool animated,
                               const Value& animation) {
    if (!added) return;
    if (lazy_) {
        // Keep the lazy numbering whole: the new item joins the created run.
        index = std::clamp(index, lowest_, lowest_ + loaded_);
        ++loaded_;
        ++target_;
    }
    insertItem(index, section, added, animated, Insert::Add);
    // The completion passed here does nothing, as the insertion does not wait for the item's own
    // animation.
    if (animated && animation.isFunction()) animation.call({Value(added), Value(nk::makeFunction([](const nk::Values&) {
                                                                return nk::Values{};
                                                            }))});
    // In focus mode the new item takes the focus at once. It has its final place already, even
    // while later items still slide.
    if (!disableFocus_) {
        focusOnItem(added, 0);
    }
}

void ScrollList::removeItemFromList(int index, int section, bool animated, const Value& animation) {
    DisplayObjectPtr gone;
    for (const auto& o : getItems()) {
        if (indexOf(*o) == index && sectionOf(*o) == section) {
            gone = o;
            break;
        }
    }
    if (!gone) return;
    nk::Bounds b = box(*gone);
    const double dx = ox_ * (b.width() + xOffset_), dy = oy_ * (b.height() + yOffset_);
    // Forgotten before any later focus change, which would otherwise send "lost" to the removed
    // item.
    if (focused_ == gone) focused_.reset();

    auto weak = weakSelf();
    auto completion = [weak, gone, index, section, dx, dy, animated] {
        auto self = weak.lock();
        if (!self || self->removed()) return;
        // Looked up again because an animation may have run since the call; the position can have
        // changed, and an item already gone ends it here. This also makes a second completion
        // harmless.
        std::size_t p = self->items_->indexOf(gone.get());
        if (p == 0) return;
        self->items_->remove(gone);
        if (self->lazy_) {
            --self->loaded_;
            --self->target_;
        }
        auto snap = std::make_shared<std::function<void()>>([weak] {
            auto list = weak.lock();
            if (list && !list->removed() && list->numItems() > 0) list->lockOnClosestItem();
        });
        auto pending = std::make_shared<int>(0);
        // After the removal, position `p` holds the item that followed, so the loop starts there.
        for (std::size_t q = p; q <= self->numItems(); ++q) {
            auto o = self->items_->childAt(q);
            self->slide(o, -dx, -dy, animated, snap, pending);
            if (sectionOf(*o) == section && indexOf(*o) >= index) o->record().set("index", indexOf(*o) - 1);
        }
        // The header group itself does not move here, unlike on insertion, so just the headers of
        // later sections slide.
        for (std::size_t s = static_cast<std::size_t>(section) + 1; s <= self->headers_->numChildren(); ++s) {
            self->slide(self->headers_->childAt(s), -dx, -dy, animated, snap, pending);
        }
        // Adjusted by arithmetic, not read back from the items, because animated ones have not
        // reached their final places yet and `snap` later searches these values.
        self->xs_.erase(self->xs_.begin() + static_cast<std::ptrdiff_t>(p - 1));
        self->ys_.erase(self->ys_.begin() + static_cast<std::ptrdiff_t>(p - 1));
        for (std::size_t i = p - 1; i < self->xs_.size(); ++i) {
            self->xs_[i] -= dx;
            self->ys_[i] -= dy;
        }
        self->resizeOverlay(-dx, -dy);
        if (*pending == 0) (*snap)();
    };
    if (!animated) {
        completion();
    } else if (animation.isFunction()) {
        // The item stays in the list until the animation calls the completion it is given.
        animation.call({Value(gone), Value(nk::makeFunction([completion](const nk::Values&) {
                            completion();
                            return nk::Values{};
                        }))});
    } else {
        nk::TransitionParams shrink;
        shrink.set("xScale", 0).set("yScale", 0);
        shrink.time = kSlideMs;
        shrink.onComplete = completion;
        transitions().to(gone, std::move(shrink));
    }
}

void ScrollList::alignWithMinBorder() {
    nk::Bounds b = items_->contentBounds();
    // A border that is not set leaves its axis alone. With a left border of 20 and an edge at -5
    // the group moves by 25.
    items_->translate(border_.left ? *border_.left - b.xMin : 0, border_.top ? *border_.top - b.yMin : 0);
}

void ScrollList::alignWithMaxBorder() {
    nk::Bounds b = items_->contentBounds();
    items_->translate(border_.right ? *border_.right - b.xMax : 0, border_.bottom ? *border_.bottom - b.yMax : 0);
}

// Both sources of motion end here, the glide and the focus move, so neither goes on shifting the
// items group afterwards.
void ScrollList::endMotion() {
    glide_.stop();
    if (focusTween_) transitions().discard(*focusTween_);
    focusTween_.reset();
}

}  // namespace NKScrollList
