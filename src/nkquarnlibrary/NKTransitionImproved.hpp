#pragma once
// The library's own tween engine. A tween moves numeric properties of one
// object (a display object, or a physics touch joint) from their current
// values to targets, or by changes, over `time` ms, following a named curve.
// It repeats forward or back and forth ("bounce"), calls listeners at chosen
// fractions of the duration and tells a completed tween from a cancelled one.
//
// Tweens advance in the order the platform delivers the per-frame event, as
// if every handle were a per-frame listener of its own: handles started one
// after another, with no other per-frame listener added between them, share
// one listener (a run) that advances them in start order, so a frame costs
// one listener call per run instead of one per handle.
// Start, end and change are computed at the start and at a reversal; a frame
// evaluates only the curve and the pending fractional listeners, allocating
// nothing. Game objects do not reach these handles: their owners pause,
// resume and cancel them, directly or through `TweenControls`.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKTransitionImprovedCurves.hpp"

namespace nk {
class DisplayObject;
namespace physics {
class TouchJoint;
class Body;
}  // namespace physics
}  // namespace nk

namespace NKTransitionImproved {

struct TweenRun;

// The animated properties, in the order values are read, applied and swapped.
enum Property : int {
    kX, kY, kWidth, kHeight, kXScale, kYScale, kAlpha, kRotation,
    kMaskX, kMaskY, kMaskScaleX, kMaskScaleY, kMaskRotation,
    kVx, kVy, kTargetX, kTargetY,
    kPropertyCount
};
// The parameter key of a property ("x", "maskScaleX", "targetY", ...).
std::string_view propertyKey(Property p);
// -1 for a key that names no property.
int propertyOf(std::string_view key);

// Each callback is given the animated object.
using Callback = std::function<void(const nk::ObjectPtr& obj)>;
using FracListener = std::function<void(const nk::ObjectPtr& obj, double fraction)>;
// An (x, y) position for a time in ms.
using PositionCurve = std::function<std::pair<double, double>(double t)>;

struct FracCallback {
    double fraction = 0;
    FracListener listener;
};

struct ParametrizedCurve {
    double startT = 0;
    PositionCurve curve;
};

struct TweenParams {
    std::array<double, kPropertyCount> values{};
    std::uint32_t given = 0;  // bit p: property p given

    bool delta = false;  // values are changes from the current ones
    ParametrizedCurve parametrizedCurve;        // honoured only without delta
    ParametrizedCurve parametrizedCurveTarget;  // the same for the joint target
    std::string transition = "linear";
    std::string transitionBounce;  // empty: the partner of `transition`
    double time = 500;
    double delay = 0;
    int loopCount = 0;  // iterations after the first; negative: without end
    std::string loopDirection = "forward";  // or "bounce"
    Callback onStart, onComplete, onStop, onCancel, onLoop;
    std::vector<FracCallback> onFrac;

    TweenParams& set(Property p, double value) {
        values[p] = value;
        given |= 1u << p;
        return *this;
    }
    // By key; a key that names no property is ignored.
    TweenParams& set(std::string_view key, double value);
    bool has(Property p) const { return (given >> p) & 1u; }
    double get(Property p) const { return values[p]; }
};

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public nk::Object {
public:
    Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    std::string typeName() const override { return "tweenHandle"; }

    const nk::ObjectPtr& obj() const { return cold_->obj_; }
    bool animates(Property p) const { return (animated_ >> p) & 1u; }
    // Start, end and change of an animated property (0 for others).
    double start(Property p) const { return row(p) ? row(p)->start : 0; }
    double end(Property p) const { return row(p) ? row(p)->end : 0; }
    double change(Property p) const { return row(p) ? row(p)->change : 0; }

    double time() const { return time_; }
    double delay() const { return delay_; }
    double timePassed() const { return timePassed_; }
    int loopCount() const { return loopCount_; }
    const std::string& transitionEasing() const { return cold_->easingName_; }
    const std::string& transitionEasingBounce() const { return cold_->bounceName_; }
    bool isActive() const { return active_; }
    bool canceled() const { return canceled_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double s) { timeScale_ = s; }

    // The per-frame entry, with the frame's time stamp (ms).
    void enterFrame(double now);

private:
    friend class Engine;
    struct Row {
        Property p;
        double start, end, change;
    };
    struct Frac {
        double fraction;
        FracListener listener;
        bool used = false;
    };

    const Row* row(Property p) const;
    bool objectPresent() const;
    double read(Property p) const;
    void apply(Property p, double v);
    void applyJointTarget(double x, double y);
    void applyCurves(double t);
    void fireFracs(double upTo, bool mark);
    void step(double elapsed);
    void complete();
    void loop();
    void revert();
    std::shared_ptr<nk::physics::Body> body() const;

    // What a frame reads comes first, so a frame touches few cache lines.
    nk::DisplayObject* display_ = nullptr;
    Row* rows_ = inlineRows_;
    Curve transition_ = nullptr;
    double timePassed_ = 0, prevTime_ = 0, timeScale_ = 1;
    double time_ = 500, delay_ = 0;
    int rowCount_ = 0;
    std::uint32_t animated_ = 0;
    bool active_ = true, canceled_ = false, startPending_ = false, bounce_ = false;
    bool hasFracs_ = false, hasCurves_ = false;
    bool virtualPosition_ = false;  // x and y through the numeric properties (a physics group)
    // The animated properties, in table order: inline for the usual few.
    static constexpr int kInlineRows = 4;
    Row inlineRows_[kInlineRows]{};
    std::unique_ptr<Row[]> moreRows_;
    nk::physics::TouchJoint* joint_ = nullptr;
    int loopCount_ = 0;
    TweenRun* run_ = nullptr;     // the run that advances this handle, while it runs
    std::uint64_t listenerId_ = 0;  // its place in the run

    // What only starts, ends, boundaries and callbacks read.
    struct Cold {
        nk::ObjectPtr obj_;  // holds the display object or joint alive
        std::weak_ptr<nk::physics::Body> body_;
        ParametrizedCurve curve_, curveTarget_;
        std::string easingName_, bounceName_;
        Callback onStart_, onComplete_, onStop_, onCancel_, onLoop_;
        std::vector<Frac> onFrac_;
    };
    std::shared_ptr<Cold> cold_;  // in a slot of the engine's pool of cold blocks
};

// A tween from the object's current values; nothing is applied before the
// first frame after the delay.
TweenPtr to(const nk::ObjectPtr& obj, const TweenParams& params);
// Applies the params' values at once and tweens back to the values the object
// had; `params` is changed to lead back (the swapped values stay in it).
TweenPtr from(const nk::ObjectPtr& obj, TweenParams& params);
// Ends the handle; `completed` suppresses onCancel. A second cancel does nothing.
void cancel(const TweenPtr& handle, bool completed = false);
void pause(const TweenPtr& handle);
void resume(const TweenPtr& handle);
void cancelAll();
void pauseAll();
void resumeAll();
// Handles started and not ended yet, in creation order.
std::size_t liveCount();

// Per-object tween controls: handles kept, weakly, under string ids or
// whole-number positions counting from 1.
class TweenControls {
public:
    // Cancels the handle under `id` (not completed) and keeps `handle` there.
    nk::Value startTransition(const std::string& id, const TweenPtr& handle);
    // Keeps `handle` at the position after the unbroken run from 1.
    nk::Value startTransition(const TweenPtr& handle);
    void pauseTransition(const nk::Value& idOrIndex);
    void resumeTransition(const nk::Value& idOrIndex);
    void cancelTransition(const nk::Value& idOrIndex);  // the entry stays
    void pauseAllTransitions();
    void resumeAllTransitions();
    void cancelAllTransitions();
    // The handle kept there, if it still exists.
    TweenPtr transition(const nk::Value& idOrIndex) const;
    // Forgets every kept handle (they keep running).
    void clearTransitions() { nktransitions_.clear(); }

private:
    std::vector<std::pair<nk::Value, std::weak_ptr<Tween>>> nktransitions_;
    std::vector<TweenPtr> walkRoom_;  // the handles a cancellation of all acts on
};

// Gives `obj` a new, empty map of kept handles.
void addImprovedTransitionControlsToTable(TweenControls& obj);
inline void addTransitionControlsToTable(TweenControls& obj) { addImprovedTransitionControlsToTable(obj); }
inline void addControlsToTable(TweenControls& obj) { addImprovedTransitionControlsToTable(obj); }

// The module's value: an empty record; loading it needs nothing.
nk::Value load();

}  // namespace NKTransitionImproved
