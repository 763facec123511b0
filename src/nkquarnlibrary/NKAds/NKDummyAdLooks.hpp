#pragma once
// What the debug ad networks draw with: the click-through that a touch on an
// ad runs, the grey plate, black texts and the library's close button.
#include <functional>
#include <string>

#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"

namespace NKDummyAdLooks {

inline constexpr const char* kCloseButtonImage = "NKClose_button.png";
inline constexpr double kCloseButtonSize = 44;

// Posts kNKAdsWillLeaveApp, then opens the maker's web site (`makerWebsite`
// of NKAdsConfig) in the browser.
void clickThrough();
// Makes `object` take every touch and tap; a touch that ends on it runs `onClick`.
void takeTouches(nk::DisplayObject& object, std::function<void()> onClick);
// A grey w x h plate with its top-left corner at (x, y).
nk::DisplayObjectPtr plate(double x, double y, double w, double h);
// A black text centred on (x, y); `width` > 0 wraps it.
std::shared_ptr<nk::Text> label(const std::string& text, double size, double x, double y, double width = 0);
// The old-style close button, 44 x 44, in the screen's top-right corner;
// `onRelease` runs when it is let go over it.
nk::DisplayObjectPtr closeButton(std::function<void()> onRelease);
// Puts the group above the display list (where native ads draw).
void showInFront(const nk::GroupPtr& group);
// A new group shown above the display list.
nk::GroupPtr frontGroup();
void removeFrontGroup(const nk::GroupPtr& group);

}  // namespace NKDummyAdLooks
