/*
 * Checks where log messages go: to console lines carrying a label and the argument's position, and
 * as bare text to log.txt in the documents folder. The debug flag in the configNK global turns
 * this on, so tests set it before logging or loading the module. Tests log through the functions
 * or the loaded module, then compare the console lines with the file's text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKLogger.hpp"

namespace {

class Logger : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    void setDebug(bool on) { runtime.setGlobal("configNK", nk::Table::record({{"debug", on}})); }
    std::filesystem::path logPath() { return runtime.pathForFile("log.txt", nk::Directory::Documents); }
    std::string logText() {
        std::ifstream in(logPath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::vector<std::string>& lines() { return runtime.console().lines(); }
};

TEST_F(Logger, LevelsRouteToTheirLabelsAndDebugCountsAsInformation) {
    setDebug(true);
    struct Case {
        nk::Values args;
        std::string line;
    };
    // The first argument picks the label only if it is a level name; otherwise it is itself the
    // message, and what follows is dropped. kLoggerDebug holds the same text as the information
    // level, hence INFO.
    const std::vector<Case> cases = {
        {{NKLogger::kLoggerDebug, "x"}, "INFO:1: x"},
        {{"LoggerInfo", "i"}, "INFO:1: i"},
        {{"LoggerWarning", "w"}, "WARNING:1: w"},
        {{"LoggerError", "e"}, "ERROR:1: e"},
        {{"LoggerCritical", "c"}, "CRITICAL:1: c"},
        {{"plain", "dropped"}, "INFO:1: plain"},
    };
    for (const auto& c : cases) {
        runtime.console().clear();
        NKLogger::log(c.args);
        ASSERT_EQ(lines().size(), 2u) << c.line;
        EXPECT_EQ(lines()[0], "");
        EXPECT_EQ(lines()[1], c.line);
    }
    // Only the console is cleared between the cases, so the file gathers one line from each.
    EXPECT_EQ(logText(), "x\ni\nw\ne\nc\nplain\n") << "the rest after a non-level first argument is dropped";
}

TEST_F(Logger, RecordsGoToTheConsoleOnlyAndTextsAreAppendedInOrder) {
    setDebug(true);
    NKLogger::info({"a", nk::Table::record({{"key", "value"}}), "b", 3});
    EXPECT_EQ(logText(), "a\nb\n3\n");
    EXPECT_EQ(lines()[1], "INFO:1: a");
    // A record leaves the text after its position empty, and its content follows on lines of its
    // own. It still uses up a number, so the last argument is 4.
    EXPECT_EQ(lines()[2], "INFO:2: ");
    bool recordPrinted = false;
    for (const auto& l : lines()) recordPrinted = recordPrinted || l.find("value") != std::string::npos;
    EXPECT_TRUE(recordPrinted);
    EXPECT_EQ(lines().back(), "INFO:4: 3") << "a number is written in its printed form";
}

TEST_F(Logger, StopsAtTheFirstAbsentArgument) {
    setDebug(true);
    NKLogger::warning({"one", nk::Value(), "three"});
    EXPECT_EQ(logText(), "one\n");
}

TEST_F(Logger, AppendsToAnExistingLogWithoutRewritingIt) {
    setDebug(true);
    std::filesystem::create_directories(logPath().parent_path());
    std::ofstream(logPath(), std::ios::binary) << "earlier run\n";
    auto before = std::filesystem::file_size(logPath());
    NKLogger::error({"now"});
    EXPECT_EQ(logText(), "earlier run\nnow\n");
    // Four bytes are "now" and its newline; both sides work in binary, so no newline is widened.
    EXPECT_EQ(std::filesystem::file_size(logPath()), before + 4);
}

TEST_F(Logger, AnUnwritableLogStillReachesTheConsole) {
    setDebug(true);
    std::filesystem::create_directories(logPath());  // a directory where the file would be
    // The file cannot be opened for writing here, and that must neither throw nor hold back the
    // console line.
    NKLogger::info({"still shown"});
    EXPECT_EQ(lines().back(), "INFO:1: still shown");
}

TEST_F(Logger, ReleaseBuildWritesNothingAnywhere) {
    setDebug(false);
    registerModules(runtime.service<nk::ModuleLoader>());
    // Loaded after the flag is off: the routines still exist and can be called, but do nothing.
    nk::Value logger = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKLogger").value;
    for (const char* name : {"info", "warning", "error", "log"}) logger[name].call({"hidden"});
    NKLogger::log({"LoggerError", "hidden"});
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(std::filesystem::exists(logPath()));
    EXPECT_EQ(runtime.global("kLoggerDebug").asString(), "LoggerInfo");
    ASSERT_TRUE(runtime.global("customPrint").isFunction()) << "customPrint exists in every build";
    // customPrint takes its label as the first argument and does not look at the debug flag.
    runtime.global("customPrint").call({"LABEL", "direct"});
    EXPECT_EQ(lines().back(), "LABEL:1: direct");
}

TEST_F(Logger, DebugModuleValueLogsThroughItsRoutines) {
    setDebug(true);
    registerModules(runtime.service<nk::ModuleLoader>());
    nk::Value logger = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKLogger").value;
    logger["log"].call({"LoggerWarning", "via module"});
    EXPECT_EQ(lines().back(), "WARNING:1: via module");
    EXPECT_TRUE(logger["critical"].isNil()) << "critical is reached only through log";
}

}  // namespace
