#pragma once
// The visible area in content points, computed once: the globals centerX,
// centerY, screenX, screenY, screenWidth, screenHeight, screenLeft,
// screenRight, screenTop and screenBottom. Loading the module also keeps the
// platform's first content size in NK.old.display and makes the platform
// report the visible area's size as the content size from then on.
namespace NKScreenDimensions {

struct Screen {
    double centerX = 0, centerY = 0;
    double screenX = 0, screenY = 0;
    double screenWidth = 0, screenHeight = 0;
    double screenLeft = 0, screenRight = 0, screenTop = 0, screenBottom = 0;
};

// The module's load-time work; runs once per runtime.
void load();
// The screen globals (loading the module first when it has not loaded).
const Screen& screen();

}  // namespace NKScreenDimensions
