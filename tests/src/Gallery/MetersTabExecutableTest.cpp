// The "Meters" tab from the executable: a limited alert across two runs on
// one documents folder, scripted typing into the text field, and the bars
// stopped and moved by taps.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/display/Bitmap.hpp"
#include "support/GalleryOutput.hpp"
#include "support/GameRun.hpp"

namespace {

using testsupport::galleryLines;
using testsupport::near;
using testsupport::freshDir;
using testsupport::GameRun;
using testsupport::runGame;

// Runs the gallery on one demo of the Meters tab with the given script, for `ms` milliseconds.
// Script and saved documents both live under `dir`, so two calls with the same folder share what
// the first one saved, while the script file is overwritten.
GameRun runMeters(const std::filesystem::path& dir, const std::string& demo,
                  const std::string& script, double ms) {
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the game starts.
    std::ofstream(dir / (demo + ".txt")) << script;
    return runGame("", "--headless --run-for " + std::to_string(ms) + " --documents " +
                           (dir / "docs").string() + " --content Gallery.ControlsGallery:Meters/" +
                           demo + " --script " + (dir / (demo + ".txt")).string());
}

// Pixels of the text colour (cream) in a band of rows.
int creamPixels(const nk::Bitmap& shot, int x0, int x1, int y0, int y1) {
    // Both ranges leave out their upper end, and each match adds 1. The wide tolerance of 40 also
    // counts pixels slightly off the pure text colour.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += near(shot.pixel(x, y), 255, 242, 204, 40);
    return n;
}

}  // namespace

TEST(MetersTabExecutable, AnAlertTurnedOffInOneRunIsSuppressedInTheNext) {
    // The same folder serves both runs. The first shows the alert, answers "Never" and asks again;
    // the second only asks.
    auto dir = freshDir("gallery-meters-alert");
    // The demo's button at (240, 139); the alert's "Never" at (180, 188).
    GameRun first = runMeters(dir, "alert",
                              "300 tap 240 139\n"
                              "400 tap 180 188\n"
                              "500 tap 240 139\n",
                              700);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(galleryLines(first.output),
              (std::vector<std::string>{"tab Meters, demo alert", "alert shown",
                                        "alert never again", "alert suppressed"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "docs" / "data.db"));

    // No "Never" is tapped this time, so the suppression can only come from what the first run
    // left in the documents folder.
    GameRun second = runMeters(dir, "alert", "300 tap 240 139\n", 500);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(galleryLines(second.output),
              (std::vector<std::string>{"tab Meters, demo alert", "alert suppressed"}));
    std::filesystem::remove_all(dir);
}

TEST(MetersTabExecutable, ScriptedTypingFillsTheFieldUpToTwelveBytes) {
    auto dir = freshDir("gallery-meters-text");
    // "\\n" reaches the script as a backslash and an n, which ends the editing; the plain "\n"
    // after it ends the script line. The last command is therefore typed with no field active.
    GameRun run = runMeters(dir, "text",
                            "300 tap 240 139\n"
                            "400 type Plumes of Dorvane\n"
                            "500 screenshot " +
                                (dir / "typing.png").string() +
                                "\n"
                                "600 type \\n\n"
                                "700 screenshot " +
                                (dir / "typed.png").string() +
                                "\n"
                                "800 type nothing has the keyboard\n",
                            900);
    ASSERT_EQ(run.status, 0) << run.output;
    auto lines = galleryLines(run.output);
    // One line for opening the tab and one for each accepted byte. "Plumes of Do" is 12 bytes with
    // its spaces, and the remaining five bytes of the name add no line.
    ASSERT_EQ(lines.size(), 13u) << run.output;
    EXPECT_EQ(lines[1], "text: P");
    EXPECT_EQ(lines.back(), "text: Plumes of Do");
    EXPECT_NE(run.output.find("input script line 6: no text box has the keyboard; nothing typed"),
              std::string::npos);

    auto typing = nk::Bitmap::load(dir / "typing.png");
    auto typed = nk::Bitmap::load(dir / "typed.png");
    ASSERT_TRUE(typing && typed);
    // Editing: the native box's text over the backdrop, the field's plate hidden.
    EXPECT_TRUE(near(typing->pixel(140, 139), 51, 66, 79)) << std::hex << typing->pixel(140, 139);
    // The band is 200 by 21 pixels, so more than 100 cream ones means text is there without fixing
    // its exact shape.
    EXPECT_GT(creamPixels(*typing, 140, 340, 129, 150), 100);
    // At rest: the committed text on the plate again.
    EXPECT_TRUE(near(typed->pixel(140, 139), 23, 28, 38)) << std::hex << typed->pixel(140, 139);
    EXPECT_GT(creamPixels(*typed, 140, 340, 129, 150), 100);
    std::filesystem::remove_all(dir);
}

TEST(MetersTabExecutable, ATapStopsThePowerBarAndTheButtonsMoveTheLoadingBar) {
    auto dir = freshDir("gallery-meters-bars");
    GameRun run = runMeters(dir, "bars",
                            "500 tap 240 101\n"    // the power bar
                            "700 tap 310 209\n"    // +10
                            "1500 tap 170 209\n",  // -10
                            2200);
    ASSERT_EQ(run.status, 0) << run.output;
    auto lines = galleryLines(run.output);
    // The opening line, then one line for each of the three taps.
    ASSERT_EQ(lines.size(), 4u) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, std::regex("power bar stopped at (\\d+)")))
        << lines[1];
    // Half a second into a leg of 832 ms.
    EXPECT_NEAR(std::stoi(m[1]), 60, 4);
    // Ten up and ten down, so the loading bar started at 50 and ends there.
    EXPECT_EQ(lines[2], "loading bar at 60");
    EXPECT_EQ(lines[3], "loading bar at 50");
    std::filesystem::remove_all(dir);
}
