// The bosses' frames as drawn: shapes of their own, and a captain who shows.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"

namespace {

// One frame of the top-resolution enemies sheet, read in the coordinates of
// its untrimmed box (master pixels).
struct Frame {
    std::shared_ptr<nk::Bitmap> sheet;
    int x, y, width, height;  // the drawn rectangle in the sheet
    int offsetX, offsetY;     // where it lies in the untrimmed box
    bool opaque(int ux, int uy) const {
        int fx = ux - offsetX, fy = uy - offsetY;
        if (fx < 0 || fy < 0 || fx >= width || fy >= height) return false;
        return (sheet->pixel(x + fx, y + fy) >> 24) >= 128;
    }
};

class EnemiesSheet : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = runtime.directory(nk::Directory::Resource) / "assets/ScreenGame";
        sheet = nk::Bitmap::load(dir / "Enemies-sheet-ipadhd.png");
        ASSERT_TRUE(sheet);
        std::ifstream in(dir / "Enemies-sheet-ipadhd.json");
        descriptor = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(descriptor.is_object());
    }
    Frame frame(const std::string& name) const {
        const auto& f = descriptor["sheet"]["frames"][descriptor["frameIndex"][name].get<int>() - 1];
        return {sheet,           f["x"].get<int>(),       f["y"].get<int>(),      f["width"].get<int>(),
                f["height"].get<int>(), f.value("sourceX", 0), f.value("sourceY", 0)};
    }
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::shared_ptr<nk::Bitmap> sheet;
    nlohmann::json descriptor;
};

// How much two drawn shapes agree once each is stretched over its own box:
// 1 for the same outline at any size.
double sameShape(const Frame& a, const Frame& b) {
    constexpr int kGrid = 64;
    int both = 0, either = 0;
    for (int gy = 0; gy < kGrid; ++gy) {
        for (int gx = 0; gx < kGrid; ++gx) {
            auto at = [&](const Frame& f) {
                return f.opaque(f.offsetX + (2 * gx + 1) * f.width / (2 * kGrid),
                                f.offsetY + (2 * gy + 1) * f.height / (2 * kGrid));
            };
            bool inA = at(a), inB = at(b);
            both += inA && inB;
            either += inA || inB;
        }
    }
    return either ? double(both) / either : 1;
}

TEST_F(EnemiesSheet, EachBossHasAnOutlineOfItsOwnAndIsDrawnLargerThanItsOrdinaryKin) {
    const std::pair<const char*, const char*> pairs[] = {{"megachopper1", "chopperbig01"}, {"megatank", "tank"}};
    for (auto [boss, ordinary] : pairs) {
        SCOPED_TRACE(std::string(boss) + " / " + ordinary);
        Frame b = frame(boss), o = frame(ordinary);
        EXPECT_LT(sameShape(b, o), 0.75) << "not the ordinary enemy enlarged";
        EXPECT_GT(double(b.width) * b.height, 2 * double(o.width) * o.height);
    }
}

TEST_F(EnemiesSheet, TheFortressCaptainIsLargeAndNoPartOfTheFortressHidesHim) {
    // The captain's frames share the fortress's canvas; whichever layer holds
    // him, the top and bottom parts leave his window open.
    const Frame hull = frame("flyingfortress_1_bottom");
    for (int mood = 1; mood <= 6; ++mood) {
        SCOPED_TRACE(mood);
        Frame captain = frame("flyingfortress_captain_" + std::to_string(mood));
        EXPECT_GE(captain.width * 10, hull.width) << "a tenth of the fortress's length at least";
        EXPECT_GE(captain.height * 10, hull.width);
        constexpr int kRim = 24;  // the window's rounded outline, which the frames share
        int hidden = 0, shown = 0;
        for (const char* part : {"flyingfortress_1_top", "flyingfortress_1_bottom", "flyingfortress_2_top",
                                 "flyingfortress_2_bottom"}) {
            Frame cover = frame(part);
            for (int y = captain.offsetY + kRim; y < captain.offsetY + captain.height - kRim; y += 2) {
                for (int x = captain.offsetX + kRim; x < captain.offsetX + captain.width - kRim; x += 2) {
                    if (!captain.opaque(x, y)) continue;
                    ++shown;
                    hidden += cover.opaque(x, y);
                }
            }
        }
        EXPECT_GT(shown, 0);
        EXPECT_EQ(hidden, 0);
    }
}

TEST_F(EnemiesSheet, TheCaptainSitsWhereTheFortressCanBeHit) {
    // Shapes are in top-resolution pixels around the canvas's centre.
    std::ifstream in(runtime.directory(nk::Directory::Resource) / "assets/ScreenGame/Game-shapes.json");
    auto shapes = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(shapes.is_object());
    const auto& outline = shapes["kEnemyFlyingFortress"][0]["shape"];
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (std::size_t i = 0; i + 1 < outline.size(); i += 2) {
        left = std::min(left, outline[i].get<double>());
        right = std::max(right, outline[i].get<double>());
        top = std::min(top, outline[i + 1].get<double>());
        bottom = std::max(bottom, outline[i + 1].get<double>());
    }
    const auto& canvas = descriptor["sheet"]["frames"][descriptor["frameIndex"]["flyingfortress_captain_1"].get<int>() - 1];
    Frame captain = frame("flyingfortress_captain_1");
    double cx = captain.offsetX + captain.width / 2.0 - canvas["sourceWidth"].get<double>() / 2;
    double cy = captain.offsetY + captain.height / 2.0 - canvas["sourceHeight"].get<double>() / 2;
    EXPECT_GT(cx, left);
    EXPECT_LT(cx, right);
    EXPECT_GT(cy, top);
    EXPECT_LT(cy, bottom);
}

}  // namespace
