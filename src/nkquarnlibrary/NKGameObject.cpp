/*
 * Gives a carrier (a record, an nk::Object or the component itself) a lifecycle of dead, alive and
 * paused, and passes each change on to its child objects. addFeaturesTo or make builds a
 * GameObject through install, and of finds it again from its carrier. The four public operations
 * feed an input to the object's state machine, whose shared definition runs the Lifecycle
 * routines: callbacks, timers, transitions, children and broadcast listeners. Notifications from a
 * center reach the same operations through Listeners. Parents hold children weakly while a child
 * holds its parent, so somebody else must keep the children alive.
 */
#include "nkquarnlibrary/NKGameObject.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DisplayObject.hpp"

namespace NKGameObject {

using nk::Value;
using nk::Values;
using NKStateMachine::Machine;

namespace {

// Game objects carried by nk::Objects, found again by their carrier.
struct Registry {
    // Both sides are weak: being registered keeps neither the carrier nor its component alive.
    struct Entry {
        std::weak_ptr<nk::Object> carrier;
        std::weak_ptr<GameObject> component;
    };
    // The key is the carrier's bare identity, which may come back for a new object after the old
    // one is gone; of therefore compares the stored carrier too.
    std::unordered_map<const void*, Entry> byCarrier;
    // Entries of carriers gone are swept once the map has doubled since the
    // last sweep, not at every installation.
    std::size_t sweepAt = 64;

    void add(const nk::Value& carrier, const GameObjectPtr& component) {
        if (byCarrier.size() >= sweepAt) {
            std::erase_if(byCarrier, [](const auto& kv) { return kv.second.carrier.expired(); });
            // If 100 entries survive, the next sweep waits for 200; if 10 survive, it waits for
            // the minimum of 64.
            sweepAt = std::max<std::size_t>(64, byCarrier.size() * 2);
        }
        // A second installation on the same carrier replaces the earlier entry.
        byCarrier[carrier.identity()] = Entry{carrier.asObject(), component};
    }
};

// The three broadcast listeners: method(observer, center, args...).
struct Listeners {
    nk::FunctionPtr pause = make(&GameObject::gameObject_pause);
    nk::FunctionPtr resume = make(&GameObject::gameObject_resume);
    nk::FunctionPtr stop = make(&GameObject::gameObject_stop);

    static nk::FunctionPtr make(void (GameObject::*operation)(const Values&)) {
        return nk::makeFunction([operation](const Values& a) {
            if (auto object = nk::arg(a, 0).as<GameObject>()) {
                // The center itself is not passed on.
                Values args(a.size() > 2 ? a.begin() + 2 : a.end(), a.end());
                ((*object).*operation)(args);
            }
            return Values{};
        });
    }
};

void checkRecordArgument(const char* name, const Value& v) {
    if (v.isNil() || v.isTable()) return;
    nk::stopWith(std::string("ERROR : NKGameObject : addFeaturesTo - argument '") + name +
                 "' expected nil or table, got type " + v.kindName() + " value " + v.toString() + " instead.");
}

// Turns a function value into a Callback that gets the owner, not the component, as its first
// argument. Anything else gives an empty Callback, which the lifecycle routines test before
// calling.
Callback callbackOf(const Value& fn) {
    if (!fn.isFunction()) return {};
    return [fn](GameObject& object, const Values& args) {
        Values callArgs;
        callArgs.reserve(args.size() + 1);
        callArgs.push_back(object.owner());
        callArgs.insert(callArgs.end(), args.begin(), args.end());
        fn.call(callArgs);
    };
}

}  // namespace

// The routines of the shared lifecycle definition.
struct Lifecycle {
    // The machine is a member of the object it points to, so the plain pointer holds for as long
    // as the machine exists.
    static GameObject& self(Machine& m) { return *m.owner<GameObject>(); }

    // After this the object listens for pause and stop. The children are walked after the
    // callback, so children that the callback inserts are started as well.
    static void start(GameObject& o, const Values& args) {
        o.listen(GameObject::Broadcast::Pause);
        o.listen(GameObject::Broadcast::Stop);
        if (o.gameObject_onStart) o.gameObject_onStart(o, args);
        o.walkChildren(&GameObject::gameObject_start);
    }
    // Children pause before their parent. Timers and transitions are paused after the callback, so
    // those it begins are paused too. The pause listener is exchanged for a resume listener, while
    // the stop listener stays.
    static void pause(GameObject& o, const Values& args) {
        o.listen(GameObject::Broadcast::Resume);
        o.walkChildren(&GameObject::gameObject_pause);
        if (o.gameObject_onPause) o.gameObject_onPause(o, args);
        o.pauseAllTimers();
        o.pauseAllTransitions();
        o.stopListening(GameObject::Broadcast::Pause);
    }
    // Mirrors pause in the opposite order: timers and transitions run again first, then the
    // callback, then the children.
    static void resume(GameObject& o, const Values& args) {
        o.listen(GameObject::Broadcast::Pause);
        o.resumeAllTimers();
        o.resumeAllTransitions();
        if (o.gameObject_onResume) o.gameObject_onResume(o, args);
        o.walkChildren(&GameObject::gameObject_resume);
        o.stopListening(GameObject::Broadcast::Resume);
    }
    // Cancelling comes after the children and the callback, so work that onStop itself begins is
    // cancelled too. No resume listener is dropped here, since a paused object goes through resume
    // before it gets to this routine.
    static void stop(GameObject& o, const Values& args) {
        o.walkChildren(&GameObject::gameObject_stop);
        if (o.gameObject_onStop) o.gameObject_onStop(o, args);
        o.stopAllTimers();
        o.cancelAllTransitions();
        o.scope().cancelAll();
        o.stopListening(GameObject::Broadcast::Pause);
        o.stopListening(GameObject::Broadcast::Stop);
    }

    // Adapts a routine to the machine's signature; the last two arguments are not used.
    static NKStateMachine::TransitionRoutine routine(void (*r)(GameObject&, const Values&)) {
        return [r](Machine& m, const Values& params, const Value&, const Value&) { r(self(m), params); };
    }

    // Built once, on first use, and shared by all game objects; what differs between them is kept
    // in each object's own machine.
    static const NKStateMachine::DefinitionPtr& definition() {
        static const NKStateMachine::DefinitionPtr def = [] {
            auto d = std::make_shared<NKStateMachine::Definition>();
            d->initialState = kStateDead;
            d->states[kStateDead].on(kInputStart, kStateAlive, routine(start));
            d->states[kStateAlive].on(kInputPause, kStatePaused, routine(pause)).on(kInputStop, kStateDead,
                                                                                      routine(stop));
            d->states[kStatePaused]
                .on(kInputResume, kStateAlive, routine(resume))
                .on(kInputStop, kStateDead, [](Machine& m, const Values& params, const Value&, const Value&) {
                    // Stopping a paused object resumes it first, so onResume runs before onStop,
                    // for its children too. This also swaps the resume listener back for the pause
                    // listener, which stop then removes.
                    resume(self(m), params);
                    stop(self(m), params);
                });
            return d;
        }();
        return def;
    }
};

// ---- installation -----------------------------------------------------------

GameObjectPtr install(const Value& carrier, Callbacks callbacks, Notifications notifications) {
    auto o = std::make_shared<GameObject>();
    if (carrier.isNil()) {
        // Only a flag, since a strong reference to itself would keep the object from ever being
        // freed.
        o->ownsItself_ = true;
    } else {
        // Weak, because a record carrier holds its component strongly and a strong reference back
        // would close a cycle.
        o->owner_ = nk::WeakValue(carrier);
    }
    o->machine_.setOwner(o.get());
    o->machine_.addStateMachine(Lifecycle::definition());
    o->gameObject_onStart = std::move(callbacks.onStart);
    o->gameObject_onStop = std::move(callbacks.onStop);
    o->gameObject_onPause = std::move(callbacks.onPause);
    o->gameObject_onResume = std::move(callbacks.onResume);
    o->gameObject_notificationsObserver =
        notifications.notificationsObserver ? notifications.notificationsObserver : NKNotification::defaultCenterPtr();
    o->gameObject_pauseNotification = notifications.pause;
    o->gameObject_resumeNotification = notifications.resume;
    // `teardown` serves as the stop notification when no `stop` is given.
    o->gameObject_stopNotification = notifications.stop.isNil() ? notifications.teardown : notifications.stop;
    return o;
}

GameObjectPtr make(Callbacks callbacks, Notifications notifications) {
    return install(Value(), std::move(callbacks), std::move(notifications));
}

namespace {

// The operations as function fields of a record, called with the record first.
void installOnRecord(const nk::TablePtr& record, const GameObjectPtr& o) {
    // The functions hold the component weakly: one that outlives it does nothing when called.
    std::weak_ptr<GameObject> weak = o;
    auto op = [weak](void (GameObject::*operation)(const Values&)) {
        return nk::makeFunction([weak, operation](const Values& a) {
            // The first argument is the record itself and is dropped, so (record, x) becomes (x).
            if (auto g = weak.lock()) ((*g).*operation)(Values(a.size() > 1 ? a.begin() + 1 : a.end(), a.end()));
            return Values{};
        });
    };
    // This field is what keeps the component alive with its record, and of reads it to find the
    // component again.
    record->set("gameObject_component", Value(o));
    record->set("gameObject_start", op(&GameObject::gameObject_start));
    record->set("gameObject_pause", op(&GameObject::gameObject_pause));
    record->set("gameObject_resume", op(&GameObject::gameObject_resume));
    record->set("gameObject_stop", op(&GameObject::gameObject_stop));
    record->set("gameObject_insert", nk::makeFunction([weak](const Values& a) {
                    auto g = weak.lock();
                    // The child may be given as a component, a record or another carrier; one that
                    // has no component is ignored.
                    auto child = of(nk::arg(a, 1));
                    if (g && child) {
                        InsertOptions options;
                        options.noAutoSync = nk::arg(a, 2)["noAutoSync"].truthy();
                        g->gameObject_insert(child, options);
                    }
                    return Values{};
                }));
    record->set("gameObject_remove", nk::makeFunction([weak](const Values& a) {
                    auto g = weak.lock();
                    // An argument without a component gives a null child, which gameObject_remove
                    // answers with its warning.
                    if (g) g->gameObject_remove(of(nk::arg(a, 1)));
                    return Values{};
                }));
    record->set("gameObject_removeSelf", nk::makeFunction([weak](const Values&) {
                    if (auto g = weak.lock()) g->gameObject_removeSelf();
                    return Values{};
                }));
}

}  // namespace

GameObjectPtr addFeaturesTo(const Value& object, Callbacks callbacks, Notifications notifications) {
    if (!object.isTable() && !object.isObject()) {
        nk::stopWith("ERROR : NKGameObject : addFeaturesTo - trying to extend non-table object " + object.toString());
    }
    // A game object passed in comes back unchanged, and the callbacks and notifications given with
    // it are not used.
    if (auto itself = object.as<GameObject>()) return itself;
    auto o = install(object, std::move(callbacks), std::move(notifications));
    if (object.isTable()) {
        installOnRecord(object.asTable(), o);
    } else {
        // For an nk::Object carrier only weak references are kept here, so the caller has to hold
        // the returned pointer for the component to live on.
        nk::rt().service<Registry>().add(object, o);
        if (auto display = object.as<nk::DisplayObject>()) {
            std::weak_ptr<GameObject> weak = o;
            // Removal from the display silences the component without running onStop. The weak
            // pointer lets the handler outlive it.
            display->onRemoved([weak](nk::DisplayObject&) {
                if (auto g = weak.lock()) g->fallSilent();
            });
        }
    }
    return o;
}

// Takes callbacks and notifications as loose records, checks their kinds, and goes on to the typed
// overload.
GameObjectPtr addFeaturesTo(const Value& object, const Value& callbacks, const Value& notifications) {
    if (!object.isTable() && !object.isObject()) {
        nk::stopWith("ERROR : NKGameObject : addFeaturesTo - trying to extend non-table object " + object.toString());
    }
    checkRecordArgument("callbacks", callbacks);
    checkRecordArgument("notifications", notifications);
    Callbacks c;
    c.onStart = callbackOf(callbacks["onStart"]);
    c.onStop = callbackOf(callbacks["onStop"]);
    c.onPause = callbackOf(callbacks["onPause"]);
    c.onResume = callbackOf(callbacks["onResume"]);
    Notifications n;
    n.pause = notifications["pause"];
    n.resume = notifications["resume"];
    n.stop = notifications["stop"];
    n.teardown = notifications["teardown"];
    // Anything but a center gives null here, and install then uses the default center.
    n.notificationsObserver = notifications["notificationsObserver"].as<NKNotification::Center>();
    return addFeaturesTo(object, std::move(c), std::move(n));
}

// Finds the component of a value: the value itself, the field of a record, or the registry entry
// of an nk::Object. Other values, and carriers without a component, give null.
GameObjectPtr of(const Value& object) {
    if (auto itself = object.as<GameObject>()) return itself;
    if (object.isTable()) return object.asTable()->rawGet("gameObject_component").as<GameObject>();
    if (!object.isObject()) return nullptr;
    auto& registry = nk::rt().service<Registry>().byCarrier;
    auto it = registry.find(object.identity());
    // Guards against an entry left by an earlier carrier that had the same identity.
    if (it == registry.end() || it->second.carrier.lock() != object.asObject()) return nullptr;
    return it->second.component.lock();
}

// ---- the object -------------------------------------------------------------

Value GameObject::owner() const {
    if (ownsItself_) return Value(std::const_pointer_cast<nk::Object>(shared_from_this()));
    return owner_.lock();
}

// Each call keeps the object alive until its routine has finished: a callback
// may drop the last reference to it (a content removing its own display group).
void GameObject::gameObject_start(const Values& args) {
    auto keep = shared_from_this();
    machine_.transitionWithInput(kInputStart, args);
}
void GameObject::gameObject_pause(const Values& args) {
    auto keep = shared_from_this();
    machine_.transitionWithInput(kInputPause, args);
}
void GameObject::gameObject_resume(const Values& args) {
    auto keep = shared_from_this();
    machine_.transitionWithInput(kInputResume, args);
}
void GameObject::gameObject_stop(const Values& args) {
    auto keep = shared_from_this();
    machine_.transitionWithInput(kInputStop, args);
}

// Picks the notification name and the shared function for one broadcast and hands them to `apply`
// with the center. An object without a name for that broadcast does not take part: `apply` is not
// called and its id stays 0.
template <class Apply>
void GameObject::withBroadcast(Broadcast which, Apply apply) {
    const Value& name = which == Broadcast::Pause    ? gameObject_pauseNotification
                        : which == Broadcast::Resume ? gameObject_resumeNotification
                                                     : gameObject_stopNotification;
    if (!name.isString() || !gameObject_notificationsObserver) return;
    auto& l = nk::rt().service<Listeners>();
    const auto& method = which == Broadcast::Pause ? l.pause : which == Broadcast::Resume ? l.resume : l.stop;
    apply(*gameObject_notificationsObserver, name.asString(), method);
}

// Keeps the id that stopListening needs. A second listen for the same broadcast would overwrite
// it, so each one has to follow a stopListening, as the pause and resume routines arrange.
void GameObject::listen(Broadcast which) {
    // The object is the observer: the center holds it weakly.
    withBroadcast(which, [this, which](auto& center, const std::string& name, const auto& method) {
        broadcastIds_[static_cast<int>(which)] = center.registerListener(name, Value(shared_from_this()), method);
    });
}

void GameObject::stopListening(Broadcast which) {
    // By the id: a stop costs the same however many objects listen.
    auto& id = broadcastIds_[static_cast<int>(which)];
    // Zero means not registered, which makes repeated calls harmless; fallSilent and the
    // destructor rely on that.
    if (id == 0) return;
    withBroadcast(which, [this, &id](auto& center, const std::string& name, const auto& method) {
        // Passes the plain pointer because the destructor comes through here too, when
        // shared_from_this no longer works.
        center.deregister(name, id, static_cast<const nk::Object*>(this), method);
    });
    id = 0;
}

GameObject::~GameObject() {
    // withBroadcast fetches its listeners from the current runtime, so nothing can be deregistered
    // once that is gone.
    if (!nk::Runtime::hasCurrent()) return;
    for (Broadcast which : {Broadcast::Pause, Broadcast::Resume, Broadcast::Stop}) stopListening(which);
}

// The copy holds strong pointers, so a caller can go through it while callbacks insert, remove or
// release children. Children already gone are left out.
std::vector<GameObjectPtr> GameObject::children() const {
    std::vector<GameObjectPtr> live;
    for (const auto& w : children_) {
        if (auto c = w.lock()) live.push_back(std::move(c));
    }
    return live;
}

bool GameObject::hasChild(const GameObject& child) const {
    return std::any_of(children_.begin(), children_.end(), [&](const auto& w) { return w.lock().get() == &child; });
}

void GameObject::walkChildren(void (GameObject::*operation)(const Values&)) {
    // Each child once per walk, also those added while it runs; identities only.
    std::vector<const GameObject*> called;
    // Passes repeat until one finds nobody new. With children A and B, where A's call inserts C,
    // the first pass calls A and B, the second calls C, and the third finds none and returns.
    for (;;) {
        bool any = false;
        for (const auto& child : children()) {
            // Compares addresses only; the pointers in `called` are not followed, as a child may
            // be gone by then.
            if (std::find(called.begin(), called.end(), child.get()) != called.end()) continue;
            called.push_back(child.get());
            any = true;
            ((*child).*operation)({});
        }
        if (!any) return;
    }
}

// Brings a child to its parent's state. For example, a paused parent pauses an alive child and
// leaves a paused one as it is.
void GameObject::sync(GameObject& child) {
    if (isDead()) {
        child.gameObject_stop();
    } else if (isAlive()) {
        if (child.isDead()) child.gameObject_start();
        else if (child.isPaused()) child.gameObject_resume();
    } else if (isPaused()) {
        if (child.isDead()) {
            // The lifecycle has no direct way from dead to paused, so the child is started first
            // and its onStart runs before its onPause.
            child.gameObject_start();
            child.gameObject_pause();
        } else if (child.isAlive()) {
            child.gameObject_pause();
        }
    }
}

// Inserting a child that is already here does not add it twice, but still synchronises it unless
// `noAutoSync` is set.
void GameObject::gameObject_insert(const GameObjectPtr& child, InsertOptions options) {
    if (!child) return;
    if (!hasChild(*child)) {
        // Leaving the old parent first keeps a child in one list at a time; otherwise both parents
        // would pass their changes on to it.
        if (child->gameObject_parent) child->gameObject_parent->gameObject_remove(child);
        child->gameObject_parent = std::static_pointer_cast<GameObject>(shared_from_this());
        // Children that were freed without being removed are dropped from the list here.
        std::erase_if(children_, [](const auto& w) { return w.expired(); });
        children_.push_back(child);
    }
    if (!options.noAutoSync) sync(*child);
}

// Ends timers, transitions, the scope and all three listeners without an input to the machine. The
// state stays as it was, no callback runs and the children are not touched.
void GameObject::fallSilent() {
    stopAllTimers();
    discardAllTransitions();
    scope_.cancelAll();
    stopListening(Broadcast::Pause);
    stopListening(Broadcast::Resume);
    stopListening(Broadcast::Stop);
}

// Unlinks the child and leaves its state alone: an alive child goes on running without a parent. A
// null pointer matches no entry and ends in the warning.
void GameObject::gameObject_remove(const GameObjectPtr& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& w) { return child && w.lock() == child; });
    if (it == children_.end()) {
        nk::rt().console().print("WARNING : NKGameObject : remove - no such child");
        return;
    }
    children_.erase(it);
    child->gameObject_parent.reset();
}

void GameObject::gameObject_removeSelf() {
    if (!gameObject_parent) {
        nk::rt().console().print("WARNING : NKGameObject : removeSelf - no parent");
        return;
    }
    auto parent = gameObject_parent;  // removal clears the field
    parent->gameObject_remove(std::static_pointer_cast<GameObject>(shared_from_this()));
}

}  // namespace NKGameObject
