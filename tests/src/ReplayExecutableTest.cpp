// Whole runs of the executable replayed from scripts: each folder of
// tests/replays is one case, named after what it checks, with the input
// `script.txt`, the values `expect.json` expects in the saved files, and
// optionally the saved files to start from (`documents/`). expect.json:
//   {"runFor": ms, "files": {"<file>": {"<key>": value, ...}, ...},
//    "absent": {"<file>": ["<key>", ...]}, "twice": true, "endsOn": "home",
//    "seed": 1, "wallClock": "2026-03-10T14:23:37", "timeZone": "UTC",
//    "services": "services.json", "output": ["<line>", ...]}
// (the last three as shown unless given; a case made from a recording by
// scripts/replay-case names those the recording started with).
// A case run twice (`twice`) must leave identical files and screenshots;
// `endsOn` names the screen the last frame shows ("home", "map", "hangar",
// "debriefing" or "run"), and `showsAt` {"<ms>": "<screen>"} the screens shown
// on the way (those, "home-ad-free" and "tutorial"), each taken by a screenshot line added to
// the script (not with `killWhen`). `content` ("PATH:ARG") starts the game on that content, as
// `--content` does, instead of the home screen. `services` is a services scenario
// beside the script (--services), and each text of `output` must appear in what
// the run printed.
// A case with `killWhen` {"file", "holds"} is killed (SIGKILL) as soon as that
// saved file holds the text, then started again on the same documents without
// a script for `relaunchFor` ms; the files and the last frame are the
// relaunch's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/Bitmap.hpp"
#include "support/GameProcess.hpp"

namespace fs = std::filesystem;
using testsupport::GameRun;
using testsupport::freshDir;
using testsupport::showsHome;
using testsupport::runGame;
using testsupport::showsBackground;

namespace {

fs::path replaysDir() { return fs::path(PLUMES_SOURCE_DIR) / "tests" / "replays"; }

std::vector<std::string> cases() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(replaysDir())) {
        if (entry.is_directory() && fs::exists(entry.path() / "script.txt")) names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json readJson(const fs::path& file) { return nlohmann::json::parse(readText(file)); }

// Whether the frame shows `screen`, told by two points clear of its texts and buttons.
bool shows(const nk::Bitmap& frame, const std::string& screen) {
    if (screen == "home") return showsHome(frame);
    if (screen == "home-ad-free") {
        // The home without the red remove-ads button at the strip's right end.
        if (!showsHome(frame)) return false;
        for (int y = 284; y <= 304; y += 2) {
            for (int x = 434; x <= 466; x += 2) {
                std::uint32_t argb = frame.pixel(x, y);
                if (static_cast<int>((argb >> 16) & 0xff) > 180 && static_cast<int>((argb >> 8) & 0xff) < 120) return false;
            }
        }
        return true;
    }
    if (screen == "map") {
        const std::string file = "assets/ContentMap/bg_map.jpg";
        return showsBackground(frame, file, 20, 100) && showsBackground(frame, file, 470, 200);
    }
    if (screen == "hangar") {
        const std::string file = "assets/bg.png";
        return showsBackground(frame, file, 20, 60) && showsBackground(frame, file, 20, 300);
    }
    if (screen == "tutorial") {
        // Its box over "bg.png": the background beside it, one fill across its bottom.
        const std::string file = "assets/bg.png";
        auto same = [](std::uint32_t a, std::uint32_t b) {
            for (int shift : {16, 8, 0})
                if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 6) return false;
            return true;
        };
        return showsBackground(frame, file, 20, 160) && showsBackground(frame, file, 460, 160) &&
               !showsBackground(frame, file, 90, 270) && same(frame.pixel(90, 270), frame.pixel(390, 270));
    }
    if (screen == "debriefing") {
        const std::string file = "assets/ContentGameOver/bg_endgame.jpg";
        return showsBackground(frame, file, 20, 100) && showsBackground(frame, file, 20, 300);
    }
    // A run: the HUD's full life bar across the top left.
    auto lifeBar = [](std::uint32_t argb) {
        int r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
        return std::abs(r - 92) <= 4 && std::abs(g - 191) <= 4 && std::abs(b - 58) <= 4;
    };
    if (screen == "run") return lifeBar(frame.pixel(60, 19)) && lifeBar(frame.pixel(100, 19));
    ADD_FAILURE() << "endsOn names no known screen: " << screen;
    return false;
}

// The time zone a case runs in (UTC unless it names one).
std::string environment(const nlohmann::json& expect) { return "TZ=" + expect.value("timeZone", std::string("UTC")); }

// The command line of a run in `dir` for `runFor` ms, with the case's seed and
// wall clock and the script given (if any).
std::string arguments(const nlohmann::json& expect, const fs::path& dir, double runFor, const std::string& script) {
    std::string services = expect.contains("services")
                               ? "--services " + (fs::path(script).parent_path() / expect["services"].get<std::string>()).string() + " "
                               : "";
    return services + "--headless --seed " + std::to_string(expect.value("seed", 1ull)) + " --wall-clock " +
           expect.value("wallClock", std::string("2026-03-10T14:23:37")) + " --run-for " +
           std::to_string(static_cast<long long>(runFor)) + " --documents " + (dir / "docs").string() +
           (script.empty() ? "" : " --script " + script) + " --screenshot " + (dir / "last.png").string() +
           (expect.contains("content") ? " --content '" + expect["content"].get<std::string>() + "'" : "");
}

// The seed documents of the case copied into `dir`.
void seed(const fs::path& source, const fs::path& dir) {
    fs::create_directories(dir);
    if (fs::exists(source / "documents")) fs::copy(source / "documents", dir / "docs", fs::copy_options::recursive);
}

// The case's script, with a screenshot line for each screen of `showsAt`
// (the script's lines are read in order of their times).
fs::path scriptWithShots(const fs::path& source, const fs::path& dir, const nlohmann::json& expect) {
    if (!expect.contains("showsAt")) return source / "script.txt";
    std::ofstream script(dir / "script.txt");
    script << readText(source / "script.txt") << "\n";
    for (const auto& [at, screen] : expect["showsAt"].items()) script << at << " screenshot " << (dir / ("at-" + at + ".png")).string() << "\n";
    return dir / "script.txt";
}

// Runs the case in `dir`: the seed documents copied in, the script replayed, the last frame kept.
GameRun replay(const fs::path& source, const fs::path& dir, const nlohmann::json& expect) {
    seed(source, dir);
    return runGame(environment(expect),
                   arguments(expect, dir, expect.value("runFor", 20000.0), scriptWithShots(source, dir, expect).string()));
}

// Runs the case in `dir` until the saved file named in `killWhen` holds its
// text, kills it, and starts the game again on what it left.
GameRun replayKilledAndRelaunched(const fs::path& source, const fs::path& dir, const nlohmann::json& expect) {
    seed(source, dir);
    const auto& killWhen = expect.at("killWhen");
    fs::path watched = dir / "docs" / killWhen.at("file").get<std::string>();
    std::string text = killWhen.at("holds").get<std::string>();
    auto killed = testsupport::runGameUntilKilled(environment(expect),
                                                  arguments(expect, dir, 600000, (source / "script.txt").string()),
                                                  dir / "killed.log",
                                                  [&] { return fs::exists(watched) && readText(watched).find(text) != std::string::npos; });
    if (!killed.killed) {
        GameRun failed;
        failed.output = "the run was not killed: " + watched.filename().string() + " never held '" + text +
                        "' before it ended with status " + std::to_string(killed.status) + "\n" + readText(dir / "killed.log");
        return failed;
    }
    return runGame(environment(expect), arguments(expect, dir, expect.value("relaunchFor", 6000.0), ""));
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, LeavesTheExpectedSavedValues) {
    fs::path source = replaysDir() / GetParam();
    auto expect = readJson(source / "expect.json");
    auto dir = freshDir("replay-" + GetParam());
    GameRun run = expect.contains("killWhen") ? replayKilledAndRelaunched(source, dir / "first", expect)
                                              : replay(source, dir / "first", expect);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const auto& line : expect.value("output", nlohmann::json::array())) {
        EXPECT_NE(run.output.find(line.get<std::string>()), std::string::npos) << "the run did not print " << line;
    }
    const auto files = expect.value("files", nlohmann::json::object());
    for (const auto& [file, values] : files.items()) {
        ASSERT_TRUE(fs::exists(dir / "first" / "docs" / file)) << file;
        auto saved = readJson(dir / "first" / "docs" / file);
        for (const auto& [key, value] : values.items()) {
            nlohmann::json::json_pointer pointer("/" + key);
            ASSERT_TRUE(saved.contains(pointer)) << file << " lacks " << key << "\n" << saved.dump();
            EXPECT_EQ(saved[pointer], value) << file << " " << key;
        }
    }
    const auto absent = expect.value("absent", nlohmann::json::object());
    for (const auto& [file, keys] : absent.items()) {
        auto saved = readJson(dir / "first" / "docs" / file);
        for (const auto& key : keys) {
            std::string pointer = "/";
            pointer += key.get<std::string>();
            EXPECT_FALSE(saved.contains(nlohmann::json::json_pointer(pointer))) << file << " " << key;
        }
    }
    if (expect.contains("endsOn")) {
        auto last = nk::Bitmap::load(dir / "first" / "last.png");
        ASSERT_TRUE(last);
        EXPECT_TRUE(shows(*last, expect["endsOn"].get<std::string>())) << "the last frame is not the " << expect["endsOn"];
    }
    const auto showsAt = expect.value("showsAt", nlohmann::json::object());
    for (const auto& [at, screen] : showsAt.items()) {
        auto shot = nk::Bitmap::load(dir / "first" / ("at-" + at + ".png"));
        ASSERT_TRUE(shot) << "no screenshot at " << at << " ms";
        EXPECT_TRUE(shows(*shot, screen.get<std::string>())) << "at " << at << " ms the frame is not the " << screen;
    }
    if (expect.value("twice", false)) {
        GameRun again = replay(source, dir / "second", expect);
        ASSERT_EQ(again.status, 0) << again.output;
        for (const char* file : {"NKSettingsFile.json", "NKCreditsFile.json", "NKProductsFile.json"}) {
            EXPECT_EQ(readText(dir / "first" / "docs" / file), readText(dir / "second" / "docs" / file)) << file;
        }
        EXPECT_EQ(readText(dir / "first" / "last.png"), readText(dir / "second" / "last.png"));
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Replay, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
