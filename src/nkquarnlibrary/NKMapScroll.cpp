// Setting up a map scroll, its clamped moves, zoom, fling and focus move, and the module record.
#include "nkquarnlibrary/NKMapScroll.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKTransition.hpp"

namespace NKMapScroll {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kModule = "NKMapScroll";
constexpr const char* kRecordField = "mapScroll";

// The module's one fling, held weakly: the map scroll that runs it owns it.
struct FlingSlot {
    // A weak reference keeps the slot from prolonging the life of a map scroll whose map is gone.
    std::weak_ptr<MapScroll> running;
};

// Reads the four borders and stops on a missing or non-numeric one. Empty ranges are refused too,
// so the viewport has a positive width and height in the later divisions.
Borders bordersFrom(const TablePtr& borders) {
    if (!borders) nk::stop(kModule, "addMapScrolling", "borders is missing");
    auto field = [&](const char* key) {
        Value v = borders->get(key);
        if (!v.isNumber()) nk::stop(kModule, "addMapScrolling", std::string("borders.") + key + " is missing");
        return v.asNumber();
    };
    Borders b{field("xMin"), field("yMin"), field("xMax"), field("yMax")};
    if (b.xMin >= b.xMax) nk::stop(kModule, "addMapScrolling", "borders are empty: xMin >= xMax");
    if (b.yMin >= b.yMax) nk::stop(kModule, "addMapScrolling", "borders are empty: yMin >= yMax");
    return b;
}

ZoomLimits zoomLimitsFrom(const Value& zoomParams) {
    // A bare number sets only the upper limit, leaving no lower one and limitByLargerSide off.
    if (zoomParams.isNumber()) return ZoomLimits{{}, zoomParams.asNumber(), false};
    if (!zoomParams.isTable()) nk::stop(kModule, "addMapScrolling", "zoomParams is missing");
    auto limit = [&](const char* key) {
        Value v = zoomParams[key];
        return v.isNumber() ? std::optional<double>(v.asNumber()) : std::nullopt;
    };
    return ZoomLimits{limit("min"), limit("max"), zoomParams["limitByLargerSide"].truthy()};
}

// One axis of the clamped move: d for a map spanning [a, c] in a viewport [lo, hi].
double clampAxis(double d, double a, double c, double lo, double hi) {
    // A move that would pull a map edge into the viewport ends with that edge on the border. With
    // the map at [-50, 500] and the viewport at [0, 320], d = 80 becomes 50 and d = -300 becomes
    // -180.
    if (d > 0 && a + d >= lo) {
        d = lo - a;
    } else if (d < 0 && c + d <= hi) {
        d = hi - c;
    }
    // This holds still a map that lies inside the viewport. For a map at [100, 200] in [0, 320], d
    // = 10 was turned into -100 above, which would push it to the other side, so it becomes 0.
    if ((a > lo && d > 0) || (c < hi && d < 0)) d = 0;
    return d;
}

}  // namespace

nk::Point MapScroll::local(double x, double y) const {
    auto group = scrollGroup();
    return group ? group->contentToLocal(x, y) : nk::Point{x, y};
}

// Moves the map's origin to the middle of its content without moving the picture, provided the map
// is not rotated. With bounds 0 to 1000 and scale 0.5, the children shift by -500 and the map by
// +250, which cancel on screen. The children's coordinates change, so positions read before this
// call no longer match. zoom relies on the centred origin.
void MapScroll::anchorMapAtItsCentre(nk::Group& map) {
    const nk::Bounds b = map.localBounds();
    if (b.empty()) return;
    const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    for (const auto& child : map.children()) child->translate(-cx, -cy);
    map.translate(cx * map.xScale(), cy * map.yScale());
    map.setAnchor(0.5, 0.5);
}

// Builds the scroll around an existing map. Arguments are checked and the mask is loaded before
// anything enters the display tree, so a stop at one of these checks leaves the tree as it was.
void addMapScrolling(const nk::GroupPtr& group, const TablePtr& borders, const Value& customBarParams,
                     const Value& maskParams, const Value& zoomParams, bool useOverlay) {
    if (!group) nk::stop(kModule, "addMapScrolling", "group is missing");
    Borders viewport = bordersFrom(borders);
    if (zoomParams.isNil()) nk::stop(kModule, "addMapScrolling", "zoomParams is missing");
    ZoomLimits limits = zoomLimitsFrom(zoomParams);
    // The parent is read now because the map moves into the scroll group further down.
    nk::Group* parent = group->parent();
    if (!parent) nk::stop(kModule, "addMapScrolling", "group has no parent");
    std::shared_ptr<nk::Mask> mask;
    const bool masked = maskParams.isTable();
    if (masked) {
        const std::string file = maskParams["maskFile"].asString("");
        mask = nk::Mask::load(nk::rt().pathForFile(file, nk::Directory::Resource));
        if (!mask) nk::stop(kModule, "addMapScrolling", "maskParams.maskFile " + file + " does not load");
    }

    auto m = std::make_shared<MapScroll>();
    m->map_ = group;
    m->borders_ = viewport;
    m->zoomLimits_ = limits;
    m->bars_ = BarParams::from(customBarParams);
    auto scrollGroup = nk::Group::create();
    auto barGroup = nk::Group::create();
    m->scrollGroup_ = scrollGroup;
    m->barGroup_ = barGroup;

    nk::GroupPtr nonMaskGroup;
    if (masked) {
        nonMaskGroup = nk::Group::create();
        m->nonMaskGroup_ = nonMaskGroup;
        nonMaskGroup->insert(scrollGroup);
    }
    parent->insert(masked ? nonMaskGroup : scrollGroup);

    auto hitArea = nk::Rect::create(viewport.width(), viewport.height());
    // The conversion uses the scroll group's place in the tree, so the group has to be inserted in
    // the parent first.
    nk::Point centre = m->local(viewport.centerX(), viewport.centerY());
    hitArea->setPosition(centre.x, centre.y);
    // The rectangle is invisible but still takes touches, which covers the parts of the viewport
    // where the map has no content.
    hitArea->setVisible(false);
    hitArea->setHitTestable(true);
    m->hitArea_ = hitArea;
    scrollGroup->insert(hitArea);
    // Insertion order sets the stacking: the hit area lies lowest, the map above it and the bars
    // on top.
    scrollGroup->insert(group);
    scrollGroup->insert(barGroup);
    m->buildTracks();
    m->buildSliders();

    if (useOverlay) m->buildOverlay();
    m->buildArrows();

    if (masked) {
        scrollGroup->setMask(mask);
        scrollGroup->setMaskX(maskParams["centerX"].asNumber(0));
        scrollGroup->setMaskY(maskParams["centerY"].asNumber(0));
        // The bars leave the masked group for the one around it, so that the mask does not cut
        // them off.
        nonMaskGroup->insert(barGroup);
    }

    m->anchorMapAtItsCentre(*group);
    m->enableMapControl();
    m->zoomEnabled_ = true;
    // The map's own record keeps the scroll state alive, and `of` finds it there. The removal
    // handler below holds only a weak reference, releases the state and then clears the entry,
    // after which `of` answers null.
    group->record().set(kRecordField, Value(m));
    std::weak_ptr<MapScroll> weak = m;
    group->onRemoved([weak](nk::DisplayObject& map) {
        if (auto self = weak.lock()) {
            self->release();
            map.record().set(kRecordField, Value());
        }
    });
}

MapScrollPtr of(nk::DisplayObject& map) { return map.record().get(kRecordField).as<MapScroll>(); }

// Ends everything that could still call into this object: frame steps, fades, touch control and
// system listeners.
void MapScroll::release() {
    // The stop acts on whichever map scroll holds the shared slot, so it is called only while this
    // one is flinging.
    if (flinging()) stopMovementWithSpeed();
    flingStep_.stop();
    focusStep_.stop();
    // The focus callback is dropped here without being called, unlike in stopFocusMove.
    focusCallback_ = nullptr;
    fadeWait_.stop();
    for (auto* fade : {&fadeIn_, &fadeOut_}) {
        if (*fade) NKTransition::platform().discard(**fade);
        fade->reset();
    }
    disableMapControl();
    disableBarControl();
    // An id of 0 means that nothing is registered, and resetting it keeps a second release from
    // removing the listener twice.
    if (stageListener_ != 0) {
        nk::rt().service<nk::Stage>().root().removeEventListener(stageListener_);
        stageListener_ = 0;
    }
    if (suspendHandler_ != 0) {
        nk::rt().service<nk::SystemEvents>().remove(suspendHandler_);
        suspendHandler_ = 0;
    }
}

// ---- moves -------------------------------------------------------------------

bool MapScroll::moveGroup(double dx, double dy) {
    // Answers false only when the map is gone or off the stage. A move that the borders reduce to
    // nothing still counts as done, so a fling against an edge runs on until friction ends it.
    auto group = map();
    if (!group || !group->onStage()) return false;
    const nk::Bounds r = group->contentBounds();
    dx = clampAxis(dx, r.xMin, r.xMax, borders_.xMin, borders_.xMax);
    dy = clampAxis(dy, r.yMin, r.yMax, borders_.yMin, borders_.yMax);
    group->translate(dx, dy);
    // Offsets and sliders take the clamped distance, which keeps them in step with the map's real
    // position.
    xOffset_ += dx;
    yOffset_ += dy;
    moveSliders(dx, dy);
    return true;
}

// Unlike moveGroup, this needs no requested move and corrects a position that is already wrong. In
// a viewport of [0, 320], a map at [20, 500] moves by -20 and one at [0, 100] by 110.
void MapScroll::fixPosition() {
    auto group = map();
    if (!group) return;
    const nk::Bounds r = group->contentBounds();
    // A map that fills the viewport closes a gap at either side; a smaller one is centred on it.
    auto fix = [](double a, double c, double lo, double hi) {
        if (c - a < hi - lo) return (lo + hi) / 2 - (a + c) / 2;
        if (a > lo) return lo - a;
        if (c < hi) return hi - c;
        return 0.0;
    };
    const double dx = fix(r.xMin, r.xMax, borders_.xMin, borders_.xMax);
    const double dy = fix(r.yMin, r.yMax, borders_.yMin, borders_.yMax);
    if (dx == 0 && dy == 0) return;
    group->translate(dx, dy);
    xOffset_ += dx;
    yOffset_ += dy;
    moveSliders(dx, dy);
}

// The result is a factor on the map's present size, not an absolute scale. For a 320 x 480
// viewport and a 640 x 640 map the ratios are 0.5 and 0.75. The larger one leaves a 480 x 480 map
// that covers the viewport, and the smaller one, used with limitByLargerSide, a 320 x 320 map that
// fits inside it.
double MapScroll::getMaxZoomOut() const {
    auto group = map();
    if (!group) return 1;
    const nk::Bounds r = group->contentBounds();
    if (r.width() <= 0 || r.height() <= 0) return 1;
    const double rx = borders_.width() / r.width(), ry = borders_.height() / r.height();
    return zoomLimits_.limitByLargerSide ? std::min(rx, ry) : std::max(rx, ry);
}

// Multiplies the current scale within the limits and keeps the map point at the viewport's centre
// in place, as far as the borders allow.
void MapScroll::zoom(double scale) {
    auto group = map();
    if (!group || !group->onStage() || !group->parent()) return;
    const nk::Bounds before = group->contentBounds();
    if (before.width() <= 0 || before.height() <= 0) return;
    const nk::Point origin = group->parent()->localToContent(group->x(), group->y());
    // The origin's distance from the viewport's centre is kept in units of half the map's size.
    // With the centre at 160, a map 640 wide and its origin at 0, ox is -0.5. Doubling the scale
    // moves the right edge out by 320, so the map shifts by -160 and the distance doubles with the
    // scale.
    const double ox = (origin.x - borders_.centerX()) / (before.width() / 2);
    const double oy = (origin.y - borders_.centerY()) / (before.height() / 2);
    // This has to be measured before the scale changes, because it is relative to the current
    // bounds.
    const double out = getMaxZoomOut();
    auto scaled = [&](double current) {
        // The upper limit is applied last and wins a conflict. From scale 1 with factor 0.5 and
        // `out` 0.75 the result is 0.75, but a maximum of 0.6 brings it down to 0.6.
        double s = std::max(current * scale, current * out);
        if (zoomLimits_.min) s = std::max(s, *zoomLimits_.min);
        if (zoomLimits_.max) s = std::min(s, *zoomLimits_.max);
        return s;
    };
    group->setScale(scaled(group->xScale()), scaled(group->yScale()));
    const nk::Bounds after = group->contentBounds();
    group->translate(ox * (after.xMax - before.xMax), oy * (after.yMax - before.yMax));
    // Shrinking can open a gap at a border, which is closed before the sliders are rebuilt.
    fixPosition();
    buildSliders();
    if (barControl_) attachSliderControl();
    restartFade();
}

// ---- fling -------------------------------------------------------------------

void MapScroll::startMovementWithSpeed(double xSpeed, double ySpeed) {
    // Only one fling runs in the whole module, so this may stop another map's. It must come before
    // the slot is set below, since stopping clears the slot.
    stopMovementWithSpeed();
    flingX_ = xSpeed;
    flingY_ = ySpeed;
    flingLastTime_.reset();
    std::weak_ptr<MapScroll> weak = std::static_pointer_cast<MapScroll>(shared_from_this());
    flingStep_.start([weak](const nk::FrameInfo& frame) {
        if (auto self = weak.lock()) self->flingFrame(frame.time);
    });
    nk::rt().service<FlingSlot>().running = weak;
}

void MapScroll::stopMovementWithSpeed() {
    auto& slot = nk::rt().service<FlingSlot>();
    if (auto running = slot.running.lock()) running->flingStep_.stop();
    slot.running.reset();
}

void MapScroll::flingFrame(double time) {
    // The first frame only records the time, as there is no earlier one to measure a distance
    // from.
    if (!flingLastTime_) {
        flingLastTime_ = time;
        return;
    }
    const double dt = time - *flingLastTime_;
    const bool moved = moveGroup(flingX_ * dt, flingY_ * dt);
    // Friction applies once per frame, whatever the length of `dt`.
    flingX_ *= kFriction;
    flingY_ *= kFriction;
    flingLastTime_ = time;
    if (!moved || (std::abs(flingX_) < kFlingStopSpeed && std::abs(flingY_) < kFlingStopSpeed)) stopMovementWithSpeed();
}

// ---- focus move ----------------------------------------------------------------

void MapScroll::focusOnPoint(double x, double y, FocusCallback callback) {
    auto group = map();
    if (!group || !group->onStage()) return;
    const nk::Point p = group->localToContent(x, y);
    // An earlier move is cancelled before the control states are saved. It had switched the
    // controls off, and without this restore they would be saved as off and stay off after the new
    // move.
    if (focusing()) stopFocusMove(true);
    // The way to the centre is split into equal steps, which focusFrame passes to moveGroup one at
    // a time.
    focusStepX_ = (borders_.centerX() - p.x) / kFocusSteps;
    focusStepY_ = (borders_.centerY() - p.y) / kFocusSteps;
    focusX_ = x;
    focusY_ = y;
    focusStepsDone_ = 0;
    focusRestoresMap_ = mapControl_;
    focusRestoresBars_ = barControl_;
    disableMapControl();
    disableBarControl();
    focusCallback_ = std::move(callback);
    std::weak_ptr<MapScroll> weak = std::static_pointer_cast<MapScroll>(shared_from_this());
    focusStep_.start([weak](const nk::FrameInfo&) {
        if (auto self = weak.lock()) self->focusFrame();
    });
}

void MapScroll::focusOnItem(const nk::DisplayObject& item, FocusCallback callback) {
    // The item's position is taken as map coordinates, so the item should be a direct child of the
    // map.
    focusOnPoint(item.x(), item.y(), std::move(callback));
}

void MapScroll::focusFrame() {
    auto group = map();
    // A map that has left the stage ends the move without calling the callback.
    if (!group || !group->onStage()) {
        focusStep_.stop();
        focusCallback_ = nullptr;
        return;
    }
    moveGroup(focusStepX_, focusStepY_);
    const nk::Point p = group->localToContent(focusX_, focusY_);
    const bool centred = p.x == borders_.centerX() && p.y == borders_.centerY();
    // Near a map edge the borders can keep the point from ever reaching the centre, so the step
    // count ends the move. That also counts as finished, not cancelled.
    if (++focusStepsDone_ >= kFocusSteps || centred) stopFocusMove(false);
}

void MapScroll::stopFocusMove(bool cancelled) {
    focusStep_.stop();
    if (focusRestoresMap_) enableMapControl();
    if (focusRestoresBars_) enableBarControl();
    // The callback is taken out of the member before it runs, so it can start a new focus move
    // without that move's callback being erased. The controls are already restored by then.
    auto callback = std::move(focusCallback_);
    focusCallback_ = nullptr;
    if (callback) callback(cancelled);
}

// ---- module record ---------------------------------------------------------------

namespace {

MapScrollPtr mapArgument(const nk::Values& a) {
    auto group = nk::arg(a, 0).as<nk::DisplayObject>();
    auto m = group ? of(*group) : nullptr;
    if (!m) nk::stop(kModule, "operation", "the first argument must be a map with map scrolling");
    return m;
}

// The script's function gets an event table that is empty after a finished move and has
// `cancelled` set when another focus move replaced it.
FocusCallback focusCallbackOf(const Value& callback) {
    if (!callback.isFunction()) return {};
    return [callback](bool cancelled) {
        auto event = Table::make();
        if (cancelled) event->set("cancelled", Value(true));
        callback.call({Value(event)});
    };
}

// Wraps a method without arguments as a script function whose first argument is the map.
Value operation(void (MapScroll::*method)()) {
    return Value(nk::makeFunction([method](const nk::Values& a) {
        ((*mapArgument(a)).*method)();
        return nk::Values{};
    }));
}

}  // namespace

Value moduleValue() {
    auto record = Table::record({
        {"addMapScrolling", Value(nk::makeFunction([](const nk::Values& a) {
             Value group = nk::arg(a, 0);
             // Nil passes this test so that addMapScrolling itself reports the missing group.
             if (!group.isNil() && !group.as<nk::Group>()) nk::stop(kModule, "addMapScrolling", "group must be a display group");
             addMapScrolling(group.as<nk::Group>(), nk::arg(a, 1).asTable(), nk::arg(a, 2), nk::arg(a, 3), nk::arg(a, 4),
                             nk::arg(a, 5).truthy());
             return nk::Values{};
         }))},
        {"zoom", Value(nk::makeFunction([](const nk::Values& a) {
             // A missing factor counts as 1, which still applies the zoom limits and closes gaps
             // at the borders.
             mapArgument(a)->zoom(nk::arg(a, 1).asNumber(1));
             return nk::Values{};
         }))},
        {"getMaxZoomOut", Value(nk::makeFunction1([](const nk::Values& a) { return Value(mapArgument(a)->getMaxZoomOut()); }))},
        {"focusOnPoint", Value(nk::makeFunction([](const nk::Values& a) {
             mapArgument(a)->focusOnPoint(nk::arg(a, 1).asNumber(0), nk::arg(a, 2).asNumber(0), focusCallbackOf(nk::arg(a, 3)));
             return nk::Values{};
         }))},
        {"focusOnItem", Value(nk::makeFunction([](const nk::Values& a) {
             auto item = nk::arg(a, 1).as<nk::DisplayObject>();
             if (!item) nk::stop(kModule, "focusOnItem", "item must be a display object");
             mapArgument(a)->focusOnItem(*item, focusCallbackOf(nk::arg(a, 2)));
             return nk::Values{};
         }))},
        {"canZoom", Value(nk::makeFunction([](const nk::Values& a) {
             mapArgument(a)->canZoom(nk::arg(a, 1).truthy());
             return nk::Values{};
         }))},
        {"enableMapControl", operation(&MapScroll::enableMapControl)},
        {"disableMapControl", operation(&MapScroll::disableMapControl)},
        {"resetMapScrollTouches", operation(&MapScroll::resetMapScrollTouches)},
        {"hideBars", operation(&MapScroll::hideBars)},
        {"showBars", operation(&MapScroll::showBars)},
        {"enableBarControl", operation(&MapScroll::enableBarControl)},
        {"disableBarControl", operation(&MapScroll::disableBarControl)},
    });
    return Value(record);
}

}  // namespace NKMapScroll
