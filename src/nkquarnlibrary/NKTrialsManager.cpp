/*
 * Turns elapsed wall-clock time into credits. The count lives in NKCredits and the last refill
 * time in NKSettings, so managers naming the same credit or key share them. `init` should create
 * the record before the first `check`, which measures the time passed, restarts the record and
 * hands the whole intervals to `update` for clamping.
 */
#include "nkquarnlibrary/NKTrialsManager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKTrialsManager {

namespace {

constexpr double kInfinite = std::numeric_limits<double>::infinity();

double now() { return std::floor(nk::rt().wallTime()); }

void defaultTo(const nk::TablePtr& params, const char* name, const nk::Value& value) {
    if (params->get(name).isNil()) params->set(name, value);
}

void requireNumber(const nk::Value& v, const char* function) {
    if (v.isNumber()) return;
    nk::stopWith(std::string("ERROR : NKTrialsManager : ") + function +
                 " - expected type number on argument #2 got " + v.kindName() + " instead");
}

}  // namespace

std::shared_ptr<Manager> Manager::create(const nk::Value& params) {
    nk::TablePtr table = params.isTable() ? params.asTable() : nk::Table::make();
    defaultTo(table, "key", "kTrialsManagerDefaultKey");
    defaultTo(table, "trialsCredit", "kCreditTrials");
    defaultTo(table, "trialsForUpdate", 1);
    defaultTo(table, "maxTrials", 50);
    defaultTo(table, "minTrials", 0);
    defaultTo(table, "updateTime", 10);
    return std::make_shared<Manager>(table);
}

Manager::Manager(nk::TablePtr params, std::string fallbackKey)
    : params_(std::move(params)), fallbackKey_(std::move(fallbackKey)) {}

double Manager::number(const char* name) const {
    nk::Value v = params_->get(name);
    return v.isNumber() ? v.asNumber() : 0;
}
std::string Manager::key() const {
    nk::Value k = params_->get("key");
    // `create` fills in a key, so the fallback serves only managers constructed directly.
    return k.isNil() ? fallbackKey_ : k.toString();
}
std::string Manager::credit() const { return params_->get("trialsCredit").toString(); }

nk::TablePtr Manager::record() const {
    nk::Value stored = NKSettings::read(key());
    return stored.isTable() ? stored.asTable() : nk::Table::make();
}

void Manager::setLastUpdateTime(double time) {
    nk::TablePtr r = record();
    r->set("lastUpdateTime", time);
    NKSettings::write(key(), r, true);  // in memory; the store's next save writes it
}

void Manager::init() {
    // An existing record is kept, so time gathered while the app was closed still counts. Without
    // a record the last refill reads as 0, and `check` would take the full clock value as elapsed
    // time.
    if (NKSettings::read(key()).isTable()) return;
    NKSettings::write(key(), nk::Table::record({{"lastUpdateTime", now()}}));
}

double Manager::getLastUpdateTime() const {
    nk::Value t = record()->get("lastUpdateTime");
    return t.isNumber() ? t.asNumber() : 0;
}

void Manager::update(double times, bool dontSave) {
    double current = getCurrentTrials();
    // With 48 trials, a maximum of 50 and 5 refills of 1, 53 is cut to 50 and only 2 are added.
    // The minimum is applied last, so it wins if the bounds cross.
    double after = std::max(std::min(current + number("trialsForUpdate") * times, getMaxTrials()), getMinTrials());
    double difference = after - current;
    if (difference != 0) NKCredits::addCredits(credit(), difference, dontSave);
}

void Manager::check(bool dontSave) {
    double step = number("trialsForUpdate");
    // At the bound the step leads to, the interval restarts on each check. Time spent full
    // therefore earns nothing, and the first refill after spending a trial takes a full interval
    // from the last check.
    if ((step > 0 && isMaxed()) || (step < 0 && isMin())) setLastUpdateTime(now());
    double elapsed = now() - getLastUpdateTime();
    double interval = getUpdateTime();
    // Stops before dividing by a zero interval; a clock set back makes `elapsed` negative and ends
    // here too.
    if (interval <= 0 || elapsed < interval) return;
    // 25 seconds at an interval of 10 give floor(2.5) = 2 refills, and the record then restarts at
    // now.
    double times = std::floor(elapsed / interval);
    setLastUpdateTime(now());
    update(times, dontSave);
}

double Manager::timeToUpdate() const { return getUpdateTime() - (now() - getLastUpdateTime()); }

double Manager::getUpdateTime() const { return number("updateTime"); }
void Manager::setUpdateTime(const nk::Value& seconds) {
    requireNumber(seconds, "setUpdateTime");
    params_->set("updateTime", seconds);
}
double Manager::getTrialsForUpdate() const { return number("trialsForUpdate"); }
void Manager::setTrialsForUpdate(const nk::Value& amount) {
    requireNumber(amount, "setTrialsForUpdate");
    params_->set("trialsForUpdate", amount);
}
double Manager::getMaxTrials() const { return number("maxTrials"); }
double Manager::getMinTrials() const { return number("minTrials"); }

double Manager::getCurrentTrials() const { return NKCredits::getCredits(credit()); }
double Manager::addCurrentTrials(double amount) { return NKCredits::addCredits(credit(), amount); }
bool Manager::isMaxed() const { return getCurrentTrials() >= getMaxTrials(); }
bool Manager::isMin() const { return getCurrentTrials() <= getMinTrials(); }

double Manager::timeToTrials(double n) const {
    double c = getCurrentTrials(), step = number("trialsForUpdate");
    if (n == c) return 0;
    if (step > 0) {
        if (n < c) return kInfinite;
        if (c >= getMaxTrials()) return 0;
    } else if (step < 0) {
        if (n > c) return kInfinite;
        if (c <= getMinTrials()) return 0;
    } else {
        return kInfinite;
    }
    // From 4 to 10 with a step of 2 every 10 seconds: 6 * 10 / 2 = 30 seconds. When draining, both
    // the distance and the step are negative, so the result stays positive.
    return (n - c) * getUpdateTime() / step;
}

Manager::NegativeTime Manager::checkForNegativeTime(bool shouldFix) {
    // Measured before the record is rewritten, so the caller still learns how far the clock went
    // back.
    double elapsed = now() - getLastUpdateTime();
    if (elapsed < 0 && shouldFix) setLastUpdateTime(now());
    return {elapsed < 0, std::fabs(elapsed), elapsed};
}

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return nk::Value(Manager::create(nk::arg(a, 0)));
                               }, "NKTrialsManager.new")}});
}

}  // namespace NKTrialsManager
