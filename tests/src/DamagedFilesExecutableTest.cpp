// The game's executable meets one damaged file at a time, in the documents or
// in a copy of the resources, at start-up or while a scripted level is played to
// its debriefing: the run ends by itself (status 0 or 1, never a signal, a
// sanitizer report or a hang) with a message naming the file (and the field at
// fault), no saved file is lost or replaced without its damaged copy beside it,
// and the resources are left exactly as they were.
//
// A row names its case, where its file is, the file, what is wrong with it (the
// bytes it holds, or `damage` for a file that is not plain bytes), the message
// expected, whether the file is kept aside and whether the run stops; the
// designated fields after those say the rest.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/db/Sqlite.hpp"

namespace {

namespace fs = std::filesystem;

enum class Where { Documents, Resources, Script };
// The run: the start-up (and a few seconds of the home screen), or level 1
// played to its debriefing by a script of touches.
enum class Run { StartUp, LevelToDebriefing };

const fs::path kLevelReplay =
    fs::path(PLUMES_SOURCE_DIR) / "tests/replays/level-1-destroyed-no-thanks-records-one-score-and-credits-the-coins";
const char* const kSeed = "assets/Database/saves.sqlite";

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the ways a file is damaged (`content` is the row's bytes) -------------

using Damage = void (*)(const fs::path& file, const std::string& content);

void holds(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}
// A directory where the file should be, with a file of `content` in it.
void directoryInPlace(const fs::path& file, const std::string& content) {
    fs::create_directories(file);
    holds(file / "inside", content);
}
// A symbolic link to itself: opening it fails with "Too many levels of symbolic links".
void linkToItself(const fs::path& file, const std::string&) { fs::create_symlink(file.filename(), file); }
// A sound SQLite database made by the SQL text `content`.
void databaseOf(const fs::path& file, const std::string& content) {
    auto db = nk::sqlite::Database::open(file);
    ASSERT_TRUE(db && db->execute(content));
}
// The seed's bytes, locked by another program (a child of the test) until the case ends.
pid_t lockHolder = -1;
void lockedDatabase(const fs::path& file, const std::string&) {
    fs::copy_file(fs::path(PLUMES_DEFAULT_RESOURCE_DIR) / kSeed, file);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    lockHolder = ::fork();
    if (lockHolder == 0) {
        int fd = ::open(file.c_str(), O_RDWR);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;  // from 0 to the end and beyond: every byte SQLite locks
        char locked = ::fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &locked, 1);
        ::pause();
        ::_exit(0);
    }
    char locked = 'n';
    (void)!::read(ready[0], &locked, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(locked, 'y');
}

std::string seedBytes() { return fileText(fs::path(PLUMES_DEFAULT_RESOURCE_DIR) / kSeed); }
// The seed cut short in its second page.
std::string truncatedSeed() { return seedBytes().substr(0, 6000); }
// The seed with its second page overwritten.
std::string malformedSeed() { return seedBytes().replace(4096, 4096, std::string(4096, '\xff')); }

// ---- the rows ----------------------------------------------------------------

// A value a saved file holds after the run: `pointer` (JSON pointer) in `file`.
struct SavedValue {
    const char* file = nullptr;
    const char* pointer = nullptr;
    double value = 0;
};

struct DamagedFile {
    const char* name;     // of the case
    Where where;
    const char* file;     // relative to its directory
    std::string content;
    const char* message;  // a line of the output holds this and the file's name (nullptr: no message)
    bool keptAside;       // the documents hold "<file>-damaged-1" with the damaged bytes and a fresh "<file>"
    bool stops;           // the run ends with status 1 (else 0)
    Damage damage = holds;
    Run run = Run::StartUp;
    const char* field = nullptr;  // the message's line names this field too
    bool once = false;            // only one line holds the message
    // The store goes on with the file and writes it again with its bad values
    // replaced (a kept copy then holds the damage as the store found it).
    bool repaired = false;
    SavedValue after[2] = {};     // values the saved files hold after the run
};
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

// Every regular file below `dir` by its relative path.
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_symlink() && e.is_regular_file(ec)) {
            out[fs::relative(e.path(), dir).string()] = fileText(e.path());
        }
    }
    return out;
}

// FNV-1a over the sorted paths and bytes of every file below `dir`.
std::uint64_t treeHash(const fs::path& dir) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;
    };
    for (const auto& [path, bytes] : contents(dir)) {
        mix(path);
        mix(bytes);
    }
    return h;
}

struct GameRun {
    int exitStatus = -1;  // -1: ended by a signal (a crash, or the kill of a hang)
    std::string output;
};

GameRun runGame(const std::string& arguments) {
    // A run that does not end by itself within the limit is killed: a hang fails.
    std::string cmd = std::string("TZ=UTC timeout -s KILL 60 ") + PLUMES_GAME_EXECUTABLE + " --headless " + arguments + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 137) r.exitStatus = WEXITSTATUS(status);
    return r;
}

int linesHolding(const std::string& output, std::initializer_list<std::string> parts) {
    std::istringstream lines(output);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (const auto& part : parts) all = all && line.find(part) != std::string::npos;
        n += all;
    }
    return n;
}

bool sanitizerReported(const std::string& output) {
    return output.find("Sanitizer") != std::string::npos || output.find("runtime error:") != std::string::npos;
}

class DamagedFileRun : public ::testing::TestWithParam<DamagedFile> {
protected:
    fs::path dir = fs::temp_directory_path() / ("plumes-damaged-" + std::string(GetParam().name) + "-" +
                                                std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "docs");
    }
    void TearDown() override {
        if (lockHolder > 0) {
            ::kill(lockHolder, SIGKILL);
            ::waitpid(lockHolder, nullptr, 0);
        }
        lockHolder = -1;
        fs::remove_all(dir);
    }
};

TEST_P(DamagedFileRun, EndsByItselfNamingTheFileAndLosesNothing) {
    const DamagedFile& c = GetParam();
    std::string arguments = "--documents " + (dir / "docs").string();
    fs::path resources = PLUMES_DEFAULT_RESOURCE_DIR;
    fs::path damaged;
    switch (c.where) {
        case Where::Documents: damaged = dir / "docs" / c.file; break;
        case Where::Script:
            damaged = dir / c.file;
            arguments += " --script " + damaged.string();
            break;
        case Where::Resources:
            fs::copy(PLUMES_DEFAULT_RESOURCE_DIR, dir / "resources", fs::copy_options::recursive);
            resources = dir / "resources";
            damaged = resources / c.file;
            arguments += " --resources " + resources.string();
            break;
    }
    if (c.run == Run::LevelToDebriefing) {
        if (damaged != dir / "docs" / "NKSettingsFile.json") holds(dir / "docs" / "NKSettingsFile.json", R"({"firstPlay": false})");
        // As long as the replay case runs.
        auto runFor = nlohmann::json::parse(fileText(kLevelReplay / "expect.json")).at("runFor").get<long long>();
        arguments += " --run-for " + std::to_string(runFor) + " --seed 1 --wall-clock 2026-03-10T14:23:37 --script " +
                     (kLevelReplay / "script.txt").string();
    } else {
        arguments += " --run-for 2000";
    }
    fs::create_directories(damaged.parent_path());
    fs::remove(damaged);
    c.damage(damaged, c.content);
    if (HasFatalFailure()) return;
    const auto savedBefore = contents(dir / "docs");
    const auto damagedBefore = contents(dir);
    const std::uint64_t resourcesBefore = treeHash(resources);

    GameRun run = runGame(arguments);
    ASSERT_NE(run.exitStatus, -1) << "ended by a signal:\n" << run.output;
    EXPECT_FALSE(sanitizerReported(run.output)) << run.output;
    EXPECT_EQ(run.exitStatus, c.stops ? 1 : 0) << run.output;
    const std::string fileName = fs::path(c.file).stem().string();
    if (c.message) {
        int lines = c.field ? linesHolding(run.output, {c.message, fileName, c.field})
                            : linesHolding(run.output, {c.message, fileName});
        EXPECT_GE(lines, 1) << "no line holds '" << c.message << "', the file's name"
                            << (c.field ? std::string(" and '") + c.field + "'" : "") << ":\n" << run.output;
        if (c.once) {
            EXPECT_EQ(lines, 1) << "said more than once:\n" << run.output;
        }
    }
    // Every saved file is still there, or was moved aside (and a kept-aside file
    // holds the damaged bytes); the damaged file itself is left as it is unless
    // its damaged copy is beside it.
    const auto savedAfter = contents(dir / "docs");
    for (const auto& [name, bytes] : savedBefore) {
        bool asideHolds = false;
        for (int n = 1; n <= 3; ++n) {
            auto aside = savedAfter.find(name + "-damaged-" + std::to_string(n));
            asideHolds = asideHolds || (aside != savedAfter.end() && aside->second == bytes);
        }
        auto now = savedAfter.find(name);
        EXPECT_TRUE(now != savedAfter.end() || asideHolds) << name << " is lost";
        if (dir / "docs" / name == damaged && now != savedAfter.end() && !c.repaired) {
            EXPECT_TRUE(now->second == bytes || asideHolds) << name << " is replaced without its damaged copy";
        }
    }
    int copies = 0;
    for (const auto& [name, bytes] : savedAfter) copies += name.find("-damaged-") != std::string::npos;
    EXPECT_EQ(copies, c.keptAside ? 1 : 0) << "damaged copies in the documents";
    for (const auto& [name, bytes] : damagedBefore) {
        if (name.rfind("docs/", 0) != 0 && name.rfind("resources/", 0) != 0) {
            EXPECT_EQ(fileText(dir / name), bytes) << name;
        }
    }
    if (c.keptAside) {
        fs::path aside = damaged;
        aside += "-damaged-1";
        if (c.repaired) {
            EXPECT_TRUE(fs::is_regular_file(aside)) << aside;
        } else {
            EXPECT_EQ(fileText(aside), damagedBefore.at(fs::relative(damaged, dir).string()));
        }
        EXPECT_TRUE(fs::is_regular_file(damaged)) << "no fresh file beside the damaged copy";
    }
    for (const SavedValue& v : c.after) {
        if (!v.file) continue;
        auto saved = nlohmann::json::parse(fileText(dir / "docs" / v.file), nullptr, false);
        nlohmann::json::json_pointer pointer(v.pointer);
        ASSERT_TRUE(saved.is_object() && saved.contains(pointer)) << v.file << " lacks " << v.pointer << ": " << saved;
        EXPECT_EQ(saved[pointer], v.value) << v.file << " " << v.pointer;
    }
    EXPECT_EQ(treeHash(resources), resourcesBefore) << "the resources changed";
}

const std::string kLoadingSheet = "nkquarnlibrary/NKAssets/NKContentLoading/NKContentLoading-sheet.json";
const std::string kLoadingImage = "nkquarnlibrary/NKAssets/NKContentLoading/NKContentLoading-sheet.png";

// A real image of the resources, its header patched to claim 100000 x 100000
// pixels (40 GB decoded).
std::string withHugeHeader(const std::string& file) {
    std::string png = fileText(fs::path(PLUMES_DEFAULT_RESOURCE_DIR) / file);
    for (std::size_t at : {16, 20}) png.replace(at, 4, "\x00\x01\x86\xA0", 4);
    return png;
}
// The level replay's run score, and the coins it credits.
constexpr SavedValue kRunScoreRecorded{"NKSettingsFile.json", "/Level1/HighScore/scores/0", 2700};

INSTANTIATE_TEST_SUITE_P(
    Executable, DamagedFileRun,
    ::testing::Values(
        DamagedFile{"DeeplyNestedSettings", Where::Documents, "NKSettingsFile.json",
                    std::string(100000, '[') + std::string(100000, ']'), "kept the unreadable file",
                    true, false},
        DamagedFile{"CreditsThatAreANumber", Where::Documents, "NKCreditsFile.json", "5",
                    "kept the unreadable file", true, false},
        DamagedFile{"ProductsThatAreAText", Where::Documents, "NKProductsFile.json", "\"counts\"",
                    "kept the unreadable file", true, false},
        DamagedFile{.name = "NotificationsWithFieldsOfTheWrongKind",
                    .where = Where::Documents,
                    .file = "localnotifications.json",
                    .content = R"({"badge": "three", "nextId": -1, "notifications": [{"id": 7, "fireTime": "soon", "badge": 1e300}]})",
                    .message = "fields of the wrong kind",
                    .keptAside = false,
                    .stops = false,
                    .repaired = true},
        DamagedFile{.name = "NegativeVersion",
                    .where = Where::Documents,
                    .file = "NKSettingsFile.json",
                    .content = R"({"NKVersionNumber": -1e20})",
                    .message = "is no version number",
                    .keptAside = false,
                    .stops = false,
                    .repaired = true},
        DamagedFile{.name = "HugeVersion",
                    .where = Where::Documents,
                    .file = "NKSettingsFile.json",
                    .content = R"({"NKVersionNumber": 1e300})",
                    .message = "is no version number",
                    .keptAside = false,
                    .stops = false,
                    .repaired = true},
        DamagedFile{"DescriptorThatDescribesNoSheet", Where::Resources, kLoadingSheet.c_str(),
                    R"({"frames": 3})", "is not a sheet descriptor", false, true},
        DamagedFile{"ImageClaimingHugeSides", Where::Resources, kLoadingImage.c_str(), withHugeHeader(kLoadingImage),
                    "claims 100000 x 100000 pixels, more than 8192 x 8192", false, true},
        DamagedFile{"BuildSettingsThatDoNotDecode", Where::Resources, "NKBuildSettings.json",
                    "{\"debug\": tru", "is damaged; it is left as it is", false, false},
        DamagedFile{"ScriptWithANanTime", Where::Script, "script.txt", "100 tap 1 2\nnan tap 1 2\n",
                    "line 2: expected a time in milliseconds", false, true},

        // Numbers that come back from saved files, through a level played to its debriefing.
        DamagedFile{
            .name = "BestScoreBeyondEveryInteger",
            .where = Where::Documents,
            .file = "NKSettingsFile.json",
            .content =
                R"({"firstPlay": false, "Level1": {"HighScore": {"scores": [1e308], "highScores": [1e308]}}})",
            .message = nullptr,
            .keptAside = false,
            .stops = false,
            .run = Run::LevelToDebriefing,
            .repaired = true,
            .after = {kRunScoreRecorded,
                      {"NKSettingsFile.json", "/Level1/HighScore/highScores/0", 1e308}}},
        DamagedFile{
            .name = "HighScoresThatAreTexts",
            .where = Where::Documents,
            .file = "NKSettingsFile.json",
            .content =
                R"({"firstPlay": false, "Level1": {"HighScore": {"scores": ["lots"], "highScores": ["lots", 900]}}})",
            .message = "no score; left out",
            .keptAside = true,
            .stops = false,
            .run = Run::LevelToDebriefing,
            .field = "HighScore.highScores",
            .repaired = true,
            .after = {kRunScoreRecorded,
                      {"NKSettingsFile.json", "/Level1/HighScore/highScores/0", 2700}}},
        DamagedFile{
            .name = "CreditOfTheWrongKind",
            .where = Where::Documents,
            .file = "NKCreditsFile.json",
            .content = R"({"kCreditSoftCurrency": "lots", "kCreditHardCurrency": 5})",
            .message = "it reads as 0",
            .keptAside = true,
            .stops = false,
            .run = Run::LevelToDebriefing,
            .field = "kCreditSoftCurrency",
            .after = {kRunScoreRecorded, {"NKCreditsFile.json", "/kCreditSoftCurrency", 53}}},

        // Saved files that exist but cannot be read: start-up stops, nothing is written over them.
        DamagedFile{.name = "SettingsFileThatIsADirectory",
                    .where = Where::Documents,
                    .file = "NKSettingsFile.json",
                    .content = R"({"firstPlay": false})",
                    .message = "cannot read",
                    .keptAside = false,
                    .stops = true,
                    .damage = directoryInPlace,
                    .once = true},
        DamagedFile{.name = "CreditsFileThatLinksToItself",
                    .where = Where::Documents,
                    .file = "NKCreditsFile.json",
                    .content = "",
                    .message = "Too many levels of symbolic links",
                    .keptAside = false,
                    .stops = true,
                    .damage = linkToItself,
                    .once = true},
        DamagedFile{.name = "ProductsFileThatIsADirectory",
                    .where = Where::Documents,
                    .file = "NKProductsFile.json",
                    .content = "{}",
                    .message = "cannot read",
                    .keptAside = false,
                    .stops = true,
                    .damage = directoryInPlace,
                    .once = true},
        DamagedFile{.name = "NotificationsFileThatIsADirectory",
                    .where = Where::Documents,
                    .file = "localnotifications.json",
                    .content = "{}",
                    .message = "cannot read",
                    .keptAside = false,
                    .stops = true,
                    .damage = directoryInPlace,
                    .once = true},

        // The saves database: damage is kept aside and the seed copied again; other failures stop.
        DamagedFile{.name = "EmptySavesDatabase",
                    .where = Where::Documents,
                    .file = "saves.sqlite",
                    .content = "",
                    .message = "is damaged",
                    .keptAside = true,
                    .stops = false,
                    .field = "it is empty"},
        DamagedFile{.name = "TruncatedSavesDatabase",
                    .where = Where::Documents,
                    .file = "saves.sqlite",
                    .content = truncatedSeed(),
                    .message = "is damaged",
                    .keptAside = true,
                    .stops = false,
                    .run = Run::LevelToDebriefing,
                    .after = {kRunScoreRecorded}},
        DamagedFile{.name = "MalformedSavesDatabase",
                    .where = Where::Documents,
                    .file = "saves.sqlite",
                    .content = malformedSeed(),
                    .message = "is damaged",
                    .keptAside = true,
                    .stops = false},
        DamagedFile{.name = "SavesDatabaseWithoutItsTables",
                    .where = Where::Documents,
                    .file = "saves.sqlite",
                    .content = "CREATE TABLE other (x)",
                    .message = "is damaged",
                    .keptAside = true,
                    .stops = false,
                    .damage = databaseOf,
                    .field = "no table 'savedgames'"},
        DamagedFile{.name = "SavesDatabaseWithTablesOfOtherColumns",
                    .where = Where::Documents,
                    .file = "saves.sqlite",
                    .content = "CREATE TABLE savedgames (id INTEGER PRIMARY KEY);"
                               "CREATE TABLE currentsavedgame (id INTEGER PRIMARY KEY)",
                    .message = "is damaged",
                    .keptAside = true,
                    .stops = false,
                    .damage = databaseOf,
                    .field = "no such column: equipped_vehicle"},
        DamagedFile{.name = "SavesDatabaseThatIsADirectory",
                    .where = Where::Documents,
                    .file = "saves.sqlite",
                    .content = "x",
                    .message = "cannot read",
                    .keptAside = false,
                    .stops = true,
                    .damage = directoryInPlace,
                    .once = true},
        DamagedFile{.name = "SavesDatabaseLockedByAnotherProgram",
                    .where = Where::Documents,
                    .file = "saves.sqlite",
                    .content = "",
                    .message = "cannot read",
                    .keptAside = false,
                    .stops = true,
                    .damage = lockedDatabase,
                    .field = "locked",
                    .once = true},
        DamagedFile{.name = "DamagedSeedDatabase",
                    .where = Where::Resources,
                    .file = kSeed,
                    .content = "these bytes were never a database, but a file this long looks like one",
                    .message = "seed database",
                    .keptAside = false,
                    .stops = true,
                    .once = true},

        // Saves that cannot be written: said once, the values kept, the run goes on.
        DamagedFile{.name = "SettingsThatCannotBeWritten",
                    .where = Where::Documents,
                    .file = "NKSettingsFile.json-new",
                    .content = "",
                    .message = "cannot save",
                    .keptAside = false,
                    .stops = false,
                    .damage = directoryInPlace,
                    .run = Run::LevelToDebriefing,
                    .once = true},
        DamagedFile{.name = "CreditsThatCannotBeWritten",
                    .where = Where::Documents,
                    .file = "NKCreditsFile.json-new",
                    .content = "",
                    .message = "cannot save",
                    .keptAside = false,
                    .stops = false,
                    .damage = directoryInPlace,
                    .run = Run::LevelToDebriefing,
                    .once = true,
                    .after = {kRunScoreRecorded}},

        // Tunables out of their ranges keep their defaults with a warning naming the field; the level plays.
        DamagedFile{"TagContainerWithAStartFactorOf1e308", Where::Documents, "TagContainers/GTM-PLUMES-ANDROID.json",
                    R"({"player": {"kPlayerStartXScreenWidthFactor": 1e308}})",
                    "field \"player.kPlayerStartXScreenWidthFactor\"", false, false},
        DamagedFile{.name = "TagContainerWithACoinGridOf10000By100",
                    .where = Where::Documents,
                    .file = "TagContainers/GTM-PLUMES-ANDROID.json",
                    .content = R"({"coin": {"kCoinColumnsMax": 10000, "kCoinRowsMax": 100}})",
                    .message = "field \"coin.kCoinColumnsMax\"",
                    .keptAside = false,
                    .stops = false,
                    .run = Run::LevelToDebriefing,
                    .after = {kRunScoreRecorded}}),
    [](const auto& info) { return std::string(info.param.name); });

// Options the run refuses before it starts; "DIR" stands for a folder of the
// case's own, which holds "device.json" with the case's text.
struct RefusedOption {
    const char* name;
    const char* arguments;
    std::string device;
    int exitStatus;
    const char* message;
};
void PrintTo(const RefusedOption& c, std::ostream* os) { *os << c.arguments; }

class RefusedOptionRun : public ::testing::TestWithParam<RefusedOption> {};

TEST_P(RefusedOptionRun, EndsWithItsMessageAndStatus) {
    const RefusedOption& c = GetParam();
    fs::path dir = fs::temp_directory_path() / ("plumes-option-" + std::string(c.name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    std::ofstream(dir / "device.json") << c.device;
    std::string arguments = c.arguments;
    for (std::size_t at; (at = arguments.find("DIR")) != std::string::npos;) arguments.replace(at, 3, dir.string());
    GameRun run = runGame("--documents " + (dir / "docs").string() + " " + arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Executable, RefusedOptionRun,
    ::testing::Values(
        RefusedOption{"DocumentsThatCannotBeADirectory", "--documents /dev/null", "", 1, "/dev/null"},
        RefusedOption{"RunForNan", "--run-for nan", "", 2, "--run-for expects milliseconds, got 'nan'"},
        RefusedOption{"RunForInfinity", "--run-for inf", "", 2, "--run-for expects milliseconds, got 'inf'"},
        RefusedOption{"ScriptThatIsADirectory", "--script DIR", "", 1, "is a directory"},
        RefusedOption{"MissingResources", "--resources DIR/none", "", 2, "--resources names no folder"},
        RefusedOption{"HelpAfterOtherOptions", "--seed 3 --help --bogus", "", 0, "usage: plumes-of-dorvane"},
        RefusedOption{"DeviceScreenOfTheWrongKind", "--device DIR/device.json", R"({"screenWidth": "wide"})", 1,
                      "field 'screenWidth' must be a whole number from 1 to 32768 (pixels), got \"wide\""},
        RefusedOption{"DeviceScreenOutOfRange", "--device DIR/device.json", R"({"screenHeight": 1e300})", 1,
                      "field 'screenHeight'"},
        RefusedOption{"DeviceModelOfTheWrongKind", "--device DIR/device.json", R"({"model": 5})", 1,
                      "field 'model' must be a text, got 5"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
