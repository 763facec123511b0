/*
 * Decides when to ask the player for a rating and keeps the answers and counters behind that
 * decision in one settings record. load reads the configuration and calls init, which refreshes
 * the record for a newer build, starts the content stack and registers the listeners. From then on
 * app starts and resumes raise the use count, logEvent stores custom values and runs
 * checkConditionsAndDisplay, and a due condition pushes the feedback content. Either answer keeps
 * further checks quiet until reset clears it. The configuration must be in place before init,
 * since the date and condition code read it directly.
 */
#include "nkquarnlibrary/NKRating.hpp"

#include <ctime>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scope.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCommonActions.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKRate.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKRating {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kRated = "kApplicationRated";
constexpr const char* kCanceled = "kRatingCanceled";
constexpr const char* kVersion = "kRatingVersion";
constexpr const char* kDays = "kEventDays";
constexpr const char* kUses = "kEventUses";

// Held once as a runtime service. The scope stands last, so it is destroyed first and its
// listeners are gone before the stack and the configuration go.
struct State {
    TablePtr config;
    NKContentStack::ContentStackPtr stack;
    bool initialized = false;
    nk::Scope scope;
};
State& state() { return nk::rt().service<State>(); }

double currentVersion() { return NKInteractionCommonActions::currentVersion(); }

// Stamps the answer with the running version, so init can tell a later build by its higher number
// and open the question again.
void answer(const char* field) {
    auto s = status();
    s->set(field, true);
    s->set(kVersion, currentVersion());
    NKSettings::write(kStatusKey, Value(s));
}

// The local date record of a time, and the time of a (possibly unnormalised) record.
TablePtr localDate(double seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return Table::record({{"year", tm.tm_year + 1900}, {"month", tm.tm_mon + 1}, {"day", tm.tm_mday},
                          {"hour", tm.tm_hour}, {"min", tm.tm_min}, {"sec", tm.tm_sec}, {"wday", tm.tm_wday + 1},
                          {"yday", tm.tm_yday + 1}, {"isdst", tm.tm_isdst > 0}});
}
std::optional<double> timeOf(const Value& date) {
    if (!date.isTable()) return std::nullopt;
    // A missing field becomes -1e18, which lies outside every range used here and so ends up as no
    // value. Month and day get wide ranges because the stored day may run past the end of its
    // month.
    auto field = [&](const char* name, int lo, int hi) { return nk::toInteger<int>(date[name].asNumber(-1e18), nk::Fraction::Truncate, lo, hi); };
    auto year = field("year", 1900, 100000), month = field("month", -100000, 100000), day = field("day", -10000000, 10000000);
    if (!year || !month || !day) return std::nullopt;
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = field("hour", 0, 23).value_or(0);
    tm.tm_min = field("min", 0, 59).value_or(0);
    tm.tm_sec = field("sec", 0, 61).value_or(0);
    // A negative flag lets mktime work out whether daylight saving holds on the resulting date,
    // which can differ from the day the record was made.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

// Both callers rule out an absent setting first, so this stops only on one that is present with
// another type, such as a string.
double numberSetting(const char* name, const char* function) {
    Value v = state().config->get(name);
    if (!v.isNumber())
        nk::stopWith(std::string("ERROR : NKRating : ") + function + " - number expected on NKRatingConfig." + name +
                     " ( got " + v.kindName() + ")!");
    return v.asNumber();
}

}  // namespace

// Callers change the returned table in place. When the entry is absent or no record, a new table
// is written to the store first, so that later changes have a stored entry to land in.
TablePtr status() {
    Value s = NKSettings::read(kStatusKey);
    if (s.isTable()) return s.asTable();
    if (!s.isNil()) {
        nk::rt().console().print(nk::warningText("NKRating", "status",
                                                 "\"kNKRatingStatus\" of NKSettingsFile.json is no record; it reads as empty"));
    }
    auto fresh = Table::make();
    NKSettings::write(kStatusKey, Value(fresh));
    return fresh;
}

void load() {
    Value configNK = nk::rt().global("configNK");
    std::string lib = nk::get(configNK, "libPath").asString("nkquarnlibrary.");
    Value config = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKRatingConfig");
    if (!config.isTable()) nk::stopWith("ERROR : NKRating - NKRatingConfig not found!");
    for (const char* m : {"NKContentStack", "NKGameObject", "NKStateMachine", "NKDefaultContent", "NKTouchLocker",
                          "NKNotification", "NKInteraction.NKInteractionManager"}) {
        NKRequire::require(lib + m);
    }
    // The system events outlive the module's registrations of them.
    (void)nk::rt().service<nk::SystemEvents>();
    state().config = config.asTable();
    auto s = status();
    // The fields of the record's earlier form.
    for (const char* old : {"dayCounterStart", "uses", "versionCode"}) s->set(old, Value());
    init();
}

bool initialized() { return state().initialized; }

void init() {
    auto& st = state();
    if (st.initialized) return;
    // Set before the work below, so a second call returns at once and neither the stack nor the
    // listeners are made twice.
    st.initialized = true;
    auto s = status();
    if (s->get(kDays).isNil()) resetDaysEvent();
    Value last = s->get(kVersion);
    // With 41 stored, version 42 clears the answers and counters; an equal or lower version leaves
    // them.
    if (last.isNumber() && last.asNumber() < currentVersion()) reset();

    st.stack = NKContentStack::ContentStack::create();
    nk::place(nullptr, st.stack);
    st.stack->gameObject_start();

    auto& events = nk::rt().service<nk::SystemEvents>();
    st.scope.hold<&nk::SystemEvents::remove>(events, events.add([](const nk::SystemEvent& e) {
        if (e.type == nk::SystemEventType::ApplicationStart || e.type == nk::SystemEventType::ApplicationResume) {
            auto record = status();
            record->set(kUses, record->get(kUses).asNumber(0) + 1);
        }
    }));
    const auto& center = NKInteractionManager::notificationCenter();
    NKNotification::listen(st.scope, center, "acceptedRating", [](const nk::Values&) {
        accept();
        return nk::Values{};
    });
    // Each of these sets the cancel field, so a player who sent a mail is not prompted again until
    // reset runs.
    for (const char* refusal : {"refusedRating", "acceptedMail", "refusedMail", "refusedFeedback"}) {
        NKNotification::listen(st.scope, center, refusal, [](const nk::Values&) {
            cancelRate();
            return nk::Values{};
        });
    }
}

const NKContentStack::ContentStackPtr& contentStack() { return state().stack; }

void accept() { answer(kRated); }
void cancelRate() { answer(kCanceled); }

void rate() {
    if (NKRate::rate()) accept();
}

bool didRate() { return status()->get(kRated).truthy(); }

void resetDaysEvent() {
    auto s = status();
    if (state().config->get("daysToPrompt").isNil()) {
        s->set(kDays, Value());
        return;
    }
    double days = numberSetting("daysToPrompt", "resetDaysEvent");
    auto date = localDate(nk::rt().wallTime());
    // The day is left unnormalised: daysToPrompt 3 on 30 April stores day 33, which timeOf later
    // reads as 3 May at the same time of day.
    date->set("day", date->get("day").asNumber() + days);
    s->set(kDays, date);
}

void reset() {
    auto s = status();
    s->set(kRated, false);
    s->set(kCanceled, false);
    s->set(kVersion, currentVersion());
    resetDaysEvent();
    s->set(kUses, Value());
    Value events = state().config->get("customEvents");
    if (events.isTable()) {
        // Only names in the present configuration are cleared; an event since dropped from it
        // keeps its logged value.
        for (const auto& [name, values] : events.asTable()->entries()) s->set(name, Value());
    }
}

void resetEvent(const std::string& eventName) { status()->set(eventName, Value()); }

std::optional<std::string> logEvent(const std::string& eventName, const Value& value) {
    auto s = status();
    // An absent count reads as 0, so the first call without a value stores 1 and the next 2.
    s->set(eventName, value.isNil() ? Value(s->get(eventName).asNumber(0) + 1) : value);
    return checkConditionsAndDisplay();
}

std::optional<std::string> checkConditionsAndDisplay() {
    auto s = status();
    if (s->get(kRated).truthy() || s->get(kCanceled).truthy()) return std::nullopt;
    std::optional<std::string> met;
    if (auto due = timeOf(s->get(kDays)); due && *due <= nk::rt().wallTime()) {
        met = kDays;
    } else if (!state().config->get("usesToPrompt").isNil() &&
               numberSetting("usesToPrompt", "checkConditionsAndDisplay") == s->get(kUses).asNumber(0)) {
        // The count must equal usesToPrompt exactly: with 5 set, the condition is met at 5 uses,
        // not at 4 or 6.
        met = kUses;
    } else if (Value events = state().config->get("customEvents"); events.isTable()) {
        for (const auto& [name, values] : events.asTable()->entries()) {
            Value logged = s->get(name);
            if (logged.isNil() || !values.isTable()) continue;
            for (const auto& [i, v] : values.asTable()->entries()) {
                // With values {3, 10}, an event counted up to 3 matches and one at 4 does not.
                if (v == logged) met = name.toString();
            }
            if (met) break;
        }
    }
    if (!met) return std::nullopt;
    state().stack->pushContentAndStart(NKContentFeedback::kModulePath, {Value(Table::make())});
    // Moves the date on by daysToPrompt, so a prompt left unanswered does not come due again at
    // the next check on that ground.
    resetDaysEvent();
    return met;
}

// The first three fields are read once, when the record is built, while the functions look up the
// module's state at each call.
Value moduleValue() {
    auto& st = state();
    auto plain = [](const char* name, void (*f)()) {
        return Value(nk::makeFunction([f](const nk::Values&) {
            f();
            return nk::Values{};
        }, std::string("NKRating.") + name));
    };
    auto answerOf = [](const std::optional<std::string>& met) { return met ? Value(*met) : Value(); };
    return Table::record(
        {{"config", st.config},
         {"contentStack", Value(st.stack)},
         {"initialized", st.initialized},
         {"init", plain("init", &init)},
         {"rate", plain("rate", &rate)},
         {"cancelRate", plain("cancelRate", &cancelRate)},
         {"reset", plain("reset", &reset)},
         {"resetDaysEvent", plain("resetDaysEvent", &resetDaysEvent)},
         {"didRate", nk::makeFunction1([](const nk::Values&) { return Value(didRate()); }, "NKRating.didRate")},
         {"resetEvent", nk::makeFunction([](const nk::Values& a) {
              if (nk::arg(a, 0).isString()) resetEvent(nk::arg(a, 0).asString());
              return nk::Values{};
          }, "NKRating.resetEvent")},
         {"logEvent", nk::makeFunction1([answerOf](const nk::Values& a) {
              return answerOf(logEvent(nk::arg(a, 0).toString(), nk::arg(a, 1)));
          }, "NKRating.logEvent")},
         {"checkConditionsAndDisplay", nk::makeFunction1([answerOf](const nk::Values&) {
              return answerOf(checkConditionsAndDisplay());
          }, "NKRating.checkConditionsAndDisplay")}});
}

}  // namespace NKRating
