/*
 * Schedules local notifications through the platform service, singly or as a repeating series, and
 * keeps a player switch that is cached in State and stored in the settings. registerNotification
 * first works out all times of a series, passing each through applyTimeWindow if there is a
 * window, and hands them to the platform only when none was refused. registerIfEnabled puts the
 * switch in front of that, while registerUTC turns a calendar date into a single delay.
 * moduleValue wraps these operations for scripts, converting arguments on the way in and results
 * on the way out.
 */
#include "nkquarnlibrary/NKLocalNotifications.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/LocalNotifications.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKLocalNotifications {

namespace {

// Empty means the setting has not been read yet, which is different from a stored false.
struct State {
    std::optional<bool> enabled;  // the cached switch
};

nk::LocalNotifications& platform() { return nk::rt().service<nk::LocalNotifications>(); }

// Breaks the time down in the device's time zone. Rounding down before the cast also keeps times
// before 1970 in the right second.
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
    // The defaults of 0 and 24 admit every hour, so an empty table restricts nothing. Without a
    // table there is no window at all.
    if (w.isTable()) n.timeWindow = TimeWindow{w["from"].asInt(0), w["to"].asInt(24), w["dontReschedule"].truthy()};
    return n;
}

void load() {
    // Scheduling once makes the system ask the player for permission.
    auto& p = platform();
    // The trial notification is due in 60 seconds and is cancelled at once by its id, so the
    // player does not get to see it.
    p.cancel(p.schedule(60, "", 0, ""));
    initEnableLocalNotifications();
}

// Reads the setting again even when a value is cached, and replaces that value.
bool initEnableLocalNotifications() {
    bool on = NKSettings::readSwitch(kEnabledKey);
    nk::rt().service<State>().enabled = on;
    return on;
}

bool getEnableLocalNotifications() {
    auto& cached = nk::rt().service<State>().enabled;
    return cached ? *cached : initEnableLocalNotifications();
}

bool enabled() { return getEnableLocalNotifications(); }

void setEnableLocalNotifications(bool on, bool force) {
    auto& cached = nk::rt().service<State>().enabled;
    // An empty cache equals neither true nor false, so the first call goes through whatever it
    // asks for. `force` repeats the write, and the cancelling when off, for an unchanged value.
    if (cached == on && !force) return;
    cached = on;
    NKSettings::write(kEnabledKey, on);
    // Turning the switch on again does not bring the cancelled notifications back.
    if (!on) unregisterAll();
}

void clearBadge() { platform().setBadge(0); }

void unregisterAll() { platform().cancelAll(); }

// Returns the delay to use, or nothing if the time is outside the window and may not be moved. The
// hours are local, `from` is included and `to` is not, and `from` is expected to be below `to`.
// With a window of 9 to 21, a delay of 9000 at 20:00 means 22:30; it moves to 9:00 the next day
// and returns 46800, barring a clock change overnight.
std::optional<double> applyTimeWindow(const TimeWindow& window, double now, double secondsFromNow, bool& moved) {
    moved = false;
    double fire = now + secondsFromNow;
    std::tm tm = localTime(fire);
    if (tm.tm_hour >= window.from && tm.tm_hour < window.to) return secondsFromNow;
    if (window.dontReschedule) return std::nullopt;
    // Past the opening hour, today's opening is gone, so the next day's is taken: 22:30 moves to
    // tomorrow, but 7:15 to 9:00 today. A day beyond the end of the month is carried over by
    // mktime.
    if (tm.tm_hour > window.from) tm.tm_mday += 1;
    tm.tm_hour = window.from;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // Makes mktime decide about daylight saving for the new date, which may differ from that of
    // the old one.
    tm.tm_isdst = -1;
    moved = true;
    return static_cast<double>(std::mktime(&tm)) - now;
}

Registration registerNotification(const Notification& n, double secondsFromNow, int repeatTimes,
                                  double repeatAfterSeconds) {
    Registration r;
    const double now = nk::rt().wallTime();
    r.scheduled = true;
    // `repeatTimes` counts the extra occurrences, so a negative number still gives one. Delay 60,
    // two repeats and a step of 3600 give 60, 3660 and 7260; each is counted from the requested
    // start, not from a moved predecessor.
    for (int i = 0; i <= std::max(repeatTimes, 0); ++i) {
        Occurrence o;
        o.secondsFromNow = secondsFromNow + i * repeatAfterSeconds;
        o.scheduled = true;
        if (n.timeWindow) {
            bool moved = false;
            // A refused occurrence still reports where the window would have moved it.
            TimeWindow movable = *n.timeWindow;
            // With moving allowed, applyTimeWindow returns a value in every case, which the
            // dereference below relies on.
            movable.dontReschedule = false;
            o.secondsFromNow = *applyTimeWindow(movable, now, o.secondsFromNow, moved);
            o.rescheduled = moved;
            o.scheduled = !(moved && n.timeWindow->dontReschedule);
        }
        r.scheduled = r.scheduled && o.scheduled;
        r.occurrences.push_back(o);
    }
    // One refused occurrence holds back the whole series. This has to come before the scheduling
    // loop, or part of the series would already be with the platform.
    if (!r.scheduled) return r;
    // The platform's default sound plays on Android when the record names none.
    std::string sound = n.sound;
    if (NKDevices::platform().android && sound == "default") sound.clear();
    for (auto& o : r.occurrences) o.id = platform().schedule(o.secondsFromNow, n.alert, n.badge, sound);
    return r;
}

Registration registerIfEnabled(const Notification& n, double secondsFromNow, int repeatTimes, double repeatAfterSeconds) {
    if (!enabled()) {
        Registration r;
        // Tells a switched-off request apart from one refused by its window; no occurrences are
        // worked out.
        r.disabled = true;
        return r;
    }
    return registerNotification(n, secondsFromNow, repeatTimes, repeatAfterSeconds);
}

nk::TablePtr formatUTCDate(double secondsSinceEpoch) {
    std::time_t t = static_cast<std::time_t>(std::floor(secondsSinceEpoch));
    std::tm tm{};
    gmtime_r(&t, &tm);
    // The C fields count years from 1900, and months, weekdays and days of the year from 0, hence
    // the additions. Second 0 gives year 1970, month 1, day 1, wday 5 (a Thursday, with Sunday as
    // 1) and yday 1.
    return nk::Table::record({{"year", tm.tm_year + 1900},
                              {"month", tm.tm_mon + 1},
                              {"day", tm.tm_mday},
                              {"hour", tm.tm_hour},
                              {"min", tm.tm_min},
                              {"sec", tm.tm_sec},
                              {"wday", tm.tm_wday + 1},
                              {"yday", tm.tm_yday + 1},
                              {"isdst", false}});
}

nk::TablePtr getUTCDate() { return formatUTCDate(nk::rt().wallTime()); }

void registerUTC(const Notification& n, const nk::Value& utcDate) {
    auto field = [&](const char* key, int lo, int hi) {
        nk::Value v = nk::get(utcDate, key);
        // A missing field, a fraction and a number out of range all end in the same stop, so
        // nothing is scheduled from a partly valid date.
        auto whole = v.isNumber() ? nk::toInteger<int>(v.asNumber(), nk::Fraction::Refuse, lo, hi) : std::nullopt;
        if (!whole)
            nk::stopWith(std::string("ERROR : NKLocalNotifications : registerUTC - ") + key + " must be " +
                         nk::wholeNumberRange(lo, hi));
        return *whole;
    };
    std::tm tm{};
    tm.tm_year = field("year", 1970, 9999) - 1900;
    tm.tm_mon = field("month", 1, 12) - 1;
    tm.tm_mday = field("day", 1, 31);
    tm.tm_hour = field("hour", 0, 23);
    tm.tm_min = field("min", 0, 59);
    tm.tm_sec = field("sec", 0, 60);
    // Reads the fields as UTC, where mktime would take them as local time. Fields are checked one
    // by one, so 31 April passes and becomes 1 May here.
    double at = static_cast<double>(timegm(&tm));
    platform().schedule(at - nk::rt().wallTime(), n.alert, n.badge, n.sound);
}

namespace {

nk::Value reports(const Registration& r) {
    // Scripts get a plain record here instead of a list, so they can test `disabled` before
    // walking the occurrences.
    if (r.disabled) return nk::Table::record({{"disabled", true}});
    auto list = nk::Table::make();
    for (const auto& o : r.occurrences) {
        auto report = nk::Table::record({{"scheduled", o.scheduled}, {"secondsFromNow", o.secondsFromNow}});
        if (o.rescheduled) report->rawSet("rescheduled", true);
        list->append(report);
    }
    return list;
}

// register(notifOptions, secondsFromNow, repeatTimes, repeatAfterSeconds)
Registration fromArguments(Registration (*how)(const Notification&, double, int, double), const nk::Values& a) {
    // A missing count means no repeats, and the upper limit bounds the loop in
    // registerNotification to 10001 rounds.
    int repeatTimes = nk::clampedInteger<int>(nk::arg(a, 2).asNumber(0), 0, 10000);
    return how(Notification::fromRecord(nk::arg(a, 0)), nk::arg(a, 1).asNumber(0), repeatTimes, nk::arg(a, 3).asNumber(0));
}

// Adapts a body without a result to the script calling form, answering with no values.
nk::FunctionPtr action(const char* name, std::function<void(const nk::Values&)> body) {
    return nk::makeFunction([body = std::move(body)](const nk::Values& a) {
        body(a);
        return nk::Values{};
    }, name);
}

}  // namespace

nk::Value moduleValue() {
    // Scripts receive two results: whether the whole series was scheduled, then the details.
    auto answer = [](const Registration& r) { return nk::Values{r.scheduled, reports(r)}; };
    return nk::Table::record(
        {{"clearBadge", action("clearBadge", [](const nk::Values&) { clearBadge(); })},
         {"unregisterAll", action("unregisterAll", [](const nk::Values&) { unregisterAll(); })},
         {"register", nk::makeFunction([answer](const nk::Values& a) {
              return answer(fromArguments(&registerNotification, a));
          }, "register")},
         {"registerIfEnabled", nk::makeFunction([answer](const nk::Values& a) {
              return answer(fromArguments(&registerIfEnabled, a));
          }, "registerIfEnabled")},
         {"registerUTC", action("registerUTC", [](const nk::Values& a) {
              registerUTC(Notification::fromRecord(nk::arg(a, 0)), nk::arg(a, 1));
          })},
         {"formatUTCDate", nk::makeFunction1([](const nk::Values& a) {
              return nk::Value(formatUTCDate(nk::arg(a, 0).asNumber(0)));
          }, "formatUTCDate")},
         {"getUTCDate", nk::makeFunction1([](const nk::Values&) { return nk::Value(getUTCDate()); }, "getUTCDate")},
         {"initEnableLocalNotifications", nk::makeFunction1([](const nk::Values&) {
              return nk::Value(initEnableLocalNotifications());
          }, "initEnableLocalNotifications")},
         {"getEnableLocalNotifications", nk::makeFunction1([](const nk::Values&) {
              return nk::Value(getEnableLocalNotifications());
          }, "getEnableLocalNotifications")},
         {"setEnableLocalNotifications", action("setEnableLocalNotifications", [](const nk::Values& a) {
              setEnableLocalNotifications(nk::arg(a, 0).truthy(), nk::arg(a, 1).truthy());
          })}});
}

}  // namespace NKLocalNotifications
