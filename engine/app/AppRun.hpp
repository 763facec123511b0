#pragma once
// Runs the frames of a started program: in a window (real clock, 60 frames a
// second) or headless (virtual clock), with an optional input script, and
// saves a screenshot of the last frame when asked.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/input/InputScript.hpp"

namespace nk {

struct AppRunSettings {
    bool window = false;
    std::optional<double> runForMs;  // headless default: 10 s; a window runs until closed
    std::string screenshot;          // PNG of the last frame, when set
    std::vector<ScriptedInput> script;
};

// Posts the start event, runs the frames, then the exit event (unless the
// window or the script sent it). Returns the process exit code.
int runApp(Runtime& runtime, const AppRunSettings& settings);

}  // namespace nk
