#pragma once
// The free-scroll controller (module
// "nkquarnlibrary.NKWidget.ScrollPages.Controllers.LineMosaicScroll"): the
// content follows the finger along the scrolling axis and glides on after
// release, its speed (points per frame) losing 1.6 on every frame, held
// between the two ends of the page range; every frame on which it places the
// content runs the model's unload and load passes and reports to
// `onEnterFrame(controller, {currentPosition, totalPosition})`.
//
// Configuration: `scrollSize` (required: the viewport's length along the
// scrolling axis), `startPosition` (0), `onEnterFrame`.
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/PagesController.hpp"

namespace LineMosaicScroll {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ScrollPages.Controllers.LineMosaicScroll";
inline constexpr double kSpeedLossPerFrame = 1.6;

class Controller : public ScrollPages::PagesController {
public:
    Controller(const nk::Value& scrollPages, const nk::TablePtr& config);
    double velocity() const { return vel_; }
    // Places the content at offset `pos` (clamped at once while the controller runs).
    void setScrollPosition(double pos);

private:
    void onStart() override;
    void step() override;
    void release(const nk::DisplayEvent& event) override;
    double startOffset() const;

    double vel_ = 0, oldPos_ = 0;
};
using ControllerPtr = std::shared_ptr<Controller>;

// Stops when `scrollSize` is no number.
ControllerPtr newController(const nk::Value& scrollPages, const nk::TablePtr& config);

nk::Value moduleValue();

}  // namespace LineMosaicScroll
