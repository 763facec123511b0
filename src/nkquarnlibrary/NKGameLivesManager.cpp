/*
 * Holds a count of lives between a floor and a ceiling and dispatches runtime events about it.
 * Counter::create fills in missing parameters, builds the counter and then puts the starting count
 * through setLives, the single path by which the count changes later. setLives limits the value
 * and calls send, which builds the event record and dispatches it.
 */
#include "nkquarnlibrary/NKGameLivesManager.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"

namespace NKGameLivesManager {

namespace {
// Writes the fallback back into `params`, so the caller's table shows the values in use. NaN
// counts as missing.
double numberOr(const nk::TablePtr& params, const char* name, double fallback) {
    nk::Value v = params->get(name);
    if (v.isNumber() && !std::isnan(v.asNumber())) return v.asNumber();
    params->set(name, fallback);
    return fallback;
}
}  // namespace

std::shared_ptr<Counter> Counter::create(const nk::Value& params) {
    nk::TablePtr table = params.isTable() ? params.asTable() : nk::Table::make();
    double lives = numberOr(table, "lives", 1);
    double maxLives = numberOr(table, "maxLives", std::numeric_limits<double>::infinity());
    double minLives = numberOr(table, "minLives", 0);
    auto counter = std::make_shared<Counter>(lives, maxLives, minLives);
    // Limits the starting count, which the constructor takes as given: 5 lives with a maximum of 3
    // become 3 and send "changed" with `increased` false. It cannot move into the constructor,
    // since send needs shared_from_this, which works only once a shared pointer owns the counter.
    counter->setLives(lives);
    return counter;
}

Counter::Counter(double lives, double maxLives, double minLives)
    : lives_(lives), initialLives_(lives), maxLives_(maxLives), minLives_(minLives) {}

void Counter::setLives(double value) {
    // NaN would pass through the min and max below and be stored as the count.
    if (std::isnan(value)) return;
    // The floor is applied last, so it wins if the bounds cross.
    double next = std::max(std::min(value, maxLives_), minLives_);
    if (next != lives_) {
        bool increased = lives_ < next;
        lives_ = next;
        send(kLivesEventPhaseChanged, increased);
    }
    // Tested outside the change check: setting 0 again on a floor of 0 sends "ended" without
    // "changed".
    if (next == minLives_) send(kLivesEventPhaseEnded, {});
}

void Counter::send(const char* phase, const nk::Value& increased) {
    auto event = nk::Table::record({{"phase", phase},
                                    {"target", nk::Value(shared_from_this())},
                                    {"lives", lives_},
                                    {"initialLives", initialLives_}});
    if (!increased.isNil()) event->set("increased", increased);
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kLivesEvent, event);
}

nk::Value moduleValue() {
    auto& r = nk::rt();
    r.setGlobal("kLivesEvent", kLivesEvent);
    r.setGlobal("kLivesEventPhaseChanged", kLivesEventPhaseChanged);
    r.setGlobal("kLivesEventPhaseEnded", kLivesEventPhaseEnded);
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return nk::Value(Counter::create(nk::arg(a, 0)));
                               }, "NKGameLivesManager.new")}});
}

}  // namespace NKGameLivesManager
