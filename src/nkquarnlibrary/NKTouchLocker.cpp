/*
 * Builds invisible rectangles that swallow touches and keeps at most one of them as the lock of a
 * group. Both locker factories end in newBlocker, which does the sizing and placing. The two lock
 * calls pass a fresh blocker to lockWith, which takes out the old lock, inserts the new one and
 * records it in the group. That recorded field is the only state, and touchLock and unlockTouch
 * find the lock through it.
 */
#include "nkquarnlibrary/NKTouchLocker.hpp"

#include <cmath>

#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKTouchLocker {

namespace {

constexpr const char* kTouchLock = "touchLock";

// The old lock has to go before the field is overwritten, because unlockTouch finds a lock only
// through that field.
void lockWith(nk::Group& group, const Blocker& blocker) {
    unlockTouch(group);
    group.insert(blocker);
    group.record().set(kTouchLock, nk::Value(blocker));
}

}  // namespace

nk::Bounds screenArea() {
    const auto& s = NKScreenDimensions::screen();
    return {s.screenLeft, s.screenTop, s.screenRight, s.screenBottom};
}

double roundCoordinate(double v) { return std::floor(v + 0.50001); }

// With margin 10, base 100 by 50 and corner (20.3, 30.6), the corner rounds to (20, 31), the size
// becomes 120 by 70 and the position, which is the centre, is (70, 56).
Blocker newBlocker(double margin, double baseWidth, double baseHeight, double left, double top) {
    double l = roundCoordinate(left), t = roundCoordinate(top);
    double w = baseWidth + 2 * margin, h = baseHeight + 2 * margin;
    auto blocker = nk::Rect::create(w, h);
    blocker->setPosition(l - margin + w / 2, t - margin + h / 2);
    blocker->setVisible(false);
    blocker->setHitTestable(true);
    auto swallow = [](nk::DisplayEvent&) { return true; };
    blocker->addEventListener("touch", swallow);
    blocker->addEventListener("tap", swallow);
    return blocker;
}

Blocker newGlobalLocker(double margin) {
    nk::Bounds s = screenArea();
    return newBlocker(margin, s.width(), s.height(), s.xMin, s.yMin);
}

Blocker newLocalLocker(nk::Group& group, double margin) {
    nk::Bounds b = group.contentBounds();
    // An empty group gets a zero-sized base, so a margin of 5 yields a 10 by 10 blocker.
    if (b.empty()) b = {0, 0, 0, 0};
    nk::Point corner = group.contentToLocal(b.xMin, b.yMin);
    return newBlocker(margin, b.width(), b.height(), roundCoordinate(corner.x), roundCoordinate(corner.y));
}

void lockGlobalTouch(nk::Group& group, double margin) { lockWith(group, newGlobalLocker(margin)); }

void lockLocalTouch(nk::Group& group, double margin) { lockWith(group, newLocalLocker(group, margin)); }

void unlockTouch(nk::Group& group) {
    auto lock = touchLock(group);
    if (!lock) return;
    // The field is cleared first; the local pointer still holds the object for the removal.
    group.record().set(kTouchLock, nk::Value());
    lock->removeSelf();
}

nk::DisplayObjectPtr touchLock(nk::Group& group) {
    return group.record().get(kTouchLock).as<nk::DisplayObject>();
}

nk::Value moduleValue() {
    // Argument 0 is the group and the numbers start at argument 1, even for the two functions that
    // ignore argument 0.
    auto groupArg = [](const nk::Values& a) { return nk::arg(a, 0).as<nk::Group>(); };
    auto num = [](const nk::Values& a, std::size_t i) { return nk::arg(a, i).asNumber(0); };
    return nk::Table::record({
        {"new", nk::makeFunction1([num](const nk::Values& a) {
             return nk::Value(newBlocker(num(a, 1), num(a, 2), num(a, 3), num(a, 4), num(a, 5)));
         }, "new")},
        {"newGlobalLocker", nk::makeFunction1([num](const nk::Values& a) {
             return nk::Value(newGlobalLocker(num(a, 1)));
         }, "newGlobalLocker")},
        {"newLocalLocker", nk::makeFunction1([groupArg, num](const nk::Values& a) {
             auto g = groupArg(a);
             return g ? nk::Value(newLocalLocker(*g, num(a, 1))) : nk::Value();
         }, "newLocalLocker")},
        {"lockGlobalTouch", nk::makeFunction1([groupArg, num](const nk::Values& a) {
             if (auto g = groupArg(a)) lockGlobalTouch(*g, num(a, 1));
             return nk::Value();
         }, "lockGlobalTouch")},
        {"lockLocalTouch", nk::makeFunction1([groupArg, num](const nk::Values& a) {
             if (auto g = groupArg(a)) lockLocalTouch(*g, num(a, 1));
             return nk::Value();
         }, "lockLocalTouch")},
        {"unlockTouch", nk::makeFunction1([groupArg](const nk::Values& a) {
             if (auto g = groupArg(a)) unlockTouch(*g);
             return nk::Value();
         }, "unlockTouch")},
    });
}

}  // namespace NKTouchLocker
