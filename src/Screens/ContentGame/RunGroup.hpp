#pragma once
// The common base of the run's display objects: a display group made a game
// object that obeys the run objects' broadcasts (`kGameObjectNotifications`),
// with its lifecycle as virtual functions, and listeners on the run's signal
// paths {"kIngame", phase} that go with the stop.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace ContentGame {

// The signal path {"kIngame", phase}, made once per runtime.
nk::Value ingameSignal(std::string_view phase);
// Sends {"kIngame", phase}(args) on the default center.
nk::Values notifyIngame(std::string_view phase, const nk::Values& args);
// The same with the arguments in a list kept for the run: a notify in the frame builds none.
nk::Values notifyIngame(std::string_view phase, std::initializer_list<nk::Value> args);
// The signal path {"kHudEffect"}, made once per runtime.
const nk::Value& hudEffectSignal();

class RunGroup : public nk::Group {
public:
    // Ends the game object's timers, transitions and scope: callbacks
    // registered through them hold the object plainly and must not outlive it.
    ~RunGroup() override;
    NKGameObject::GameObject& gameObject() { return *gameObject_; }
    const NKGameObject::GameObjectPtr& gameObjectPtr() const { return gameObject_; }
    void gameObject_start() { gameObject_->gameObject_start(); }
    void gameObject_stop() { gameObject_->gameObject_stop(); }
    bool isAlive() const { return gameObject_->isAlive(); }
    // Stops the object and takes it off the display (the despawner's end of
    // everything it meets); objects that are reused override it.
    virtual void stopAndRemove();
    // How many times it started: a pooled object that starts again is a new
    // object to whatever met it before (the generation of its handle).
    std::uint64_t starts() const { return starts_; }

protected:
    // Call once the object is held by a shared_ptr.
    void installGameObject();
    virtual void onStart() {}
    virtual void onStop() {}
    virtual void onPause() {}
    virtual void onResume() {}
    // Listens to {"kIngame", phase} until `stopListening`; the handler gets the
    // signal's arguments. The first handler of a phase is the object's for its
    // life: a restarted object listens again with it and builds nothing.
    void listenIngame(const std::string& phase, std::function<void(const nk::Values&)> handler);
    // Makes the phase's handler ahead of its first `listenIngame` (an object built before its use).
    void defineIngame(const std::string& phase, std::function<void(const nk::Values&)> handler);
    void stopListening();
    // Runs `effect` from an anonymous 0 ms timer of the game object (never inside
    // a collision callback), so a stop drops it.
    template <class F>
    void soon(F effect) {
        gameObject_->startTimer(0, [effect = std::move(effect)](const NKPausableTimer::TimerEvent&) { effect(); });
    }

private:
    NKGameObject::GameObjectPtr gameObject_;
    struct Definition {
        std::string phase;
        NKNotification::Center::ParsedPhases phases;  // {phase = handler}, under "kIngame"
        NKNotification::Center::ListenerId id = 0;
        bool listening = false;
    };
    Definition& definition(const std::string& phase, std::function<void(const nk::Values&)> handler);
    std::vector<Definition> definitions_;
    std::uint64_t starts_ = 0;
};

}  // namespace ContentGame
