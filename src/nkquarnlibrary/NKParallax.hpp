#pragma once
// A parallax background: one grid-controller layer per layer record, each in a
// group of its own. Every motion moves each layer by the motion times its
// velocity factor (a number, or {x, y}), so layers of small factors seem far.
// Between `start` and `stop` it moves by velocity x orientation every frame
// (per frame, not per second); removal from the display stops that motion.
//
// `create(params)` completes params in place: `velocity` 1, `orientation`
// {x = -1, y = 0}, and each layer record (a grid controller's record) with
// `layerXOffset` 0, `layerYOffset` 0, `velocityFactor` 1 and `zIndex` 1;
// `group` is written into the record. Position 1 is drawn at the back, so
// with the default zIndex the first record is drawn in front.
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

    // `velocity` and `orientation` live in the group's record and are read
    // there every frame, so the owner may write either at any time.
    double velocity() { return record().get("velocity").asNumber(0); }
    void setVelocity(double v) { record().set("velocity", v); }
    const nk::TablePtr& params() const { return params_; }

    struct Layer {
        nk::TablePtr record;
        nk::GroupPtr group;
        NKGridController::GridControllerPtr grid;
        nk::Point factor{1, 1};
    };
    const std::vector<Layer>& layers() const { return layers_; }

    // Moves every layer by the motion times its factor, then updates it.
    void move(double dx, double dy);
    // Moves the parallax group to (x, y) and shifts the layers so that each
    // moves on screen by the change times its factor.
    void setPositionScaled(double x, double y);
    // Empties every layer and seeds it with the window at (x, y); the cells
    // appear at the next motion.
    void loadPosition(double x, double y);
    void start();
    void stop();
    bool running() const { return frameListener_ != 0; }
    // The per-frame step: move by velocity x orientation.
    void enterFrame();

private:
    friend std::shared_ptr<Parallax> create(nk::TablePtr params);
    void exposeFields();
    nk::TablePtr params_;
    std::vector<Layer> layers_;
    nk::FrameEvents::Id frameListener_ = 0;
};
using ParallaxPtr = std::shared_ptr<Parallax>;

// Stops with a message when `layers` is absent, and with the grid
// controller's message for a bad layer.
ParallaxPtr create(nk::TablePtr params);

// The module record {new}; loading it loads NKGridController (and NKStage).
nk::Value moduleValue();

}  // namespace NKParallax
