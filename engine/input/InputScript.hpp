#pragma once
// Timed input for developer runs (--script): plain text, one event a line,
// '#' starts a comment, times in ms of the run's clock, points in content
// coordinates:
//     <ms> touch began|moved|ended|cancelled <x> <y> [<id>]
//     <ms> tap <x> <y>
//     <ms> key down|up <keyName>
//     <ms> system applicationSuspend|applicationResume|applicationExit
//     <ms> screenshot <file.png>
//     <ms> type <text>   (the rest of the line, typed into the text box that
//                         has the keyboard; \n a line break, \\ a backslash)
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Event.hpp"

namespace nk {

struct ScriptedInput {
    enum class Kind { Touch, Tap, Key, System, Screenshot, Type };
    double time = 0;
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    TouchId id = 0;
    std::string text;  // key phase for keys, file for screenshots, what is typed
    std::string keyName;
    SystemEventType system = SystemEventType::ApplicationStart;
    int line = 0;
};

// Parses a whole script; a malformed line throws nk::Error naming the source and line.
std::vector<ScriptedInput> parseInputScript(const std::string& text, const std::string& source);
std::vector<ScriptedInput> loadInputScript(const std::filesystem::path& file);

// Replays a script: each frame, before anything else of the frame, delivers
// the events whose time has come.
class InputScriptPlayer {
public:
    using Screenshot = std::function<void(const std::string& file)>;
    InputScriptPlayer(Runtime& runtime, std::vector<ScriptedInput> events, Screenshot screenshot);
    ~InputScriptPlayer();
    bool finished() const { return next_ >= events_.size(); }
    // Delivers what is due at the run's current time.
    void deliverDue();

private:
    Runtime& runtime_;
    std::vector<ScriptedInput> events_;
    Screenshot screenshot_;
    std::size_t next_ = 0;
    Runtime::HookId hook_ = 0;
};

}  // namespace nk
