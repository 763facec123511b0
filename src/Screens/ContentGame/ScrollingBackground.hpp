#pragma once
// ScrollingBackground (module "Screens.ContentGame.ScrollingBackground"): the
// level's scenery, two or three strips of a repeating image that scroll from
// right to left, the farther ones more slowly, and the ground speed that the
// run's scroll time gives (`maxSpeed`, content points per millisecond, sent on
// {"kIngame", "scrollingBackgroundSpeedChanged"}).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Screens/ContentGame/RunGroup.hpp"
#include "engine/core/Handle.hpp"
#include "engine/display/Shapes.hpp"

namespace ContentGame {

struct StripInfo {
    const char* name;  // image in "assets/ScreenGame/"
    double width, height;
    double yOffset;      // the bottom edge lies at screenBottom + yOffset + 1
    int scrollFactor;    // position in the tunable list `scrollFactors`
    bool scaleY;         // stretched to 1.3 times the image height
};

class ScrollingBackground : public RunGroup {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.ScrollingBackground";
    // Stops with a message for a style outside the table.
    static std::shared_ptr<ScrollingBackground> create(const std::string& style);
    // The strips of a style, back to front; empty for an unknown style.
    static const std::vector<StripInfo>& styleStrips(const std::string& style);

    void setScrollTime(double scrollTime);
    std::optional<double> maxSpeed() const { return maxSpeed_; }
    // What the run's objects that scroll with the ground hold of it.
    nk::Handle<ScrollingBackground> handle() { return handle_.of(*this); }
    struct Strip {
        std::shared_ptr<nk::Rect> rect;
        StripInfo info;
        double factor;
    };
    const std::vector<Strip>& strips() const { return strips_; }
    // The module's record: {new(style)}.
    static nk::Value moduleValue();

private:
    void onStart() override;
    void onStop() override;
    std::vector<Strip> strips_;
    std::optional<double> maxSpeed_;
    nk::HandleSlot<ScrollingBackground> handle_;
};

}  // namespace ContentGame
