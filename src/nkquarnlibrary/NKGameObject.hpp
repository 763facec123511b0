#pragma once
// The game-object lifecycle: any record or object becomes a game object that
// is started, paused, resumed and stopped through one shared state machine
// ("kStateDead", "kStateAlive", "kStatePaused"), runs its owner's callbacks
// with the arguments given, carries its own timers and transitions, holds a
// weak set of child game objects and obeys up to three broadcast names on a
// notification center. Its scope (engine/core/Scope) holds every other
// registration the object makes and ends them when it stops, falls silent or
// goes, so callbacks registered through it capture the object plainly.
//
// Orders: start and resume run the object's callback before its children;
// pause and stop run the children first. Every routine runs while the
// machine still holds the state being left. Stopping a paused object runs
// the resume routine, then the stop routine, both with the stop's arguments.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scope.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKStateMachine.hpp"
#include "nkquarnlibrary/NKTimer.hpp"
#include "nkquarnlibrary/NKTransition.hpp"
#include "nkquarnlibrary/WeakValue.hpp"

namespace NKGameObject {

inline constexpr const char* kStateDead = "kStateDead";
inline constexpr const char* kStateAlive = "kStateAlive";
inline constexpr const char* kStatePaused = "kStatePaused";
inline constexpr const char* kInputStart = "kInputStart";
inline constexpr const char* kInputPause = "kInputPause";
inline constexpr const char* kInputResume = "kInputResume";
inline constexpr const char* kInputStop = "kInputStop";

class GameObject;
using GameObjectPtr = std::shared_ptr<GameObject>;
// A callback receives the game object and the arguments of the lifecycle call.
using Callback = std::function<void(GameObject& object, const nk::Values& args)>;

struct Callbacks {
    Callback onStart{}, onStop{}, onPause{}, onResume{};
};

struct Notifications {
    nk::Value pause, resume, stop;  // broadcast names, each may be nil
    nk::Value teardown;             // taken as the stop name when `stop` is nil
    NKNotification::CenterPtr notificationsObserver;  // null: the default center
};

struct InsertOptions {
    bool noAutoSync = false;  // leave the child's state as it is
};

class GameObject : public nk::Object, public NKTimer::TimerControls, public NKTransition::TransitionControls {
public:
    GameObject() = default;
    // Takes out the broadcast registrations it still holds.
    ~GameObject() override;
    std::string typeName() const override { return "gameObject"; }

    // The record or object the features were installed on (nil once it has gone).
    nk::Value owner() const;

    void gameObject_start(const nk::Values& args = {});
    void gameObject_pause(const nk::Values& args = {});
    void gameObject_resume(const nk::Values& args = {});
    void gameObject_stop(const nk::Values& args = {});

    // Makes `child` a child of this object (moving it from another parent) and,
    // unless told not to, brings it to this object's state.
    void gameObject_insert(const GameObjectPtr& child, InsertOptions options = {});
    // Unlinks a child without touching its state.
    void gameObject_remove(const GameObjectPtr& child);
    void gameObject_removeSelf();

    NKStateMachine::Machine& gameObject_machine() { return machine_; }
    const nk::Value& state() const { return machine_.state(); }
    bool isDead() const { return state() == nk::Value(kStateDead); }
    bool isAlive() const { return state() == nk::Value(kStateAlive); }
    bool isPaused() const { return state() == nk::Value(kStatePaused); }

    // The registrations the object made through its scope end when it stops.
    nk::Scope& scope() { return scope_; }

    // Ends its timers and transitions without calls and drops its broadcast
    // and scope registrations (what the removal of its display object does).
    void fallSilent();

    // The live children, in insertion order.
    std::vector<GameObjectPtr> children() const;
    bool hasChild(const GameObject& child) const;

    Callback gameObject_onStart, gameObject_onStop, gameObject_onPause, gameObject_onResume;
    NKNotification::CenterPtr gameObject_notificationsObserver;
    nk::Value gameObject_pauseNotification, gameObject_resumeNotification, gameObject_stopNotification;
    GameObjectPtr gameObject_parent;  // held strongly; the parent holds its children weakly

private:
    friend GameObjectPtr install(const nk::Value&, Callbacks, Notifications);
    friend struct Lifecycle;
    enum class Broadcast { Pause, Resume, Stop };
    void listen(Broadcast which);
    void stopListening(Broadcast which);
    template <class Apply>
    void withBroadcast(Broadcast which, Apply apply);
    void walkChildren(void (GameObject::*operation)(const nk::Values&));
    void sync(GameObject& child);

    nk::WeakValue owner_;
    bool ownsItself_ = false;
    NKStateMachine::Machine machine_;
    std::vector<std::weak_ptr<GameObject>> children_;
    nk::Scope scope_;
    // The center's ids of the broadcast registrations, by Broadcast (0: none).
    NKNotification::Center::ListenerId broadcastIds_[3] = {};
};

// Installs the features on `object` (a record or an nk::Object). A record
// keeps the game object in its field "gameObject_component" and gains the
// operations as function fields (called with the record first); an object
// must keep the returned game object itself (display objects hold it in a
// member) and finds it again with `of`. When a display object that carries a
// game object is removed, the game object falls silent: its timers and
// transitions end without calls and its broadcast registrations go.
GameObjectPtr addFeaturesTo(const nk::Value& object, Callbacks callbacks = {}, Notifications notifications = {});
// The record forms of the callbacks and notifications: each must be nil or a
// record, anything else stops with a message naming the argument and its type.
GameObjectPtr addFeaturesTo(const nk::Value& object, const nk::Value& callbacks, const nk::Value& notifications);
// The game object of a service object that starts and stops with it: its
// `onStart` and `onStop` records call `instance`'s routines while it lives
// (held weakly, so the game object never keeps it alive).
template <class T>
GameObjectPtr addStartStopFeatures(const std::shared_ptr<T>& instance, void (T::*onStart)(), void (T::*onStop)(),
                                   const nk::Value& notifications) {
    std::weak_ptr<T> weak = instance;
    auto callback = [weak](void (T::*routine)()) {
        return nk::makeFunction([weak, routine](const nk::Values&) {
            if (auto self = weak.lock()) ((*self).*routine)();
            return nk::Values{};
        });
    };
    return addFeaturesTo(nk::Value(instance),
                         nk::Table::record({{"onStart", callback(onStart)}, {"onStop", callback(onStop)}}),
                         notifications);
}
// A game object that is its own carrier.
GameObjectPtr make(Callbacks callbacks = {}, Notifications notifications = {});
// The game object of a carrier (or the game object itself); null when it has none.
GameObjectPtr of(const nk::Value& object);

}  // namespace NKGameObject
