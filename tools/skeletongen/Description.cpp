/*
 * Turns the line-based skeleton description into one ordered JSON document. A fresh Parser cuts
 * each line into words and passes them to statement, which picks a branch by the first word and
 * collects the result in member JSON values. Only at the end does parse put these together, so the
 * order of the document's sections does not follow the order of the statements. Timelines go to
 * the animation declared last and so must come after it. Errors leave through fail, which throws
 * with the current line number, and no partial document is returned.
 */
#include "Description.hpp"

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

namespace skeletongen {

using Json = nlohmann::ordered_json;

namespace {

// Empty parts between separators are kept: "1,,2" gives three parts, and number then refuses the
// middle one.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// Whole numbers are written without a fraction.
Json numeric(double v) {
    // The bound keeps the cast within long long and in the range where a double holds whole
    // numbers exactly. 90.0 becomes 90, while 0.5 stays a fraction.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return Json(static_cast<long long>(v));
    return Json(v);
}

// Holds the state of one document. Nothing resets the members, so a parser is used for a single
// parse.
class Parser {
public:
    Json parse(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++lineNumber_;
            // The cut comes before the split into words, so "#" ends the line even inside a name.
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            if (!w.empty()) statement(w);
        }
        Json doc = Json::object();
        // The header and the events appear only if a statement set them; the other sections are
        // written even when empty.
        if (!header_.is_null()) doc["skeleton"] = header_;
        doc["bones"] = bones_;
        doc["slots"] = slots_;
        doc["skins"] = Json{{"default", skin_}};
        if (!events_.empty()) doc["events"] = events_;
        doc["animations"] = animations_;
        return doc;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw DescriptionError("line " + std::to_string(lineNumber_) + ": " + what);
    }

    double number(const std::string& s) const {
        std::size_t used = 0;
        double v = 0;
        try {
            v = std::stod(s, &used);
        } catch (const std::exception&) {
            fail("\"" + s + "\" is not a number");
        }
        // stod stops at the first character it cannot use and also accepts "inf" and "nan".
        // Comparing the used length refuses "12px", and the finite check refuses the other two.
        if (used != s.size() || !std::isfinite(v)) fail("\"" + s + "\" is not a number");
        return v;
    }

    // name=value words after the first `skip` words; a word without "=" is a flag (true).
    std::map<std::string, std::string> options(const std::vector<std::string>& w, std::size_t skip) const {
        std::map<std::string, std::string> out;
        for (std::size_t i = skip; i < w.size(); ++i) {
            auto eq = w[i].find('=');
            if (eq == std::string::npos) out[w[i]] = "";
            else out[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        return out;
    }

    void numbers(Json& into, const std::map<std::string, std::string>& opts, std::initializer_list<const char*> keys) {
        // Keys are written in the order of the list, not of the description, and absent ones are
        // left out.
        for (const char* k : keys) {
            if (auto it = opts.find(k); it != opts.end()) into[k] = numeric(number(it->second));
        }
    }

    void need(const std::vector<std::string>& w, std::size_t n) const {
        // n counts the statement word too, hence n - 1: need(w, 3) on "rotate arm" asks for 2
        // arguments.
        if (w.size() < n) fail("\"" + w[0] + "\" needs " + std::to_string(n - 1) + " arguments");
    }

    Json& animation() {
        if (current_.empty()) fail("a timeline before any \"animation\"");
        return animations_[current_];
    }

    void curve(Json& key, const std::string& text) const {
        if (text == "stepped") {
            key["curve"] = "stepped";
            return;
        }
        auto parts = split(text, ',');
        if (parts.size() != 4) fail("curve \"" + text + "\" is neither \"stepped\" nor four numbers");
        Json c = Json::array();
        for (const auto& p : parts) c.push_back(numeric(number(p)));
        key["curve"] = c;
    }

    // "<time>=<value>[/<curve>]" as the key with the time; the value text is returned.
    std::string key(const std::string& word, Json& out) const {
        auto eq = word.find('=');
        if (eq == std::string::npos) fail("key \"" + word + "\" has no \"=\"");
        out = Json::object();
        out["time"] = numeric(number(word.substr(0, eq)));
        return word.substr(eq + 1);
    }

    // Splits "<value>/<curve>" for numeric keys (attachment names may hold "/").
    std::string valueAndCurve(const std::string& value, Json& k) const {
        auto slash = value.find('/');
        if (slash == std::string::npos) return value;
        curve(k, value.substr(slash + 1));
        return value.substr(0, slash);
    }

    void boneTimeline(const std::vector<std::string>& w) {
        need(w, 3);
        Json keys = Json::array();
        for (std::size_t i = 2; i < w.size(); ++i) {
            Json k;
            // key must run first: it fills k with the time and returns the rest, from which
            // valueAndCurve takes the curve. "0.5=90/stepped" gives time 0.5, curve "stepped" and
            // then angle 90.
            std::string value = valueAndCurve(key(w[i], k), k);
            if (w[0] == "rotate") {
                k["angle"] = numeric(number(value));
            } else {
                auto xy = split(value, ',');
                if (xy.size() != 2) fail("key \"" + w[i] + "\" needs x,y");
                k["x"] = numeric(number(xy[0]));
                k["y"] = numeric(number(xy[1]));
            }
            keys.push_back(k);
        }
        // This assigns the whole list, so a second line of the same kind for the same bone in one
        // animation replaces the first; all its keys belong on one line.
        animation()["bones"][w[1]][w[0]] = keys;
    }

    void slotTimeline(const std::vector<std::string>& w) {
        need(w, 3);
        Json keys = Json::array();
        for (std::size_t i = 2; i < w.size(); ++i) {
            Json k;
            std::string value = key(w[i], k);
            if (w[0] == "color") {
                k["color"] = valueAndCurve(value, k);
            } else {
                // The whole text is the name, slashes included; "-" becomes a JSON null.
                k["name"] = value == "-" ? Json(nullptr) : Json(value);
            }
            keys.push_back(k);
        }
        animation()["slots"][w[1]][w[0]] = keys;
    }

    void statement(const std::vector<std::string>& w) {
        const std::string& s = w[0];
        if (s == "file") {
            // The path is only checked for presence; it adds nothing to the document.
            need(w, 2);
        } else if (s == "skeleton") {
            need(w, 3);
            header_ = Json{{"width", numeric(number(w[1]))}, {"height", numeric(number(w[2]))}};
        } else if (s == "bone") {
            need(w, 2);
            Json b{{"name", w[1]}};
            auto o = options(w, 2);
            if (o.count("parent")) b["parent"] = o["parent"];
            numbers(b, o, {"length", "x", "y", "rotation", "scaleX", "scaleY"});
            bones_.push_back(b);
        } else if (s == "slot") {
            need(w, 2);
            auto o = options(w, 2);
            if (!o.count("bone")) fail("slot \"" + w[1] + "\" needs bone=");
            Json sl{{"name", w[1]}, {"bone", o["bone"]}};
            if (o.count("color")) sl["color"] = o["color"];
            if (o.count("attachment")) sl["attachment"] = o["attachment"];
            if (o.count("additive")) sl["additive"] = true;
            slots_.push_back(sl);
        } else if (s == "region") {
            need(w, 3);
            Json r = Json::object();
            numbers(r, options(w, 3), {"x", "y", "rotation", "scaleX", "scaleY", "width", "height"});
            skin_[w[1]][w[2]] = r;
        } else if (s == "event") {
            need(w, 2);
            Json e = Json::object();
            auto o = options(w, 2);
            if (o.count("string")) e["string"] = o["string"];
            events_[w[1]] = e;
        } else if (s == "animation") {
            need(w, 2);
            // A second body would silently replace the first.
            if (animations_.contains(w[1])) fail("animation \"" + w[1] + "\" is declared twice");
            // The empty object is stored at once, so an animation without timelines still appears
            // and a repeat of its name is found.
            animations_[w[1]] = Json::object();
            current_ = w[1];
        } else if (s == "rotate" || s == "translate" || s == "scale") {
            boneTimeline(w);
        } else if (s == "color" || s == "attachment") {
            slotTimeline(w);
        } else if (s == "fire") {
            need(w, 3);
            Json e{{"time", numeric(number(w[1]))}, {"name", w[2]}};
            if (w.size() > 3) e["string"] = w[3];
            // The first push turns the missing entry into an array; later ones keep the order of
            // the statements, with no sorting by time.
            animation()["events"].push_back(e);
        } else {
            fail("unknown statement \"" + s + "\"");
        }
    }

    int lineNumber_ = 0;
    Json header_;
    Json bones_ = Json::array(), slots_ = Json::array();
    Json skin_ = Json::object(), events_ = Json::object(), animations_ = Json::object();
    std::string current_;  // the animation that timelines go to
};

}  // namespace

Json documentFrom(const std::string& description) { return Parser().parse(description); }

}  // namespace skeletongen
