#pragma once
// System events of the application's life: start, suspend, resume, exit and
// being opened from a URL. Handlers run on the main thread, in registration order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ListenerList.hpp"

namespace nk {

enum class SystemEventType { ApplicationStart, ApplicationSuspend, ApplicationResume, ApplicationExit, ApplicationOpen };

struct SystemEvent {
    SystemEventType type;
    std::string url;  // for ApplicationOpen

    // "applicationStart", "applicationSuspend", ...
    const char* name() const;
    static bool fromName(const std::string& name, SystemEventType& out);
};

class SystemEvents {
public:
    using Handler = std::function<void(const SystemEvent&)>;
    using Id = std::uint64_t;

    Id add(Handler h);
    void remove(Id id);

    // Handlers run in the order they were added; the saves they ask for are
    // written once, after the last handler.
    void dispatch(const SystemEvent& e);

private:
    ListenerList<Handler> handlers_;
};

}  // namespace nk
