#pragma once
// How the native alert substitute looks: the front alert drawn above the
// whole display list (a front layer, above the activity indicator) (a dimmed screen, a panel with the title, the message
// and a row of buttons). The dimmed screen takes every touch, as a modal
// alert does; a tap on a button presses it.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"

namespace nk {

class Alert;
class NativeAlerts;

class AlertView {
public:
    AlertView(Runtime& runtime, NativeAlerts& alerts);
    ~AlertView();
    AlertView(const AlertView&) = delete;
    AlertView& operator=(const AlertView&) = delete;

    // Draws this alert in front of everything, or nothing when null.
    void show(const std::shared_ptr<Alert>& alert);
    const GroupPtr& overlay() const { return overlay_; }
    // Where button `index` (from 1) of the shown alert lies, in content points.
    std::optional<Point> buttonCentre(int index) const;

private:
    void build(const std::shared_ptr<Alert>& alert);

    Runtime& runtime_;
    NativeAlerts& alerts_;
    GroupPtr overlay_;
    std::vector<Point> buttonCentres_;
    std::weak_ptr<Alert> shown_;
};

}  // namespace nk
