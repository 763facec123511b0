#pragma once
// The common base of the run's objects that are not drawn (the player's
// controllers): an object made a game object that obeys the run objects'
// broadcasts (`kGameObjectNotifications`), with its lifecycle as virtual
// functions that receive the lifecycle call's arguments.
#include <memory>

#include "nkquarnlibrary/NKGameObject.hpp"

namespace ContentGame {

// The run objects' broadcast names, as a game object takes them (read once per runtime).
const NKGameObject::Notifications& runObjectNotifications();

class RunObject : public nk::Object {
public:
    // Ends the game object's timers, transitions and scope: callbacks
    // registered through them hold the object plainly and must not outlive it.
    ~RunObject() override;
    NKGameObject::GameObject& gameObject() { return *gameObject_; }
    const NKGameObject::GameObjectPtr& gameObjectPtr() const { return gameObject_; }
    void gameObject_start(const nk::Values& args = {}) { gameObject_->gameObject_start(args); }
    void gameObject_stop() { gameObject_->gameObject_stop(); }
    bool isAlive() const { return gameObject_->isAlive(); }

protected:
    // Call once the object is held by a shared_ptr.
    void installGameObject();
    virtual void onStart(const nk::Values&) {}
    virtual void onStop() {}
    virtual void onPause() {}
    virtual void onResume() {}

private:
    NKGameObject::GameObjectPtr gameObject_;
};

}  // namespace ContentGame
