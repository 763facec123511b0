#include "nkquarnlibrary/NKLocalNotifications.hpp"

#include <cmath>
#include <ctime>

#include "engine/core/Runtime.hpp"
#include "engine/native/LocalNotifications.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKLocalNotifications {

namespace {

struct State {
    bool enabled = true;
};

nk::LocalNotifications& platform() { return nk::rt().service<nk::LocalNotifications>(); }

std::tm localTime(double seconds) {
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

Notification Notification::fromRecord(const nk::Value& r) {
    Notification n;
    n.alert = r["alert"].asString("");
    n.badge = r["badge"].asInt(0);
    n.sound = r["sound"].asString("");
    nk::Value w = r["timeWindow"];
    if (w.isTable()) n.timeWindow = TimeWindow{w["from"].asInt(0), w["to"].asInt(24), w["dontReschedule"].truthy()};
    return n;
}

void load() {
    // Scheduling once makes the system ask the player for permission.
    auto& p = platform();
    p.cancel(p.schedule(60, "", 0, ""));
    nk::Value stored = NKSettings::read(kEnabledKey);
    nk::rt().service<State>().enabled = stored.isNil() || stored.truthy();
}

bool enabled() { return nk::rt().service<State>().enabled; }

void clearBadge() { platform().setBadge(0); }

void unregisterAll() { platform().cancelAll(); }

std::optional<double> applyTimeWindow(const TimeWindow& window, double now, double secondsFromNow, bool& moved) {
    moved = false;
    double fire = now + secondsFromNow;
    std::tm tm = localTime(fire);
    if (tm.tm_hour >= window.from && tm.tm_hour < window.to) return secondsFromNow;
    if (window.dontReschedule) return std::nullopt;
    if (tm.tm_hour > window.from) tm.tm_mday += 1;
    tm.tm_hour = window.from;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    moved = true;
    return static_cast<double>(std::mktime(&tm)) - now;
}

Registration registerIfEnabled(const Notification& n, double secondsFromNow) {
    Registration r;
    if (!enabled()) {
        r.disabled = true;
        return r;
    }
    r.secondsFromNow = secondsFromNow;
    if (n.timeWindow) {
        auto moved = applyTimeWindow(*n.timeWindow, nk::rt().wallTime(), secondsFromNow, r.rescheduled);
        if (!moved) return r;
        r.secondsFromNow = *moved;
    }
    std::string sound = n.sound;
    if (NKDevices::platform().android && sound == "default") sound.clear();
    r.id = platform().schedule(r.secondsFromNow, n.alert, n.badge, sound);
    r.scheduled = true;
    return r;
}

nk::Value moduleValue() {
    return nk::Table::record(
        {{"clearBadge", nk::makeFunction([](const nk::Values&) {
              clearBadge();
              return nk::Values{};
          }, "clearBadge")},
         {"unregisterAll", nk::makeFunction([](const nk::Values&) {
              unregisterAll();
              return nk::Values{};
          }, "unregisterAll")},
         {"registerIfEnabled", nk::makeFunction([](const nk::Values& a) {
              Registration r = registerIfEnabled(Notification::fromRecord(nk::arg(a, 0)), nk::arg(a, 1).asNumber(0));
              if (r.disabled) return nk::Values{false, nk::Table::record({{"disabled", true}})};
              return nk::Values{r.scheduled, nk::Table::record({{"scheduled", r.scheduled},
                                                               {"rescheduled", r.rescheduled},
                                                               {"secondsFromNow", r.secondsFromNow}})};
          }, "registerIfEnabled")}});
}

}  // namespace NKLocalNotifications
