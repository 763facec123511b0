/*
 * Keeps the stack of open alerts and leads a press by position, a press by label and a
 * cancellation into the one routine that closes. After each change of the list the view is given
 * the current front alert, so the drawing follows the list.
 */
#include "engine/native/Alert.hpp"

#include <algorithm>

#include "engine/native/AlertView.hpp"

namespace nk {

NativeAlerts::NativeAlerts(Runtime& runtime) : view_(std::make_unique<AlertView>(runtime, *this)) {}

// Defined here, where AlertView is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
NativeAlerts::~NativeAlerts() = default;

AlertPtr NativeAlerts::showAlert(std::string title, std::string message,
                                 std::vector<std::string> buttons, Alert::Completion onComplete) {
    auto alert = std::make_shared<Alert>(std::move(title), std::move(message), std::move(buttons),
                                         std::move(onComplete));
    open_.push_back(alert);
    view_->show(front());
    return alert;
}

void NativeAlerts::close(AlertPtr alert, const AlertEvent& event) {
    // Cleared before the completion routine runs, so a press or cancellation of the same alert
    // from inside that routine is refused.
    alert->open_ = false;
    std::erase(open_, alert);
    view_->show(front());
    // The routine may show another alert; the closed one is already gone.
    if (auto done = std::move(alert->done_)) done(event);
}

void NativeAlerts::cancelAlert(const AlertPtr& alert) {
    if (!alert || !alert->open_) return;
    close(alert, {AlertEvent::Action::Cancelled, 0});
}

bool NativeAlerts::press(const AlertPtr& alert, int index) {
    if (!alert || !alert->open_ || index < 1 || index > static_cast<int>(alert->buttons_.size())) {
        return false;
    }
    close(alert, {AlertEvent::Action::Clicked, index});
    return true;
}

bool NativeAlerts::press(const std::string& buttonLabel) {
    AlertPtr alert = front();
    if (!alert) return false;
    auto& b = alert->buttons_;
    auto it = std::find(b.begin(), b.end(), buttonLabel);
    // The found position counts from 0 and press counts from 1. When two buttons share a label,
    // the first is pressed.
    return it != b.end() && press(alert, static_cast<int>(it - b.begin()) + 1);
}

}  // namespace nk
