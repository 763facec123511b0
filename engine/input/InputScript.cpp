#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/TextBox.hpp"

namespace nk {

namespace {

// Finite numbers only: "nan" and "inf" are neither a time nor a place.
bool number(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// What a `type` line types: the rest of `line` after the event's name and one blank.
std::string typedText(const std::string& line, const std::vector<std::string>& w) {
    std::size_t at = line.find(w[1], line.find(w[0]) + w[0].size()) + w[1].size() + 1;
    std::string raw = at < line.size() ? line.substr(at) : "";
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == '\\')) {
            out += raw[++i] == 'n' ? '\n' : '\\';
        } else {
            out += raw[i];
        }
    }
    return out;
}

ScriptedInput parseLine(const std::vector<std::string>& w, const std::string& line) {
    ScriptedInput in;
    auto fail = [](const std::string& m) -> ScriptedInput { throw Error(m); };
    if (!number(w[0], in.time) || in.time < 0) fail("expected a time in milliseconds, got '" + w[0] + "'");
    if (w.size() < 2) fail("expected an event after the time");
    const std::string& kind = w[1];
    auto point = [&](std::size_t at) {
        if (w.size() <= at + 1 || !number(w[at], in.x) || !number(w[at + 1], in.y))
            fail("'" + kind + "' needs the x and y of a point");
    };
    auto arity = [&](std::size_t lo, std::size_t hi) {
        if (w.size() < lo || w.size() > hi) fail("wrong number of fields for '" + kind + "'");
    };
    if (kind == "touch") {
        in.kind = ScriptedInput::Kind::Touch;
        if (w.size() < 3 || !touchPhaseFromName(w[2], in.phase))
            fail("touch phase must be began, moved, ended or cancelled, got '" + (w.size() < 3 ? "" : w[2]) + "'");
        point(3);
        arity(5, 6);
        if (w.size() == 6) {
            double id = 0;
            auto whole = number(w[5], id) ? toInteger<TouchId>(id) : std::nullopt;
            if (!whole) fail("touch id must be a whole number, got '" + w[5] + "'");
            in.id = *whole;
        }
    } else if (kind == "tap") {
        in.kind = ScriptedInput::Kind::Tap;
        point(2);
        arity(4, 4);
    } else if (kind == "key") {
        in.kind = ScriptedInput::Kind::Key;
        arity(4, 4);
        if (w[2] != "down" && w[2] != "up") fail("key phase must be down or up, got '" + w[2] + "'");
        in.text = w[2];
        in.keyName = w[3];
    } else if (kind == "system") {
        in.kind = ScriptedInput::Kind::System;
        arity(3, 3);
        if (!SystemEvent::fromName(w[2], in.system) || in.system == SystemEventType::ApplicationStart ||
            in.system == SystemEventType::ApplicationOpen)
            fail("system event must be applicationSuspend, applicationResume or applicationExit, got '" + w[2] + "'");
    } else if (kind == "screenshot") {
        in.kind = ScriptedInput::Kind::Screenshot;
        arity(3, 3);
        in.text = w[2];
    } else if (kind == "type") {
        in.kind = ScriptedInput::Kind::Type;
        if (w.size() < 3) fail("'type' needs the text to type");
        in.text = typedText(line, w);
    } else {
        fail("unknown event '" + kind + "' (expected touch, tap, key, system, screenshot or type)");
    }
    return in;
}

}  // namespace

std::vector<ScriptedInput> parseInputScript(const std::string& text, const std::string& source) {
    std::vector<ScriptedInput> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        try {
            ScriptedInput in = parseLine(w, line);
            in.line = number;
            out.push_back(in);
        } catch (const Error& e) {
            throw Error(source + " line " + std::to_string(number) + ": " + e.what());
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return out;
}

std::vector<ScriptedInput> loadInputScript(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw Error("input script '" + file.string() + "' is a directory");
    std::ifstream in(file);
    if (!in) throw Error("input script '" + file.string() + "' cannot be read");
    std::stringstream s;
    s << in.rdbuf();
    return parseInputScript(s.str(), "input script '" + file.string() + "'");
}

InputScriptPlayer::InputScriptPlayer(Runtime& runtime, std::vector<ScriptedInput> events, Screenshot screenshot)
    : runtime_(runtime), events_(std::move(events)), screenshot_(std::move(screenshot)) {
    hook_ = runtime.addFrameHook(FramePhase::Events, [this](const FrameInfo&) { deliverDue(); });
}

InputScriptPlayer::~InputScriptPlayer() { runtime_.removeFrameHook(hook_); }

void InputScriptPlayer::deliverDue() {
    double now = runtime_.now();
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        const ScriptedInput& in = events_[next_++];
        switch (in.kind) {
            case ScriptedInput::Kind::Touch: runtime_.service<TouchInput>().touch(in.phase, in.x, in.y, in.id); break;
            case ScriptedInput::Kind::Tap: runtime_.service<TouchInput>().tap(in.x, in.y); break;
            case ScriptedInput::Kind::Key: runtime_.service<KeyInput>().dispatch({in.text, in.keyName}); break;
            case ScriptedInput::Kind::System: runtime_.service<SystemEvents>().dispatch({in.system, {}}); break;
            case ScriptedInput::Kind::Type:
                if (!runtime_.service<NativeTextBoxes>().type(in.text)) {
                    runtime_.console().print("input script line " + std::to_string(in.line) +
                                             ": no text box has the keyboard; nothing typed");
                }
                break;
            case ScriptedInput::Kind::Screenshot:
                if (screenshot_) screenshot_(in.text);
                break;
        }
    }
}

}  // namespace nk
