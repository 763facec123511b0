/*
 * Runs the engine from start to exit. Two tests call nk::runApp in this process and read the
 * runtime's own clock, while the third starts the game as a child process and reads what it
 * prints. Script lines carry the time at which a tap, system event or screenshot happens, and
 * listeners log what arrives with the clock rounded to whole milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/AppRun.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"

namespace {

TEST(AppRun, AHeadlessRunStartsReplaysItsScriptExitsAndSavesTheLastFrame) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> log;
    // Added before runApp, so that applicationStart is heard too.
    runtime.service<nk::SystemEvents>().add([&](const nk::SystemEvent& e) {
        log.push_back(std::to_string(std::lround(runtime.now())) + " " + e.name());
    });
    auto r = nk::place(nullptr, nk::Rect::create(480, 320));
    // Centred here, the rectangle spans 0 to 480 by 0 to 320, so both the tap at 10 10 and the
    // pixel read at 100, 100 fall on it.
    r->setPosition(240, 160);
    r->addEventListener("tap", [&](nk::DisplayEvent&) {
        log.push_back(std::to_string(std::lround(runtime.now())) + " tap");
        r->setFillColor(nk::Color{0, 1, 0, 1});
        return true;
    });
    auto dir = runtime.directory(nk::Directory::Temporary);
    nk::AppRunSettings run;
    run.runForMs = 500;
    run.screenshot = (dir / "last.png").string();
    run.script = nk::parseInputScript("200 tap 10 10\n300 system applicationSuspend\n"
                                      "400 system applicationResume\n450 screenshot " +
                                          (dir / "mid.png").string(),
                                      "test");
    EXPECT_EQ(nk::runApp(runtime, run), 0);
    EXPECT_EQ(runtime.now(), 500);
    // The start is logged at one sixtieth of a second, 16.67 ms, rounded to 17.
    EXPECT_EQ(log, (std::vector<std::string>{"17 applicationStart", "200 tap", "300 applicationSuspend",
                                             "400 applicationResume", "500 applicationExit"}));
    auto last = nk::Bitmap::load(dir / "last.png");
    ASSERT_TRUE(last);
    // Opaque green, the colour set by the tap, so the saved frame was drawn after the script had
    // acted.
    EXPECT_EQ(last->pixel(100, 100), 0xff00ff00u);
    EXPECT_TRUE(std::filesystem::exists(dir / "mid.png"));
}

TEST(AppRun, AScriptedExitEndsTheRunThere) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    int exits = 0;
    runtime.service<nk::SystemEvents>().add([&](const nk::SystemEvent& e) {
        exits += e.type == nk::SystemEventType::ApplicationExit;
    });
    nk::AppRunSettings run;
    run.runForMs = 5000;
    run.script = nk::parseInputScript("1000 system applicationExit", "test");
    nk::runApp(runtime, run);
    // A run also sends an exit when its time is up, as the test above shows; a scripted one must
    // not be followed by a second.
    EXPECT_EQ(exits, 1);
    EXPECT_LT(runtime.now(), 1100);
}

TEST(GameExecutable, AMalformedScriptStopsBeforeTheRunWithItsLineNumber) {
    // The process id keeps test processes running side by side from sharing a file.
    auto file = std::filesystem::temp_directory_path() / ("plumes-bad-script-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << "# taps\n100 tap 10 10\n200 tap ten 10\n";
    // popen reads standard output alone, so errors are redirected into it.
    std::string cmd = std::string(PLUMES_GAME_EXECUTABLE) + " --headless --script " + file.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // The pipe is read to its end first, so the child can finish writing. The result is a wait
    // status, from which WEXITSTATUS takes the exit code.
    int status = pclose(p);
    std::filesystem::remove(file);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("line 3: 'tap' needs the x and y of a point"), std::string::npos) << out;
    EXPECT_EQ(out.find("ran "), std::string::npos) << "the run must not start";
}

}  // namespace
