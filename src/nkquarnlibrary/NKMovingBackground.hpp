#pragma once
// An endless strip of background images scrolling along one axis. The image
// infos follow each other in a repeating cycle of slots; an image is made when
// the image before it in the strip is on the screen, and removed once it has
// left the screen on the side it moves towards (one waiting beyond the other
// edge stays, so no gap opens as it comes in). The owner calls `moveBackground` (normally once a frame).
//
// `create(params)`: {images (list of infos; slots are appended to this same
// list), sense ({x, y}, exactly one non-zero; scaled to length 1 in place and
// given `norm` and `normalize`), velocity (points per call)}. An info is
// {file, width, height}, {imageSheet, sheetInfo, imageName} or {newImage},
// with `offsetX`, `offsetY` a number or {min, max}. Loading the module sets
// the global `NKMovingBackground`.
#include <memory>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace NKMovingBackground {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKMovingBackground";

class MovingBackground : public nk::Group {
public:
    std::string typeName() const override { return "MovingBackground"; }

    void moveBackground(std::optional<double> velocity = std::nullopt);
    void setVelocity(double velocity);
    // One step of the initial fill for slot i (0-based); true when the image
    // made lies out of the screen.
    bool infoToImage(std::size_t slot);
    void initialize();

    double velocity() const { return velocity_; }
    int sign() const { return sign_; }
    std::size_t slotCount() const { return slots_.size(); }
    // The live image of a slot, or null.
    const nk::DisplayObjectPtr& imageAt(std::size_t slot) const { return images_[slot]; }
    std::size_t liveImages() const;

private:
    friend std::shared_ptr<MovingBackground> create(const nk::TablePtr& params);
    nk::DisplayObjectPtr makeImage(std::size_t slot);
    void appendSlot(std::size_t info);
    bool isOut(const nk::DisplayObject& image) const;
    // Out of the screen on the side the strip moves towards (any side when still).
    bool hasLeft(const nk::DisplayObject& image) const;
    bool passesGap(const nk::DisplayObject& image) const;

    nk::TablePtr list_;                       // the caller's `images`
    std::vector<nk::TablePtr> slots_;         // the info of each slot
    std::vector<nk::DisplayObjectPtr> images_;
    std::size_t infoCount_ = 0;
    double senseX_ = 0, senseY_ = 0;
    double velocity_ = 0;
    int sign_ = 1;
};
using MovingBackgroundPtr = std::shared_ptr<MovingBackground>;

// Builds and fills the strip; stops with a message on an empty list, a sense
// that is not along one axis, an info of no complete source, or an image that
// would not advance the fill.
MovingBackgroundPtr create(const nk::TablePtr& params);

nk::Value moduleValue();

}  // namespace NKMovingBackground
