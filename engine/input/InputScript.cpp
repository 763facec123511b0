/*
 * Turns script text into ScriptedInput values, turns such values back into lines for a recording,
 * and hands each one to the service that acts on it. Parsing strips the comment, splits the line
 * into words and lets parseLine check them by event name, so a malformed line stops the load
 * before anything is replayed. Delivery is more lenient: a typed text, alert or web line that
 * finds no target is reported on the console and the run goes on. The player at the end keeps no
 * script of its own; the run's single InputFeed holds the lines and its position in them.
 */
#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/input/Accelerometer.hpp"
#include "engine/input/InputFeed.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/TextBox.hpp"
#include "engine/native/WebPages.hpp"

namespace nk {

namespace {

// Counted in bytes: an address of 2048 is accepted, one of 2049 is refused.
constexpr std::size_t kMaxAddressLength = 2048;

// Finite numbers only: "nan" and "inf" are neither a time nor a place.
bool number(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word has to be consumed: "12ms" parses as 12 but leaves p at the "m", so it is
    // refused. from_chars also takes no leading plus sign and ignores the locale.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The device lines: "accelerometer <x> <y> [<z>]" and "orientation <name>".
bool parseDeviceLine(const std::vector<std::string>& w, ScriptedInput& in) {
    // Reads w[1] unchecked, so the caller must have made sure of two words. False means the name
    // belongs to neither device event; a known name with bad fields throws instead.
    if (w[1] == "accelerometer") {
        in.kind = ScriptedInput::Kind::Accelerometer;
        double z = 0;
        if (w.size() < 4 || w.size() > 5 || !number(w[2], in.x) || !number(w[3], in.y) ||
            (w.size() == 5 && !number(w[4], z)))
            throw Error("'accelerometer' needs an x and a y gravity and may have a z");
        // z stays unset when the line leaves it out, which lets deliverInput keep the device's
        // current z rather than force it to 0.
        if (w.size() == 5) in.z = z;
        return true;
    }
    if (w[1] == "orientation") {
        in.kind = ScriptedInput::Kind::Orientation;
        if (w.size() != 3 || !Accelerometer::isOrientation(w[2]))
            throw Error("orientation must be portrait, portraitUpsideDown, landscapeLeft, landscapeRight, faceUp or "
                        "faceDown, got '" + (w.size() > 2 ? w[2] : "") + "'");
        in.text = w[2];
        return true;
    }
    return false;
}

// "webview <url>" or "webview error <code>".
bool parseWebViewLine(const std::vector<std::string>& w, ScriptedInput& in) {
    if (w[1] != "webview") return false;
    in.kind = ScriptedInput::Kind::WebView;
    if (w.size() == 4 && w[2] == "error") {
        double code = 0;
        // Both a word that is no number and a number that does not convert to an int leave
        // errorCode empty and end in the error below.
        in.errorCode = number(w[3], code) ? toInteger<int>(code) : std::nullopt;
        if (!in.errorCode) throw Error("'webview error' needs a whole error code, got '" + w[3] + "'");
        return true;
    }
    // A bare "webview error" would otherwise be taken as a page whose address is "error".
    if (w.size() != 3 || w[2] == "error")
        throw Error("'webview' needs an address or 'error <code>'");
    if (w[2].size() > kMaxAddressLength)
        throw Error("'webview' address is longer than " + std::to_string(kMaxAddressLength) + " characters");
    in.text = w[2];
    return true;
}

// The character a backslash and `c` stand for in typed text ('\\0': none).
char unescaped(char c) {
    switch (c) {
        case 'n': return '\n';
        case 'b': return '\b';  // backspace
        case '\\': return '\\';
        case '#': return '#';
        default: return '\0';
    }
}

// What a `type` line types: the rest of `line` after the event's name and one blank.
std::string typedText(const std::string& line, const std::vector<std::string>& w) {
    // Works on the line itself because splitting into words loses the blanks. For "100 type  hi"
    // with two blanks, the name starts at 4, so the text starts at 4 + 4 + 1 = 9 and keeps the
    // second blank. The search for the name begins after the time.
    std::size_t at = line.find(w[1], line.find(w[0]) + w[0].size()) + w[1].size() + 1;
    std::string raw = at < line.size() ? line.substr(at) : "";
    // getline leaves the carriage return of a CRLF line ending in place, and it must not be typed.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A backslash before any other character, or at the very end, is no escape and is typed as
        // it stands: "\q" gives both characters.
        char escaped = i + 1 < raw.size() && raw[i] == '\\' ? unescaped(raw[i + 1]) : '\0';
        if (escaped) {
            out += escaped;
            ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
}

// The line without its comment: from the first '#' that no backslash escapes.
std::string withoutComment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            // Skips the character after the backslash, so "\#" stays in the line, while in "\\#"
            // the second backslash is the skipped one and the hash starts a comment. The escapes
            // themselves are decoded later, by typedText.
            ++i;
        } else if (line[i] == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

// Shortest text that reads back as the same number, so a recorded time or
// point replays exactly.
std::string exact(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The reverse of the decoding in typedText. A raw line break would split the recorded line in two
// and a raw hash would cut it off, so a#b is written as a\#b.
std::string escapedText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\b': out += "\\b"; break;
            case '\\': out += "\\\\"; break;
            case '#': out += "\\#"; break;
            default: out += c;
        }
    }
    return out;
}

// Needs at least one word in w, which parseInputScript ensures by skipping blank lines. `line` is
// the same text before splitting and serves only typed text.
ScriptedInput parseLine(const std::vector<std::string>& w, const std::string& line) {
    ScriptedInput in;
    auto fail = [](const std::string& m) -> ScriptedInput { throw Error(m); };
    if (!number(w[0], in.time) || in.time < 0) fail("expected a time in milliseconds, got '" + w[0] + "'");
    if (w.size() < 2) fail("expected an event after the time");
    const std::string& kind = w[1];
    // `at` is the index of the x word; y follows it. A touch passes 3 and so needs five words, a
    // tap passes 2 and needs four.
    auto point = [&](std::size_t at) {
        if (w.size() <= at + 1 || !number(w[at], in.x) || !number(w[at + 1], in.y))
            fail("'" + kind + "' needs the x and y of a point");
    };
    // The bounds count all words, the time and the event's name included.
    auto arity = [&](std::size_t lo, std::size_t hi) {
        if (w.size() < lo || w.size() > hi) fail("wrong number of fields for '" + kind + "'");
    };
    if (kind == "touch") {
        in.kind = ScriptedInput::Kind::Touch;
        if (w.size() < 3 || !touchPhaseFromName(w[2], in.phase))
            fail("touch phase must be began, moved, ended or cancelled, got '" + (w.size() < 3 ? "" : w[2]) + "'");
        // Checked before the arity so that a missing coordinate gets the message about the point,
        // not the general one.
        point(3);
        arity(5, 6);
        if (w.size() == 6) {
            double id = 0;
            // An absent id leaves the default 0; a given one must convert to a TouchId without
            // loss of meaning, or the line is refused.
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
        // The start and open events have names that fromName may know, but a script is not allowed
        // to send them.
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
    } else if (kind == "alert") {
        in.kind = ScriptedInput::Kind::Alert;
        arity(3, 3);
        double n = 0;
        // 0 is reserved for "cancel", so a line that says "alert 0" is refused rather than read as
        // a cancel.
        auto button = w[2] == "cancel" ? std::optional<int>(0)
                      : number(w[2], n) ? toInteger<int>(n, Fraction::Refuse, 1) : std::nullopt;
        if (!button) fail("'alert' needs a button number from 1 or cancel, got '" + w[2] + "'");
        // Each helper returns false for a name that is not its own, so this branch is reached only
        // when neither knows the event.
        in.button = *button;
    } else if (!parseDeviceLine(w, in) && !parseWebViewLine(w, in)) {
        fail("unknown event '" + kind +
             "' (expected touch, tap, key, system, screenshot, type, accelerometer, orientation, alert or webview)");
    }
    return in;
}

// Types into the text box that has the keyboard; a backspace deletes.
void typeInto(Runtime& runtime, const ScriptedInput& in) {
    auto& boxes = runtime.service<NativeTextBoxes>();
    bool typed = false;
    std::size_t from = 0;
    // Splits the text at its backspaces: "ab\bc" types "ab", deletes once, then types "c". Without
    // a further backspace `stop` is the text's size, and `from` then passes it and ends the loop.
    while (from <= in.text.size()) {
        std::size_t stop = std::min(in.text.find('\b', from), in.text.size());
        // The call stands left of the ||, so it still runs after an earlier piece was typed;
        // swapped, later pieces would be skipped.
        if (stop > from) typed = boxes.type(in.text.substr(from, stop - from)) || typed;
        if (stop < in.text.size()) typed = boxes.backspace() || typed;
        from = stop + 1;
    }
    if (!typed && in.line > 0) {
        runtime.console().print("input script line " + std::to_string(in.line) +
                                ": no text box has the keyboard; nothing typed");
    }
}

// Presses a button of the front alert, or cancels it; a line that finds no
// alert, or no such button, is named and the run goes on.
void pressAlert(Runtime& runtime, const ScriptedInput& in) {
    auto& alerts = runtime.service<NativeAlerts>();
    AlertPtr alert = alerts.front();
    std::string refusal;
    if (!alert) {
        refusal = "no alert is open";
    } else if (in.button == 0) {
        alerts.cancelAlert(alert);
    } else if (!alerts.press(alert, in.button)) {
        // The refusal gives the number of buttons the alert does have, so the script's line can be
        // corrected.
        refusal = "the alert has no button " + std::to_string(in.button) + " (it has " +
                  std::to_string(alert->buttons().size()) + ")";
    }
    if (!refusal.empty()) {
        runtime.console().print("input script line " + std::to_string(in.line) + ": " + refusal + "; nothing pressed");
    }
}

// Hands the line to the web page in front; a line that finds none is named.
void toWebPage(Runtime& runtime, const ScriptedInput& in) {
    auto page = runtime.service<WebPages>().front();
    if (!page) {
        runtime.console().print("input script line " + std::to_string(in.line) + ": no web page is open; nothing done");
    } else if (in.errorCode) {
        // The code comes from the script, which has no description to go with it, hence the empty
        // text.
        page->fail(*in.errorCode, "");
    } else {
        page->navigate(in.text);
    }
}

}  // namespace

std::vector<ScriptedInput> parseInputScript(const std::string& text, const std::string& source) {
    std::vector<ScriptedInput> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        line = withoutComment(line);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        try {
            ScriptedInput in = parseLine(w, line);
            in.line = number;
            out.push_back(in);
        } catch (const Error& e) {
            // parseLine knows neither source nor line, so its message gets both in front here.
            throw Error(source + " line " + std::to_string(number) + ": " + e.what());
        }
    }
    // The feed stops at the first line that is not yet due, so the times must ascend. A stable
    // sort keeps lines with equal times in the order of the file, such as a "down" and an "up" at
    // 100.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return out;
}

std::vector<ScriptedInput> loadInputScript(const std::filesystem::path& file) {
    std::error_code ec;
    // On some platforms a directory opens as a stream, so it is refused by name first. With `ec`
    // the test does not throw; a missing file gives false and fails at the open below.
    if (std::filesystem::is_directory(file, ec)) throw Error("input script '" + file.string() + "' is a directory");
    std::ifstream in(file);
    if (!in) throw Error("input script '" + file.string() + "' cannot be read");
    std::stringstream s;
    s << in.rdbuf();
    return parseInputScript(s.str(), "input script '" + file.string() + "'");
}

// The stamp comes from timeMs, not in.time. 16.66666 is written as 16.667, a rounding of at most
// half a microsecond, which the feed's kDueWithinMs covers.
std::string formatInputLine(const ScriptedInput& in, double timeMs) {
    // To the microsecond: within the tolerance of the frame it is due in.
    std::string line = exact(std::round(timeMs * 1000) / 1000) + " ";
    switch (in.kind) {
        case ScriptedInput::Kind::Touch:
            return line + "touch " + touchPhaseName(in.phase) + " " + exact(in.x) + " " + exact(in.y) + " " +
                   std::to_string(in.id);
        case ScriptedInput::Kind::Tap: return line + "tap " + exact(in.x) + " " + exact(in.y);
        case ScriptedInput::Kind::Key: return line + "key " + in.text + " " + in.keyName;
        case ScriptedInput::Kind::System: return line + "system " + SystemEvent{in.system, {}}.name();
        case ScriptedInput::Kind::Screenshot: return line + "screenshot " + in.text;
        case ScriptedInput::Kind::Type: return line + "type " + escapedText(in.text);
        // The test on z asks whether it is present, so a z of 0 is written as well.
        case ScriptedInput::Kind::Accelerometer:
            return line + "accelerometer " + exact(in.x) + " " + exact(in.y) + (in.z ? " " + exact(*in.z) : "");
        case ScriptedInput::Kind::Orientation: return line + "orientation " + in.text;
        case ScriptedInput::Kind::Alert: return line + "alert " + (in.button ? std::to_string(in.button) : "cancel");
        case ScriptedInput::Kind::WebView:
            return line + "webview " + (in.errorCode ? "error " + std::to_string(*in.errorCode) : in.text);
    }
    return line;
}

void deliverInput(Runtime& runtime, const ScriptedInput& in) {
    switch (in.kind) {
        case ScriptedInput::Kind::Touch: runtime.service<TouchInput>().touch(in.phase, in.x, in.y, in.id); break;
        case ScriptedInput::Kind::Tap: runtime.service<TouchInput>().tap(in.x, in.y); break;
        case ScriptedInput::Kind::Key:
            // The arrows stand in for tilting the device, and are keys as well.
            runtime.service<Accelerometer>().arrowKey(in.text, in.keyName);
            // Comes after arrowKey, so a listener that hears a released arrow already finds that
            // axis level.
            runtime.service<KeyInput>().dispatch({in.text, in.keyName});
            break;
        case ScriptedInput::Kind::System: runtime.service<SystemEvents>().dispatch({in.system, {}}); break;
        case ScriptedInput::Kind::Type: typeInto(runtime, in); break;
        case ScriptedInput::Kind::Screenshot: break;  // the feed's owner takes it
        case ScriptedInput::Kind::Accelerometer: {
            auto& device = runtime.service<Accelerometer>();
            // Without a z on the line the device keeps the one it has.
            device.setGravity(in.x, in.y, in.z.value_or(device.gravity().zGravity));
            break;
        }
        case ScriptedInput::Kind::Orientation: runtime.service<Accelerometer>().setOrientation(in.text); break;
        case ScriptedInput::Kind::Alert: pressAlert(runtime, in); break;
        case ScriptedInput::Kind::WebView: toWebPage(runtime, in); break;
    }
}

InputScriptPlayer::InputScriptPlayer(Runtime& runtime, std::vector<ScriptedInput> events, Screenshot screenshot)
    : runtime_(runtime) {
    // The feed holds one script at a time, so this replaces any that is playing and starts from
    // its first line.
    runtime.service<InputFeed>().play(std::move(events), std::move(screenshot));
}

InputScriptPlayer::~InputScriptPlayer() {
    // Looks the feed up without relying on its being there, since the player may outlive it.
    if (auto* feed = runtime_.findService<InputFeed>()) feed->stopPlaying();
}

// True once the feed has moved past the last line, and at once for an empty script.
bool InputScriptPlayer::finished() const { return runtime_.service<InputFeed>().scriptFinished(); }

// The feed also delivers waiting live input here, before the script's lines.
void InputScriptPlayer::deliverDue() { runtime_.service<InputFeed>().deliverDue(); }

}  // namespace nk
