// Makes a replay case from a recording, or brings a case's expected values up
// to date after a deliberate change of the game:
//   plumes-replay-case --game EXE --replays DIR NAME RECORDING [--documents DIR] [--ends-on SCREEN]
//   plumes-replay-case --game EXE --replays DIR --update NAME
// The case is replayed headless with the seed, wall clock and time zone the
// recording names, and expect.json takes the values its saved files hold.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The saved files whose values a new case expects.
const char* const kSavedFiles[] = {"NKSettingsFile.json", "NKCreditsFile.json"};

// Ends the process at once, without unwinding the callers. Being noreturn, it also lets readJson
// end in a handler that returns nothing.
[[noreturn]] void fail(const std::string& message) {
    std::cerr << "replay-case: " << message << "\n";
    std::exit(1);
}

// Binary mode keeps the bytes as they are, so a recording is copied into its case unchanged. An
// empty file gives an empty string.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) fail("cannot read '" + file.string() + "'");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

json readJson(const fs::path& file) {
    try {
        return json::parse(readText(file));
    } catch (const json::exception& e) {
        fail("'" + file.string() + "' is not JSON: " + e.what());
    }
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) fail("cannot write '" + file.string() + "'");
}

// Inside single quotes the shell takes each character literally except the quote itself, which
// would end the quoting; a path holding one is therefore refused.
std::string quoted(const fs::path& p) {
    std::string s = p.string();
    if (s.find('\'') != std::string::npos) fail("a path with a quote: " + s);
    return "'" + s + "'";
}

// How a case is replayed: what the recording's comments say.
struct ReplaySettings {
    // These defaults stand in for settings that a recording or an expect.json does not name.
    std::string seed = "1";
    std::string wallClock = "2026-03-10T14:23:37";
    std::string timeZone = "UTC";
    double runFor = 20000;
};

// Reads lines of the form "# key value", with a space after the hash. "# ran 5000 ms" sets runFor
// to 5000 and ignores the unit; if a key is repeated, the last line wins. Lines whose first word
// is not a lone hash are passed over.
ReplaySettings fromRecording(const std::string& script) {
    ReplaySettings r;
    std::istringstream lines(script);
    bool ran = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string hash, key, value;
        words >> hash >> key >> value;
        if (hash != "#") continue;
        if (key == "seed") r.seed = value;
        if (key == "wall-clock") r.wallClock = value;
        if (key == "time-zone") r.timeZone = value;
        if (key == "ran") {
            r.runFor = std::strtod(value.c_str(), nullptr);
            ran = true;
        }
    }
    // Without this check a recording with no run length would silently be replayed for the default
    // 20000.
    if (!ran) fail("the recording has no '# ran N ms' line: was the run ended?");
    return r;
}

ReplaySettings fromExpect(const json& expect) {
    ReplaySettings r;
    // The unsigned 64-bit default makes the seed be read at that width, matching the std::stoull
    // with which makeCase stores it.
    r.seed = std::to_string(expect.value("seed", 1ull));
    r.wallClock = expect.value("wallClock", r.wallClock);
    r.timeZone = expect.value("timeZone", r.timeZone);
    r.runFor = expect.value("runFor", r.runFor);
    return r;
}

// Replays `script` from the case's documents (if any) into `work`; returns the documents folder.
fs::path replay(const fs::path& game, const fs::path& caseDir, const ReplaySettings& r, const fs::path& work) {
    // Clears what an earlier replay left, so that old saved files cannot be taken for results of
    // this one.
    fs::remove_all(work);
    fs::create_directories(work);
    fs::path docs = work / "docs";
    // The game gets a copy of the starting documents, so what it saves there does not alter the
    // case.
    if (fs::exists(caseDir / "documents")) fs::copy(caseDir / "documents", docs, fs::copy_options::recursive);
    // The TZ prefix sets the time zone for the game's process only. The cast drops a fraction of
    // the run length: 20000.75 is passed as 20000. Errors join the output in output.txt, which is
    // shown if the replay fails.
    std::string cmd = "TZ=" + r.timeZone + " " + quoted(game) + " --headless --seed " + r.seed + " --wall-clock " +
                      r.wallClock + " --run-for " + std::to_string(static_cast<long long>(r.runFor)) +
                      " --documents " + quoted(docs) + " --script " + quoted(caseDir / "script.txt") +
                      " >" + quoted(work / "output.txt") + " 2>&1";
    if (std::system(cmd.c_str()) != 0) fail("the replay failed:\n" + readText(work / "output.txt"));
    return docs;
}

// Looks the key up as a JSON pointer, so "a/b" finds b inside a. Null stands for a missing file or
// a missing key, and a value saved as null looks the same.
json savedValue(const fs::path& docs, const std::string& file, const std::string& key) {
    if (!fs::exists(docs / file)) return nullptr;
    json saved = readJson(docs / file);
    json::json_pointer pointer("/" + key);
    return saved.contains(pointer) ? saved[pointer] : json(nullptr);
}

int makeCase(const fs::path& game, const fs::path& caseDir, const fs::path& recording,
             const std::optional<fs::path>& documents, const std::optional<std::string>& endsOn) {
    // An existing case is never overwritten here, since its expected values may have been edited.
    if (fs::exists(caseDir)) fail("'" + caseDir.string() + "' exists; --update rewrites a case's values");
    std::string script = readText(recording);
    // The recording is read and checked before the folder is made, so a bad one leaves no
    // half-made case that would block the next attempt.
    ReplaySettings r = fromRecording(script);
    fs::create_directories(caseDir);
    // The script and documents must be in place before the replay, which reads both from the case
    // folder.
    writeText(caseDir / "script.txt", script);
    if (documents) fs::copy(*documents, caseDir / "documents", fs::copy_options::recursive);
    fs::path docs = replay(game, caseDir, r, fs::temp_directory_path() / ("replay-case-" + caseDir.filename().string()));
    json expect = {{"runFor", r.runFor}, {"seed", std::stoull(r.seed)}, {"wallClock", r.wallClock}, {"timeZone", r.timeZone}};
    json files = json::object();
    for (const char* file : kSavedFiles) {
        // A file the game did not save gets no entry, so the case expects nothing of it.
        if (fs::exists(docs / file)) files[file] = readJson(docs / file);
    }
    expect["files"] = files;
    if (endsOn) expect["endsOn"] = *endsOn;
    writeText(caseDir / "expect.json", expect.dump(1) + "\n");
    std::cout << "replay-case: made " << caseDir.string() << "\n";
    return 0;
}

// Only keys already listed in expect.json are compared and refreshed; newly saved keys are not
// added, so a case cut down to a few values stays that way.
int updateCase(const fs::path& game, const fs::path& caseDir) {
    json expect = readJson(caseDir / "expect.json");
    fs::path docs = replay(game, caseDir, fromExpect(expect), fs::temp_directory_path() / ("replay-case-" + caseDir.filename().string()));
    int changed = 0;
    for (auto& [file, values] : expect["files"].items()) {
        for (auto& [key, value] : values.items()) {
            json now = savedValue(docs, file, key);
            if (now == value) continue;
            std::cout << file << " " << key << ": " << value.dump() << " -> " << now.dump() << "\n";
            // `value` refers into `expect`, so this edits the document written below. A key no
            // longer saved becomes null.
            value = now;
            ++changed;
        }
    }
    // Keys listed as absent are only reported when they turn up; the list stays as it is, and they
    // do not count as changes.
    const json absent = expect.value("absent", json::object());
    for (const auto& [file, keys] : absent.items()) {
        for (const auto& key : keys) {
            if (!savedValue(docs, file, key.get<std::string>()).is_null()) {
                std::cout << file << " " << key.get<std::string>() << " is now saved; the case expects it absent\n";
            }
        }
    }
    // With nothing changed the file is left untouched, formatting included.
    if (changed) writeText(caseDir / "expect.json", expect.dump(1) + "\n");
    std::cout << "replay-case: " << changed << " value(s) changed in " << caseDir.string() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<fs::path> game, replays, documents;
    std::optional<std::string> endsOn;
    bool update = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Takes the argument after the option and moves `i` onto it, so the loop does not see it
        // again as a positional one.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) fail(args[i] + " needs a value");
            return args[++i];
        };
        if (args[i] == "--game") game = value();
        else if (args[i] == "--replays") replays = value();
        else if (args[i] == "--documents") documents = value();
        else if (args[i] == "--ends-on") endsOn = value();
        else if (args[i] == "--update") update = true;
        else positional.push_back(args[i]);
    }
    // An update takes just the case's name, a new case also its recording. An unknown option lands
    // among the positionals and usually fails this count.
    if (!game || !replays || positional.size() != (update ? 1u : 2u)) {
        fail("usage: plumes-replay-case --game EXE --replays DIR NAME RECORDING [--documents DIR] [--ends-on SCREEN]\n"
             "       plumes-replay-case --game EXE --replays DIR --update NAME");
    }
    fs::path caseDir = *replays / positional[0];
    return update ? updateCase(*game, caseDir) : makeCase(*game, caseDir, positional[1], documents, endsOn);
}
