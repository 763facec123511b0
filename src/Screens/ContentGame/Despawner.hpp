#pragma once
// Despawner (module "Screens.ContentGame.Despawner"): four static sensor bands
// round the play area that stop and remove every obstacle, enemy, bullet and
// pick-up reaching them. Its inner edges `left`, `right`, `top`, `bot` are also
// where scrolling paths end.
#include <memory>

#include "Screens/ContentGame/RunGroup.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/Body.hpp"

namespace ContentGame {

class Despawner : public RunGroup {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Despawner";
    static constexpr double kBand = 150;       // thickness of a band
    static constexpr double kSpawnArea = 450;  // room on the right for what waits to enter
    // Built inside `parent` (the stage when null), inactive until started.
    static std::shared_ptr<Despawner> create(nk::Group* parent = nullptr);
    static nk::Value moduleValue();

    double left = 0, right = 0, top = 0, bot = 0;
    const std::shared_ptr<nk::physics::Body>& body() const { return body_; }
    // What the run's objects that scroll to its edges hold of it.
    nk::Handle<Despawner> handle() { return handle_.of(*this); }

private:
    void onStart() override;
    void onStop() override;
    void take(const nk::DisplayObjectPtr& object);
    std::shared_ptr<nk::physics::Body> body_;
    nk::ListenerId listener_ = 0;
    nk::HandleSlot<Despawner> handle_;
};

// Stops `object`'s game object, if it has one, then removes it from the display
// unless already removed; a run object does it its own way (`RunGroup::stopAndRemove`).
void stopAndRemove(const nk::DisplayObjectPtr& object);

}  // namespace ContentGame
