#pragma once
// Pickup (module "Screens.ContentGame.Pickup"): everything the player collects
// by flying into it. A pick-up drifts leftwards at a speed tied to the wave's
// scroll time, can be pulled in by the player's magnet, and runs its
// configuration's collect action when the player's vehicle touches it.
//
// Configuration record (copied): `frames` (a frame name of the run's sheet, or
// a list of them for an animation), `collectAction(pickup, player)` (must end
// by `die`), and optionally `onStart(pickup, args...)` replacing the default
// start, `time` (ms of one loop; 60 per frame), `fixedScrollFactor`,
// `noIngameListener`.
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "Screens/ContentGame/ContactMemory.hpp"
#include "Screens/ContentGame/RunGroup.hpp"
#include "Screens/ContentGame/RunPool.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Joint.hpp"

namespace ContentGame {

class Vehicle;

class Pickup : public RunGroup, public Pooled<Pickup> {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Pickup";
    static constexpr double kRadius = 16;
    static constexpr double kFrameTime = 60;  // ms per frame of an animation without `time`
    // The share of the visible width a factor of 1 crosses in one scroll time.
    static constexpr double kWidthPerScrollTime = 0.7;
    static constexpr int kMagnetUpdates = 100;
    static constexpr double kMagnetPeriod = 50, kMagnetVelocityDelay = 30;
    static constexpr double kMagnetMaxForce = 10, kMagnetFrequency = 3, kMagnetDampingRatio = 1;

    using StartHandler = std::function<void(Pickup&, const nk::Values& args)>;

    // A configuration that is no record, or whose `frames` or `collectAction`
    // is unusable, becomes a copy of the flamethrower drop.
    static std::shared_ptr<Pickup> create(const nk::Value& config);
    static nk::Value moduleValue();

    // Starts with the arguments of its start handler: (initialScrollTime,
    // verticalVelocity) for the default one.
    void start(const nk::Values& args = {});
    void start(std::initializer_list<nk::Value> args);
    // Horizontal speed from a scroll time in ms; the vertical speed stays.
    void setScrollTime(double scrollTime);
    // Stops the pick-up and removes it from the display, or, when a pool built
    // it, resets it to its first state and parks it there.
    void die();
    void stopAndRemove() override;

    // The steps start handlers are made of.
    void defaultStart(const nk::Values& args);
    void playAnimation();
    // A fresh contact memory, the body active, contacts heard.
    void beginContacts();
    void listenToScrollTime();
    void setStartHandler(StartHandler handler) { startHandler_ = std::move(handler); }

    const nk::TablePtr& config() const { return config_; }
    bool isSprite() const { return sprite_ != nullptr; }
    const std::shared_ptr<nk::DisplayObject>& image() const { return image_; }
    const std::shared_ptr<nk::physics::Body>& body() const { return body_; }
    const std::shared_ptr<nk::physics::TouchJoint>& joint() const { return joint_; }
    bool tracking() const { return collisionsTracker_.isOpen(); }

private:
    void build();
    void resetToBuilt();
    void onStart() override;
    void onStop() override;
    void onPause() override;
    void onResume() override;
    void onContact(const nk::physics::CollisionEvent& event);
    void collect(Vehicle* player);
    void pullTowards(const nk::DisplayObjectPtr& magnet);

    nk::TablePtr config_;
    StartHandler startHandler_;
    nk::Values startArgs_;
    // The argument list of the configuration's functions, kept for the pick-up's lives.
    nk::Values callArgs_;
    std::shared_ptr<nk::DisplayObject> image_;
    std::shared_ptr<nk::Sprite> sprite_;
    std::shared_ptr<nk::physics::Body> body_;
    nk::ListenerId contactListener_ = 0;
    ContactMemory collisionsTracker_{4};
    std::shared_ptr<nk::physics::TouchJoint> joint_;
};

// Sends {"kHudEffect"}(effect, x, y): `effect` an effect's name or record.
void hudEffect(const nk::Value& effect, double x, double y);
// The configuration field of a pick-up that hears no scroll time, made once:
// the text is too long to copy for free.
extern const nk::Value kNoIngameListener;

}  // namespace ContentGame
