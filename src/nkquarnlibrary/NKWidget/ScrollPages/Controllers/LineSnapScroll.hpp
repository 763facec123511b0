#pragma once
// The snap-scroll controller (module
// "nkquarnlibrary.NKWidget.ScrollPages.Controllers.LineSnapScroll"): the
// content follows the finger; on release it glides until the focused page's
// leading edge meets the viewport's start, a drag of more than 50 points
// moving the focus one page on or back first. The glide lasts half a
// millisecond per point, 200 to 800 ms, is kept under the transition id
// "contentAnimation" (a new snap replaces it) and ignores touches.
//
// Configuration: `scrollSize` (required), `focusedIndex` (1), `onEnterFrame`.
// The focused index is kept within the builder list; with no builders start,
// `focusOnItem` and `snap` do nothing.
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/PagesController.hpp"

namespace LineSnapScroll {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ScrollPages.Controllers.LineSnapScroll";
inline constexpr double kFocusChangeDrag = 50;
inline constexpr double kShortestGlideMs = 200, kLongestGlideMs = 800;
inline constexpr const char* kGlideId = "contentAnimation";

class Controller : public ScrollPages::PagesController {
public:
    Controller(const nk::Value& scrollPages, const nk::TablePtr& config);
    std::size_t focusedIndex() const { return focusedIndex_; }
    bool dirtyPosition() const { return dirty_; }
    void focusOnItem(int index);
    void snap();

private:
    void onStart() override;
    void step() override;
    void release(const nk::DisplayEvent& event) override;
    // Keeps the focus within the list; false when the list is empty.
    bool clampFocus();
    double focusPosition() const;

    std::size_t focusedIndex_ = 1;
    bool dirty_ = false;
};
using ControllerPtr = std::shared_ptr<Controller>;

ControllerPtr newController(const nk::Value& scrollPages, const nk::TablePtr& config);

nk::Value moduleValue();

}  // namespace LineSnapScroll
