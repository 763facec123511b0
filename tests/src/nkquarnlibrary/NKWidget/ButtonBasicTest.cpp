// The basic button: its look around the actions, its touch area, bad input.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>

#include "nkquarnlibrary/NKWidget/ButtonBasic.hpp"
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::Value;

// The button's position on the stage and the side of its square face. The face is centred there,
// so it covers 80 to 120 on both axes.
constexpr double kX = 100, kY = 100, kFace = 40;

class BasicButton : public testsupport::ControlsHarness {
protected:
    // Set by the builder in config() and read by the callbacks of looking(), so those may run only
    // once a face has been built.
    std::shared_ptr<nk::Rect> face;

    // "<what> <scale>/<tint>" of the face at the moment of the call.
    Value looking(const std::string& what, bool withPhase = false) {
        // The callback reaches the face through `this` when it is called, which lets config()
        // create the callbacks before any face exists.
        return Value(nk::makeFunction([this, what, withPhase](const nk::Values& a) {
            char text[64];
            // Two significant digits hide floating-point noise: the pressed look prints as
            // 0.9/0.75 and the released one as 1/1.
            std::snprintf(text, sizeof text, "%.2g/%.2g", face->xScale(), face->fill().color.r);
            recorder.add(what + (withPhase ? " " + nk::arg(a, 1)["phase"].asString() : "") + " " + text);
            return nk::Values{};
        }));
    }

    // The button writes its measured size and its own look into this very table, so a test can
    // inspect it after the build.
    nk::TablePtr config() {
        auto builder = Value(nk::makeFunction1([this](const nk::Values&) {
            face = nk::Rect::create(kFace, kFace);
            return Value(face);
        }));
        return Table::record({{"contents", builder},
                              {"onPress", looking("press")},
                              {"onRelease", looking("release")},
                              {"onEvent", looking("event", true)}});
    }
};

// The first offset begins the touch, later ones move it, and it ends at the last. A single offset
// is therefore a tap with no move.
struct PathCase {
    const char* name;
    std::vector<std::pair<double, double>> path;  // offsets from the button
    std::vector<std::string> calls;
};
// Test listings show the case by its name.
inline void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class BasicButtonPaths : public BasicButton, public ::testing::WithParamInterface<PathCase> {};

}  // namespace

TEST_P(BasicButtonPaths, LooksAndActionsComeInOrder) {
    auto button = onStage(ButtonBasic::newButton(config()));
    button->setPosition(kX, kY);
    std::vector<std::pair<double, double>> points;
    for (auto [dx, dy] : GetParam().path) points.emplace_back(kX + dx, kY + dy);
    touchPath(points);
    EXPECT_EQ(recorder.entries(), GetParam().calls);
    EXPECT_DOUBLE_EQ(face->xScale(), 1) << "the face is restored after the touch";
    EXPECT_FLOAT_EQ(face->fill().color.g, 1);
}

// With half a face being 20, offset 60 is outside and (5, 5) inside. The expected order is strict:
// the pressed look is on before onPress, onRelease still sees it, and the look is restored before
// the "ended" event. A release outside gives no "release" entry.
INSTANTIATE_TEST_SUITE_P(
    Touches, BasicButtonPaths,
    ::testing::Values(
        PathCase{"ReleaseInside", {{0, 0}}, {"press 0.9/0.75", "event began 0.9/0.75", "release 0.9/0.75", "event ended 1/1"}},
        PathCase{"OutAndBackIn",
                 {{0, 0}, {60, 0}, {5, 5}},
                 {"press 0.9/0.75", "event began 0.9/0.75", "event moved 1/1", "event moved 0.9/0.75",
                  "release 0.9/0.75", "event ended 1/1"}},
        PathCase{"ReleaseOutside", {{0, 0}, {0, 60}}, {"press 0.9/0.75", "event began 0.9/0.75", "event moved 1/1", "event ended 1/1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasicButton, TheTouchAreaIsTheFaceMeasuredOnceAndTheLookIsTheBasesOwn) {
    auto c = config();
    auto theirs = Table::record({{"pressed", recorder.call("theirs")}});
    // The caller's graphics are replaced in the config, and the "theirs" callback plays no part in
    // the look.
    c->set("graphics", theirs);
    auto button = onStage(ButtonBasic::newButton(c));
    EXPECT_EQ(c->get("width"), Value(kFace));
    EXPECT_EQ(c->get("height"), Value(kFace));
    EXPECT_NE(c->get("graphics"), Value(theirs));
    EXPECT_EQ(button->contents(), face);
    // Widening the face after the build must not widen the touch area. A touch at 90 is within
    // half of the new 200 but beyond half of the measured 40, so nothing takes it.
    face->setWidth(200);
    EXPECT_DOUBLE_EQ(NKButton::coreOf(*button)->touchArea()->width(), kFace);
    EXPECT_FALSE(touches().touch(nk::TouchPhase::Began, 90, 0)) << "outside the area measured at build time";
}

TEST_F(BasicButton, AnOnEventAnsweringNothingStillTakesTheTouch) {
    auto c = config();
    // The callback answers false, which must not let the touch through to whatever lies below.
    c->set("onEvent", recorder.call("event", false));
    // Inserted before the button, so it lies beneath it, and it covers the same spot. If the touch
    // passed through, "below" would show up in the log.
    auto below = onStage(nk::Rect::create(300, 300));
    below->setPosition(kX, kY);
    below->addEventListener("touch", [this](nk::DisplayEvent&) {
        recorder.add("below");
        return true;
    });
    auto button = onStage(ButtonBasic::newButton(c));
    button->setPosition(kX, kY);
    tapAt(kX, kY);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"press 0.9/0.75", "event", "release 0.9/0.75", "event"}));
}

TEST_F(BasicButton, ABaseWithoutAFaceBuilderStops) {
    struct Case {
        Value contents;
        const char* message;
    };
    // The first two are refused for not being functions; the last can fail only after its builder
    // has been called and returned nothing. The message quotes a string value but not nil.
    const Case cases[] = {
        {Value(), "ERROR : NKWidget.ButtonBaseBasic : new - config.contents must be a function building the face, got nil"},
        {Value("face.png"),
         "ERROR : NKWidget.ButtonBaseBasic : new - config.contents must be a function building the face, got \"face.png\""},
        {Value(nk::makeFunction([](const nk::Values&) { return nk::Values{}; })),
         "ERROR : NKWidget.ButtonBaseBasic : new - config.contents built no display object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure([&] { ButtonBasic::newButton(Table::record({{"contents", c.contents}})); }), c.message);
    }
}
