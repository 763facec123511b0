/*
 * Refills a play credit as wall-clock time passes. `init` completes the settings and builds the
 * manager, `check` turns the time since the saved step into whole steps and saves the new time,
 * and `update` adds the credits for those steps up to the maximum. The manager and the module's
 * record live in one state per runtime, and the other operations stop with an error until `init`
 * has run.
 */
#include "nkquarnlibrary/old/NKTrialsManagerV1.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTrialsManager.hpp"

namespace NKTrialsManagerV1 {

namespace {

const char* const kModule = "NKTrialsManager";

struct State {
    NKTrialsManager::ManagerPtr manager;
    nk::TablePtr module;
};
State& state() { return nk::rt().service<State>(); }

NKTrialsManager::Manager& manager(const char* function) {
    auto& m = state().manager;
    if (!m) nk::stop(kModule, function, "init comes first");
    return *m;
}

// Whole seconds, so the times saved by check carry no fraction.
double now() { return std::floor(nk::rt().wallTime()); }

}  // namespace

void init(const nk::Value& given) {
    nk::TablePtr params = given.isTable() ? given.asTable() : nk::Table::make();
    NKTable::insertDefaultKeys(params, nk::Table::record({{"trialsCredit", nk::rt().global("kCreditTrial")},
                                                          {"trialsForUpdate", 1},
                                                          {"maxTrials", 50},
                                                          {"updateTime", 10}}));
    // When the global is not set either, the default is nil and the key stays absent, so this test
    // covers both sources of the name.
    if (params->get("trialsCredit").isNil()) {
        nk::stop(kModule, "init", "no trialsCredit given and kCreditTrial is not set");
    }
    auto& st = state();
    st.manager = std::make_shared<NKTrialsManager::Manager>(params, kSettingsKey);
    // The module shows the same table the manager is built from. A repeated init replaces both the
    // manager and this field.
    moduleValue().asTable()->set("params", params);
    st.manager->init();
}

void check() {
    auto& m = manager("check");
    double interval = m.getUpdateTime();
    double elapsed = now() - m.getLastUpdateTime();
    // Also keeps a zero interval out of the division below. If the clock was set back, elapsed is
    // negative and nothing happens.
    if (interval <= 0 || elapsed < interval) return;
    // With an interval of 10 and 37 seconds elapsed this gives 3 steps; the other 7 seconds are
    // lost because the saved time becomes now.
    double steps = std::floor(elapsed / interval);
    nk::Value stored = NKSettings::read(kSettingsKey);
    // Changing the stored record rather than writing a new one keeps its other fields. It is saved
    // before update runs, so the interval is used up even if adding the credits stops.
    nk::TablePtr record = stored.isTable() ? stored.asTable() : nk::Table::make();
    record->set("lastUpdateTime", now());
    NKSettings::write(kSettingsKey, record);
    update(steps);
}

void update(const nk::Value& steps) {
    const auto& params = manager("update").params();
    double maximum = params->get("maxTrials").asNumber(0);
    std::string credit = params->get("trialsCredit").toString();
    double current = NKCredits::getCredits(credit);
    // Without this, a credit above the maximum would be given a negative amount below.
    if (current >= maximum) return;
    double amount = params->get("trialsForUpdate").asNumber(0) * (steps.isNumber() ? steps.asNumber() : 1);
    // With a maximum of 50, a credit of 48 and 3 steps of 1, the smaller of 3 and 2 is added,
    // which gives exactly 50.
    NKCredits::addCredits(credit, std::min(amount, maximum - current));
}

double timeToUpdate() { return manager("timeToUpdate").timeToUpdate(); }
bool isMaxed() { return manager("isMaxed").isMaxed(); }
// A credit above the maximum is full too.
double timeToFullTrials() {
    auto& m = manager("timeToFullTrials");
    return m.isMaxed() ? 0 : m.timeToFullTrials();
}

nk::Value moduleValue() {
    auto& st = state();
    // The record must be built only once, because init adds `params` to this very table.
    if (st.module) return st.module;
    st.module = nk::Table::record({
        {"init", nk::makeFunction([](const nk::Values& a) {
             init(nk::arg(a, 0));
             return nk::Values{};
         }, "init")},
        {"check", nk::makeFunction([](const nk::Values&) {
             check();
             return nk::Values{};
         }, "check")},
        {"update", nk::makeFunction([](const nk::Values& a) {
             update(nk::arg(a, 0));
             return nk::Values{};
         }, "update")},
        {"timeToUpdate", nk::makeFunction1([](const nk::Values&) { return nk::Value(timeToUpdate()); }, "timeToUpdate")},
        {"isMaxed", nk::makeFunction1([](const nk::Values&) { return nk::Value(isMaxed()); }, "isMaxed")},
        {"timeToFullTrials",
         nk::makeFunction1([](const nk::Values&) { return nk::Value(timeToFullTrials()); }, "timeToFullTrials")},
    });
    return st.module;
}

}  // namespace NKTrialsManagerV1
