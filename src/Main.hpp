#pragma once
// The entry script `main`: the whole start-up in one pass, in its fixed
// order, and the system-event handler that reschedules the reminders when the
// app is suspended or closed. There is no main loop of the program's own.
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace Main {

// The reminders' intervals.
inline constexpr double kBasicReminderSeconds = 518400;  // six days
inline constexpr int kMorningHour = 7;
inline constexpr int kEveningHour = 22;

// Runs the start-up once (the modules must be registered with the loader).
void run();
// The one global content stack (null before start-up).
const NKContentStack::ContentStackPtr& globalStack();

void onSystemEvent(const nk::SystemEvent& event);
void reconfigureLocalNotifications();
// Seconds from `now` to tomorrow at `hour`:00 and the current second, in local time.
double secondsToTomorrowAt(double now, int hour);

}  // namespace Main
