/*
 * Animates numeric properties of display objects, physics bodies and touch joints, one step per
 * frame. Engine::start turns parameters into a Tween with one row per property, and join attaches
 * it to a TweenRun, whose single frame listener calls enterFrame on its tweens. From there a tween
 * steps, loops or completes, and every ending passes through Engine::cancel, which takes it out of
 * the shared lists before calling listeners. The registered list keeps the tweens alive, since the
 * runs hold only raw pointers. TweenControls adds ids for one owner on top, through weak pointers.
 */
#include "nkquarnlibrary/NKTransitionImproved.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <list>
#include <memory>

#include "engine/core/Runtime.hpp"
#include "engine/core/SlotPool.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/World.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/HeldHandles.hpp"
#include "nkquarnlibrary/NKPhysicsGroup.hpp"

namespace NKTransitionImproved {
namespace {

// Indexed by Property, so the order must match the enumeration. The two joint targets must also
// stay last, because step, complete and from treat every property from kTargetX on as a joint
// target.
constexpr std::string_view kKeys[kPropertyCount] = {
    "x", "y", "width", "height", "xScale", "yScale", "alpha", "rotation",
    "maskX", "maskY", "maskScaleX", "maskScaleY", "maskRotation",
    "vx", "vy", "targetX", "targetY",
};

// One bit per property lets a set of properties be tested and filtered as a single mask.
constexpr std::uint32_t bit(Property p) { return 1u << p; }
constexpr std::uint32_t kVelocityBits = bit(kVx) | bit(kVy);
constexpr std::uint32_t kTargetBits = bit(kTargetX) | bit(kTargetY);

}  // namespace

// Handles advanced by one per-frame listener, in start order.
struct TweenRun {
    // Listener and tweens belong together: the listener is added when the run is taken into use
    // and removed once its list is empty.
    nk::FrameEvents::Id listener = 0;
    std::uint64_t bornInDispatch = 0;  // the dispatch it was made in, 0 outside one
    nk::ListenerList<Tween*> tweens;
};

// The live list of a runtime: every handle started and not ended, oldest first.
class Engine {
public:
    // Used by cancelAll, pauseAll, resumeAll and liveCount. It can be shorter than registered,
    // because cancelAll empties it while tweens started by listeners go on running.
    std::vector<TweenPtr> live;
    // Every handle registered for the per-frame event: the registry holds them.
    std::vector<TweenPtr> registered;
    std::list<TweenRun> runs;  // newest last; a list keeps each run in place
    std::list<TweenRun> spareRuns;  // dropped runs, whose nodes and lists the next runs take
    std::shared_ptr<nk::SlotPool> pool = std::make_shared<nk::SlotPool>();  // the handles
    std::shared_ptr<nk::SlotPool> coldPool = std::make_shared<nk::SlotPool>();  // their cold blocks

    // Gives a starting handle its place in the per-frame order.
    void join(Tween& handle);
    void leave(Tween& handle);
    void advance(TweenRun& run, double now);
    void dropIfEmpty(TweenRun& run);

    static Engine& get() { return nk::rt().service<Engine>(); }
    static TweenPtr start(const nk::ObjectPtr& obj, const TweenParams& params);
    static TweenPtr from(const nk::ObjectPtr& obj, TweenParams& params);
    static void cancel(const TweenPtr& handle, bool completed);
    static void setActive(Tween& handle, bool active) { handle.active_ = active; }
    // Points a handle at the object it animates.
    static void aim(Tween& handle, const nk::ObjectPtr& obj);
};

Tween::Tween() : cold_(std::allocate_shared<Cold>(nk::SlotAllocator<Cold>(Engine::get().coldPool))) {}

// The typed pointers are raw views of the object stored beside them and spare a cast on each
// frame. An object that is neither a display object nor a joint leaves both null, so objectPresent
// fails and the tween is cancelled on its first active frame.
void Engine::aim(Tween& handle, const nk::ObjectPtr& obj) {
    handle.cold_->obj_ = obj;
    handle.display_ = dynamic_cast<nk::DisplayObject*>(obj.get());
    handle.joint_ = dynamic_cast<nk::physics::TouchJoint*>(obj.get());
    // A physics group's x and y are its numeric properties, not its own position.
    handle.virtualPosition_ = dynamic_cast<NKPhysicsGroup::PhysicsGroup*>(obj.get()) != nullptr;
}

std::string_view propertyKey(Property p) { return kKeys[p]; }

int propertyOf(std::string_view key) {
    for (int i = 0; i < kPropertyCount; ++i) {
        if (kKeys[i] == key) return i;
    }
    return -1;
}

TweenParams& TweenParams::set(std::string_view key, double value) {
    int p = propertyOf(key);
    // An unknown key is ignored without an error.
    if (p >= 0) set(static_cast<Property>(p), value);
    return *this;
}

// ---- reading and applying ----

const Tween::Row* Tween::row(Property p) const {
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[i].p == p) return &rows_[i];
    }
    return nullptr;
}

// Uses the remembered body while it exists and otherwise asks the world. Without a display object,
// or without a world, the result is null.
std::shared_ptr<nk::physics::Body> Tween::body() const {
    if (auto b = cold_->body_.lock()) return b;
    if (!display_) return nullptr;
    auto* world = nk::rt().findService<nk::physics::World>();
    return world ? world->bodyOf(*display_) : nullptr;
}

double Tween::read(Property p) const {
    // Joint targets come first because a joint has no display object and would be turned away by
    // the null test below.
    switch (p) {
        case kTargetX: return joint_ ? joint_->target().x : 0;
        case kTargetY: return joint_ ? joint_->target().y : 0;
        default: break;
    }
    const nk::DisplayObject* d = display_;
    if (!d) return 0;
    // A physics group has to be read by property name here, and apply writes it the same way, so
    // start value and steps refer to the same numbers.
    if (virtualPosition_ && (p == kX || p == kY)) {
        double v = 0;
        d->getNumber(p == kX ? "x" : "y", v);
        return v;
    }
    switch (p) {
        case kX: return d->x();
        case kY: return d->y();
        case kWidth: return d->width();
        case kHeight: return d->height();
        case kXScale: return d->xScale();
        case kYScale: return d->yScale();
        case kAlpha: return d->alpha();
        case kRotation: return d->rotation();
        case kMaskX: return d->maskX();
        case kMaskY: return d->maskY();
        case kMaskScaleX: return d->maskScaleX();
        case kMaskScaleY: return d->maskScaleY();
        case kMaskRotation: return d->maskRotation();
        // Velocities end up here and read as 0; start and from take them from the body instead.
        default: return 0;
    }
}

// The joint rows are applied together by `applyJointTarget`.
void Tween::apply(Property p, double v) {
    nk::DisplayObject* d = display_;
    if (p == kVx || p == kVy) {
        if (auto b = body()) {
            nk::physics::Vec now = b->linearVelocity();
            // Only one component changes: with velocity (3, 4), applying 10 to kVx sets (10, 4).
            // The other is read afresh, so two velocity rows applied in turn do not undo each
            // other.
            b->setLinearVelocity(p == kVx ? v : now.x, p == kVy ? v : now.y);
        }
        return;
    }
    if (!d) return;
    if (virtualPosition_ && (p == kX || p == kY)) {
        d->setNumber(p == kX ? "x" : "y", v);
        return;
    }
    switch (p) {
        case kX: d->setX(v); break;
        case kY: d->setY(v); break;
        case kWidth: d->setWidth(v); break;
        case kHeight: d->setHeight(v); break;
        case kXScale: d->setXScale(v); break;
        case kYScale: d->setYScale(v); break;
        case kAlpha: d->setAlpha(v); break;
        case kRotation: d->setRotation(v); break;
        case kMaskX: d->setMaskX(v); break;
        case kMaskY: d->setMaskY(v); break;
        case kMaskScaleX: d->setMaskScaleX(v); break;
        case kMaskScaleY: d->setMaskScaleY(v); break;
        case kMaskRotation: d->setMaskRotation(v); break;
        default: break;
    }
}

// Both coordinates are set in one call. An axis that is not animated keeps the joint's present
// target, so the 0 passed for it by the callers is never used.
void Tween::applyJointTarget(double x, double y) {
    if (!joint_) return;
    nk::physics::Vec now = joint_->target();
    joint_->setTarget(animates(kTargetX) ? x : now.x, animates(kTargetY) ? y : now.y);
}

void Tween::applyCurves(double t) {
    if (cold_->curve_.curve && display_) {
        // The curve is sampled at its own start parameter plus the elapsed time: startT 100 and
        // 250 elapsed give curve(350).
        auto [x, y] = cold_->curve_.curve(cold_->curve_.startT + t);
        if (virtualPosition_) {
            apply(kX, x);
            apply(kY, y);
        } else {
            display_->setPosition(x, y);
        }
    }
    if (cold_->curveTarget_.curve && joint_) {
        auto [x, y] = cold_->curveTarget_.curve(cold_->curveTarget_.startT + t);
        joint_->setTarget(x, y);
    }
}

bool Tween::objectPresent() const {
    if (display_) return !display_->removed();
    if (joint_) return !joint_->removed();
    return false;
}

// ---- the advance ----

void Tween::fireFracs(double upTo, bool mark) {
    for (Frac& f : cold_->onFrac_) {
        if (f.used || f.fraction > upTo) continue;
        if (mark) f.used = true;
        if (f.listener) f.listener(cold_->obj_, f.fraction);
    }
}

// Reached only while elapsed is above 0 and below time_, so the division by time_ cannot be by
// zero.
void Tween::step(double elapsed) {
    if (hasFracs_) fireFracs(elapsed / time_, true);
    double target[2] = {0, 0};
    for (int i = 0; i < rowCount_; ++i) {
        const Row& r = rows_[i];
        // With a linear curve, start 100, change 50 and time 1000, an elapsed time of 200 gives
        // 110.
        double v = transition_(elapsed, r.start, r.change, time_);
        if (r.p >= kTargetX) {
            target[r.p - kTargetX] = v;
        } else {
            apply(r.p, v);
        }
    }
    if (animated_ & kTargetBits) applyJointTarget(target[0], target[1]);
    // Curves are applied after the rows, so a curve's position wins over animated x and y rows.
    if (hasCurves_) applyCurves(elapsed);
}

// Writes the stored end values instead of evaluating the easing, so the result is exact whatever
// the last frame's time was. The tween is cancelled as completed before onComplete_ runs, so that
// listener finds it already out of the lists, and onStop_ has been called before it.
void Tween::complete() {
    double target[2] = {0, 0};
    for (int i = 0; i < rowCount_; ++i) {
        const Row& r = rows_[i];
        if (r.p >= kTargetX) {
            target[r.p - kTargetX] = r.end;
        } else {
            apply(r.p, r.end);
        }
    }
    if (animated_ & kTargetBits) applyJointTarget(target[0], target[1]);
    if (hasCurves_) applyCurves(time_);
    fireFracs(1, false);
    Engine::cancel(std::static_pointer_cast<Tween>(shared_from_this()), true);
    if (cold_->onComplete_) cold_->onComplete_(cold_->obj_);
}

// Turns the tween round for the way back: a row from 100 to 300 becomes 300 to 100 with change
// -200, and the two easing names trade places. A mark at 0.25 moves to 0.75, which is the same
// distance from the same end. A second call restores the first direction.
void Tween::revert() {
    for (int i = 0; i < rowCount_; ++i) {
        Row& r = rows_[i];
        std::swap(r.start, r.end);
        r.change = r.end - r.start;
    }
    std::swap(cold_->easingName_, cold_->bounceName_);
    transition_ = curve(cold_->easingName_);
    for (Frac& f : cold_->onFrac_) f.fraction = 1 - f.fraction;
}

// The leftover marks must fire before revert changes their fractions and before the used flags are
// cleared for the next pass.
void Tween::loop() {
    fireFracs(1, false);
    if (bounce_) revert();
    // Elapsed time is counted from delay_, so the next pass starts at 0 without waiting again;
    // time beyond the end of the last pass is dropped.
    timePassed_ = delay_;
    for (Frac& f : cold_->onFrac_) f.used = false;
    if (cold_->onLoop_) cold_->onLoop_(cold_->obj_);
}

void Tween::enterFrame(double now) {
    if (active_) {
        // A time scale of 2 turns a frame of 16 into 32 of tween time.
        timePassed_ += (now - prevTime_) * timeScale_;
        prevTime_ = now;
        // Tested before the delay, so a tween that is still waiting also ends when its object is
        // removed.
        if (!objectPresent()) {
            nk::rt().console().print("Transition Warning: Object Missing. Cancelling transition.");
            Engine::cancel(std::static_pointer_cast<Tween>(shared_from_this()), false);
            return;
        }
        double elapsed = timePassed_ - delay_;
        if (elapsed <= 0) return;
        if (elapsed < time_ && !startPending_ && !hasFracs_ && !hasCurves_) {
            step(elapsed);  // calls nothing back, so the handle cannot end under it
            return;
        }
        // Callbacks may end the handle and drop every other holder of it.
        auto self = std::static_pointer_cast<Tween>(shared_from_this());
        // The start listener runs on the first frame past the delay, not when the tween is
        // created. The flag is cleared and the callback moved out before the call, so it fires
        // once.
        if (startPending_) {
            startPending_ = false;
            Callback fire = std::move(cold_->onStart_);
            cold_->onStart_ = nullptr;
            if (fire) fire(cold_->obj_);
        }
        if (elapsed >= time_) {
            // loopCount_ holds the passes still to come: a count of 2 plays three passes, and the
            // third completes.
            if (loopCount_ == 0) {
                complete();
            } else {
                --loopCount_;
                loop();
            }
        } else {
            step(elapsed);
        }
        return;
    }
    // A paused tween keeps its clock current, so the paused time is not added in one jump on
    // resuming.
    prevTime_ = now;
}

// ---- start, cancel ----

TweenPtr Engine::start(const nk::ObjectPtr& obj, const TweenParams& params) {
    auto h = std::allocate_shared<Tween>(nk::SlotAllocator<Tween>(get().pool));
    aim(*h, obj);

    std::uint32_t wanted = params.given;
    // Properties the object cannot have are dropped from the mask here: targets without a joint,
    // and below, velocities without a body. No row is made for them.
    if (!h->joint_) wanted &= ~kTargetBits;
    std::shared_ptr<nk::physics::Body> body;
    if (wanted & kVelocityBits) {
        body = h->body();
        if (body) {
            h->cold_->body_ = body;
        } else {
            wanted &= ~kVelocityBits;
        }
    }
    nk::physics::Vec velocity = body ? body->linearVelocity() : nk::physics::Vec{};
    // The rows stay inside the handle unless there are more than kInlineRows. Storage is chosen
    // before the loop because the loop writes through rows_ without checking the room.
    if (std::popcount(wanted) > Tween::kInlineRows) {
        h->moreRows_ = std::make_unique<Tween::Row[]>(std::popcount(wanted));
        h->rows_ = h->moreRows_.get();
    }
    for (int i = 0; i < kPropertyCount; ++i) {
        auto p = static_cast<Property>(i);
        if (!((wanted >> i) & 1u)) continue;
        double current = p == kVx ? velocity.x : p == kVy ? velocity.y : h->read(p);
        Tween::Row& r = h->rows_[h->rowCount_++];
        r.p = p;
        r.start = current;
        // With a current value of 50 and a parameter of 20, a delta tween ends at 70 with change
        // 20, and an absolute one ends at 20 with change -30.
        r.end = params.delta ? current + params.values[i] : params.values[i];
        r.change = params.delta ? params.values[i] : params.values[i] - current;
    }
    h->animated_ = wanted;
    if (!params.delta) {
        h->cold_->curve_ = params.parametrizedCurve;
        h->cold_->curveTarget_ = params.parametrizedCurveTarget;
    }
    h->hasCurves_ = h->cold_->curve_.curve || h->cold_->curveTarget_.curve;
    h->cold_->easingName_ = params.transition.empty() ? "linear" : params.transition;
    h->transition_ = curve(h->cold_->easingName_);
    h->cold_->bounceName_ = params.transitionBounce.empty() ? std::string(partner(h->cold_->easingName_)) : params.transitionBounce;

    h->time_ = params.time;
    h->delay_ = params.delay;
    h->loopCount_ = params.loopCount;
    h->bounce_ = params.loopDirection == "bounce";
    h->cold_->onStart_ = params.onStart;
    h->startPending_ = static_cast<bool>(params.onStart);
    h->cold_->onComplete_ = params.onComplete;
    h->cold_->onStop_ = params.onStop;
    h->cold_->onCancel_ = params.onCancel;
    h->cold_->onLoop_ = params.onLoop;
    h->cold_->onFrac_.reserve(params.onFrac.size());
    for (const FracCallback& f : params.onFrac) h->cold_->onFrac_.push_back(Tween::Frac{f.fraction, f.listener});
    h->hasFracs_ = !h->cold_->onFrac_.empty();
    // Time counts from this call, so the first frame adds only what has passed since.
    h->prevTime_ = nk::rt().now();

    Engine& engine = get();
    engine.join(*h);
    // The run keeps just a raw pointer, so this entry must last as long as the tween is in its
    // run; cancel leaves the run first and erases the entry afterwards.
    engine.registered.push_back(h);
    engine.live.push_back(h);
    return h;
}

// If tween A is started, then another frame listener is added, then tween B is started, B gets a
// new run. It therefore advances after that listener, just as a listener of its own would.
void Engine::join(Tween& handle) {
    auto& frames = nk::rt().service<nk::FrameEvents>();
    TweenRun* run = runs.empty() ? nullptr : &runs.back();
    // The newest run serves while no other listener came after it; during a
    // dispatch only a run made in it does, since the handle must wait for the
    // next frame, as a listener added now would.
    bool joins = run && frames.newestListener() == run->listener &&
                 (!frames.dispatching() || run->bornInDispatch == frames.dispatchCount());
    if (!joins) {
        if (spareRuns.empty()) runs.emplace_back();
        else runs.splice(runs.end(), spareRuns, spareRuns.begin());
        run = &runs.back();
        run->bornInDispatch = frames.dispatching() ? frames.dispatchCount() : 0;
        // The captured run pointer stays good because a list never moves its nodes, and splicing
        // to and from the spare list keeps their addresses.
        run->listener = frames.addEnterFrameListener([this, run](const nk::FrameInfo& f) { advance(*run, f.time); });
    }
    handle.run_ = run;
    handle.listenerId_ = run->tweens.add(&handle);
}

// The tween must be in a run. Clearing run_ is what tells a second cancel that there is nothing
// left to leave.
void Engine::leave(Tween& handle) {
    TweenRun* run = handle.run_;
    handle.run_ = nullptr;
    run->tweens.remove(handle.listenerId_);
    handle.listenerId_ = 0;
    dropIfEmpty(*run);
}

void Engine::advance(TweenRun& run, double now) {
    run.tweens.walk([now](Tween* t) { t->enterFrame(now); });
    // When the last tween ends during the walk, dropIfEmpty refuses to act because the list is
    // being walked, so the check is made again here.
    dropIfEmpty(run);
}

void Engine::dropIfEmpty(TweenRun& run) {
    if (!run.tweens.empty() || run.tweens.walking()) return;
    nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(run.listener);
    auto it = std::find_if(runs.begin(), runs.end(), [&run](const TweenRun& r) { return &r == &run; });
    // The node is moved and not destroyed, since the caller may still hold a reference to the run.
    if (it != runs.end()) spareRuns.splice(spareRuns.end(), runs, it);
}

// Takes the tween out of its run and both lists before any listener runs, so listeners see the
// final state. onStop_ is called for every ending and onCancel_ only if the tween did not
// complete. A null handle is ignored, and a repeated cancel calls nothing.
void Engine::cancel(const TweenPtr& handle, bool completed) {
    if (!handle) return;
    // Kept alive through the callbacks, which may drop the last other holder.
    TweenPtr keep = handle;
    Engine& engine = get();
    if (keep->run_) {
        engine.leave(*keep);
        auto& reg = engine.registered;
        auto at = std::find(reg.rbegin(), reg.rend(), keep);
        // A reverse iterator's base lies one past its element, so the step forward is needed to
        // erase the match itself. The searches run from the back, where the newest handles are.
        if (at != reg.rend()) reg.erase(std::next(at).base());
    }
    bool ended = keep->canceled_;
    keep->canceled_ = true;
    auto& live = engine.live;
    auto found = std::find(live.rbegin(), live.rend(), keep);
    if (found != live.rend()) live.erase(std::next(found).base());
    if (ended) return;
    if (keep->cold_->onStop_) keep->cold_->onStop_(keep->cold_->obj_);
    if (!completed && keep->cold_->onCancel_) keep->cold_->onCancel_(keep->cold_->obj_);
}

// Puts the object at the given values and tweens it back to where it was. With x at 100 and a
// parameter of 30, x jumps to 30 and the tween runs to 100; as a delta, x jumps to 130 and the
// change becomes -30. The caller's params are rewritten for this, so using them again means
// different values.
TweenPtr Engine::from(const nk::ObjectPtr& obj, TweenParams& params) {
    // A probe handle reads and applies through the same paths as a tween.
    Tween probe;
    aim(probe, obj);
    std::uint32_t given = params.given;
    if (!probe.joint_) given &= ~kTargetBits;
    std::shared_ptr<nk::physics::Body> body;
    if (given & kVelocityBits) {
        body = probe.body();
        if (!body) given &= ~kVelocityBits;
    }
    probe.cold_->body_ = body;
    probe.animated_ = given;
    nk::physics::Vec velocity = body ? body->linearVelocity() : nk::physics::Vec{};
    double target[2] = {0, 0};
    for (int i = 0; i < kPropertyCount; ++i) {
        if (!((given >> i) & 1u)) continue;
        auto p = static_cast<Property>(i);
        double current = p == kVx ? velocity.x : p == kVy ? velocity.y : probe.read(p);
        double applied = params.delta ? current + params.values[i] : params.values[i];
        params.values[i] = params.delta ? -params.values[i] : current;
        if (p >= kTargetX) {
            target[p - kTargetX] = applied;
        } else {
            probe.apply(p, applied);
        }
    }
    if (given & kTargetBits) probe.applyJointTarget(target[0], target[1]);
    return Engine::start(obj, params);
}

TweenPtr to(const nk::ObjectPtr& obj, const TweenParams& params) { return Engine::start(obj, params); }

TweenPtr from(const nk::ObjectPtr& obj, TweenParams& params) { return Engine::from(obj, params); }

void cancel(const TweenPtr& handle, bool completed) { Engine::cancel(handle, completed); }

void pause(const TweenPtr& handle) {
    if (handle) Engine::setActive(*handle, false);
}

void resume(const TweenPtr& handle) {
    if (handle) Engine::setActive(*handle, true);
}

void cancelAll() {
    // A copy is walked because each cancel erases from live and its listeners may add to it.
    std::vector<TweenPtr> snapshot = Engine::get().live;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) Engine::cancel(*it, false);
    // Handles started by the callbacks above keep running outside the new list.
    Engine::get().live.clear();
}

// Walks live directly, since setting the flag calls no listener. Tweens that cancelAll has dropped
// from live are not reached.
void pauseAll() {
    auto& live = Engine::get().live;
    for (auto it = live.rbegin(); it != live.rend(); ++it) Engine::setActive(**it, false);
}

void resumeAll() {
    auto& live = Engine::get().live;
    for (auto it = live.rbegin(); it != live.rend(); ++it) Engine::setActive(**it, true);
}

std::size_t liveCount() { return Engine::get().live.size(); }

nk::Value load() { return nk::Table::make(); }

// ---- per-object controls ----

namespace {

// Stops at the first entry with the key, and gives null if that entry's handle has gone.
TweenPtr lookUp(const std::vector<std::pair<nk::Value, std::weak_ptr<Tween>>>& map, const nk::Value& key) {
    for (const auto& [k, weak] : map) {
        if (k == key) return weak.lock();
    }
    return nullptr;
}

}  // namespace

nk::Value TweenControls::startTransition(const std::string& id, const TweenPtr& handle) {
    nk::Value key(id);
    for (auto& [k, weak] : nktransitions_) {
        if (k != key) continue;
        if (auto old = weak.lock()) Engine::cancel(old, false);
        weak = handle;
        return key;
    }
    nktransitions_.emplace_back(key, handle);
    return key;
}

// Takes the lowest whole number from 1 without a living handle. With 1 and 3 alive and 2 gone, it
// picks 2 and reuses the old entry instead of adding a second one for the same key.
nk::Value TweenControls::startTransition(const TweenPtr& handle) {
    int position = 1;
    while (lookUp(nktransitions_, nk::Value(position))) ++position;
    nk::Value key(position);
    for (auto& [k, weak] : nktransitions_) {
        if (k == key) {
            weak = handle;
            return key;
        }
    }
    nktransitions_.emplace_back(key, handle);
    return key;
}

TweenPtr TweenControls::transition(const nk::Value& idOrIndex) const { return lookUp(nktransitions_, idOrIndex); }

void TweenControls::pauseTransition(const nk::Value& idOrIndex) { pause(transition(idOrIndex)); }
void TweenControls::resumeTransition(const nk::Value& idOrIndex) { resume(transition(idOrIndex)); }
// The entry itself stays in the list. An unknown id looks up as null, which cancel ignores, as
// pause and resume do.
void TweenControls::cancelTransition(const nk::Value& idOrIndex) { Engine::cancel(transition(idOrIndex), false); }

void TweenControls::pauseAllTransitions() {
    // An entry whose handle has gone locks to null, which pause accepts.
    for (auto& [k, weak] : nktransitions_) pause(weak.lock());
}

void TweenControls::resumeAllTransitions() {
    for (auto& [k, weak] : nktransitions_) resume(weak.lock());
}

void TweenControls::cancelAllTransitions() {
    // A callback may start tweens through these controls.
    NKHeldHandles::forEach(nktransitions_, walkRoom_, [](const TweenPtr& h) { Engine::cancel(h, false); });
}

void addImprovedTransitionControlsToTable(TweenControls& obj) { obj.clearTransitions(); }

}  // namespace NKTransitionImproved
