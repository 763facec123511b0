/*
 * Checks the text form of scripted input from the parser to the objects that receive it. A script
 * is parsed into timed events, an InputScriptPlayer is built on a runtime with them, and running
 * that runtime's clock delivers each event once its time is reached. The tests register their
 * listeners, boxes or alerts on the same runtime and compare what these report. The player has to
 * exist before the clock runs past the events and must live until the run is over. Faults in the
 * text throw while parsing, whereas a line that finds no target during the run is only named on
 * the console.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/input/Accelerometer.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/TextBox.hpp"

namespace {

// Each text must make the parser throw an Error whose whole message is the script's name, a blank
// and the expected words.
TEST(InputScriptParsing, MalformedLinesNameTheirLineAndTheFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (Case c : {Case{"10 touch began 1", "line 1: 'touch' needs the x and y of a point"},
                   Case{"# ok\n\n10 tap 1 2\nx tap 1 2", "line 4: expected a time in milliseconds, got 'x'"},
                   Case{"10 touch pressed 1 2", "line 1: touch phase must be began, moved, ended or cancelled, got 'pressed'"},
                   Case{"10 touch began 1 2 1.5", "line 1: touch id must be a whole number, got '1.5'"},
                   Case{"10 key press back", "line 1: key phase must be down or up, got 'press'"},
                   Case{"10 system applicationStart", "line 1: system event must be applicationSuspend, applicationResume or applicationExit, got 'applicationStart'"},
                   Case{"10 shake", "line 1: unknown event 'shake' (expected touch, tap, key, system, screenshot, type, accelerometer, orientation, alert or webview)"},
                   Case{"10 alert", "line 1: wrong number of fields for 'alert'"},
                   Case{"10 alert 0", "line 1: 'alert' needs a button number from 1 or cancel, got '0'"},
                   Case{"10 alert 1.5", "line 1: 'alert' needs a button number from 1 or cancel, got '1.5'"},
                   Case{"10 alert 1e12", "line 1: 'alert' needs a button number from 1 or cancel, got '1e12'"},
                   Case{"10 alert Buy", "line 1: 'alert' needs a button number from 1 or cancel, got 'Buy'"},
                   Case{"10 accelerometer 0.5", "line 1: 'accelerometer' needs an x and a y gravity and may have a z"},
                   Case{"10 accelerometer 0.5 nan", "line 1: 'accelerometer' needs an x and a y gravity and may have a z"},
                   Case{"10 accelerometer 0 0 -1 2", "line 1: 'accelerometer' needs an x and a y gravity and may have a z"},
                   Case{"10 orientation sideways", "line 1: orientation must be portrait, portraitUpsideDown, landscapeLeft, landscapeRight, faceUp or faceDown, got 'sideways'"},
                   Case{"10 type  ", "line 1: 'type' needs the text to type"},
                   Case{"10 screenshot", "line 1: wrong number of fields for 'screenshot'"},
                   Case{"-5 tap 1 2", "line 1: expected a time in milliseconds, got '-5'"},
                   Case{"10 tap 1 2\nnan tap 1 2", "line 2: expected a time in milliseconds, got 'nan'"},
                   Case{"inf tap 1 2", "line 1: expected a time in milliseconds, got 'inf'"},
                   Case{"10 tap nan 2", "line 1: 'tap' needs the x and y of a point"},
                   Case{"10 touch moved 1 -inf", "line 1: 'touch' needs the x and y of a point"},
                   Case{"10 touch began 1 2 1e300", "line 1: touch id must be a whole number, got '1e300'"},
                   Case{"10 touch began 1 2 nan", "line 1: touch id must be a whole number, got 'nan'"},
                   Case{"10 webview", "line 1: 'webview' needs an address or 'error <code>'"},
                   Case{"10 webview error", "line 1: 'webview' needs an address or 'error <code>'"},
                   Case{"10 webview a b", "line 1: 'webview' needs an address or 'error <code>'"},
                   Case{"10 webview error -10.5", "line 1: 'webview error' needs a whole error code, got '-10.5'"},
                   Case{"10 webview error 1e12", "line 1: 'webview error' needs a whole error code, got '1e12'"},
                   Case{"10 webview error x", "line 1: 'webview error' needs a whole error code, got 'x'"}}) {
        try {
            nk::parseInputScript(c.text, "s.txt");
            // Reached only when the parser throws nothing. Without it an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("s.txt ") + c.message);
        }
    }
}

TEST(InputScriptReplay, EventsArriveAtTheirTimeOfTheRunsClock) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Centred on 50,50, the rect covers 0 to 100 both ways, so the touches at 10,10 hit it.
    auto r = nk::place(nullptr, nk::Rect::create(100, 100));
    r->setPosition(50, 50);
    std::vector<std::string> log;
    r->addEventListener("touch", [&](nk::DisplayEvent& e) {
        log.push_back(std::to_string(static_cast<int>(runtime.now())) + " " + e.phase + " " + std::to_string(e.id));
        return true;
    });
    r->addEventListener("tap", [&](nk::DisplayEvent&) { return log.push_back("tap"), true; });
    runtime.service<nk::KeyInput>().add([&](const nk::KeyEvent& k) { return log.push_back(k.phase + " " + k.keyName), true; });
    runtime.service<nk::SystemEvents>().add([&](const nk::SystemEvent& s) { log.push_back(s.name()); });
    std::vector<std::string> shots;
    // The line for 50 ms stands third but has to arrive first: delivery goes by time and not by
    // the order of the lines.
    auto events = nk::parseInputScript(
        "100 touch began 10 10 4  # a comment\n"
        "150 touch ended 10 10 4\n"
        "50 key down back\n"
        "200 system applicationSuspend\n"
        "200 screenshot a.png\n",
        "test");
    // The player hands the file name of a screenshot line to this callback, so the test sees the
    // request without an image being written.
    nk::InputScriptPlayer player(runtime, events, [&](const std::string& f) { shots.push_back(f); });
    // Steps of 50 ms land exactly on the times in the script, which is why the touches log 100 and
    // 150.
    runtime.runFor(300, 50);
    // The touch ends where it began, so a tap follows its ended phase although the script has no
    // tap line.
    EXPECT_EQ(log, (std::vector<std::string>{"down back", "100 began 4", "150 ended 4", "tap", "applicationSuspend"}));
    EXPECT_EQ(shots, std::vector<std::string>{"a.png"});
    EXPECT_TRUE(player.finished());
}

TEST(InputScriptReplay, AccelerometerAndOrientationLinesMoveTheDevice) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> log;
    auto& events = runtime.service<nk::RuntimeEvents>();
    events.addEventListener("accelerometer", [&](const nk::TablePtr& e) {
        log.push_back(std::to_string(static_cast<int>(runtime.now())) + " " + std::to_string(e->get("xGravity").asNumber()) +
                      " " + std::to_string(e->get("yGravity").asNumber()) + " " +
                      std::to_string(e->get("zGravity").asNumber()));
    });
    events.addEventListener("orientation", [&](const nk::TablePtr& e) { log.push_back(e->get("type").asString()); });
    runtime.service<nk::Accelerometer>();  // reading from the start
    // Readings come at 100, 200 and 300 ms. The tilt set at 150 is first seen at 200, and the one
    // set at 250 is seen at 300. The orientation line for 260 is delivered in the step that
    // reaches 300, ahead of that step's reading, so "portrait" is logged before it.
    nk::InputScriptPlayer player(runtime,
                                 nk::parseInputScript("150 accelerometer 0.25 -0.5\n"
                                                      "250 accelerometer 0 0.1 0.5\n"
                                                      "260 orientation portrait\n",
                                                      "test"),
                                 {});
    runtime.runFor(300, 50);
    // Ten readings a second; a line without z keeps the device's.
    EXPECT_EQ(log, (std::vector<std::string>{"100 0.000000 0.000000 -1.000000", "200 0.250000 -0.500000 -1.000000",
                                             "portrait", "300 0.000000 0.100000 0.500000"}));
}

TEST(InputScriptReplay, TypedTextGoesToTheBoxWithTheKeyboardCharacterByCharacter) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& boxes = runtime.service<nk::NativeTextBoxes>();
    auto box = boxes.newTextBox(100, 100, 200, 40);
    std::vector<std::string> edits;
    box->setListener([&](const nk::TextBoxEvent& e) { edits.push_back(e.newCharacters); });
    auto events = nk::parseInputScript("10 type nobody listens\n"
                                       "20 type  two  spaces # and a comment\n"
                                       "30 type a\\nb\\\\n\n",
                                       "test");
    // An assertion and not an expectation, because the lines below index into the events.
    ASSERT_EQ(events.size(), 3u);
    // One blank separates "type" from its text and the rest is kept, including the blank before
    // the comment sign.
    EXPECT_EQ(events[1].text, " two  spaces ");
    EXPECT_EQ(events[2].text, "a\nb\\n");
    nk::InputScriptPlayer player(runtime, events, {});
    // Only the line for 10 ms falls due here, while no box has the keyboard yet. Its text is
    // dropped and not kept for later, as the box's final text shows.
    runtime.runFor(15, 5);
    EXPECT_EQ(runtime.console().count("input script line 1: no text box has the keyboard; nothing typed"), 1u);
    boxes.setKeyboardFocus(box);
    runtime.runFor(30, 5);
    EXPECT_EQ(box->text(), " two  spaces a\nb\\n");
    // The second line types 13 characters and the third 5, which makes 18. Index 13 is the a, so
    // index 14 is the line end.
    EXPECT_EQ(edits.size(), 18u);  // one event a character
    EXPECT_EQ(edits[14], "\n");
}

// An alert line presses a button of the front alert or cancels it; a line
// that finds nothing to press is named and the run goes on to the next line.
struct AlertLineCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and may hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<std::vector<std::string>> alerts;  // the buttons of each alert shown, front last
    const char* line;
    std::vector<std::string> reports;              // what the alerts' routines heard
    const char* console;                           // the line named, or ""
};

class InputScriptAlertLines : public ::testing::TestWithParam<AlertLineCase> {};

TEST_P(InputScriptAlertLines, PressTheFrontAlertOrNameTheLine) {
    const auto& c = GetParam();
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& alerts = runtime.service<nk::NativeAlerts>();
    std::vector<std::string> reports;
    // The alerts are titled A0, A1 and so on, and the last one shown is in front. The routine
    // copies i, because it runs long after the loop has ended.
    for (std::size_t i = 0; i < c.alerts.size(); ++i) {
        alerts.showAlert("A" + std::to_string(i), "", c.alerts[i], [&reports, i](const nk::AlertEvent& e) {
            reports.push_back("A" + std::to_string(i) + " " +
                              (e.action == nk::AlertEvent::Action::Cancelled ? "cancelled" : std::to_string(e.index)));
        });
    }
    // The comment in front makes the alert line the second one, which is the number in the
    // expected console messages. The tap at 20 ms gives the run a line to go on to.
    nk::InputScriptPlayer player(runtime, nk::parseInputScript(std::string("# first\n") + c.line + "\n20 tap 1 1\n", "s"),
                                 {});
    runtime.runFor(50, 5);
    EXPECT_EQ(reports, c.reports);
    EXPECT_TRUE(player.finished()) << "the run goes on past the line";
    // An empty string means that the case expects no message, and the console is then not looked
    // at.
    if (*c.console) {
        EXPECT_EQ(runtime.console().count(c.console), 1u);
    }
    // Each report stands for one closed alert. With two alerts and one report, one alert must
    // still be open.
    EXPECT_EQ(alerts.shown().size(), c.alerts.size() - c.reports.size());
}

// The cases cover a press by position, two open alerts of which only the front one may react, a
// cancel, and three lines that find nothing to press. Positions count from 1, so button 3 of an
// alert with two buttons is named and leaves the alert open.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptAlertLines,
    ::testing::Values(
        AlertLineCase{"SecondButton", {{"Buy", "Cancel"}}, "10 alert 2", {"A0 2"}, ""},
        AlertLineCase{"FrontAlertOnly", {{"OK"}, {"Yes", "No"}}, "10 alert 1", {"A1 1"}, ""},
        AlertLineCase{"Cancel", {{"OK", "Later"}}, "10 alert cancel", {"A0 cancelled"}, ""},
        AlertLineCase{"NoAlertOpen", {}, "10 alert 1", {}, "input script line 2: no alert is open; nothing pressed"},
        AlertLineCase{"NoAlertToCancel", {}, "10 alert cancel", {}, "input script line 2: no alert is open; nothing pressed"},
        AlertLineCase{"ButtonTheAlertLacks", {{"Buy", "Cancel"}}, "10 alert 3", {},
                      "input script line 2: the alert has no button 3 (it has 2); nothing pressed"}),
    [](const ::testing::TestParamInfo<AlertLineCase>& info) { return std::string(info.param.name); });

}  // namespace
