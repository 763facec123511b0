/*
 * Draws a value as filled segments and animates changes between values. build() turns a parameter
 * record into images, mask and end points; setValue() then splits the value into a segment and a
 * fraction and hands each affected segment to the bar's animation function. Animated changes run
 * as a chain: an animation starts a tween through tween(), whose arrival calls showNextStep() for
 * the following segment. The chain's state lives in the bar, so each setValue() first cancels the
 * running tweens. The labeled bar adds a counter that runs beside the fill on its own timing.
 */
#include "nkquarnlibrary/NKLifeBar.hpp"

#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKLifeBar {
namespace {

namespace ti = NKTransitionImproved;
using nk::Table;
using nk::TablePtr;
using nk::Value;

// The duration used where a speed of 0 would otherwise be a divisor.
constexpr double kDefaultTime = 200;

// The game's folder of shared images (its global "generalResourcesFolder"), where the default masks are.
std::string maskImage(const char* name) { return nk::rt().global("generalResourcesFolder").asString("") + name; }

// Completions may be empty, and calling an empty std::function throws, so the animations finish
// through this test.
void finish(const std::function<void()>& done) {
    if (done) done();
}

TablePtr plainDefaults() {
    return Table::record({
        {"fillImages", Table::make()},
        {"mask", maskImage("mask_life_bar")},
        {"initialValue", 0},
        {"barValue", 0},
        {"x", 0},
        {"y", 0},
        {"fillInset", Table::record({{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}})},
        {"fillOffset", Table::record({{"x", 0}, {"y", 0}})},
        {"fillScale", Table::record({{"x", 1}, {"y", 1}})},
        {"maskScale", Table::record({{"x", 1}, {"y", 1}})},
        {"fillAnchorX", 0.5},
        {"fillAnchorY", 0.5},
        {"speed", 1},
        {"orientation", Table::record({{"x", 1}, {"y", 0}})},
        {"animation", kLifeBarAnimationMove},
        {"transition", "linear"},
    });
}

// Starts from the plain defaults, replaces the mask and adds the label's keys. The two "%s" of
// `labelFormat` take the value's format and the finished total text.
TablePtr labeledDefaults() {
    TablePtr d = plainDefaults();
    d->set("mask", maskImage("mask_loading_bar"));
    d->set("totalValue", 0);
    d->set("labelStyle", 1);
    d->set("labelOffset", Table::record({{"x", 0}, {"y", 0}}));
    d->set("labelFormat", "%s/%s");
    d->set("valueLabelFormat", "%d");
    d->set("totalLabelFormat", "%d");
    d->set("anchorX", 0.5);
    d->set("anchorY", 0.5);
    return d;
}

double num(const TablePtr& t, const char* key, double fallback = 0) { return t->get(key).asNumber(fallback); }
// Reads a number from a nested record; a missing record, or one that is no table, gives the
// fallback like a missing key.
double sub(const TablePtr& t, const char* record, const char* key, double fallback = 0) {
    Value r = t->get(record);
    return r.isTable() ? r.asTable()->get(key).asNumber(fallback) : fallback;
}

// `speed` is an amount per unit of time: a distance of 50 at speed 0.5 lasts 100.
double durationFor(double speed, double amount) { return speed == 0 ? kDefaultTime : amount / speed; }

// Linear between the empty and the full position: from -100 to 0, a fraction of 0.25 gives -75.
double fillX(const LifeBar& bar, double f) { return bar.initialX + f * (bar.finalX - bar.initialX); }
double fillY(const LifeBar& bar, double f) { return bar.initialY + f * (bar.finalY - bar.initialY); }

// Segments count from 1 and the vector from 0. An out-of-range segment gives null, on which the
// animations complete at once so that a chain does not stall.
nk::DisplayObjectPtr segmentImage(LifeBar& bar, int segment) {
    if (segment < 1 || segment > static_cast<int>(bar.fillImages.size())) return nullptr;
    return bar.fillImages[segment - 1];
}

// Unanimated, the position is set and `done` has run before the return; arrivesAtOnce() promises
// this to setValue() for the built-in animations.
void move(LifeBar& bar, int segment, double f, bool animated, std::function<void()> done) {
    auto image = segmentImage(bar, segment);
    if (!image) return finish(done);
    image->setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    double tx = fillX(bar, f), ty = fillY(bar, f);
    if (!animated) {
        image->setPosition(tx, ty);
        return finish(done);
    }
    ti::TweenParams p;
    p.set(ti::kX, tx).set(ti::kY, ty);
    // The distance is measured from where the image stands now, so a change that interrupts
    // another takes only the time for the way left.
    p.time = durationFor(bar.speed, std::hypot(tx - image->x(), ty - image->y()));
    bar.tween(image, std::move(p), std::move(done));
}

// The segment is ignored, because the fill group has a single mask that serves all the images.
void moveMask(LifeBar& bar, int, double f, bool animated, std::function<void()> done) {
    auto& group = *bar.fillGroup;
    double tx = fillX(bar, f), ty = fillY(bar, f);
    if (!animated) {
        group.setMaskX(tx);
        group.setMaskY(ty);
        return finish(done);
    }
    ti::TweenParams p;
    p.set(ti::kMaskX, tx).set(ti::kMaskY, ty);
    p.time = durationFor(bar.speed, std::hypot(tx - group.maskX(), ty - group.maskY()));
    bar.tween(bar.fillGroup, std::move(p), std::move(done));
}

// The scale that shows fraction `f` along the bar's orientation; never exactly 0.
std::pair<double, double> scaleTarget(const LifeBar& bar, double f, double fullX, double fullY) {
    // An axis with an orientation under 0.01 keeps its full scale. With orientation (1, 0), full
    // scales 2 and 3 and a fraction of 0.5, the target is (1, 3); a fraction of 0 gives (0.00001,
    // 3).
    double sx = (std::abs(bar.xOrientation) >= 0.01 ? f : 1) * fullX;
    double sy = (std::abs(bar.yOrientation) >= 0.01 ? f : 1) * fullY;
    if (sx == 0) sx = 0.00001;
    if (sy == 0) sy = 0.00001;
    return {sx, sy};
}

void scaleFill(LifeBar& bar, int segment, double f, bool animated, std::function<void()> done) {
    auto image = segmentImage(bar, segment);
    if (!image) return finish(done);
    auto [sx, sy] = scaleTarget(bar, f, bar.fillXScale, bar.fillYScale);
    if (!animated) {
        image->setScale(sx, sy);
        return finish(done);
    }
    ti::TweenParams p;
    p.set(ti::kXScale, sx).set(ti::kYScale, sy);
    // The amount here is a change of scale, not a distance: a change of 0.5 at speed 0.001 lasts
    // 500. A speed chosen for the moving animations therefore means something quite different
    // here.
    p.time = std::hypot(image->xScale() - sx, image->yScale() - sy) / bar.speed;
    bar.tween(image, std::move(p), std::move(done));
}

// Without a mask there is no mask scale to move: the step just completes.
void scaleMask(LifeBar& bar, int, double f, bool animated, std::function<void()> done) {
    if (!bar.hasMask) return finish(done);
    auto& group = *bar.fillGroup;
    auto [sx, sy] = scaleTarget(bar, f, bar.fillGroupMaskScaleX, bar.fillGroupMaskScaleY);
    if (!animated) {
        group.setMaskScaleX(sx);
        group.setMaskScaleY(sy);
        return finish(done);
    }
    ti::TweenParams p;
    p.set(ti::kMaskScaleX, sx).set(ti::kMaskScaleY, sy);
    p.time = std::hypot(group.maskScaleX() - sx, group.maskScaleY() - sy) / bar.speed;
    bar.tween(bar.fillGroup, std::move(p), std::move(done));
}

// Turns the image about the fill anchor, so the anchor is set before the angle. From -90 to 90, a
// fraction of 0.5 gives 0, and the duration is the change of angle divided by the speed.
void rotate(LifeBar& bar, int segment, double f, bool animated, std::function<void()> done) {
    auto image = segmentImage(bar, segment);
    if (!image) return finish(done);
    image->setAnchor(bar.fillAnchorX, bar.fillAnchorY);
    double angle = bar.initialAngle + f * (bar.finalAngle - bar.initialAngle);
    if (!animated) {
        image->setRotation(angle);
        return finish(done);
    }
    ti::TweenParams p;
    p.set(ti::kRotation, angle);
    p.time = durationFor(bar.speed, std::abs(angle - image->rotation()));
    bar.tween(image, std::move(p), std::move(done));
}

// A routine given as the animation: called with (bar, segment, fraction, animated, completion).
Animation routine(const Value& fn) {
    // The routine has to call the completion it is given, also when `animated` is false, since the
    // next step of the chain starts from there. `done` is empty for segments that are set outside
    // the chain.
    return [fn](LifeBar& bar, int segment, double f, bool animated, std::function<void()> done) {
        Value completion(nk::makeFunction([done](const nk::Values&) {
            if (done) done();
            return nk::Values{};
        }));
        fn.call({Value(std::static_pointer_cast<nk::Object>(bar.shared_from_this())), segment, f, animated, completion});
    };
}

// Shared by both kinds of bar; the caller completes the defaults first. The background, the fill
// group and the foreground are inserted in that order, from back to front. The end points are
// computed after the images, whose size they need, and the animation has to be set before the
// first setValue().
void build(LifeBar& bar, const TablePtr& p) {
    bar.setPosition(num(p, "x"), num(p, "y"));
    if (p->has("backgroundImage")) {
        if (auto bg = NKStyle::newImage(p->get("backgroundImage"))) {
            bar.insert(bg);
            bg->setPosition(0, 0);
        }
    }
    // A reference point that is recognised wins over the two anchor numbers.
    if (auto ref = NKUtil::anchorOfReferencePointName(p->get("fillReferencePoint"))) {
        bar.fillAnchorX = ref->anchorX;
        bar.fillAnchorY = ref->anchorY;
    } else {
        bar.fillAnchorX = num(p, "fillAnchorX", 0.5);
        bar.fillAnchorY = num(p, "fillAnchorY", 0.5);
    }
    bar.fillXScale = sub(p, "fillScale", "x", 1);
    bar.fillYScale = sub(p, "fillScale", "y", 1);
    bar.fillGroup = nk::Group::create();
    bar.insert(bar.fillGroup);
    bar.fillGroup->setPosition(sub(p, "fillOffset", "x"), sub(p, "fillOffset", "y"));
    Value images = p->get("fillImages");
    if (images.isTable()) {
        const TablePtr& list = images.asTable();
        for (std::size_t i = 1; i <= list->length(); ++i) {
            auto image = NKStyle::newImage(list->get(static_cast<double>(i)));
            // An entry that gives no image takes no segment: if the second of three fails, the
            // third becomes segment 2.
            if (!image) continue;
            bar.fillGroup->insert(image);
            image->setAnchor(bar.fillAnchorX, bar.fillAnchorY);
            image->setPosition(0, 0);
            image->setScale(image->xScale() * bar.fillXScale, image->yScale() * bar.fillYScale);
            bar.fillImages.push_back(image);
        }
    }
    Value mask = p->get("mask");
    // `hasMask` is set only once the mask has loaded, and scaleMask() relies on it. The scales
    // kept here are the ones for a full bar, which scaleTarget() multiplies by the fraction.
    if (mask.isString()) {
        auto m = nk::Mask::load(nk::rt().pathForFile(mask.asString(), nk::Directory::Resource));
        if (m) {
            bar.fillGroup->setMask(m);
            bar.hasMask = true;
            bar.fillGroupMaskScaleX = sub(p, "maskScale", "x", 1);
            bar.fillGroupMaskScaleY = sub(p, "maskScale", "y", 1);
            bar.fillGroup->setMaskScaleX(bar.fillGroupMaskScaleX);
            bar.fillGroup->setMaskScaleY(bar.fillGroupMaskScaleY);
        }
    }
    if (p->has("foregroundImage")) {
        if (auto fg = NKStyle::newImage(p->get("foregroundImage"))) {
            bar.insert(fg);
            fg->setPosition(0, 0);
        }
    }

    bar.xOrientation = sub(p, "orientation", "x", 1);
    bar.yOrientation = sub(p, "orientation", "y", 0);
    bar.barValue = num(p, "barValue");
    bar.totalValue = p->get("totalValue");
    double w = 0, h = 0;
    // The last image's size serves for every segment, as all of them share the same end points.
    if (!bar.fillImages.empty()) {
        const auto& last = *bar.fillImages.back();
        w = last.contentWidth() * std::abs(last.xScale());
        h = last.contentHeight() * std::abs(last.yScale());
    }
    // Empty lies one image size back against the orientation, full at the inset. With a width of
    // 100 and insets of 5, orientation 1 runs from -95 to -5 and orientation -1 from 105 to -5. An
    // axis with orientation 0 runs only between its insets, so without insets it stays at 0.
    bar.initialX = sub(p, "fillInset", "left") - (bar.xOrientation > 0 ? w : 0) + (bar.xOrientation < 0 ? w : 0);
    bar.finalX = -sub(p, "fillInset", "right");
    bar.initialY = sub(p, "fillInset", "top") - (bar.yOrientation > 0 ? h : 0) + (bar.yOrientation < 0 ? h : 0);
    bar.finalY = -sub(p, "fillInset", "bottom");
    bar.initialAngle = num(p, "initialAngle");
    bar.finalAngle = num(p, "finalAngle");
    bar.speed = num(p, "speed");
    Value animation = p->get("animation");
    bar.animation = animation.isFunction() ? routine(animation) : animationKind(animation.asString(""));
    // An unknown name gives an empty function, so after this line the animation can be called
    // without a test.
    if (!bar.animation) bar.animation = move;
    bar.transition = p->get("transition").asString("linear");
    ti::addImprovedTransitionControlsToTable(bar);
}

// `format` with its "%s" conversions taking the texts in turn ("%%" stays a percent).
std::string formatTexts(const std::string& format, const std::vector<std::string>& texts) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                // Conversions beyond the given texts are dropped: they add nothing to the result.
                if (next < texts.size()) out += texts[next++];
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                // The percent stays doubled because the result is itself a format, which the
                // label's counter applies later.
                out += "%%";
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// One of the animations above, which show an unanimated step before they return.
bool arrivesAtOnce(const Animation& animation) {
    using Plain = void (*)(LifeBar&, int, double, bool, std::function<void()>);
    // target() gives a pointer only if the function holds exactly a plain function pointer. The
    // lambda made by routine() gives null, so a caller's routine goes through the chain, where its
    // completion is awaited.
    const Plain* plain = animation.target<Plain>();
    if (!plain) return false;
    for (Plain builtIn : {&move, &moveMask, &scaleFill, &scaleMask, &rotate}) {
        if (*plain == builtIn) return true;
    }
    return false;
}

}  // namespace

Animation animationKind(const std::string& name) {
    if (name == kLifeBarAnimationMove) return move;
    if (name == kLifeBarAnimationMoveMask) return moveMask;
    if (name == kLifeBarAnimationScaleFill) return scaleFill;
    if (name == kLifeBarAnimationScaleMask) return scaleMask;
    if (name == kLifeBarAnimationRotate) return rotate;
    return nullptr;
}

LifeBar::~LifeBar() {
    // The bar's tweens call back into it: they end with it.
    if (nk::Runtime::hasCurrent()) cancelAllTransitions();
}

// There is one slot for the completion, so a tween started with another while the first still runs
// would take its place. The chain keeps to this by starting a step only after the previous one has
// arrived.
void LifeBar::tween(const nk::DisplayObjectPtr& target, ti::TweenParams params, std::function<void()> completion) {
    params.transition = transition;
    tweenDone_ = std::move(completion);
    if (tweenDone_) {
        params.onComplete = [this](const nk::ObjectPtr&) {
            // The slot is emptied before the call, because `done` usually starts the next tween,
            // which stores its own completion there; clearing it afterwards would lose that one
            // and stop the chain.
            auto done = std::move(tweenDone_);
            tweenDone_ = nullptr;
            done();
        };
    }
    startTransition(ti::to(target, params));
}

void LifeBar::showNextStep() {
    if (nextStep_ == steps_.size()) {
        // Moved out first, since the routine may call setValue() and so store a new completion.
        auto done = std::move(stepsDone_);
        stepsDone_ = nullptr;
        if (done) done();
        return;
    }
    // The step is copied and the index advanced before the animation runs: a step that completes
    // at once re-enters this function from inside the call below.
    auto [segment, fraction] = steps_[nextStep_++];
    animation(*this, segment, fraction, stepsAnimated_, [this] { showNextStep(); });
}

// Only the segments' final state depends on the new value; the previous one decides the order in
// which they change. `value` keeps the number as given, even beyond what the segments can show.
void LifeBar::setValue(double newValue, bool animated, std::function<void()> onComplete) {
    cancelAllTransitions();
    const double shown = value;
    const int n = static_cast<int>(fillImages.size());
    int k = 1;
    double p = 0;
    if (newValue > 0 && barValue > 0) {
        // Rounding up makes an exact multiple fill its segment: with `barValue` 100, 200 gives
        // segment 2 at 1 and 250 gives segment 3 at 0.5. A value or `barValue` of 0 or less leaves
        // segment 1 empty.
        k = static_cast<int>(std::ceil(newValue / barValue));
        p = (newValue - (k - 1) * barValue) / barValue;
    }
    // Beyond the last segment the bar is simply full: 350 with three segments of 100 shows segment
    // 3 at 1. Without images `k` becomes 0, and the test below returns before it is used.
    if (k > n) {
        k = n;
        p = 1;
    }
    value = newValue;
    if (n == 0) {
        if (onComplete) onComplete();
        return;
    }
    // Unanimated, the built-in animations arrive at once: the steps are shown in
    // turn here, with no chain to keep (a life bar is set at every hit).
    if (!animated && arrivesAtOnce(animation)) {
        if (shown < newValue) {
            for (int i = n; i > k; --i) animation(*this, i, 0, false, {});
            for (int i = 1; i < k; ++i) animation(*this, i, 1, false, {});
        } else {
            for (int i = 1; i < k; ++i) animation(*this, i, 1, false, {});
            for (int i = n; i > k; --i) animation(*this, i, 0, false, {});
        }
        // The segment in progress comes last, so animations that act on the one shared mask end at
        // its fraction.
        animation(*this, k, p, false, {});
        if (onComplete) onComplete();
        return;
    }
    // The steps shown one after another, each starting when the previous has
    // arrived; a new value drops the chain (its tweens were cancelled above).
    steps_.clear();
    // Growing fills upwards and shrinking drains downwards. With three segments of 100, going from
    // 50 to 250 queues (1, 1), (2, 1), (3, 0.5); going from 250 to 50 queues (3, 0), (2, 0), (1,
    // 0.5). The segments on the other side of `k` are set at once, outside the chain.
    if (shown < newValue) {
        for (int i = n; i > k; --i) animation(*this, i, 0, false, {});
        for (int i = 1; i < k; ++i) steps_.emplace_back(i, 1);
    } else {
        for (int i = 1; i < k; ++i) animation(*this, i, 1, false, {});
        for (int i = n; i > k; --i) steps_.emplace_back(i, 0);
    }
    steps_.emplace_back(k, p);
    nextStep_ = 0;
    stepsAnimated_ = animated;
    stepsDone_ = std::move(onComplete);
    showNextStep();
}

LifeBarPtr newBar(TablePtr params) {
    if (!params) params = Table::make();
    NKTable::insertDefaultKeys(params, plainDefaults());
    auto bar = std::make_shared<LifeBar>();
    build(*bar, params);
    // The bar has to be owned by a shared_ptr by now, because a routine given as the animation
    // receives it through shared_from_this().
    bar->LifeBar::setValue(num(params, "initialValue"));
    return bar;
}

LabeledLifeBarPtr newLabeled(TablePtr params) {
    if (!params) params = Table::make();
    NKTable::insertDefaultKeys(params, labeledDefaults());
    NKTable::insertDefaultKeys(params, plainDefaults());
    auto bar = std::make_shared<LabeledLifeBar>();
    build(*bar, params);
    // The qualified call sets only the fill, as the label does not exist yet; the virtual call at
    // the end sets both.
    bar->LifeBar::setValue(num(params, "initialValue"));

    // The total becomes fixed text inside the counter's format: "%s/%s" with "%d" and a total of
    // 100 gives "%d/100". Changing `totalValue` later does not change the label.
    std::string total = NKText::formatNumber(params->get("totalLabelFormat").asString("%d"), num(params, "totalValue"));
    std::string format =
        formatTexts(params->get("labelFormat").asString("%s/%s"), {params->get("valueLabelFormat").asString("%d"), total});
    double ax = num(params, "anchorX", 0.5), ay = num(params, "anchorY", 0.5);
    if (auto ref = NKUtil::anchorOfReferencePointName(params->get("labelReferencePoint"))) {
        ax = ref->anchorX;
        ay = ref->anchorY;
    }
    bar->label = NKStyle::newUpdatableText(Table::record({
        {"style", params->get("labelStyle")},
        {"value", 0},
        {"stringFormat", format},
        {"anchorX", ax},
        {"anchorY", ay},
        {"x", sub(params, "labelOffset", "x")},
        {"y", sub(params, "labelOffset", "y")},
    }));
    bar->insert(bar->label);
    bar->labelFormat = params->get("labelFormat").asString("%s/%s");
    bar->setPosition(num(params, "x"), num(params, "y"));
    bar->setValue(num(params, "initialValue"));
    return bar;
}

void LabeledLifeBar::setValue(double newValue, bool animated, std::function<void()>) {
    // The counter goes first because it needs the old `value` for the difference; after
    // LifeBar::setValue() that would be 0.
    if (auto counter = label ? NKText::counterOf(*label) : nullptr) {
        if (animated) {
            double d = newValue - value;
            // Converts the change of value to the distance the fill travels, then counts at one
            // and a half times the bar's speed. For a change of 25 with `barValue` 50 and a path
            // of 100, the distance is 50; at speed 0.5 the label takes about 67 and a moving fill
            // 100.
            double dx = barValue == 0 ? 0 : d * (finalX - initialX) / barValue;
            double dy = barValue == 0 ? 0 : d * (finalY - initialY) / barValue;
            double time = speed == 0 ? kDefaultTime : std::hypot(dx, dy) / (speed * 1.5);
            counter->setValue(newValue, time, 20);
        } else {
            counter->setValue(newValue);
        }
    }
    LifeBar::setValue(newValue, animated);
}

// The counter is not among the bar's own tweens, so pause(), resume() and stop() each have to
// reach both.
void LabeledLifeBar::pause() {
    if (auto counter = label ? NKText::counterOf(*label) : nullptr) counter->pause();
    LifeBar::pause();
}

void LabeledLifeBar::resume() {
    if (auto counter = label ? NKText::counterOf(*label) : nullptr) counter->resume();
    LifeBar::resume();
}

void LabeledLifeBar::stop() {
    if (auto counter = label ? NKText::counterOf(*label) : nullptr) counter->stop();
    LifeBar::stop();
}

// Each global holds its own name as text, which is the form animationKind() compares.
nk::Value load() {
    for (const char* name : {kLifeBarAnimationMove, kLifeBarAnimationMoveMask, kLifeBarAnimationScaleFill,
                             kLifeBarAnimationScaleMask, kLifeBarAnimationRotate}) {
        nk::rt().setGlobal(name, name);
    }
    return nk::Table::make();
}

}  // namespace NKLifeBar
