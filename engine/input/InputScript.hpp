#pragma once
// Timed input for developer runs (--script): plain text, one event a line,
// '#' starts a comment, times in ms of the run's clock, points in content
// coordinates (in typed text \n is a line break, \b a backspace, \# a hash
// and \\ a backslash):
//     <ms> touch began|moved|ended|cancelled <x> <y> [<id>]
//     <ms> tap <x> <y>
//     <ms> key down|up <keyName>
//     <ms> system applicationSuspend|applicationResume|applicationExit
//     <ms> screenshot <file.png>
//     <ms> type <text>   (the rest of the line, typed into the text box that
//                         has the keyboard)
//     <ms> accelerometer <xGravity> <yGravity> [<zGravity>]
//     <ms> orientation <name>
//     <ms> alert <n>|cancel   (presses button n, from 1, of the front native
//                              alert, or cancels it)
//     <ms> webview <url>|error <code>   (the open web page asks to load the
//                              address, or its load fails with the platform
//                              code; see WebPages)
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Event.hpp"

namespace nk {

struct ScriptedInput {
    enum class Kind { Touch, Tap, Key, System, Screenshot, Type, Accelerometer, Orientation, Alert, WebView };
    double time = 0;
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    std::optional<double> z;  // the accelerometer's, when given
    TouchId id = 0;
    int button = 0;  // an alert line's button, from 1; 0 cancels the alert
    std::optional<int> errorCode;  // a webview line's load error
    std::string text;  // key phase for keys, file for screenshots, what is typed, orientation name, address
    std::string keyName;
    SystemEventType system = SystemEventType::ApplicationStart;
    int line = 0;
};

// Parses a whole script; a malformed line throws nk::Error naming the source and line.
std::vector<ScriptedInput> parseInputScript(const std::string& text, const std::string& source);
std::vector<ScriptedInput> loadInputScript(const std::filesystem::path& file);

// The line that `parseInputScript` reads back as `in` at `timeMs`, numbers
// written so that they read back exactly.
std::string formatInputLine(const ScriptedInput& in, double timeMs);

// Hands one input to the service that takes it (a screenshot line is the caller's).
void deliverInput(Runtime& runtime, const ScriptedInput& in);

// Replays a script through the run's input feed while it lives: each frame,
// before anything else of the frame, the events whose time has come.
class InputScriptPlayer {
public:
    using Screenshot = std::function<void(const std::string& file)>;
    InputScriptPlayer(Runtime& runtime, std::vector<ScriptedInput> events, Screenshot screenshot);
    ~InputScriptPlayer();
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;
    bool finished() const;
    // Delivers what is due at the run's current time.
    void deliverDue();

private:
    Runtime& runtime_;
};

}  // namespace nk
