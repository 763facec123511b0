// Recording a run's input: every delivered input becomes a script line that
// reads back as the same input at the same run time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/InputFeed.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/native/TextBox.hpp"

namespace {

// A frame at 60 per second lasts about 16.67 ms. That is no whole number of milliseconds, so times
// stamped in this file carry fractions.
constexpr double kFrameMs = 1000.0 / 60.0;

nk::ScriptedInput input(nk::ScriptedInput::Kind kind) {
    nk::ScriptedInput in;
    in.kind = kind;
    return in;
}

// Puts the fields named here into one string, so that a single comparison covers them and a
// failure prints both sides. The time is left out because the caller compares it with a tolerance.
// A missing z prints as -99, so an input whose z is -99 would look the same as one without a z.
std::string describe(const nk::ScriptedInput& in) {
    std::ostringstream s;
    // Seventeen digits tell any two doubles apart. The default six would print 1/3 as 0.333333 and
    // hide digits lost in the script line.
    s.precision(17);
    s << static_cast<int>(in.kind) << " " << static_cast<int>(in.phase) << " " << in.x << " " << in.y << " "
      << (in.z ? *in.z : -99) << " " << in.id << " [" << in.text << "] " << in.keyName << " " << static_cast<int>(in.system)
      << " " << in.button << " " << (in.errorCode ? std::to_string(*in.errorCode) : "none");
    return s.str();
}

TEST(InputRecordingFormat, EveryKindOfLineReadsBackExactly) {
    using Kind = nk::ScriptedInput::Kind;
    std::vector<nk::ScriptedInput> inputs;
    auto touch = input(Kind::Touch);
    touch.phase = nk::TouchPhase::Moved;
    touch.x = 1.0 / 3.0;
    touch.y = 319.99999999;
    touch.id = 7;
    inputs.push_back(touch);
    auto tap = input(Kind::Tap);
    tap.x = 240;
    tap.y = 0.1;
    inputs.push_back(tap);
    auto key = input(Kind::Key);
    // A key input keeps its phase in text and the key itself in keyName.
    key.text = "up";
    key.keyName = "left";
    inputs.push_back(key);
    auto system = input(Kind::System);
    system.system = nk::SystemEventType::ApplicationSuspend;
    inputs.push_back(system);
    // These texts hold what the line format could take for its own: a line end, control
    // characters, a comment sign, an escape and blanks after the event's word.
    for (const char* text : {"a\nb", "\b\bx", "# not a comment", "back\\slash", "  leading blanks"}) {
        auto type = input(Kind::Type);
        type.text = text;
        inputs.push_back(type);
    }
    auto tilt = input(Kind::Accelerometer);
    tilt.x = 0.25;
    tilt.y = -1.0 / 7.0;
    inputs.push_back(tilt);
    // The same tilt goes in without a z and then with one, since z is optional and its absence has
    // to survive as well.
    tilt.z = -0.5;
    inputs.push_back(tilt);
    auto orientation = input(Kind::Orientation);
    orientation.text = "landscapeLeft";
    inputs.push_back(orientation);
    auto alert = input(Kind::Alert);
    alert.button = 2;
    inputs.push_back(alert);
    // The parser refuses "alert 0", so button 0 has to be written as the word cancel to come back
    // as 0.
    alert.button = 0;
    inputs.push_back(alert);
    auto page = input(Kind::WebView);
    page.text = "https://apps.example.com/app/id42?mt=8&from=x";
    inputs.push_back(page);
    // A web view line holds either an address or an error code, so the address is cleared before
    // the code is set.
    page.text.clear();
    page.errorCode = -1009;
    inputs.push_back(page);

    double time = kFrameMs * 7;
    for (const auto& in : inputs) {
        std::string line = nk::formatInputLine(in, time);
        // The comment line in front must add no input, so exactly one input comes back.
        auto back = nk::parseInputScript("# a recording\n" + line + "\n", "recording");
        ASSERT_EQ(back.size(), 1u) << line;
        EXPECT_NEAR(back[0].time, time, nk::InputFeed::kDueWithinMs) << line;
        EXPECT_EQ(describe(back[0]), describe(in)) << line;
    }
}

// Everything a run's listeners saw, stamped with the run time.
struct Witness {
    // The listeners keep references to this object and to the runtime, so a Witness must stay
    // where it was built, and no input may be delivered once it is gone.
    explicit Witness(nk::Runtime& runtime) {
        // Centred on 240,160, the rect fills 480 x 320, so a touch anywhere on that area is
        // logged.
        auto r = nk::place(nullptr, nk::Rect::create(480, 320));
        r->setPosition(240, 160);
        r->addEventListener("touch", [&runtime, this](nk::DisplayEvent& e) {
            return seen(runtime, e.phase + " " + std::to_string(e.x) + "," + std::to_string(e.y)), true;
        });
        runtime.service<nk::KeyInput>().add([&runtime, this](const nk::KeyEvent& k) {
            return seen(runtime, k.phase + " " + k.keyName), true;
        });
        runtime.service<nk::SystemEvents>().add([&runtime, this](const nk::SystemEvent& e) { seen(runtime, e.name()); });
        // Typed text goes to the box that has the keyboard. Without the focus set here the typing
        // would leave nothing to compare.
        box = runtime.service<nk::NativeTextBoxes>().newTextBox(10, 10, 100, 30);
        runtime.service<nk::NativeTextBoxes>().setKeyboardFocus(box);
        rect = r;
    }
    // The stamp is the frame number and not the milliseconds, so equal logs mean that each event
    // fell into the same frame.
    void seen(nk::Runtime& runtime, const std::string& what) {
        log.push_back(std::to_string(runtime.frameNumber()) + " " + what);
    }
    std::vector<std::string> log;
    nk::DisplayObjectPtr rect;
    nk::TextBoxPtr box;
};

// The first runtime gets its input by push and records it. A second, fresh runtime gets it from
// the file through a player. Both run 40 frames of the same length, and their logs and typed texts
// must agree.
TEST(InputRecording, ARecordedSessionReplaysFrameForFrame) {
    // The process id keeps test processes that run at the same time from sharing a file.
    auto recording = std::filesystem::temp_directory_path() / ("recording-" + std::to_string(::getpid()) + ".txt");
    std::vector<std::string> live, replayed;
    std::string typedLive, typedReplayed;
    {
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        Witness witness(runtime);
        auto& feed = runtime.service<nk::InputFeed>();
        feed.record(recording, {"seed 1"});
        // Live input as a window hands it over, between frames.
        auto push = [&](nk::ScriptedInput in) { feed.push(std::move(in)); };
        nk::ScriptedInput touch = input(nk::ScriptedInput::Kind::Touch);
        touch.x = 100.5;
        touch.y = 1.0 / 3.0;
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 3) push(touch);
            if (frame == 9) {
                touch.phase = nk::TouchPhase::Ended;
                push(touch);
                auto key = input(nk::ScriptedInput::Kind::Key);
                key.text = "down";
                key.keyName = "back";
                push(key);
            }
            if (frame == 20) {
                auto type = input(nk::ScriptedInput::Kind::Type);
                // The backspace takes the b away again, which leaves "ac#". The # has to come
                // through as text and not open a comment.
                type.text = "ab\bc#";
                push(type);
            }
            if (frame == 30) {
                auto suspend = input(nk::ScriptedInput::Kind::System);
                suspend.system = nk::SystemEventType::ApplicationSuspend;
                push(suspend);
            }
            runtime.frame(kFrameMs);
        }
        // Forty frames of 16.67 ms make 667 ms. The recording is ended before the file is loaded
        // below.
        feed.endRecording("ran 667 ms");
        live = witness.log;
        typedLive = witness.box->text();
    }
    {
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        Witness witness(runtime);
        nk::InputScriptPlayer player(runtime, nk::loadInputScript(recording), {});
        for (int frame = 0; frame < 40; ++frame) runtime.frame(kFrameMs);
        replayed = witness.log;
        typedReplayed = witness.box->text();
    }
    std::filesystem::remove(recording);
    // Touch began, touch ended, key and suspend make four entries. Typing is not logged, so it is
    // compared through the box's text.
    EXPECT_EQ(live.size(), 4u);
    EXPECT_EQ(replayed, live);
    EXPECT_EQ(typedLive, "ac#");
    EXPECT_EQ(typedReplayed, typedLive);
}

TEST(InputRecording, AFileThatCannotBeMadeIsNamed) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    try {
        runtime.service<nk::InputFeed>().record("/nonexistent-folder/rec.txt", {});
        ADD_FAILURE() << "recorded into a missing folder";
    } catch (const nk::Error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot record into '/nonexistent-folder/rec.txt'"), std::string::npos)
            << e.what();
    }
}

}  // namespace
