#pragma once
// Runs the frames of a started program on the run's own clock, in fixed steps
// of 1000/60 ms: in a window as real time passes (drawn once per displayed
// frame) or headless as fast as it goes, with an optional input script and
// recording, and saves a screenshot of the last frame when asked.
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
    std::string record;                       // script file of every input the run took, when set
    std::vector<std::string> recordComments;  // its first lines (the seed and wall clock to replay with)
};

// Posts the start event, runs the frames, then the exit event (unless the
// window or the script sent it). Returns the process exit code.
int runApp(Runtime& runtime, const AppRunSettings& settings);

}  // namespace nk
