#pragma once
// A parallax: layers of repeated images, each moving by the parallax's
// distance times its own velocity factor, so far layers drift slower.
//
// `create(params)` completes params in place: `velocity` 1, `orientation`
// {x = -1, y = 0}, and each record of `layers` with `layerXOffset` 0,
// `layerYOffset` 0, `velocityFactor` 1 and `zIndex` 1. Each layer becomes a
// grid controller (its `image` repeated along the orientation's axes) inside
// its own group at (layerXOffset, layerYOffset), inserted at position zIndex.
#include <memory>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/NKGridController.hpp"

namespace NKParallax {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKParallax";

class Parallax : public nk::Group {
public:
    std::string typeName() const override { return "Parallax"; }

    double velocity() const { return velocity_; }
    void setVelocity(double v) { velocity_ = v; }
    nk::Point orientation() const { return orientation_; }
    const nk::TablePtr& params() const { return params_; }
    const nk::TablePtr& layers() const { return layersRecord_; }

    struct Layer {
        nk::TablePtr record;
        nk::GroupPtr group;
        NKGridController::GridControllerPtr grid;
        double velocityFactor = 1;
    };
    const std::vector<Layer>& layerViews() const { return layers_; }

    // The distance moved so far (before the layers' factors).
    nk::Point position() const { return position_; }
    // Moves each layer by the distance times its velocity factor.
    void move(double dx, double dy);
    // Puts each layer at the position times its velocity factor.
    void setScrollPosition(double x, double y);
    // Restores a position that `position()` answered.
    void loadPosition(double x, double y) { setScrollPosition(x, y); }
    // Per-frame movement by velocity times orientation, on and off.
    void start();
    void stop();
    bool running() const { return frameListener_ != 0; }

private:
    friend std::shared_ptr<Parallax> create(nk::TablePtr params);
    void exposeOperations();
    nk::TablePtr params_;
    nk::TablePtr layersRecord_;
    std::vector<Layer> layers_;
    double velocity_ = 1;
    nk::Point orientation_{-1, 0};
    nk::Point position_;
    nk::FrameEvents::Id frameListener_ = 0;
};
using ParallaxPtr = std::shared_ptr<Parallax>;

// Stops with a message when `layers` is absent.
ParallaxPtr create(nk::TablePtr params);

// The module record {new}; loading it loads NKGridController (and NKStage).
nk::Value moduleValue();

}  // namespace NKParallax
