#pragma once
// Events that display objects receive: touches, taps, sprite animation events,
// removal ("finalize") and events dispatched by name. A listener answers true
// when it handled the event, which stops its propagation.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* touchPhaseName(TouchPhase p);
bool touchPhaseFromName(const std::string& name, TouchPhase& out);

using TouchId = std::int64_t;

struct DisplayEvent {
    std::string name;   // "touch", "tap", "sprite", "finalize" or a custom name
    std::string phase;  // touch: "began"...; sprite: "began", "next", "bounce", "loop", "ended"
    double x = 0, y = 0;            // content coordinates
    double xStart = 0, yStart = 0;  // where the touch began
    TouchId id = 0;                 // the touch
    double time = 0;                // ms on the run's clock
    int numTaps = 0;
    DisplayObject* target = nullptr;  // the object whose listener runs
    Value data;                       // custom fields of a dispatched event
};

using ListenerId = std::uint64_t;
using DisplayListener = std::function<bool(DisplayEvent&)>;

}  // namespace nk
