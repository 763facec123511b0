#pragma once
// PlayerNormalController (module "Screens.ContentGame.PlayerNormalController"):
// flies the player's helicopter during a run. While a finger is down the
// helicopter climbs (its gravity and damping switch to the climbing values
// of the tunables), while none is it sinks; the controller fires the main gun
// and the drones' guns, keeps the engine sound's pitch in step with the
// height, runs the magnet and score-multiplier pick-ups with the multiplier's
// banner, and the invulnerability after a revive.
//
// A multiplier ends with the controller's stop (the helicopter's
// destruction): {"kIngame", "scoreMultiplier", "ended"} is sent, so a revived
// run scores without it while its rebuilt banner is hidden.
#include <memory>

#include "Screens/ContentGame/RunObject.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/display/Image.hpp"
#include "engine/physics/Joint.hpp"

namespace ContentGame {

class PlayerNormalController : public RunObject {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.PlayerNormalController";
    static constexpr const char* kBannerFrame = "effect_2x";
    static constexpr double kBannerOffsetX = -60;  // from the helicopter's centre
    static constexpr double kBannerFadeTime = 300;
    static constexpr double kPitchPeriod = 200;    // ms between engine-pitch updates
    static constexpr double kPitchBottom = 0.9, kPitchTop = 1.2;
    static constexpr const char* kSoundLoopTimer = "soundLoopTimer";
    static constexpr const char* kInvulnerabilityTimer = "playerInvulnerability";
    static constexpr const char* kBannerTag = "score2xBanner";
    // Timers of the player's vehicle.
    static constexpr const char* kStopMagnetTimer = "stopMagnet";
    static constexpr const char* kStopMultiplierTimer = "stopScoreMultiplier";

    static std::shared_ptr<PlayerNormalController> create(const std::shared_ptr<Vehicle>& player,
                                                          const nk::TablePtr& currentInputReference);
    static nk::Value moduleValue();
    // The controller that drives `player`, when it is a normal controller.
    static std::shared_ptr<PlayerNormalController> of(Vehicle& player);

    // Started at the first touch, and with `invulnerable` after a revive.
    void start(bool invulnerable = false) { gameObject_start({nk::Value(invulnerable)}); }

    void actWithCurrentInput();
    void movePlayerUp();
    void movePlayerDown();
    void startMagnetSpecial();
    void stopMagnetSpecial();
    void startScoreMultiplierSpecial(double multiplier);
    void stopScoreMultiplierSpecial();
    void startSoundLoopAutoUpdate();
    void stopSoundLoopAutoUpdate();

    std::shared_ptr<Vehicle> player() const;
    const nk::TablePtr& currentInputReference() const { return currentInput_; }
    int magnetAmount() const { return magnetAmount_; }
    const std::shared_ptr<nk::Image>& score2xBanner() const { return banner_; }
    const std::shared_ptr<nk::physics::PivotJoint>& score2xJoint() const { return bannerJoint_; }
    bool stoppedPlayingChopperLoop() const { return stoppedPlayingChopperLoop_; }
    // Between a multiplier's "started" and its "ended".
    bool multiplierActive() const { return multiplierActive_; }

private:
    void onStart(const nk::Values& args) override;
    void onStop() override;
    void fly(double gravityScale, double damping);
    void buildBanner(Vehicle& player);
    void removeBanner();
    void updatePitch();
    void endMultiplier();

    // By handle: a controller is its vehicle's only once set as its `controller`.
    nk::Handle<Vehicle> player_;
    nk::TablePtr currentInput_;
    // The flying tunables, fixed for the process.
    double upGravity_ = 0, upDamping_ = 0, downGravity_ = 0, downDamping_ = 0;
    // The record whose methods the input listener calls.
    nk::TablePtr methods_ = nk::Table::make();
    nk::TablePtr inputListener_;
    int magnetAmount_ = 0;
    std::shared_ptr<nk::Image> banner_;
    std::shared_ptr<nk::physics::PivotJoint> bannerJoint_;
    bool stoppedPlayingChopperLoop_ = false;
    bool multiplierActive_ = false;
};

}  // namespace ContentGame
