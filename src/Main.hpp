#pragma once
// The entry script `main`: the whole start-up in one pass, in its fixed
// order, and the system-event handler that reschedules the reminders when the
// app is suspended or closed. There is no main loop of the program's own.
#include <optional>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace Main {

// The reminders' intervals.
inline constexpr double kBasicReminderSeconds = 518400;  // six days
inline constexpr int kMorningHour = 7;
inline constexpr int kEveningHour = 22;

// A content to start with in place of the home screen (a developer run).
struct FirstContent {
    std::string path;
    std::optional<std::string> arg;  // the content's first argument
};
// The first content names no module with a `new`.
class UnknownContent : public nk::Error {
public:
    using nk::Error::Error;
};

// Runs the start-up once (the modules must be registered with the loader).
// With `first`, that content is pushed and started instead of the home
// screen, without the loading content; stops with UnknownContent, before
// anything is pushed, when its path names no content module.
void run(const std::optional<FirstContent>& first = std::nullopt);
// The one global content stack (null before start-up).
const NKContentStack::ContentStackPtr& globalStack();

void onSystemEvent(const nk::SystemEvent& event);
void reconfigureLocalNotifications();
// Seconds from `now` to tomorrow at `hour`:00 and the current second, in local time.
double secondsToTomorrowAt(double now, int hour);

}  // namespace Main
