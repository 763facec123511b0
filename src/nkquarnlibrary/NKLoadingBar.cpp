/*
 * Shows a value within a range by moving or scaling several fill images at the same time, each
 * with its own speed, insets and animation. create() reads the parameters, makeFill() computes the
 * empty and full state of each image, and setValue() converts a value to a fraction for
 * setPercent(), which starts the fills and counts their arrivals. stop() raises a generation
 * number that the completions compare, so arrivals from an earlier change are ignored.
 * setPercent() begins with stop(), so a new change replaces the one in progress.
 */
#include "nkquarnlibrary/NKLoadingBar.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKLoadingBar {

using nk::Table;
using nk::TablePtr;
using nk::Value;
namespace tw = NKTransitionImproved;

namespace {

constexpr const char* kModule = "NKLoadingBar";

// One record per runtime, from the screen globals when the module loads.
struct Defaults {
    TablePtr record;
};
// The screen globals are read on the first call only; later changes to them do not move the
// default position. moduleValue() makes that first call on loading.
TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (d.record) return d.record;
    return d.record = Table::record({{"initialValue", 0},
                                     {"minValue", 0},
                                     {"maxValue", 100},
                                     {"x", nk::rt().global("centerX").asNumber()},
                                     {"y", nk::rt().global("screenTop").asNumber()},
                                     {"fillOffsetX", 0},
                                     {"fillOffsetY", 0},
                                     {"fillInsetLeft", 0},
                                     {"fillInsetTop", 0},
                                     {"fillInsetRight", 0},
                                     {"fillInsetBottom", 0},
                                     {"minXScale", 0.001},
                                     {"maxXScale", 1},
                                     {"minYScale", 0.001},
                                     {"maxYScale", 1},
                                     {"fillAnchorX", 0.5},
                                     {"fillAnchorY", 0.5},
                                     {"speed", 1},
                                     {"orientation", Table::record({{"x", 1}, {"y", 0}})},
                                     {"animation", kLoadingBarAnimationMove},
                                     {"transition", "linear"}});
}

TablePtr maskDefaults() {
    return Table::record(
        {{"maskX", 0}, {"maskY", 0}, {"maskRotation", 0}, {"maskScaleX", 1}, {"maskScaleY", 1}});
}

// Reduces an orientation of any size to -1, 0 or 1, so makeFill() can multiply an image's size by
// it.
double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Expects a positive speed when animated, which setPercent() checks before it asks for a tween.
// `arrived` needs no test, since setPercent() passes a real function even when its caller gave no
// completion.
void move(LoadingBar& bar, Fill& fill, double f, bool animated, std::function<void()> arrived) {
    auto& image = *fill.image;
    image.setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    double tx = fill.initialX + f * (fill.finalX - fill.initialX);
    double ty = fill.initialY + f * (fill.finalY - fill.initialY);
    if (!animated) {
        image.setPosition(tx, ty);
        return arrived();
    }
    tw::TweenParams p;
    p.set(tw::kX, tx).set(tw::kY, ty);
    // Both speeds multiply: a distance of 100 with bar speed 0.5 and fill speed 2 lasts 100.
    p.time = std::hypot(tx - image.x(), ty - image.y()) / (bar.speed * fill.speed.asNumber());
    bar.tween(fill.image, std::move(p), std::move(arrived));
}

void scale(LoadingBar& bar, Fill& fill, double f, bool animated, std::function<void()> arrived) {
    auto& image = *fill.image;
    image.setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    double sx = fill.initialXScale + f * (fill.finalXScale - fill.initialXScale);
    double sy = fill.initialYScale + f * (fill.finalYScale - fill.initialYScale);
    if (!animated) {
        image.setScale(sx, sy);
        return arrived();
    }
    // The change of scale is turned into a distance with the unscaled size, so a speed means the
    // same as in move(): an image 200 wide going from 0.5 to 1 travels 100.
    nk::Bounds own = image.localBounds();  // unscaled
    double dx = own.width() * (sx - image.xScale()), dy = own.height() * (sy - image.yScale());
    tw::TweenParams p;
    p.set(tw::kXScale, sx).set(tw::kYScale, sy);
    p.time = std::hypot(dx, dy) / (bar.speed * fill.speed.asNumber());
    bar.tween(fill.image, std::move(p), std::move(arrived));
}

// A function value given as the animation: called with (bar, fill image, fraction, animated,
// completion).
void routine(const Value& fn, LoadingBar& bar, Fill& fill, double f, bool animated,
             std::function<void()> arrived) {
    // The fill counts as arrived only when the routine calls this completion; a second call has no
    // effect, because setPercent() marks each one as used.
    Value completion(nk::makeFunction([arrived](const nk::Values&) {
        arrived();
        return nk::Values{};
    }));
    fn.call({Value(bar.self()), Value(fill.image), f, animated, completion});
}

// A number in the fill's own entry wins over the bar's parameter; when neither is a number the
// result is 0.
double number(const TablePtr& entry, const TablePtr& params, const char* key) {
    Value own = entry ? entry->get(key) : Value();
    return own.isNumber() ? own.asNumber() : params->get(key).asNumber(0);
}

// Reads the bar's anchors, orientation and image group, so create() has to set them before the
// first call. The code after each check uses what was checked, and so relies on nk::stop() not
// returning.
Fill makeFill(LoadingBar& bar, const TablePtr& params, const Value& entryValue, std::size_t index) {
    TablePtr entry = entryValue.isTable() ? entryValue.asTable() : nullptr;
    std::string where = "params.fillImages[" + std::to_string(index) + "]";
    if (!entry || entry->get("image").isNil())
        nk::stop(kModule, "new", where + ".image is missing");
    Fill fill;
    fill.image = NKStyle::newImage(entry->get("image"));
    if (!fill.image) nk::stop(kModule, "new", where + ".image gave no image");
    fill.image->setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    fill.image->setPosition(0, 0);
    fill.speed = entry->get("speed");
    bar.fillImagesGroup->insert(fill.image);
    nk::Bounds own = fill.image->localBounds();
    double w = own.width(), h = own.height();
    double left = number(entry, params, "fillInsetLeft"),
           top = number(entry, params, "fillInsetTop");
    double ox = bar.orientationX, oy = bar.orientationY;
    // Empty lies one image size back against the orientation. With a width of 200 and a left inset
    // of 4, orientation 1 starts at -204 and orientation -1 at 196; both end at the right inset.
    // The insets carry the opposite sign to those in NKLifeBar, so their values cannot be carried
    // over.
    fill.initialX = -left - ox * w;
    fill.finalX = number(entry, params, "fillInsetRight");
    fill.initialY = -top - oy * h;
    fill.finalY = number(entry, params, "fillInsetBottom");
    double minX = number(entry, params, "minXScale"), maxX = number(entry, params, "maxXScale");
    double minY = number(entry, params, "minYScale"), maxY = number(entry, params, "maxYScale");
    // A positive orientation grows from the minimum to the maximum scale, a negative one shrinks
    // from the maximum to the minimum, and 0 keeps the maximum throughout.
    fill.initialXScale = ox > 0 ? minX : maxX;
    fill.finalXScale = ox < 0 ? minX : maxX;
    fill.initialYScale = oy > 0 ? minY : maxY;
    fill.finalYScale = oy < 0 ? minY : maxY;
    Value animation = entry->get("animation");
    // Kept as given, a name or a function, and resolved at each change in setPercent().
    fill.animation = animation.isNil() ? params->get("animation") : animation;
    return fill;
}

}  // namespace

Animation animationKind(const std::string& name) {
    if (name == kLoadingBarAnimationMove) return move;
    if (name == kLoadingBarAnimationScale) return scale;
    return nullptr;
}

void LoadingBar::tween(const nk::DisplayObjectPtr& target, tw::TweenParams params,
                       std::function<void()> arrived) {
    params.transition = transition;
    // Each tween carries its own completion, because the fills of one change run side by side and
    // a single slot in the bar could not serve them all.
    params.onComplete = [arrived = std::move(arrived)](const nk::ObjectPtr&) { arrived(); };
    startTransition(tw::to(target, params));
}

void LoadingBar::setValue(double newValue, bool animated, std::function<void()> onComplete) {
    // A range of zero length would divide by zero, so the bar shows empty at once.
    if (maxValue == minValue) {
        value = 0;
        return setPercent(0);
    }
    value = newValue;
    // Both differences are taken as absolute values, so a range may run downwards: from 100 to 0,
    // a value of 75 gives 25 / 100 = 0.25.
    setPercent(std::abs(newValue - minValue) / std::abs(maxValue - minValue), animated,
               std::move(onComplete));
}

void LoadingBar::setPercent(double newPercent, bool animated, std::function<void()> onComplete) {
    // Two changes would drive one fill with two tweens; the later one wins.
    stop();
    percent = newPercent;
    // Read after stop() has raised it, so the completions made below stay valid until the next
    // stop() or change.
    unsigned generation = generation_;
    // The count is shared by the completions of this change and starts at the number of fills. It
    // is on the heap because tweens and routines call back after this function has returned.
    auto pending = std::make_shared<std::size_t>(fillImages.size());
    std::weak_ptr<nk::DisplayObject> weak = self();
    auto completion = [weak, generation, pending, onComplete](std::shared_ptr<bool> once) {
        return [weak, generation, pending, onComplete, once] {
            auto bar = std::static_pointer_cast<LoadingBar>(weak.lock());
            // A completion may come late or twice from a caller's routine: it counts only while
            // the bar lives, no newer change has begun and this fill has not arrived before.
            if (!bar || bar->generation_ != generation || *once) return;
            *once = true;
            // With three fills the third arrival calls `onComplete`. Each fill can arrive only
            // after its turn in the loop below, so the callback cannot run before the last fill is
            // reached.
            if (--*pending == 0 && onComplete) onComplete();
        };
    };
    // With no fills nothing would ever arrive, so the change completes here.
    if (fillImages.empty() && onComplete) return onComplete();
    for (std::size_t i = 0; i < fillImages.size(); ++i) {
        Fill& fill = fillImages[i];
        auto arrived = completion(std::make_shared<bool>(false));
        if (fill.animation.isFunction()) {
            routine(fill.animation, *this, fill, newPercent, animated, arrived);
            continue;
        }
        Animation kind = animationKind(fill.animation.asString(""));
        // A fill whose animation name is unknown keeps its state but still counts as arrived;
        // otherwise `onComplete` would wait for it forever.
        if (!kind) {
            arrived();
            continue;
        }
        // Both speeds are divisors in the animations, so a missing, zero or negative one turns the
        // tween into an immediate change, with a warning only if animation was asked for.
        bool positive = fill.speed.isNumber() && fill.speed.asNumber() > 0 && speed > 0;
        if (animated && !positive) {
            nk::warn(kModule, "setPercent",
                     "fill " + std::to_string(i + 1) +
                         " has no positive speed; its change is shown at once");
        }
        kind(*this, fill, newPercent, animated && positive, arrived);
    }
}

void LoadingBar::stop() {
    // Cancelling reaches only the bar's own tweens; the new generation also silences completions
    // still held by a caller's routine.
    ++generation_;
    cancelAllTransitions();
}

// `params` is completed in place. The anchors, orientation and groups come before the fills, which
// read them, and the range, speed and transition before the initial value, which is shown with
// them.
LoadingBarPtr create(TablePtr params) {
    if (!params) params = Table::make();
    NKTable::insertDefaultKeys(params, defaults());
    Value list = params->get("fillImages");
    if (!list.isTable())
        nk::stop(kModule, "new", "params.fillImages is missing: give a list of fill entries");
    auto bar = std::make_shared<LoadingBar>();
    Value point = params->get("fillReferencePoint");
    // A given reference point replaces both anchor numbers, and one that is not known ends the
    // creation instead of falling back to them.
    if (!point.isNil()) {
        auto anchor = NKUtil::anchorOfReferencePointName(point);
        if (!anchor)
            nk::stop(kModule, "new",
                     "params.fillReferencePoint " + point.toString() + " is no reference point");
        bar->fillAnchorX = anchor->anchorX;
        bar->fillAnchorY = anchor->anchorY;
    } else {
        bar->fillAnchorX = params->get("fillAnchorX").asNumber(0.5);
        bar->fillAnchorY = params->get("fillAnchorY").asNumber(0.5);
    }
    Value orientation = params->get("orientation");
    bar->orientationX = sign(orientation["x"].asNumber(0));
    bar->orientationY = sign(orientation["y"].asNumber(0));
    if (params->has("backgroundImage")) {
        bar->background = NKStyle::newImage(params->get("backgroundImage"));
        if (bar->background) {
            bar->background->setPosition(0, 0);
            bar->insert(bar->background);
        }
    }
    bar->fillGroup = nk::Group::create();
    // Two nested groups: the outer one carries the mask, the inner one the images and the fill
    // offset, so the offset shifts the fills while the mask stays in place.
    bar->fillImagesGroup = nk::Group::create();
    bar->fillGroup->insert(bar->fillImagesGroup);
    const TablePtr& entries = list.asTable();
    for (std::size_t i = 1; i <= entries->length(); ++i) {
        bar->fillImages.push_back(makeFill(*bar, params, entries->get(static_cast<double>(i)), i));
    }
    Value mask = params->get("mask");
    if (mask.isString()) {
        if (auto m =
                nk::Mask::load(nk::rt().pathForFile(mask.asString(), nk::Directory::Resource))) {
            bar->fillGroup->setMask(m);
            Value given = params->get("maskProperties");
            TablePtr properties = NKTable::insertDefaultKeys(
                given.isTable() ? given.asTable() : Table::make(), maskDefaults());
            // The properties are set on the group by name, so a numeric key beyond the five
            // defaults is passed on as well; entries that are not numbers are skipped.
            for (const auto& [key, v] : properties->entries()) {
                if (key.isString() && v.isNumber())
                    bar->fillGroup->setNumber(key.asString(), v.asNumber());
            }
        } else {
            nk::warn(kModule, "new",
                     "the mask " + mask.asString() + " does not load; the fills are not clipped");
        }
    }
    bar->fillImagesGroup->setPosition(params->get("fillOffsetX").asNumber(0),
                                      params->get("fillOffsetY").asNumber(0));
    // Inserted between background and foreground, which makes the drawing order from back to
    // front.
    bar->insert(bar->fillGroup);
    if (params->has("foregroundImage")) {
        bar->foreground = NKStyle::newImage(params->get("foregroundImage"));
        if (bar->foreground) {
            bar->foreground->setPosition(0, 0);
            bar->insert(bar->foreground);
        }
    }
    bar->minValue = params->get("minValue").asNumber(0);
    bar->maxValue = params->get("maxValue").asNumber(100);
    bar->speed = params->get("speed").asNumber(1);
    bar->transition = params->get("transition").asString("linear");
    tw::addImprovedTransitionControlsToTable(*bar);
    bar->setPosition(params->get("x").asNumber(0), params->get("y").asNumber(0));
    // Goes through setPercent(), which needs the bar to be owned by a shared_ptr already, as it
    // takes a weak reference to it.
    bar->setValue(params->get("initialValue").asNumber(0));
    return bar;
}

nk::Value moduleValue() {
    defaults();
    nk::rt().setGlobal(kLoadingBarAnimationMove, kLoadingBarAnimationMove);
    nk::rt().setGlobal(kLoadingBarAnimationScale, kLoadingBarAnimationScale);
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     // An argument that is no table becomes a null record;
                                     // create() replaces it with an empty one and then stops on
                                     // the missing `fillImages`.
                                     return Value(
                                         create(params.isTable() ? params.asTable() : nullptr));
                                 }))},
                                {"animationMove", kLoadingBarAnimationMove},
                                {"animationScale", kLoadingBarAnimationScale}}));
}

}  // namespace NKLoadingBar
