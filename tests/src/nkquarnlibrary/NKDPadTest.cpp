// Directional pad: the triangle hit test, the event sequences of a touch, the
// hold repeat on the run's clock, removal, and refused parameters.
#include <gtest/gtest.h>

#include "assets/SheetDescriptor.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/ImageSheet.hpp"
#include "nkquarnlibrary/NKDPad.hpp"
#include "support/CaseNames.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKDPad::DPad;
using nk::Table;
using nk::TablePtr;
using nk::TouchPhase;
using nk::Value;
using Entries = std::vector<std::string>;

// Two 40 x 40 frames: "arrow" and "arrow_over".
const char* kDescriptor = R"({
  "frameIndex": {"arrow": 1, "arrow_over": 2},
  "sheet": {"frames": [{"x": 0, "y": 0, "width": 40, "height": 40}, {"x": 40, "y": 0, "width": 40, "height": 40}],
            "sheetContentWidth": 80, "sheetContentHeight": 40}
})";

// The pad spans 120 x 120 around this point, 140 to 260 across and 100 to 220 down, so the tests
// can give touches as offsets from it.
constexpr double kX = 200, kY = 160;  // where the pads stand

// Each pad event becomes one recorder entry, "phase button sender", and its time goes into times.
// A test can thus check the order with the one and the delays with the other. Most pads come from
// pad(), which goes through the loaded module; calls to newDPad check what it does with its
// defaults.
class DPadTest : public testsupport::ControlsHarness {
protected:
    Value sheet, info;
    // Kept so that TearDown can take the listener off again, since its lambda captures the
    // fixture.
    nk::RuntimeEvents::Id listening = 0;
    // Clock reading at each event, in order of arrival. Taking the recorder's entries leaves this
    // untouched, so a test that measures a second stretch clears it first.
    std::vector<double> times;

    void SetUp() override {
        ControlsHarness::SetUp();
        info = assets::makeSheetDescriptor(*nk::json::decode(kDescriptor));
        sheet = Value(std::make_shared<nk::ImageSheet>(nk::Bitmap::filled(80, 40, {1, 1, 1, 1}),
                                                       std::vector<nk::SheetFrame>{{0, 0, 40, 40, {}}, {40, 0, 40, 40, {}}}));
        auto loaded = runtime.service<nk::ModuleLoader>().load(NKDPad::kModulePath);
        // A fatal failure here ends SetUp before the listener is added and skips the test body.
        // TearDown still runs, with listening at 0.
        ASSERT_TRUE(loaded.found) << loaded.message;
        listening = runtime.service<nk::RuntimeEvents>().addEventListener(NKDPad::kDPadEvent, [this](const TablePtr& e) {
            Value target = e->get("target");
            // Events of a touch carry the pad as target, those of the hold repeat carry the
            // button. The word tells the two sources apart when phase and id are the same.
            std::string who = target.isNil() ? "-" : target.as<DPad>() ? "pad" : "button";
            recorder.add(e->get("phase").asString() + " " + e->get("button").asString("-") + " " + who);
            times.push_back(runtime.now());
        });
    }
    void TearDown() override { runtime.service<nk::RuntimeEvents>().removeEventListener(listening); }

    TablePtr button(double dx, double dy) {
        return Table::record({{"imageSheet", sheet},
                              {"sheetInfo", info},
                              {"defaultImageName", "arrow"},
                              {"overImageName", "arrow_over"},
                              {"xButtonOffset", dx},
                              {"yButtonOffset", dy}});
    }
    // A cross of 40 x 40 buttons, 40 from the centre. Each covers 20 to 60 outwards, so the pad
    // measures 120 both ways. The tables are made anew on each call, because building a pad writes
    // ids into them and tests alter them.
    TablePtr buttons() {
        return Table::record({{"left", Value(button(-40, 0))},
                              {"up", Value(button(0, -40))},
                              {"right", Value(button(40, 0))},
                              {"down", Value(button(0, 40))}});
    }
    // A pad at (kX, kY) made through the module record.
    std::shared_ptr<DPad> pad(const TablePtr& params) {
        // The position in the caller's table is overwritten, while its buttons are replaced only
        // when it has none.
        params->set("x", kX);
        params->set("y", kY);
        if (params->get("buttons").isNil()) params->set("buttons", Value(buttons()));
        auto loaded = runtime.service<nk::ModuleLoader>().load(NKDPad::kModulePath);
        auto p = nk::get(loaded.value, "new").call1({Value(params)}).as<DPad>();
        return onStage(p);
    }
    // A button counts as pressed when its over image is opaque. The names are joined, so two
    // buttons pressed at once give a string that matches no expected id.
    std::string pressedDirection(const DPad& p) {
        std::string shown;
        for (const auto& [direction, b] : p.buttons) {
            if (b->overImage->alpha() == 1) shown += direction;
        }
        return shown.empty() ? "-" : shown;
    }
};

TEST_F(DPadTest, LoadingSetsTheGlobalsAndTheDefaultsPlaceThePad) {
    EXPECT_EQ(runtime.global("kDPadEvent").asString(), "dPad");
    EXPECT_EQ(runtime.global("kDPadDown").asString(), "kDPadDown");
    auto params = Table::record({{"buttons", Value(buttons())}});
    auto p = NKDPad::newDPad(params);
    EXPECT_EQ(p->x(), runtime.global("centerX").asNumber() - 160);
    EXPECT_EQ(p->y(), runtime.global("centerY").asNumber() + 75);
    EXPECT_EQ(nk::get(params->get("buttons"), "left")["id"].asString(), "kDPadLeft") << "ids are completed in place";
    ASSERT_EQ(p->buttons.size(), 4u);
    EXPECT_EQ(p->numChildren(), 5u) << "four buttons and the touch area";
    EXPECT_DOUBLE_EQ(p->width(), 120);
    // No delay by default means that holding does not repeat, although the interval already has
    // its value of 75.
    EXPECT_FALSE(p->holdDelayTime);
    EXPECT_EQ(p->holdRefreshTime, 75);
}

// One touch and the button it should press. The offsets may lie outside the button images, since
// whole triangles are tested.
struct HitCase {
    const char* name;
    double dx, dy;  // from the pad's centre
    double padding;
    bool withDown;
    const char* pressed;  // the button's id, "-" for none
};

class DPadHits : public DPadTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(DPadHits, ATouchPressesTheButtonOfItsTriangle) {
    const HitCase& c = GetParam();
    auto b = buttons();
    // The value false leaves the direction out, so its triangle stays without a button.
    if (!c.withDown) b->set("down", false);
    auto p = pad(Table::record({{"padding", c.padding}, {"buttons", Value(b)}}));
    // The query comes before the touch and sends no event of its own, as the single entry expected
    // below shows.
    auto hit = p->buttonAt(kX + c.dx, kY + c.dy);
    EXPECT_EQ(hit ? hit->id.asString() : "-", c.pressed);
    touches().touch(TouchPhase::Began, kX + c.dx, kY + c.dy, 1);
    // A touch in a triangle without a button is still reported, as "pressed - pad".
    EXPECT_EQ(recorder.take(), Entries{std::string("pressed ") + c.pressed + " pad"});
    EXPECT_EQ(pressedDirection(*p), c.pressed);
    touches().touch(TouchPhase::Ended, kX + c.dx, kY + c.dy, 1);
}

// The diagonals split the pad into four triangles, and the first five rows fix who owns the shared
// lines: up takes the centre and both upper diagonals, right the lower right one, down the lower
// left one. A padding of 20 moves the edge from 60 to 80, so 75 and -79 still hit.
INSTANTIATE_TEST_SUITE_P(
    Table, DPadHits,
    ::testing::Values(HitCase{"Centre", 0, 0, 0, true, "kDPadUp"},
                      HitCase{"LeftUpDiagonal", -30, -30, 0, true, "kDPadUp"},
                      HitCase{"UpRightDiagonal", 30, -30, 0, true, "kDPadUp"},
                      HitCase{"RightDownDiagonal", 30, 30, 0, true, "kDPadRight"},
                      HitCase{"DownLeftDiagonal", -30, 30, 0, true, "kDPadDown"},
                      HitCase{"Left", -50, 5, 0, true, "kDPadLeft"},
                      HitCase{"Right", 50, -5, 0, true, "kDPadRight"},
                      HitCase{"Down", 5, 50, 0, true, "kDPadDown"},
                      HitCase{"InThePaddingMargin", 75, 10, 20, true, "kDPadRight"},
                      HitCase{"CornerOfThePadding", -79, -79, 20, true, "kDPadUp"},
                      HitCase{"LowerTriangleWithoutDown", 0, 50, 0, false, "-"}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return plumes::testing::caseName(info.param.name, info.index); });

TEST_F(DPadTest, PressSlideSlideOffAndEnd) {
    auto p = pad(Table::make());
    // The first two points lie on left, the third on up. The fourth is 100 to the right of the
    // centre, past the edge at 60, and releases up; the last one ends the touch outside and adds
    // nothing.
    touchPath({{kX - 50, kY}, {kX - 45, kY + 5}, {kX, kY - 50}, {kX + 100, kY - 50}, {kX + 110, kY}});
    EXPECT_EQ(recorder.take(), (Entries{"pressed kDPadLeft pad", "moved kDPadLeft pad", "released kDPadLeft pad",
                                        "pressed kDPadUp pad", "released kDPadUp pad"}));
    EXPECT_EQ(pressedDirection(*p), "-");
    // The pad must hand back the touch focus, even when the touch ends outside it.
    EXPECT_EQ(stage().focus(0), nullptr);

    // Begun on right, out of the pad, ended there: nothing at the end.
    touchPath({{kX + 50, kY}, {kX + 300, kY}});
    EXPECT_EQ(recorder.take(), (Entries{"pressed kDPadRight pad", "released kDPadRight pad"}));

    // Ended on the pressed button: released, every button up.
    touchPath({{kX, kY + 50}});
    EXPECT_EQ(recorder.take(), (Entries{"pressed kDPadDown pad", "released kDPadDown pad"}));
    EXPECT_EQ(pressedDirection(*p), "-");
    for (const auto& [direction, b] : p->buttons) EXPECT_EQ(b->defaultImage->alpha(), 1) << direction;
}

TEST_F(DPadTest, AHeldButtonRepeatsAfterTheDelayAndAgainAfterASlide) {
    auto p = pad(Table::record({{"holdDelayTime", 500}}));
    double start = runtime.now();
    touches().touch(TouchPhase::Began, kX - 50, kY, 1);
    // The first repeat comes after the delay plus one interval, 500 + 75 = 575, then every 75: 650
    // and 725. The next would be at 800, beyond this run.
    runtime.runFor(730, 1);
    std::vector<double> at;
    for (double t : times) at.push_back(t - start);
    EXPECT_EQ(at, (std::vector<double>{0, 575, 650, 725}));
    EXPECT_EQ(recorder.take(),
              (Entries{"pressed kDPadLeft pad", "pressed kDPadLeft button", "pressed kDPadLeft button",
                       "pressed kDPadLeft button"}));
    // Moving within the button disturbs nothing.
    touches().touch(TouchPhase::Moved, kX - 45, kY + 3, 1);
    // This runs the clock from 730 to 810, so it holds the repeat due at 800. Had the move
    // restarted the delay, none would come here.
    runtime.runFor(80, 1);
    EXPECT_EQ(recorder.take(), (Entries{"moved kDPadLeft pad", "pressed kDPadLeft button"}));

    times.clear();
    double slide = runtime.now();
    touches().touch(TouchPhase::Moved, kX, kY - 50, 1);
    // The slide starts the delay afresh for up. Its first repeat is due after 575 and the second
    // after 650, so 600 holds just one.
    runtime.runFor(600, 1);
    EXPECT_EQ(recorder.take(), (Entries{"released kDPadLeft pad", "pressed kDPadUp pad", "pressed kDPadUp button"}));
    EXPECT_DOUBLE_EQ(times.back() - slide, 575);
    touches().touch(TouchPhase::Ended, kX, kY - 50, 1);
    runtime.runFor(600, 1);
    EXPECT_EQ(recorder.take(), Entries{"released kDPadUp pad"});
    // Letting go removes the timers altogether, which checking for silence alone would not show.
    EXPECT_EQ(p->timerCount(), 0u);
}

TEST_F(DPadTest, WithoutAHoldDelayAHeldButtonStaysQuiet) {
    pad(Table::make());
    touches().touch(TouchPhase::Began, kX + 50, kY, 1);
    runFor(2000);
    EXPECT_EQ(recorder.take(), Entries{"pressed kDPadRight pad"});
    touches().touch(TouchPhase::Ended, kX + 50, kY, 1);
}

TEST_F(DPadTest, ARepeatOfAButtonWithItsOwnIdHasNoTarget) {
    auto b = buttons();
    // The id must be set before the pad is built, since ids are completed only where they are
    // absent.
    nk::get(Value(b), "left").asTable()->set("id", "west");
    pad(Table::record({{"holdDelayTime", 100}, {"buttons", Value(b)}}));
    touches().touch(TouchPhase::Began, kX - 50, kY, 1);
    // The only repeat in this run falls at 100 + 75 = 175. It is sent under the button's own id,
    // but with no target.
    runtime.runFor(180, 1);
    EXPECT_EQ(recorder.take(), (Entries{"pressed west pad", "pressed west -"}));
    touches().touch(TouchPhase::Ended, kX - 50, kY, 1);
}

TEST_F(DPadTest, ARemovedPadLetsGoAndRepeatsNoMore) {
    auto p = pad(Table::record({{"holdDelayTime", 100}}));
    touches().touch(TouchPhase::Began, kX - 50, kY, 1);
    // Stops short of the first repeat at 175, so the pad is removed while that repeat is still
    // pending.
    runtime.runFor(50, 1);
    p->removeSelf();
    runtime.runFor(500, 1);
    // Removal drops the press without a "released" event, so a listener cannot count on one for
    // each press.
    EXPECT_EQ(recorder.take(), Entries{"pressed kDPadLeft pad"});
    EXPECT_TRUE(p->pressedButton.isNil());
    EXPECT_EQ(p->timerCount(), 0u);
}

TEST_F(DPadTest, AnchorsComeFromReferencePointsAndUnknownOnesAreRefused) {
    auto p = pad(Table::record({{"referencePoint", "TopLeftReferencePoint"}}));
    EXPECT_DOUBLE_EQ(p->contentBounds().xMin, kX);
    EXPECT_DOUBLE_EQ(p->contentBounds().yMin, kY);
    // Measured from the centre this point is (0, -55), inside the upper triangle. Hit testing must
    // follow the pad's real centre and not its x and y, which are now the top left corner.
    auto hit = p->buttonAt(kX + 60, kY + 5);  // the pad's centre lies 60, 60 in
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->id.asString(), "kDPadUp");

    auto b = buttons();
    nk::get(Value(b), "up").asTable()->set("referencePoint", "BottomCenterReferencePoint");
    // Left is centred on y 160, so its top edge is at 140. Up hangs from its bottom edge at 160 -
    // 40 = 120, which is 20 higher.
    auto anchored = pad(Table::record({{"buttons", Value(b)}}));
    // The up button's bottom edge, not its centre, lies at its offset 40 above the row of left and right.
    EXPECT_DOUBLE_EQ(anchored->buttons["kDPadUp"]->contentBounds().yMax,
                     anchored->buttons["kDPadLeft"]->contentBounds().yMin - 20);

    EXPECT_EQ(failure([&] { pad(Table::record({{"referencePoint", "MiddleReferencePoint"}})); }),
              "ERROR : NKDPad : new - the pad has an unknown referencePoint \"MiddleReferencePoint\"");
}

TEST_F(DPadTest, ADirectionWithoutItsImagesIsRefusedNamingIt) {
    struct Case {
        const char* key;
        Value value;
        const char* message;
    };
    // Each case spoils one field of right and leaves the other three directions whole, so the
    // message must name that button and that field. In the last case the name is given but is not
    // in the sheet's frame index.
    for (const Case& c : {Case{"imageSheet", Value(), "button right has no imageSheet"},
                          Case{"sheetInfo", Value(), "button right has no sheetInfo"},
                          Case{"defaultImageName", Value(), "button right has no defaultImageName"},
                          Case{"overImageName", Value(), "button right has no overImageName"},
                          Case{"overImageName", Value("arrow_lit"), "button right: the sheet has no frame \"arrow_lit\""}}) {
        auto b = buttons();
        nk::get(Value(b), "right").asTable()->set(c.key, c.value);
        EXPECT_EQ(failure([&] { pad(Table::record({{"buttons", Value(b)}})); }),
                  std::string("ERROR : NKDPad : new - ") + c.message);
    }
    EXPECT_EQ(failure([&] { NKDPad::newDPad(); }), "ERROR : NKDPad : new - button left has no imageSheet")
        << "the default buttons have no images";
}

}  // namespace
