#pragma once
// A loading screen for the platform's scene manager: the device's launch
// image with a progress bar that fills in a given time and a tip, shown while
// a scene change is prepared. Loading the module adds `gotoSceneWithLoading`,
// `showLoadingScreen` and `hideLoadingScreen` to the scene manager.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace NKLoadingScreen {

// Parameters of a loading screen; absent fields take the defaults
// (`barX` centerX, `barY` centerY + 100, `loadTime` 5000, `textFont` the default font).
struct Params {
    double barX = 0, barY = 0, loadTime = 5000;
    std::string textFont;
    static Params fromRecord(const nk::Value& params);
};

// A launch-image candidate: a file name and the size it is shown at.
struct LaunchImage {
    std::string name;
    double width, height;
};
// The names tried for this device and screen, in order, and the rotation of the image.
std::vector<LaunchImage> launchImageCandidates();
double launchImageRotation();

// On iOS and Android: shows the loading screen, loads the target ahead and
// goes to it when the bar is full. Elsewhere: goes to the target at once.
void gotoSceneWithLoading(const std::string& targetScreen, const nk::Value& params = {});
// The loading screen without a new target.
void showLoadingScreen(const nk::Value& params = {});
// Removes the loading screen, if one is shown.
void hideLoadingScreen();

// The shown loading group (null when none) and its parts, for inspection.
nk::GroupPtr loadingGroup();
struct Parts {
    nk::DisplayObjectPtr launchImage, bar, frame, groove, fill, tip;
};
Parts parts();

// The module's load-time work (adds the three operations to the scene manager); its value holds them too.
nk::Value moduleValue();

}  // namespace NKLoadingScreen
