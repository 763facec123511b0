#include "engine/core/SystemEvents.hpp"

#include <algorithm>

namespace nk {

namespace {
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

SystemEvents::Id SystemEvents::add(Handler h) {
    handlers_.push_back({nextId_, std::move(h)});
    return nextId_++;
}

void SystemEvents::remove(Id id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
}

void SystemEvents::dispatch(const SystemEvent& e) {
    auto snapshot = handlers_;  // handlers may register or remove others
    for (auto& h : snapshot) {
        bool live = std::any_of(handlers_.begin(), handlers_.end(),
                                [&](const Entry& x) { return x.id == h.id; });
        if (live) h.fn(e);
    }
}

}  // namespace nk
