#pragma once
// A pointer that follows the touches on one group: while fingers are down it
// follows the most recent one, keeps its position in `x` and `y` and passes
// that finger's touch events on as the runtime event "touchControl" (the first
// finger's "began", the active finger's moves, the last finger's "ended" or
// "cancelled"). It draws nothing; between the first finger down and the last
// up it holds the focus of all touches for its group.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace NKTouchControl {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKTouchControl";
inline constexpr const char* kTouchControlEvent = "touchControl";

class TouchControl : public nk::Object {
public:
    explicit TouchControl(const nk::TablePtr& params);
    ~TouchControl() override;
    std::string typeName() const override { return "touchControl"; }

    nk::DisplayObjectPtr group() const { return group_.lock(); }
    // The pointer position; absent until the first touch and after initialize.
    std::optional<double> x, y;
    // Ids of the touches down, in the order they began; the last is the active one.
    const std::vector<nk::TouchId>& touchIds() const { return touchIds_; }
    // Touch id -> the event with which that touch began.
    const nk::TablePtr& touches() const { return touches_; }

    // Stops with an error when there is no group.
    void activate();
    // Sends a final "ended" with the last position, whether or not a touch is down.
    void deactivate();
    void initialize();
    void calibrate() {}
    void setFocus(nk::TouchId touchId);
    void removeFocus();
    // The touch handler: the event as a record; always handles the touch.
    bool onTouch(const nk::TablePtr& event);

private:
    void unlisten();
    void send(const nk::TablePtr& event);
    std::weak_ptr<nk::DisplayObject> group_;
    nk::Value listener_;
    bool focused_ = false;
    std::vector<nk::TouchId> touchIds_;
    nk::TablePtr touches_;
};
using TouchControlPtr = std::shared_ptr<TouchControl>;

TouchControlPtr newTouchControl(const nk::TablePtr& params);

// The module record {new}.
nk::Value moduleValue();

}  // namespace NKTouchControl
