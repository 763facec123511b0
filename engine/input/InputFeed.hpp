#pragma once
// The run's one way in for input. The window's events and a script's lines
// both arrive here and are delivered at the start of a frame, in the Events
// phase, so a window run and its replay see each input at the same point of
// the same frame. A recording writes every delivered input as a script line
// stamped with the run time it took effect.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/input/InputScript.hpp"

namespace nk {

class InputFeed {
public:
    static constexpr double kDueWithinMs = 1e-3;
    using Screenshot = std::function<void(const std::string& file)>;
    explicit InputFeed(Runtime& runtime);
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    // Live input (the window's): delivered with the next frame.
    void push(ScriptedInput in);
    // A script to replay by its times, replacing any other; its screenshot
    // lines go to `screenshot`.
    void play(std::vector<ScriptedInput> script, Screenshot screenshot);
    void stopPlaying();
    bool scriptFinished() const { return next_ >= script_.size(); }

    // Writes every input delivered from now on to `file`, after `comments`
    // (each written as a '#' line). Throws nk::Error when the file cannot be made.
    void record(const std::filesystem::path& file, const std::vector<std::string>& comments);
    // Closes the recording with one more comment line.
    void endRecording(const std::string& comment);

    // Delivers the live input, then the script's lines that are due.
    void deliverDue();

private:
    void deliver(const ScriptedInput& in);

    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::vector<ScriptedInput> live_, delivering_;
    std::vector<ScriptedInput> script_;
    std::size_t next_ = 0;
    Screenshot screenshot_;
    std::FILE* recording_ = nullptr;
    std::filesystem::path recordingFile_;
};

}  // namespace nk
