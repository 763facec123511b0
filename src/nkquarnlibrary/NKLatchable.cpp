/*
 * Runs a draggable object as a cycle of touch, release and travel, with physics joints doing the
 * moving. Collisions keep a count of contacts for each latch in reach; a touch pulls the body with
 * dragJoint, and its release picks a latch from those counts and hands it to latchTo(). That swaps
 * in latchJoint, shuts touches out and starts timed checks until the body has slowed down, after
 * which touches return. Nothing reacts until the onStart step has added the listeners and the
 * controls are switched on. Timers and listeners hold the object weakly, so each first tests that
 * it still exists.
 */
#include "nkquarnlibrary/NKLatchable.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKLatchable {

using nk::DisplayObjectPtr;
using nk::Table;
using nk::TablePtr;
using nk::Value;
using nk::physics::TouchJoint;

namespace {

// The first check waits a little because check() takes a nearly still body as arrived, and a body
// that the joint has only begun to pull may still be that slow.
constexpr double kFirstCheckMs = 30;
// The check with this number ends the travel whatever the speed, so a body that never settles
// cannot keep touches switched off forever.
constexpr int kLastCheck = 11;

// One record per runtime: the defaults that `new` writes into the caller's record.
struct Defaults {
    TablePtr record;
};
// Built on first use and kept with the runtime; newLatchable() takes from it whichever of the two
// keys a configuration lacks.
TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (d.record) return d.record;
    auto configurer = nk::makeFunction1([](const nk::Values& a) {
        if (auto joint = nk::arg(a, 0).as<TouchJoint>()) {
            joint->setMaxForce(1000000);
            joint->setFrequency(10000);
            joint->setDampingRatio(1);
        }
        return Value();
    });
    return d.record = Table::record({{"gameObject", Value(Table::make())}, {"jointConfigurer", Value(configurer)}});
}

bool onDisplay(const DisplayObjectPtr& o) { return o && !o->removed(); }

// A latch's own fields, kept in its record.
Value field(const DisplayObjectPtr& latch, const char* key) { return latch ? latch->record().get(key) : Value(); }

Value text(const Value& v) { return v.isString() ? v : Value(NKUtil::injectiveToString(v)); }

}  // namespace

// With a velocity of (900, 0) and distances 200 and 50, x has more to go and the wait is 450 * 200
// / 900 = 100 ms. With (50, 400) and the same distances x still decides, and its speed of 50 gives
// 0, however fast y moves. Equal distances count as x.
double arrivalWait(nk::physics::Vec v, double dX, double dY) {
    double distance = dY <= dX ? dX : dY;
    double speed = std::abs(dY <= dX ? v.x : v.y);
    return speed > kVelocityEpsilon ? kPhysicsTimeScale * distance / speed : 0;
}

std::shared_ptr<nk::physics::Body> Latchable::body() const {
    return nk::rt().service<nk::physics::World>().bodyOf(*this);
}

// Adds plain offsets and ignores rotation and scale, so it holds only for an object that is
// neither turned nor scaled. The default body has its rotation fixed for its whole life.
nk::Point Latchable::referencePoint() const { return {x() + baseRect->x(), y() + baseRect->y()}; }

// The callback is looked up in the configuration at each call, so one that is set or replaced
// after construction takes effect; a missing one is skipped.
void Latchable::call(const char* callback, const nk::Values& args) {
    Value f = config->get(callback);
    if (f.isFunction()) f.call(args);
}

// The nil test comes first because an object without a latchType is no latch at all and there is
// no key to look up.
bool Latchable::accepts(const Value& kind) const { return !kind.isNil() && latchesTo->get(kind).truthy(); }

void Latchable::configure(const std::shared_ptr<TouchJoint>& joint) {
    Value configurer = config->get("jointConfigurer");
    if (configurer.isFunction()) configurer.call({Value(joint)});
}

void Latchable::removeLatchJoint() {
    if (latchJoint) latchJoint->removeSelf();
    latchJoint.reset();
}

// Removing first keeps a single registration even when touches are switched on twice, as when
// startStep() is followed by finishTravel(); otherwise one touch would be handled twice.
void Latchable::listenTouches(bool on) {
    removeListenerValue("touch", touchListener_);
    if (on) addListenerValue("touch", touchListener_);
}

// Switching off also lets go of a drag and of the joint that holds the object on its latch.
// Switching on creates no joint; the next touch or latchTo() does.
void Latchable::setLatchControlsActive(const Value& active) {
    latchControlsActive = active.asBool();
    if (latchControlsActive) return;
    finishTouch();
    removeLatchJoint();
}

// May be called with no touch in progress: the focus and the joint are each tested and then
// cleared, so a repeated call does nothing.
void Latchable::finishTouch() {
    if (isFocused) {
        nk::rt().service<nk::Stage>().releaseFocus(*isFocused);
        isFocused.reset();
    }
    if (dragJoint) dragJoint->removeSelf();
    dragJoint.reset();
}

// The table has at most one key, so the loop simply fetches it. The key is weak: once the latch is
// gone the result is null.
DisplayObjectPtr Latchable::current() const {
    DisplayObjectPtr found;
    currentLatch->forEach([&](const Value& latch, const Value&) { found = latch.as<nk::DisplayObject>(); });
    return found;
}

// Distance is the sum of the x and y differences. The current latch is left out of the comparison
// and serves only as the fallback: from (100, 100), with the current latch at (100, 110) and
// another at (160, 100), the other one wins with 60 although the current one is only 10 away. On a
// tie the first one met stays.
DisplayObjectPtr Latchable::getPreferredLatch() const {
    nk::Point ref = referencePoint();
    DisplayObjectPtr now = current(), best;
    double nearest = 0;
    latches->forEach([&](const Value& key, const Value&) {
        auto latch = key.as<nk::DisplayObject>();
        if (!onDisplay(latch) || latch == now || latch.get() == this || field(latch, "latchFull").truthy()) return;
        double d = std::abs(latch->x() - ref.x) + std::abs(latch->y() - ref.y);
        if (!best || d < nearest) {
            best = latch;
            nearest = d;
        }
    });
    return best ? best : now;
}

// Null clears the current latch and drops the joint to it. A latch that is off display, already
// current or the object itself changes nothing.
void Latchable::setCurrentLatch(const DisplayObjectPtr& latch) {
    if (!latch) {
        currentLatch = Table::make(Table::Weakness::Keys);
        removeLatchJoint();
        return;
    }
    if (!onDisplay(latch) || latch == current() || latch.get() == this) return;
    // A fresh table drops the former latch, which keeps the rule of at most one key that current()
    // relies on.
    currentLatch = Table::make(Table::Weakness::Keys);
    currentLatch->set(Value(latch), true);
    // This makes the latch a candidate even if no contact was ever counted; an existing count is
    // overwritten, not added to.
    setLatchReferenceCount(latch, 1);
}

// Drops candidates that have become full or whose kind is not accepted, for instance after
// latchesTo changed. The current latch stays in either case.
void Latchable::cleanLatches() {
    DisplayObjectPtr now = current();
    for (const auto& [key, count] : latches->entries()) {
        auto latch = key.as<nk::DisplayObject>();
        if (latch == now) continue;
        if (field(latch, "latchFull").truthy() || !accepts(field(latch, "latchType"))) latches->set(key, Value());
    }
}

// A count of 0 or less removes the entry, so a latch is a key of the table only while its count is
// positive.
void Latchable::setLatchReferenceCount(const DisplayObjectPtr& latch, double count) {
    if (!latch) return;
    latches->set(Value(latch), count > 0 ? Value(count) : Value());
}

// An unlisted latch counts as 0: raising it by 1 adds it, while lowering it by 1 gives -1 and
// leaves it unlisted.
void Latchable::incrementLatchReferenceCount(const DisplayObjectPtr& latch, double increment) {
    setLatchReferenceCount(latch, latchReferenceCount(latch) + increment);
}

double Latchable::latchReferenceCount(const DisplayObjectPtr& latch) const {
    return latch ? latches->get(Value(latch)).asNumber(0) : 0;
}

// While a finger holds the object the call is ignored. With the controls off the latch is only
// recorded: no travel, no callbacks. Otherwise the travel starts here and ends in finishTravel().
void Latchable::latchTo(const DisplayObjectPtr& latch) {
    if (isFocused || !latchControlsActive) {
        if (!isFocused) setCurrentLatch(latch);
        return;
    }
    setCurrentLatch(latch);
    // The joint to the previous latch has to go before a new one is made, or both would pull on
    // the body.
    removeLatchJoint();
    finishTouch();
    listenTouches(false);  // no touches while travelling
    Value self(this->self());
    std::weak_ptr<nk::DisplayObject> weakLatch = latch;
    auto& timers = *gameObject_;
    std::weak_ptr<nk::DisplayObject> weakSelf = this->self();
    // Wraps a step for a timer. The weak reference lets the object be destroyed during a travel;
    // the step is then skipped.
    auto later = [weakSelf](auto step) {
        return [weakSelf, step](const NKPausableTimer::TimerEvent&) {
            if (auto s = std::static_pointer_cast<Latchable>(weakSelf.lock())) step(*s);
        };
    };
    if (onDisplay(latch)) {
        nk::Point ref = referencePoint();
        if (auto b = body()) {
            // The joint grips the body at the reference point and is then aimed at the latch, so
            // it is the centre of the base rectangle, not the object's origin, that ends up on the
            // latch.
            latchJoint = nk::rt().service<nk::physics::World>().newTouchJoint(*b, ref.x, ref.y);
            configure(latchJoint);
            latchJoint->setTarget(latch->x(), latch->y());
        }
        call("onLatch", {self, Value(latch)});
        // With no distance to cover there is nothing to check, but the end still goes through a
        // timer, so onDidLatch follows onLatch in this case too.
        bool there = std::abs(latch->x() - ref.x) + std::abs(latch->y() - ref.y) == 0;
        if (there) {
            timers.startTimer(Value(kLatchTravel), 0, later([weakLatch](Latchable& s) { s.finishTravel(weakLatch, true); }));
        } else {
            timers.startTimer(Value(kLatchTravel), kFirstCheckMs, later([weakLatch](Latchable& s) { s.check(weakLatch, 1); }));
        }
        return;
    }
    call("onLatch", {self, latch ? Value(latch) : Value()});
    // With no latch on display no joint is made, yet the timer is still needed: finishTravel() is
    // what switches touches back on.
    timers.startTimer(Value(kLatchTravel), 0, later([weakLatch, had = latch != nullptr](Latchable& s) {
                          s.finishTravel(weakLatch, had);
                      }));
}

// The travel ends when the latch has left the display, when the x and y speeds add up to less than
// 1, or at the last check. A velocity of (0.4, 0.5) gives 0.9 and ends it; a missing body counts
// as speed 0 and ends it too.
void Latchable::check(const std::weak_ptr<nk::DisplayObject>& weakLatch, int number) {
    auto latch = weakLatch.lock();
    auto b = body();
    nk::physics::Vec v = b ? b->linearVelocity() : nk::physics::Vec{};
    if (!onDisplay(latch) || std::abs(v.x) + std::abs(v.y) < 1 || number == kLastCheck) {
        finishTravel(weakLatch, true);
        return;
    }
    nk::Point ref = referencePoint();
    // Worked out afresh at each check, since the speed changes on the way. With 180 points to go
    // at 300 points per second the wait is 270 ms, while the way itself would take 600 ms at that
    // speed, so a further check follows before arrival.
    double wait = arrivalWait(v, std::abs(latch->x() - ref.x), std::abs(latch->y() - ref.y));
    std::weak_ptr<nk::DisplayObject> weakSelf = self();
    gameObject_->startTimer(Value(kLatchTravel), wait, [weakSelf, weakLatch, number](const NKPausableTimer::TimerEvent&) {
        if (auto s = std::static_pointer_cast<Latchable>(weakSelf.lock())) s->check(weakLatch, number + 1);
    });
}

void Latchable::finishTravel(const std::weak_ptr<nk::DisplayObject>& weakLatch, bool hadLatch) {
    // Touches return before the callback runs. If onDidLatch starts another latchTo(), that call
    // switches them off again, and the reverse order would undo it. The latch joint is kept and
    // goes on holding the object in place.
    listenTouches(true);
    auto latch = weakLatch.lock();
    call("onDidLatch", {Value(self()), hadLatch && latch ? Value(latch) : Value()});
}

bool Latchable::touch(const TablePtr& event, const nk::Values& rest) {
    if (!latchControlsActive) return false;
    nk::Values args{Value(self()), Value(event)};
    args.insert(args.end(), rest.begin(), rest.end());
    // The owner sees each touch event before it is acted on and may switch the controls off in the
    // callback, which is why they are tested again below.
    call("onTouch", args);
    if (!latchControlsActive) return false;
    auto id = static_cast<nk::TouchId>(event->get("id").asNumber());
    std::string phase = event->get("phase").asString("");
    double tx = event->get("x").asNumber(), ty = event->get("y").asNumber();
    if (phase == "began") {
        // A new touch takes over from an earlier one, and the latch joint goes so that it does not
        // pull against the finger.
        finishTouch();
        removeLatchJoint();
        nk::rt().service<nk::Stage>().setFocus(self(), id);
        isFocused = id;
        if (auto b = body()) {
            dragJoint = nk::rt().service<nk::physics::World>().newTouchJoint(*b, tx, ty);
            configure(dragJoint);
        }
    } else if (isFocused == id && phase == "moved") {
        // Only the touch that began the drag gets here. An empty isFocused equals no id, so the
        // moves of other fingers are ignored.
        if (dragJoint) dragJoint->setTarget(tx, ty);
    } else if (isFocused == id && (phase == "ended" || phase == "cancelled")) {
        // The focus has to be cleared first, because latchTo() does nothing while isFocused is
        // set. Without any latch to go to, the object stays where it was let go.
        finishTouch();
        if (auto latch = getPreferredLatch()) latchTo(latch);
    }
    return true;
}

void Latchable::collision(const nk::physics::CollisionEvent& e) {
    if (!latchControlsActive) return;
    auto other = e.otherObject();
    auto event = Table::record({{"name", "collision"},
                                {"phase", std::string(nk::physics::phaseName(e.phase))},
                                {"target", Value(self())},
                                {"other", other ? Value(other) : Value()},
                                {"selfElement", e.selfElement},
                                {"otherElement", e.otherElement}});
    // Reported for a contact with anything; the part below concerns only objects that have a
    // latchType.
    call("onCollision", {Value(self()), Value(event)});
    Value kind = field(other, "latchType");
    if (kind.isNil() || other.get() == this) return;
    if (e.phase == nk::physics::CollisionPhase::Began) {
        // Contacts are counted because one latch can touch in several places: two that began and
        // one that ended leave 1, and it stays a candidate. The hover callback also runs for kinds
        // that are not accepted.
        if (accepts(kind)) incrementLatchReferenceCount(other, 1);
        call("onHoverLatch", {Value(self()), Value(other), Value(event)});
    } else {
        // No test of the kind is needed here: an unlisted latch would drop to -1, which
        // setLatchReferenceCount() stores as no entry.
        incrementLatchReferenceCount(other, -1);
        call("onUnhoverLatch", {Value(self()), Value(other), Value(event)});
    }
}

// A start without the flag is allowed and leaves the controls off until
// setLatchControlsActive(true). A boolean still works, with a warning in debug mode, and any other
// value stops with an error.
void Latchable::startStep(const Value& active) {
    if (active.isBoolean()) {
        if (nk::get(nk::rt().global("configNK"), "debug").truthy()) {
            nk::rt().console().print(
                "NKLatchable : WARNING : DEPRECATED - passing the 'active' flag in NKLatchable gameObject_start is "
                "deprecated. Always set the active status with setLatchControlsActive(true) or "
                "setLatchControlsActive(false) instead.\nstack traceback:\n\t[C++]: in function "
                "'NKLatchable.gameObject_start'");
        }
    } else if (!active.isNil()) {
        nk::stopWith("NKLatchable : ERROR - onStart received non-nil, non-boolean parameter '" + text(active).asString() +
                     "' in its second parameter 'active'.");
    }
    listenTouches(true);
    // An id of 0 means no listener is registered. The test keeps a second start from adding
    // another one, which would count each contact twice.
    if (auto b = body(); b && collisionListener_ == 0) {
        std::weak_ptr<nk::DisplayObject> weak = self();
        collisionListener_ = b->addCollisionListener([weak](const nk::physics::CollisionEvent& e) {
            if (auto s = std::static_pointer_cast<Latchable>(weak.lock())) s->collision(e);
        });
    }
    setLatchControlsActive(active);
}

void Latchable::stopStep() {
    setLatchControlsActive(Value(false));
    if (auto b = body(); b && collisionListener_ != 0) b->removeCollisionListener(collisionListener_);
    // Cleared even when the body is already gone, so that a later start can register again.
    collisionListener_ = 0;
    finishTouch();
    listenTouches(false);
}

// The missing defaults are written into the caller's own record, and the object keeps that record,
// so later changes to it reach the callbacks and the joint configurer.
LatchablePtr newLatchable(const TablePtr& given) {
    TablePtr config = given ? given : Table::make();
    for (const char* key : {"gameObject", "jointConfigurer"}) {
        if (config->get(key).isNil()) config->set(key, defaults()->get(key));
    }
    Value builder = config->get("customBuilder");
    double width = config->get("width").asNumber(0), height = config->get("height").asNumber(0);
    // A width of 40 with a height of 0 and no shape stops here, before anything is built. A custom
    // builder or a shape makes the size optional.
    if (builder.isNil() && config->get("shape").isNil() && (width <= 0 || height <= 0)) {
        nk::stopWith("ERROR : NKLatchable : new - the default body needs a width and a height above 0, or a shape");
    }

    auto l = std::make_shared<Latchable>();
    l->config = config;
    // The object owns its listeners and callbacks; a strong reference inside them would form a
    // cycle and it would never be freed.
    std::weak_ptr<nk::DisplayObject> weak = l;
    auto of = [weak] { return std::static_pointer_cast<Latchable>(weak.lock()); };
    Value owner = config->get("gameObject");
    Value ownerCallbacks = nk::get(owner, "callbacks");
    // Joins a step of this module with the owner's callback of the same name, in the order that
    // moduleFirst gives. The owner's part runs even when the object no longer exists.
    auto step = [of, ownerCallbacks](const char* name, bool moduleFirst, void (*module)(Latchable&, const nk::Values&)) {
        return Value(nk::makeFunction([of, ownerCallbacks, name, moduleFirst, module](const nk::Values& a) {
            auto self = of();
            Value theirs = nk::get(ownerCallbacks, name);
            if (self && moduleFirst && module) module(*self, a);
            if (theirs.isFunction()) theirs.call(a);
            if (self && !moduleFirst && module) module(*self, a);
            return nk::Values{};
        }));
    };
    // On start the module goes first, so the owner's onStart finds the listeners in place and can
    // switch the controls on without startStep() resetting them afterwards. On stop the owner goes
    // first, while the object still works.
    auto callbacks = Table::record(
        {{"onStart", step("onStart", true, [](Latchable& s, const nk::Values& a) { s.startStep(nk::arg(a, 1)); })},
         {"onStop", step("onStop", false, [](Latchable& s, const nk::Values&) { s.stopStep(); })},
         {"onPause", step("onPause", true, nullptr)},
         {"onResume", step("onResume", true, nullptr)}});
    l->gameObject_ = NKGameObject::addFeaturesTo(Value(l->self()), Value(callbacks), nk::get(owner, "notifications"));

    Value accepted = config->get("latchesTo");
    l->latchesTo = accepted.isTable() ? accepted.asTable() : Table::make();
    // Weak keys let a latch be freed although it is still listed here.
    l->latches = Table::make(Table::Weakness::Keys);
    l->currentLatch = Table::make(Table::Weakness::Keys);

    auto rect = nk::Rect::create(width, height);
    rect->setPosition(config->get("offsetX").asNumber(0), config->get("offsetY").asNumber(0));
    // The rectangle is never drawn but still takes touches; without the hit-test flag an invisible
    // object could not be grabbed.
    rect->setVisible(false);
    rect->setHitTestable(true);
    l->insert(rect);
    l->baseRect = rect;

    l->touchListener_ = Value(nk::makeFunction1([weak](const nk::Values& a) {
        auto self = std::static_pointer_cast<Latchable>(weak.lock());
        if (!self || !nk::arg(a, 0).isTable()) return Value(false);
        nk::Values rest(a.begin() + 1, a.end());
        return self->touch(nk::arg(a, 0).asTable(), rest) ? Value(true) : Value();
    }));

    // A builder function replaces the whole default body, including the sensor and damping
    // settings below.
    if (builder.isFunction()) {
        builder.call({Value(l->self())});
    } else if (builder.isNil()) {
        Value shape = config->get("shape");
        if (shape.isNil()) {
            // Without a shape the corners of the bounds are used: a rectangle of 40 by 20 centred
            // on the origin gives -20, -10, 20, -10, 20, 10, -20, 10.
            nk::Bounds b = l->localBounds();
            shape = Value(Table::list({b.xMin, b.yMin, b.xMax, b.yMin, b.xMax, b.yMax, b.xMin, b.yMax}));
        }
        // A sensor reports its contacts without being pushed away, so the object can lie over a
        // latch.
        auto part = Table::record({{"shape", shape}, {"isSensor", true}});
        if (Value density = config->get("density"); !density.isNil()) part->set("density", density);
        if (Value filter = config->get("collisionFilter"); !filter.isNil()) part->set("filter", filter);
        auto body = nk::rt().service<nk::physics::World>().addBody(l, nk::physics::BodyType::Dynamic, {Value(part)});
        // Gravity and rotation are ruled out so that the joints alone steer the object, and the
        // damping slows it down, which check() needs to see the end of a travel.
        body->setGravityScale(0);
        body->setFixedRotation(true);
        body->setLinearDamping(22);
    }
    // Its joints and the focus of its touch go with it.
    l->onRemoved([](nk::DisplayObject& o) {
        auto& s = static_cast<Latchable&>(o);
        s.finishTouch();
        s.removeLatchJoint();
    });
    return l;
}

Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value config = nk::arg(a, 0);
                                     // Anything but a table counts as no configuration, which
                                     // newLatchable() then refuses for want of a size.
                                     return Value(newLatchable(config.isTable() ? config.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKLatchable
