/*
 * Turns completed-achievement events into unlock calls on the game network. `init` subscribes one
 * listener and keeps its registration in a scope owned by a runtime service, and `shutdown`
 * cancels that scope. Scripts get the same two functions through the module value.
 */
#include "nkquarnlibrary/NKAchievementsReporter.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/core/Scope.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "nkquarnlibrary/NKGameNetwork.hpp"

namespace NKAchievementsReporter {

namespace {

// Made after the runtime's events, so it goes first.
struct Listening {
    explicit Listening(nk::Runtime& runtime) : events(runtime.service<nk::RuntimeEvents>()) {}
    nk::RuntimeEvents& events;
    nk::Scope scope;
};

void report(const nk::TablePtr& event) {
    // A phase that is missing or not a string reads as "" and so counts as not completed.
    if (event->get("phase").asString("") != "completed") return;
    nk::Value list = event->get("achievements");
    if (!list.isTable()) return;
    bool banner = event->get("showBanner").truthy();
    // Positions are 1-based: three entries are read at 1, 2 and 3.
    for (std::size_t i = 1, n = list.asTable()->length(); i <= n; ++i) {
        nk::Value id = list.asTable()->get(static_cast<double>(i))["achievementID"];
        if (id.isString()) NKGameNetwork::unlockAchievement(id.asString(), {}, banner);
    }
}

}  // namespace

void init() {
    auto& listening = nk::rt().service<Listening>();
    // A filled scope means `report` is already registered; a second registration would unlock
    // every achievement twice.
    if (!listening.scope.empty()) return;
    listening.scope.hold<&nk::RuntimeEvents::removeEventListener>(
        listening.events, listening.events.addEventListener(NKAchievementsManager::kEventName, report));
}

void shutdown() { nk::rt().service<Listening>().scope.cancelAll(); }

nk::Value moduleValue() {
    return nk::Table::record({{"init", nk::makeFunction1([](const nk::Values&) { init(); return nk::Value(); }, "init")},
                              {"shutdown", nk::makeFunction1([](const nk::Values&) { shutdown(); return nk::Value(); }, "shutdown")}});
}

}  // namespace NKAchievementsReporter
