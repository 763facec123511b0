/*
 * Builds buttons of the shape, two-frame, nine-slice and text-only looks on one stage, renders
 * them over a plain background and compares single pixels with the colours the options asked for.
 * Each sample point is worked out from a button's centre and size, so moving or resizing a button
 * means moving its point too. The picture is saved before the last state change, so it shows the
 * nine-slice button released.
 */
#include <cstdlib>
#include <filesystem>

#include "engine/display/Shapes.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "tests/src/nkquarnlibrary/widgetLibrary/ButtonTestSupport.hpp"

namespace {

using buttontest::record;

// Packs the channels as 0xAARRGGBB with full alpha, so the expected values match opaque pixels
// only. Each channel must lie in 0 to 255, since a larger one would spill into its neighbour.
std::uint32_t argb(int r, int g, int b) { return 0xff000000u | (r << 16) | (g << 8) | b; }

class PushButtonDrawing : public buttontest::ButtonTest {
protected:
    // Constructed after the base fixture's runtime and destroyed before it, so the runtime
    // outlives the renderer built from it.
    nk::Renderer renderer{runtime};
};

// A few buttons of every look, one of them pressed; the frame is saved as a
// PNG (in $PLUMES_SHOTS when set) so that it can be looked at.
TEST_F(PushButtonDrawing, ButtonsOfEveryLookDrawTheirStates) {
    NKBitmapText::overwriteDisplayNewText();
    auto background = nk::place(nullptr, nk::Rect::create(480, 320));
    background->setPosition(240, 160);
    background->setFillColor(nk::Color{0.93f, 0.89f, 0.78f, 1});

    auto colours = [](std::initializer_list<nk::Value> d, std::initializer_list<nk::Value> o) {
        return record({{"default", nk::Table::list(d)}, {"over", nk::Table::list(o)}});
    };
    auto released = make(rectOptions({{"shape", "roundedRect"}, {"cornerRadius", 10}, {"x", 120}, {"y", 60},
                                       {"label", "PLAY"}, {"font", "muroslant"}, {"fontSize", 27},
                                       {"fillColor", nk::Value(colours({0.3, 0.5, 0.2}, {0.2, 0.35, 0.1}))},
                                       {"strokeColor", nk::Value(colours({0.2, 0.15, 0.1}, {0.1, 0.1, 0.1}))},
                                       {"strokeWidth", 3},
                                       {"labelColor", nk::Value(colours({1, 0.97, 0.85}, {1, 1, 1}))}}));
    auto pressed = make(rectOptions({{"shape", "roundedRect"}, {"cornerRadius", 10}, {"x", 360}, {"y", 60},
                                     {"label", "PLAY"}, {"font", "muroslant"}, {"fontSize", 27},
                                     {"fillColor", nk::Value(colours({0.3, 0.5, 0.2}, {0.2, 0.35, 0.1}))},
                                     {"labelColor", nk::Value(colours({1, 0.97, 0.85}, {1, 0.8, 0.2}))}}));
    pressed->setState("over");

    // No width or height goes with this sheet, so the 120 x 44 frame sets the size: centred on
    // (120, 150), the button covers x 60 to 180 and y 128 to 172.
    auto sheet = buttontest::coloredSheet({{120, 44, {0.8f, 0.2f, 0.1f, 1}}, {120, 44, {0.55f, 0.1f, 0.05f, 1}}});
    auto framed = make(record({{"sheet", nk::Value(sheet)}, {"defaultFrame", 1}, {"overFrame", 2}, {"x", 120},
                               {"y", 150}, {"label", "Left"}, {"labelAlign", "left"}, {"emboss", true},
                               {"labelColor", nk::Value(colours({1, 1, 1}, {1, 1, 0}))}}));

    auto nineSheet = buttontest::coloredSheet([] {
        std::vector<buttontest::FrameSpec> f;
        for (int i = 0; i < 9; ++i) {
            bool corner = i == 0 || i == 2 || i == 6 || i == 8;
            bool middle = i == 4;
            nk::Color c = corner ? nk::Color{0.35f, 0.2f, 0.1f, 1} : middle ? nk::Color{0.98f, 0.95f, 0.85f, 1}
                                                                             : nk::Color{0.55f, 0.35f, 0.2f, 1};
            // Each piece goes in twice, released and then darkened to 80%, in the order of the
            // names below. The middle, i = 4, becomes frames 9 and 10.
            f.push_back({12, 12, c});
            f.push_back({12, 12, nk::Color{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1}});
        }
        return f;
    }());
    auto nine = record({{"sheet", nk::Value(nineSheet)}, {"width", 160}, {"height", 60}, {"x", 360}, {"y", 150},
                        {"label", "Right"}, {"labelAlign", "right"}});
    const char* names[] = {"topLeft", "topMiddle", "topRight", "middleLeft", "middle",
                           "middleRight", "bottomLeft", "bottomMiddle", "bottomRight"};
    int frame = 1;
    for (const char* n : names) {
        nine->set(std::string(n) + "Frame", frame++);
        nine->set(std::string(n) + "OverFrame", frame++);
    }
    auto sliced = make(nine);

    auto textOnly = make(record({{"textOnly", true}, {"label", "skip tutorial"}, {"fontSize", 18}, {"x", 240},
                                 {"y", 250}, {"labelColor", nk::Value(colours({0.2, 0.2, 0.6}, {0.6, 0.2, 0.2}))}}));

    auto file = runtime.directory(nk::Directory::Temporary) / "buttons.png";
    ASSERT_TRUE(renderer.saveScreenshot(file));
    if (const char* dir = std::getenv("PLUMES_SHOTS")) {
        // The target directory must already exist, or copy_file throws and the test fails.
        // Overwriting lets a later run replace the earlier picture.
        std::filesystem::copy_file(file, std::filesystem::path(dir) / "buttons.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The released and pressed fills, away from their labels.
    EXPECT_EQ(renderer.pixelAt(80, 45), argb(77, 128, 51));
    // The button covers x 310 to 410 and y 40 to 80, so the point is 10 in and 5 down. Channels
    // round to the nearest: 0.35 * 255 = 89.25 gives 89.
    EXPECT_EQ(renderer.pixelAt(320, 45), argb(51, 89, 26));
    EXPECT_EQ(renderer.pixelAt(170, 165), argb(204, 51, 26));
    // The nine slices: a corner at the top left, the middle in the middle.
    EXPECT_EQ(renderer.pixelAt(284, 124), argb(89, 51, 26));
    // The button covers x 280 to 440 and y 120 to 180. With 12 pixel corners the stretched middle
    // begins at (292, 132), so this point is inside it.
    EXPECT_EQ(renderer.pixelAt(300, 150), argb(250, 242, 217));
    sliced->setState("over");
    // The darker frame gives 0.35 * 0.8 * 255 = 71.4, hence 71.
    EXPECT_EQ(renderer.pixelAt(284, 124), argb(71, 41, 20));
    (void)released;
    (void)framed;
    (void)textOnly;
}

}  // namespace
