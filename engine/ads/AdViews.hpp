#pragma once
// What the ad plugin stand-ins show in the window: a full-screen ad marked
// "AD" with a close button, and banners. They are native views, above the
// whole display list (FrontLayers::NativeViews), and take the mouse.
#include <functional>
#include <string>

#include "engine/display/Group.hpp"

namespace nk {
class Runtime;
}

namespace nk::ads {

// How many content units one of the plugins' own units spans, as the device
// measures them: density-independent pixels on Android, points on iOS (an
// iPhone's content area is its screen in points), pixels elsewhere.
double nativeUnitInContent(Runtime& runtime);

class FullScreenView {
public:
    // Covers the visible screen: `title` ("AD", "VIDEO", ...) over `network`;
    // a click on the close button (only when `closable`) calls `onClose`, one
    // elsewhere on the ad `onClick`.
    FullScreenView(Runtime& runtime, const std::string& title, const std::string& network, bool closable,
                   std::function<void()> onClose, std::function<void()> onClick);
    ~FullScreenView();
    FullScreenView(const FullScreenView&) = delete;
    FullScreenView& operator=(const FullScreenView&) = delete;

    // Where the close button stands, in content points (for scripts and tests).
    Point closeButtonCentre() const { return closeAt_; }

private:
    Runtime& runtime_;
    GroupPtr group_;
    Point closeAt_;
};

class BannerView {
public:
    // A banner with its top-left corner at the native point (x, y), 320 x 50
    // native units; a click calls `onClick`.
    BannerView(Runtime& runtime, double x, double y, const std::string& network, std::function<void()> onClick);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

private:
    Runtime& runtime_;
    GroupPtr group_;
};

}  // namespace nk::ads
