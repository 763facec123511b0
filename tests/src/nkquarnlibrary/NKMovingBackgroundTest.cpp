/*
 * Builds image tables and parameter records by hand, creates the scrolling background from them
 * and looks at its live images before and after calls to moveBackground. Creation writes into the
 * caller's record, where the sense is normalised and the image list lengthened, so tests that
 * check this keep the record they passed. The fixture's helpers make the input and read the state
 * back. The images' own x changes from call to call, and the strip is judged by those values
 * against the screen's edges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "StyleFixture.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKMovingBackground.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace {

using NKMovingBackground::MovingBackground;
using nk::Table;
using nk::TablePtr;
using nk::Value;

class MovingBackgroundTest : public StyleFixture {
protected:
    // Each call of newImage makes a new rectangle anchored at its centre, so an image spans x -
    // w/2 to x + w/2. The offsetX key is left out entirely when no offset is given.
    static TablePtr info(double w, double h, Value offsetX = Value()) {
        auto i = Table::record({{"newImage", Value(nk::makeFunction1([w, h](const nk::Values&) {
                                    auto r = nk::Rect::create(w, h);
                                    r->setAnchor(0.5, 0.5);
                                    return Value(r);
                                }))}});
        if (!offsetX.isNil()) i->set("offsetX", offsetX);
        return i;
    }
    static TablePtr params(std::vector<TablePtr> infos, double sx, double sy, double velocity) {
        auto list = Table::make();
        for (const auto& i : infos) list->append(Value(i));
        return Table::record({{"images", Value(list)},
                              {"sense", Value(Table::record({{"x", sx}, {"y", sy}}))},
                              {"velocity", velocity}});
    }
    // Slots can be empty, so the result may be shorter than slotCount.
    static std::vector<nk::DisplayObjectPtr> live(const MovingBackground& bg) {
        std::vector<nk::DisplayObjectPtr> out;
        for (std::size_t i = 0; i < bg.slotCount(); ++i) {
            if (bg.imageAt(i)) out.push_back(bg.imageAt(i));
        }
        return out;
    }
    // Whether the live images cover the screen along x without a gap.
    static bool coversScreen(const MovingBackground& bg) {
        // The images' x is compared with the screen as it stands, without adding the background's
        // own x.
        const auto& s = NKScreenDimensions::screen();
        std::vector<std::pair<double, double>> spans;
        for (const auto& i : live(bg)) spans.push_back({i->x() - i->width() / 2, i->x() + i->width() / 2});
        // Sorted by left edge, the spans need one sweep: with a screen from 0 to 320, spans (-10,
        // 90), (90, 200) and (200, 330) carry reach to 330.
        std::sort(spans.begin(), spans.end());
        double reach = s.screenLeft;
        for (const auto& [a, b] : spans) {
            // The tolerance absorbs rounding in summed widths. A gap counts only if it starts
            // before the right edge.
            if (a > reach + 1e-9) return reach >= s.screenRight;
            reach = std::max(reach, b);
        }
        return reach >= s.screenRight;
    }
};

TEST_F(MovingBackgroundTest, TheSenseIsNormalisedInTheCallersRecord) {
    // The length of (0, 5) is 5, so y becomes 1 and norm answers 1.
    auto p = params({info(100, 50)}, 0, 5, 1);
    NKMovingBackground::create(p);
    EXPECT_EQ(p->get("sense")["x"].asNumber(), 0);
    EXPECT_EQ(p->get("sense")["y"].asNumber(), 1);
    EXPECT_EQ(nk::arg(p->get("sense")["norm"].call(), 0).asNumber(), 1);
}

TEST_F(MovingBackgroundTest, BadParamsStopWithTheirMessage) {
    struct Case {
        const char* name;
        TablePtr params;
        std::string message;
    };
    // Texts are compared in full, down to the space before the colon, which differs between them.
    // In NoAdvance the image is 0 wide, so no number of repeats would carry the strip across the
    // screen.
    std::vector<Case> cases = {
        {"Empty", params({}, 1, 0, 1), "ERROR : NKMovingBackground : new - list of images is empty"},
        {"Diagonal", params({info(10, 10)}, 3, 4, 1),
         "ERROR : NKMovingBackground : new - Sense must be either vertical or horizontal"},
        {"NoSense", params({info(10, 10)}, 0, 0, 1),
         "ERROR : NKMovingBackground : new - Sense must be either vertical or horizontal"},
        {"NoSource", params({Table::record({{"file", "a.png"}})}, 1, 0, 1),
         "ERROR: NKMovingBackground - Images info not provided correctly"},
        {"NoAdvance", params({info(0, 10)}, 1, 0, 1),
         "ERROR : NKMovingBackground : new - image info 1 has no extent along the axis and no offset"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure([&] { NKMovingBackground::create(c.params); }), c.message) << c.name;
}

TEST_F(MovingBackgroundTest, OneInfoRepeatsAcrossTheScreenInWholeCycles) {
    const auto& s = NKScreenDimensions::screen();
    auto one = info(s.screenWidth / 3, 50);
    auto p = params({one}, 1, 0, 2);
    auto bg = NKMovingBackground::create(p);
    TablePtr list = p->get("images").asTable();
    EXPECT_GE(list->length(), 4u);
    // The entries are the very table that was passed in, not copies of it.
    for (std::size_t i = 1; i <= list->length(); ++i) EXPECT_EQ(list->get(static_cast<double>(i)).asTable(), one);
    EXPECT_TRUE(coversScreen(*bg));

    // Two infos fill in whole cycles of two.
    auto q = params({info(70, 50), info(90, 50)}, 1, 0, 2);
    NKMovingBackground::create(q);
    EXPECT_EQ(q->get("images").asTable()->length() % 2, 0u);
}

TEST_F(MovingBackgroundTest, EachCallMovesEveryImageAndNewOnesAttachBehind) {
    auto bg = NKMovingBackground::create(params({info(100, 50), info(60, 50)}, 1, 0, 2));
    auto before = live(*bg);
    std::vector<double> xs;
    for (const auto& i : before) xs.push_back(i->x());
    bg->moveBackground();
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Only images still on show must have moved, by sense 1 times velocity 2.
        if (!before[i]->removed()) { EXPECT_DOUBLE_EQ(before[i]->x(), xs[i] + 2); }
    }
    double leftmost = 1e9;
    for (const auto& i : before) leftmost = std::min(leftmost, i->x());
    bool attachedLeft = false;
    // The strip moves right, so no earlier image can get left of where it was; a centre more than
    // 50 beyond the leftmost one belongs to a new image.
    for (int n = 0; n < 200; ++n) {
        bg->moveBackground();
        for (const auto& i : live(*bg)) attachedLeft |= i->x() < leftmost - 50;
    }
    EXPECT_TRUE(attachedLeft);
}

TEST_F(MovingBackgroundTest, AMovingStripNeverShowsAGapAndStaysBounded) {
    const auto& s = NKScreenDimensions::screen();
    // Offsets from -5 to 0 can only make neighbours overlap, never part them.
    auto offset = Value(Table::record({{"min", -5}, {"max", 0}}));
    auto bg = NKMovingBackground::create(params({info(90, 50, offset), info(130, 50, offset), info(40, 50)}, -1, 0, 3));
    // The narrowest image is 40 wide and an offset takes away at most 5, so each one advances the
    // strip by at least 35.
    std::size_t bound = static_cast<std::size_t>(s.screenWidth / 35) + 4;
    for (int frame = 0; frame < 1000; ++frame) {
        // The velocity is passed for one frame only, yet the sign is still 1 after the 499 calls
        // that follow.
        bg->moveBackground(frame == 500 ? std::optional<double>(-3) : std::nullopt);  // reversed half-way
        ASSERT_TRUE(coversScreen(*bg)) << frame;
        ASSERT_LE(live(*bg).size(), bound) << frame;
        ASSERT_EQ(static_cast<std::size_t>(bg->numChildren()), live(*bg).size());
    }
    EXPECT_EQ(bg->sign(), 1);
}

TEST_F(MovingBackgroundTest, OffsetsAreDrawnWithinTheirRange) {
    auto bg = NKMovingBackground::create(params({info(50, 50, Value(Table::record({{"min", 10}, {"max", 20}})))}, 1, 0, 4));
    // 100 calls of 4 move the strip by 400, so images attached on the way are checked too.
    for (int n = 0; n < 100; ++n) bg->moveBackground();
    for (const auto& i : live(*bg)) {
        double o = i->record().get("offsetX").asNumber();
        EXPECT_GE(o, 10);
        EXPECT_LT(o, 20);
    }
}

TEST_F(MovingBackgroundTest, AnImageJustOffTheLeftEdgeIsRemoved) {
    const auto& s = NKScreenDimensions::screen();
    // With velocity 0 the call moves nothing, so only its removal check can act on the first
    // image.
    auto bg = NKMovingBackground::create(params({info(100, 50)}, -1, 0, 0));
    auto first = live(*bg).front();
    bg->setX(s.screenLeft - 50 - first->x());  // its right edge on the screen's left edge
    bg->moveBackground();
    EXPECT_TRUE(first->removed());
}

TEST_F(MovingBackgroundTest, LoadingSetsTheGlobal) {
    Value m = NKRequire::require(NKMovingBackground::kModulePath);
    EXPECT_EQ(runtime.global("NKMovingBackground"), m);
    EXPECT_TRUE(m["new"].isFunction());
}

}  // namespace
