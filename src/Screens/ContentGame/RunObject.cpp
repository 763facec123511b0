/*
 * Gives objects that are not drawn the game object lifecycle, forwarding its callbacks to virtual
 * functions. The pause, resume and stop names are read from the constants module once per runtime
 * and shared through one accessor, which display groups use as well.
 */
#include "Screens/ContentGame/RunObject.hpp"

#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentGame {

namespace {

// Read once per runtime: a spawn looks up no module.
struct RunObjectNotifications {
    NKGameObject::Notifications notifications;
    RunObjectNotifications() {
        nk::Value names = NKRequire::require(ScreenGameConstants::kModulePath)["kGameObjectNotifications"];
        notifications.pause = names["pause"];
        notifications.resume = names["resume"];
        notifications.stop = names["stop"];
    }
};

}  // namespace

const NKGameObject::Notifications& runObjectNotifications() {
    return nk::rt().service<RunObjectNotifications>().notifications;
}

RunObject::~RunObject() {
    // Skipped when installation never happened or the runtime has already gone.
    if (gameObject_ && nk::Runtime::hasCurrent()) gameObject_->fallSilent();
}

void RunObject::installGameObject() {
    using NKGameObject::GameObject;
    // Resolves the object through the owner at each call, so the callbacks capture no pointer to
    // it.
    auto of = [](GameObject& o) { return o.owner().as<RunObject>(); };
    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [of](GameObject& o, const nk::Values& args) { if (auto r = of(o)) r->onStart(args); };
    callbacks.onStop = [of](GameObject& o, const nk::Values&) { if (auto r = of(o)) r->onStop(); };
    callbacks.onPause = [of](GameObject& o, const nk::Values&) { if (auto r = of(o)) r->onPause(); };
    callbacks.onResume = [of](GameObject& o, const nk::Values&) { if (auto r = of(o)) r->onResume(); };
    // shared_from_this needs an existing shared_ptr, so this cannot run from a constructor.
    gameObject_ = NKGameObject::addFeaturesTo(nk::Value(shared_from_this()), std::move(callbacks),
                                              runObjectNotifications());
}

}  // namespace ContentGame
