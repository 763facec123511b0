/*
 * Translates event types to and from their names through one table, and passes a dispatched event
 * to the registered handlers inside a single save batch.
 */
#include "engine/core/SystemEvents.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"

namespace nk {

namespace {
// Indexed by the value of SystemEventType, so the order must match the enum; a new type also needs
// the bound 5 in fromName() raised.
constexpr const char* kNames[] = {"applicationStart", "applicationSuspend", "applicationResume",
                                  "applicationExit", "applicationOpen"};
}

const char* SystemEvent::name() const { return kNames[static_cast<int>(type)]; }

bool SystemEvent::fromName(const std::string& name, SystemEventType& out) {
    for (int i = 0; i < 5; ++i) {
        if (name == kNames[i]) {
            out = static_cast<SystemEventType>(i);
            return true;
        }
    }
    return false;
}

SystemEvents::Id SystemEvents::add(Handler h) { return handlers_.add(std::move(h)); }

void SystemEvents::remove(Id id) { handlers_.remove(id); }

void SystemEvents::dispatch(const SystemEvent& e) {
    Runtime::SaveBatch batch{rt()};
    handlers_.walk([&e](Handler& h) { h(e); });
}

}  // namespace nk
