// The game's executable meets one damaged file at a time, in the documents or
// in a copy of the resources: the run ends by itself (status 0 or 1) with a
// message naming the file, a damaged save is kept beside the fresh one, and
// the resources are left exactly as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

enum class Where { Documents, Resources, Script };

struct DamagedFile {
    const char* name;     // of the case
    Where where;
    const char* file;     // relative to its directory
    std::string content;
    const char* message;  // a line of the output holds this and the file's name
    bool keptAside;       // the documents hold "<file>-damaged-1" and a fresh "<file>"
    bool stops;           // the run ends with status 1 (else 0)
};
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = fileText(e.path());
    }
    return out;
}

struct GameRun {
    int exitStatus = -1;  // -1: ended by a signal (a crash, or the kill of a hang)
    std::string output;
};

GameRun runGame(const std::string& arguments) {
    // A run that does not end by itself within the limit is killed: a hang fails.
    std::string cmd = std::string("timeout -s KILL 240 ") + PLUMES_GAME_EXECUTABLE +
                      " --headless --run-for 2000 " + arguments + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 137) r.exitStatus = WEXITSTATUS(status);
    return r;
}

bool someLineHolds(const std::string& output, const std::string& a, const std::string& b) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    }
    return false;
}

class DamagedFileRun : public ::testing::TestWithParam<DamagedFile> {
protected:
    fs::path dir = fs::temp_directory_path() / ("plumes-damaged-" + std::string(GetParam().name) + "-" +
                                                std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "docs");
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(DamagedFileRun, EndsByItselfNamingTheFileAndLeavesTheResourcesAlone) {
    const DamagedFile& c = GetParam();
    std::string arguments = "--documents " + (dir / "docs").string();
    std::map<std::string, std::string> resourcesBefore;
    fs::path damaged;
    switch (c.where) {
        case Where::Documents: damaged = dir / "docs" / c.file; break;
        case Where::Script:
            damaged = dir / c.file;
            arguments += " --script " + damaged.string();
            break;
        case Where::Resources:
            fs::copy(PLUMES_DEFAULT_RESOURCE_DIR, dir / "resources", fs::copy_options::recursive);
            damaged = dir / "resources" / c.file;
            arguments += " --resources " + (dir / "resources").string();
            break;
    }
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << c.content;
    if (c.where == Where::Resources) resourcesBefore = contents(dir / "resources");

    GameRun run = runGame(arguments);
    ASSERT_NE(run.exitStatus, -1) << "ended by a signal:\n" << run.output;
    EXPECT_EQ(run.exitStatus, c.stops ? 1 : 0) << run.output;
    EXPECT_TRUE(someLineHolds(run.output, c.message, fs::path(c.file).stem().string()))
        << "no line holds '" << c.message << "' and the file's name:\n" << run.output;
    if (c.keptAside) {
        fs::path aside = damaged;
        aside += "-damaged-1";
        EXPECT_EQ(fileText(aside), c.content);
        EXPECT_TRUE(fs::exists(damaged)) << "no fresh file beside the damaged copy";
        EXPECT_NE(fileText(damaged), c.content);
    }
    if (c.where == Where::Resources) {
        EXPECT_EQ(contents(dir / "resources"), resourcesBefore);
    }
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

INSTANTIATE_TEST_SUITE_P(
    Executable, DamagedFileRun,
    ::testing::Values(
        DamagedFile{"DeeplyNestedSettings", Where::Documents, "NKSettingsFile.json",
                    std::string(100000, '[') + std::string(100000, ']'),
                    "kept the unreadable file", true, false},
        DamagedFile{"CreditsThatAreANumber", Where::Documents, "NKCreditsFile.json", "5", "kept the unreadable file",
                    true, false},
        DamagedFile{"ProductsThatAreAText", Where::Documents, "NKProductsFile.json", "\"counts\"",
                    "kept the unreadable file", true, false},
        DamagedFile{"NotificationsWithFieldsOfTheWrongKind", Where::Documents, "localnotifications.json",
                    R"({"badge": "three", "nextId": -1, "notifications": [{"id": 7, "fireTime": "soon", "badge": 1e300}]})",
                    "fields of the wrong kind", false, false},
        DamagedFile{"NegativeVersion", Where::Documents, "NKSettingsFile.json", R"({"NKVersionNumber": -1e20})",
                    "is no version number", false, false},
        DamagedFile{"HugeVersion", Where::Documents, "NKSettingsFile.json", R"({"NKVersionNumber": 1e300})",
                    "is no version number", false, false},
        DamagedFile{"DescriptorThatDescribesNoSheet", Where::Resources, kLoadingSheet.c_str(), R"({"frames": 3})",
                    "is not a sheet descriptor", false, true},
        DamagedFile{"ImageClaimingHugeSides", Where::Resources, kLoadingImage.c_str(), withHugeHeader(kLoadingImage),
                    "claims 100000 x 100000 pixels, more than 8192 x 8192", false, true},
        DamagedFile{"BuildSettingsThatDoNotDecode", Where::Resources, "NKBuildSettings.json", "{\"debug\": tru",
                    "is damaged; it is left as it is", false, false},
        DamagedFile{"ScriptWithANanTime", Where::Script, "script.txt", "100 tap 1 2\nnan tap 1 2\n",
                    "line 2: expected a time in milliseconds", false, true}),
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
