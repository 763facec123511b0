#pragma once
// Obstacle (module "Screens.ContentGame.Obstacle"): a column of tiles that
// stands on the ground or hangs from the top, leaving a gap, and scrolls to
// the despawner's left edge at the ground speed. Its sensor body is met by
// the player, the player's bullets and the despawner. A column of a run's pool
// (RunPools::obstacles, one pool per shape) goes back to it when it goes,
// reset to its first state: waiting right of the visible area, stopped.
#include <memory>
#include <optional>

#include "Screens/ContentGame/RunGroup.hpp"
#include "Screens/ContentGame/RunPool.hpp"
#include "engine/core/Handle.hpp"
#include "engine/display/ImageSheet.hpp"
#include "engine/physics/Body.hpp"

namespace ContentGame {

class Despawner;
class ScrollingBackground;

class Obstacle : public RunGroup, public Pooled<Obstacle> {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Obstacle";
    static constexpr double kBlockHeight = 44;
    static constexpr double kOverlap = 0.75;      // of the first block over the base
    static constexpr double kStillTime = 999999;  // ms of a tween at speed 0

    struct Params {
        double gapSize = 0;
        std::shared_ptr<Despawner> despawner;
        std::shared_ptr<ScrollingBackground> scrollingBackground;
        // Which column; by a uniform draw when not given.
        std::optional<bool> hanging;
    };
    // Built inside `parent` (the stage when null), right of the visible area.
    static std::shared_ptr<Obstacle> create(const Params& params, nk::Group* parent = nullptr);
    static nk::Value moduleValue();
    // The sheet every column's tiles come from.
    static std::shared_ptr<nk::ImageSheet> tilesSheet();
    // The middle blocks of a column that leaves `gapSize` points free: with
    // `hanging`, its whole shape.
    static int blockCountFor(double gapSize, bool hanging);

    // Scrolls on to the despawner's left edge at `speed` points per ms (the
    // background's `maxSpeed` when not given).
    void setScrollTime(std::optional<double> speed = std::nullopt);
    bool hanging() const { return hanging_; }
    int blockCount() const { return blocks_; }
    const std::shared_ptr<nk::physics::Body>& body() const { return body_; }
    // Stops it; a column of a pool is reset and parked there, any other removed.
    void stopAndRemove() override;

private:
    void buildTopView();
    void buildBottomView();
    void resetToBuilt();
    void followSpeedChanges();
    void onStart() override;
    void onStop() override;
    std::shared_ptr<nk::DisplayObject> tile(const char* frame, double bottomY, bool mirrored);

    // By handle: the run's despawner and background are the game's, not the column's.
    nk::Handle<Despawner> despawner_;
    nk::Handle<ScrollingBackground> background_;
    std::shared_ptr<nk::physics::Body> body_;
    bool hanging_ = false;
    int blocks_ = 0;
    double builtX_ = 0;  // where it waits before its start
};

// Wall (module "Screens.ContentGame.Wall"): two invisible solid strips above
// and below the visible area, over its left half, that keep the player on the screen.
class Wall : public RunGroup {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Wall";
    static constexpr double kThickness = 100;
    static std::shared_ptr<Wall> create(nk::Group* parent = nullptr);
    static nk::Value moduleValue();
    const std::shared_ptr<nk::physics::Body>& body() const { return body_; }

private:
    void onStart() override;
    void onStop() override;
    std::shared_ptr<nk::physics::Body> body_;
};

}  // namespace ContentGame
