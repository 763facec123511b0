/*
 * Checks the stand-alone pictures in the resource directory against the sizes and contents the
 * screens expect of them. Each test starts a headless-style test runtime only to learn where that
 * directory lies, then reads either the PNG size alone or, where ink, opacity or colour matters,
 * the decoded bitmap. Launch images are described once in a shared table that three tests walk;
 * the other tests keep their expected values in tables of their own. The emitter descriptions are
 * checked here too, since each names a texture image.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/ImageFiles.hpp"
#include "engine/display/ImageHeader.hpp"
#include "src/assets/ResourceFiles.hpp"

namespace {

using testing_assets::pngSize;

TEST(PlainImages, MasksLieInTheirFoldersUnderTheirNames) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto assets = runtime.directory(nk::Directory::Resource) / "assets";
    for (const char* mask : {"General/mask_life_bar", "General/mask_loading_bar", "Gallery/mask_timed_fill"}) {
        SCOPED_TRACE(mask);
        auto dir = assets;
        // Read here without an extension and below with ".png"; both names must lead to an image
        // of the same size.
        auto size = pngSize(dir / mask);
        // An ASSERT ends the whole test, so the masks after a missing one go unchecked; the lines
        // below need the value.
        ASSERT_TRUE(size.has_value());
        // Masks are whole multiples of 4 pixels wide and high.
        EXPECT_EQ(size->first % 4, 0);
        EXPECT_EQ(size->second % 4, 0);
        EXPECT_EQ(pngSize(dir / (std::string(mask) + ".png")), size);
    }
}

// Every launch image with the content size the loading content shows it at;
// the phones' images are turned by -90 degrees in landscape.
struct Launch {
    const char* name;
    // Given in the file's own orientation, before any turning: 320 x 568 is shown as 568 x 320.
    int contentW, contentH;
    bool turned;
};
constexpr Launch kLaunches[] = {
    {"Default-568h@2x.png", 320, 568, true},           {"Default.png", 320, 480, true},
    {"Default~iphone.png", 320, 480, true},            {"Default@2x~iphone.png", 320, 480, true},
    {"Default-Portrait@2x~ipad.png", 360, 480, false}, {"Default@2x~ipad.png", 360, 480, false},
    {"Default-Portrait~ipad.png", 360, 480, false},    {"Default~ipad.png", 360, 480, false},
    {"Default-Landscape@2x~ipad.png", 480, 360, false}, {"Default-Landscape~ipad.png", 480, 360, false},
};

TEST(PlainImages, LaunchImagesHaveTheProportionsOfTheirContentSizes) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource);
    for (const auto& l : kLaunches) {
        SCOPED_TRACE(l.name);
        auto size = pngSize(dir / l.name);
        ASSERT_TRUE(size.has_value());
        // The tolerance allows for rounding but still tells the formats apart: 320 / 568 is 0.563
        // and 320 / 480 is 0.667.
        EXPECT_NEAR(double(size->first) / size->second, double(l.contentW) / l.contentH, 0.02);
        // At least one pixel per point, so the picture is not enlarged even at scale 1.
        EXPECT_GE(size->first, l.contentW);
    }
}

TEST(PlainImages, EachScreenDecodesALaunchImageAtThePixelsItDrawsItWith) {
    // Headless draws one pixel per point, the default window two; a screen of
    // 2048 x 1536 pixels shows the 480 x 360 content at 4.27.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource);
    struct Screen {
        double contentScale;
        int pixelsPerPoint;
    };
    // The last scale is 4.27, for which the file with 4 pixels per point is expected, not a larger
    // one.
    const Screen screens[] = {{1, 1}, {2, 2}, {2048.0 / 480, 4}};
    for (const auto& l : kLaunches) {
        for (const auto& screen : screens) {
            SCOPED_TRACE(std::string(l.name) + " at " + std::to_string(screen.contentScale));
            // Gives both the file to decode and its pixels per point. For a 320 x 480 image on the
            // last screen that means factor 4 and a file of 1280 x 1920.
            auto [file, factor] = nk::chooseImageFile(dir / l.name, screen.contentScale);
            EXPECT_EQ(factor, screen.pixelsPerPoint);
            EXPECT_EQ(pngSize(file), std::make_pair(l.contentW * screen.pixelsPerPoint, l.contentH * screen.pixelsPerPoint));
        }
    }
}

TEST(PlainImages, LaunchImagesLeaveTheLoadingLabelsLineFreeOfInk) {
    // The loading animation's 86 x 26 frame sits 100 points below the image's
    // centre, as the player sees it; outlines are the darkest ink of the art.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource);
    for (const auto& l : kLaunches) {
        SCOPED_TRACE(l.name);
        auto image = nk::Bitmap::load(dir / l.name);
        ASSERT_TRUE(image);
        // Pixels per point of the file that was loaded, so the sampling below works in points
        // whatever its resolution.
        double scale = double(image->width()) / l.contentW;
        // The view's sides are swapped for turned images: 320 x 480 is seen as 480 x 320.
        double viewW = l.turned ? l.contentH : l.contentW, viewH = l.turned ? l.contentW : l.contentH;
        int inked = 0;
        // The sampled box is 94 x 34 points, the label's frame with 4 points to spare on each
        // side. In a view 320 high it covers 243 to 277. Half-point steps touch each pixel of an
        // image with two pixels per point.
        for (double vy = viewH / 2 + 100 - 17; vy <= viewH / 2 + 100 + 17; vy += 0.5) {
            for (double vx = viewW / 2 - 47; vx <= viewW / 2 + 47; vx += 0.5) {
                // Turned by -90 degrees for showing, so the view's top runs down the file's right edge.
                double fx = l.turned ? l.contentW - vy : vx, fy = l.turned ? vx : vy;
                std::uint32_t p = image->pixel(int(fx * scale), int(fy * scale));
                // A pixel counts as ink only if its strongest channel is dark, so saturated
                // colours such as a pure blue do not count.
                int brightest = std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff});
                if (brightest < 70) ++inked;
            }
        }
        EXPECT_EQ(inked, 0);
    }
}

TEST(PlainImages, BackgroundStripsHaveTheSizesTheStylesDrawThemAt) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource) / "assets/ScreenGame";
    struct Strip {
        const char* name;
        int w, h;
    };
    const Strip strips[] = {
        {"bridge_bg2.png", 2, 256},     {"bridge_bg1.png", 512, 64},     {"bridge_ground.png", 256, 256},
        {"city_bg2.png", 128, 256},     {"city_bg1.png", 512, 256},      {"city_ground.png", 128, 128},
        {"desert_bg.png", 1024, 256},   {"desert_ground.png", 1024, 128}, {"jungle1_bg2.png", 512, 256},
        {"jungle1_bg1.png", 512, 128},  {"jungle1_ground.png", 256, 128}, {"jungle2_bg2.png", 512, 256},
        {"jungle2_bg1.png", 512, 128},  {"jungle2_ground.png", 256, 128}, {"snow_bg2.png", 512, 256},
        {"snow_bg1.png", 512, 128},     {"snow_ground.png", 512, 128},
    };
    for (const auto& s : strips) {
        // A missing file yields no size, which also compares unequal and is reported under its
        // name.
        EXPECT_EQ(pngSize(dir / s.name), std::make_pair(s.w, s.h)) << s.name;
    }
}

TEST(PlainImages, MenuBackgroundsLoadThroughTheImageLoaderOpaqueAtTheirFullSize) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource);
    for (const char* name : {"assets/bg.png", "assets/ContentGameOver/bg_endgame.jpg"}) {
        SCOPED_TRACE(name);
        // One of the two is a JPEG, so the size is taken from the decoded bitmap instead of the
        // PNG header.
        auto image = nk::Bitmap::load(dir / name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 569);
        EXPECT_EQ(image->height(), 384);
        // Opaque and not one flat colour: the picture was drawn, not left blank.
        std::uint32_t corner = image->pixel(0, 0);
        // One sample that differs from the corner is enough. The grid of every 16th pixel gives 36
        // x 24 = 864 samples.
        bool varied = false;
        for (int y = 0; y < image->height(); y += 16) {
            for (int x = 0; x < image->width(); x += 16) {
                // The top byte of a pixel is its alpha.
                ASSERT_EQ(image->pixel(x, y) >> 24, 0xffu) << x << "," << y;
                varied = varied || image->pixel(x, y) != corner;
            }
        }
        EXPECT_TRUE(varied);
    }
}

// The map's background: a JPEG of 569 x 384 whose dashed road (cream) runs
// between the level buttons and never under the title at the top left, the
// counters at the top right or the row of buttons along the bottom.
TEST(PlainImages, TheMapBackgroundKeepsItsRoadClearOfTitleCountersAndBottomRow) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto file = runtime.directory(nk::Directory::Resource) / "assets/ContentMap/bg_map.jpg";
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The format is read from the file's bytes, so a PNG that merely carries a .jpg name fails.
    auto header = nk::readImageHeader(bytes);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->format, nk::ImageHeader::Format::Jpeg);
    auto bg = nk::Bitmap::load(file);
    ASSERT_TRUE(bg);
    ASSERT_EQ(std::make_pair(bg->width(), bg->height()), std::make_pair(569, 384));
    // The ranges leave room for JPEG losses around the road's 255, 242, 202. The beach's 247, 224,
    // 168 falls out on green as well as on blue.
    auto cream = [&](int x, int y) {
        std::uint32_t p = bg->pixel(x, y);
        int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        return r > 240 && g > 230 && b > 185 && b < 222;  // the road's 0xfff2ca, not the beach's 0xf7e0a8
    };
    // Content rectangles (480 x 320, centred in the image).
    struct Area {
        const char* name;
        int x0, y0, x1, y1;
    };
    // The right and bottom edges are exclusive, so title and counters meet at x = 300 without
    // sharing a column.
    const Area clear[] = {{"title", 0, 0, 300, 62}, {"counters", 300, 0, 480, 42}, {"bottom row", 0, 272, 480, 320}};
    for (const Area& a : clear) {
        int inked = 0;
        // The content starts (569 - 480) / 2 = 44 pixels from the left, rounded down, and (384 -
        // 320) / 2 = 32 from the top.
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) inked += cream(x + 44, y + 32) ? 1 : 0;
        EXPECT_EQ(inked, 0) << a.name;
    }
    // The road between level 1 (84, 180) and level 2 (133, 90) is drawn.
    int road = 0;
    // The box spans the stretch between the two buttons but stops short of both centres.
    for (int y = 100; y < 175; ++y)
        for (int x = 70; x < 150; ++x) road += cream(x + 44, y + 32) ? 1 : 0;
    // This also proves that the colour test recognises the road; without it, the zero counts above
    // could come from a test that matches nothing.
    EXPECT_GT(road, 40);
}

TEST(PlainImages, EveryEmitterDescriptionNamesADurationAndATextureThatExists) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto dir = runtime.directory(nk::Directory::Resource) / "assets/Particles";
    // Emitter description and the texture it has to name; several emitters share one texture.
    const std::pair<const char*, const char*> emitters[] = {
        {"explosion", "explosion.png"},        {"smoke", "explosion.png"},
        {"smoke_2x", "explosion.png"},         {"smoke_flamethrower", "explosion.png"},
        {"smoke_laser", "explosion.png"},      {"smoke_magnet", "explosion.png"},
        {"smoke_missile", "explosion.png"},    {"smoke_repair", "explosion.png"},
        {"smoke_singularity", "explosion.png"}, {"gem", "part_premium.png"},
        {"powerup", "powerup_debris.png"},     {"magnet", "effect_magnet.png"},
        {"partvictory", "explosion.png"},      {"medal", "explosion.png"},
        {"sparks", "part_premium.png"},
    };
    for (auto [name, texture] : emitters) {
        SCOPED_TRACE(name);
        std::ifstream in(dir / (std::string(name) + ".json"));
        ASSERT_TRUE(in.good());
        // With exceptions switched off, broken JSON comes back as a discarded value, which the
        // next line catches.
        auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded());
        // A missing key reads as null and fails the check instead of throwing, as long as the
        // document is an object.
        EXPECT_TRUE(doc["duration"].is_number());
        EXPECT_EQ(doc["textureFileName"], texture);
        EXPECT_TRUE(pngSize(dir / texture).has_value());
    }
}

}  // namespace
