#include "engine/input/InputFeed.hpp"

#include <cerrno>
#include <cstring>

#include "engine/core/Error.hpp"

namespace nk {

InputFeed::InputFeed(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime.addFrameHook(FramePhase::Events, [this](const FrameInfo&) { deliverDue(); });
}

InputFeed::~InputFeed() {
    runtime_.removeFrameHook(hook_);
    if (recording_) std::fclose(recording_);
}

void InputFeed::push(ScriptedInput in) { live_.push_back(std::move(in)); }

void InputFeed::play(std::vector<ScriptedInput> script, Screenshot screenshot) {
    script_ = std::move(script);
    next_ = 0;
    screenshot_ = std::move(screenshot);
}

void InputFeed::stopPlaying() { play({}, {}); }

void InputFeed::record(const std::filesystem::path& file, const std::vector<std::string>& comments) {
    if (recording_) std::fclose(recording_);
    recording_ = std::fopen(file.c_str(), "w");
    if (!recording_) throw Error("cannot record into '" + file.string() + "': " + std::strerror(errno));
    recordingFile_ = file;
    for (const auto& c : comments) std::fprintf(recording_, "# %s\n", c.c_str());
    std::fflush(recording_);
}

void InputFeed::endRecording(const std::string& comment) {
    if (!recording_) return;
    std::fprintf(recording_, "# %s\n", comment.c_str());
    bool failed = std::fclose(recording_) != 0;
    recording_ = nullptr;
    if (failed) runtime_.console().print("the recording '" + recordingFile_.string() + "' could not be written whole");
}

void InputFeed::deliverDue() {
    // What a handler pushes while the live input is delivered waits for the next frame.
    delivering_.swap(live_);
    for (const auto& in : delivering_) deliver(in);
    delivering_.clear();
    double now = runtime_.now();
    // A line is due within a microsecond of its time, as a recording writes it.
    while (next_ < script_.size() && script_[next_].time <= now + kDueWithinMs) {
        const ScriptedInput& in = script_[next_++];
        if (in.kind == ScriptedInput::Kind::Screenshot) {
            if (screenshot_) screenshot_(in.text);
        } else {
            deliver(in);
        }
    }
}

void InputFeed::deliver(const ScriptedInput& in) {
    if (recording_) {
        // Written before it takes effect, so a line survives a handler that ends the process.
        std::fprintf(recording_, "%s\n", formatInputLine(in, runtime_.now()).c_str());
        std::fflush(recording_);
    }
    deliverInput(runtime_, in);
}

}  // namespace nk
