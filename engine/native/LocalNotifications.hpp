#pragma once
// The platform's local notifications, as a substitute: scheduled
// notifications (id, fire time, alert, badge, sound) and the app icon's badge
// number are kept in "localnotifications.json" in the documents directory, as
// a phone keeps them across launches. A notification that falls due while the
// program runs is shown as a native alert, printed to the console and
// removed; its badge becomes the app's badge. One that fell due while the
// program was not running was delivered by the system: a launch drops it.
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"

namespace nk {

struct LocalNotification {
    std::string id;
    double fireTime = 0;  // in seconds since the epoch
    std::string alert;
    int badge = 0;
    std::string sound;  // empty: silent
};

class LocalNotifications {
public:
    static constexpr const char* kFileName = "localnotifications.json";

    explicit LocalNotifications(Runtime& runtime);
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // Schedules `secondsFromNow` ahead on the run's wall clock; returns the new id.
    std::string schedule(double secondsFromNow, const std::string& alert, int badge, const std::string& sound);
    // False when no pending notification has that id.
    bool cancel(const std::string& id);
    void cancelAll();
    // Pending notifications, soonest first.
    const std::vector<LocalNotification>& pending() const { return pending_; }

    int badge() const { return badge_; }
    void setBadge(int number);

    // Shows and removes every notification whose time has come (run each frame).
    void deliverDue();

private:
    void read();
    // Asks for the file to be written (once per event, see Runtime::save).
    void save();
    // The file's text for the pending notifications, the badge and `nextId`.
    std::string encoded(unsigned long long nextId) const;
    // Writes the file unless it already holds this content, or differs in the id counter only.
    bool writeIfChanged();

    Runtime& runtime_;
    std::vector<LocalNotification> pending_;
    int badge_ = 0;
    unsigned long long nextId_ = 1;
    Runtime::HookId hook_ = 0;
    std::string written_;  // what the file holds, as far as this run knows
    bool writeFailing_ = false;  // the last write failed (and was reported)
    unsigned long long writtenNextId_ = 1;  // the id counter it holds
};

}  // namespace nk
