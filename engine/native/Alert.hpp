#pragma once
// The platform's native alert, as a substitute drawn by the engine: a modal
// panel with a title, a message and a row of buttons. Pressing a button (a
// touch in the window, or `press` from a test) closes the alert and calls its
// completion routine with the button's position, counting from 1.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

struct AlertEvent {
    enum class Action { Clicked, Cancelled };
    Action action = Action::Clicked;
    int index = 0;  // the pressed button, from 1; 0 when cancelled
};

class Alert : public Object {
public:
    using Completion = std::function<void(const AlertEvent&)>;

    Alert(std::string title, std::string message, std::vector<std::string> buttons, Completion done)
        : title_(std::move(title)), message_(std::move(message)), buttons_(std::move(buttons)),
          done_(std::move(done)) {}
    std::string typeName() const override { return "alert"; }

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& buttons() const { return buttons_; }
    bool open() const { return open_; }

private:
    friend class NativeAlerts;
    std::string title_, message_;
    std::vector<std::string> buttons_;
    Completion done_;
    bool open_ = true;
};
using AlertPtr = std::shared_ptr<Alert>;

class AlertView;

// The alerts of one runtime (a service). Alerts stack: the newest one is in
// front, drawn above everything, and takes the touches.
class NativeAlerts {
public:
    explicit NativeAlerts(Runtime& runtime);
    ~NativeAlerts();
    NativeAlerts(const NativeAlerts&) = delete;
    NativeAlerts& operator=(const NativeAlerts&) = delete;

    // Shows an alert and returns its handle.
    AlertPtr showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                       Alert::Completion onComplete = {});
    // Closes an open alert and reports it as cancelled; nothing for a closed one.
    void cancelAlert(const AlertPtr& alert);
    // Presses button `index` (from 1) of an open alert; false when there is no such button.
    bool press(const AlertPtr& alert, int index);
    // Presses the button with this label on the front alert.
    bool press(const std::string& buttonLabel);

    // The open alerts, oldest first; the front one is the last.
    const std::vector<AlertPtr>& shown() const { return open_; }
    AlertPtr front() const { return open_.empty() ? nullptr : open_.back(); }

    // The drawing of the front alert.
    const AlertView& view() const { return *view_; }

private:
    // By value: the caller's handle may be an element of the open list itself.
    void close(AlertPtr alert, const AlertEvent& event);

    std::vector<AlertPtr> open_;
    std::unique_ptr<AlertView> view_;
};

}  // namespace nk
