// The gallery's "Backgrounds" tab in-process: the grids stay inside their
// areas and stream as the finger drags them, the strip's button reverses it,
// the physics buttons move the boxes with their bodies, and every tab label
// fits its button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Gallery/ControlsGallery.hpp"
#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTabs.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKMovingBackground.hpp"
#include "nkquarnlibrary/NKPhysicsGroup.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using ControlsGallery::Gallery;

// Every object of type T under `root`, in drawing order.
template <class T>
void collect(const nk::DisplayObjectPtr& root, std::vector<std::shared_ptr<T>>& out) {
    if (auto t = std::dynamic_pointer_cast<T>(root)) out.push_back(t);
    if (auto g = std::dynamic_pointer_cast<nk::Group>(root)) {
        for (const auto& child : g->children()) collect(child, out);
    }
}

class BackgroundsTab : public testsupport::ControlsHarness {
protected:
    NKContentStack::ContentStackPtr stack;
    std::shared_ptr<Gallery> gallery;

    void open(const std::string& demo) {
        stack = onStage(NKContentStack::ContentStack::create());
        stack->gameObject_start();
        gallery = std::dynamic_pointer_cast<Gallery>(
            stack->pushContentAndStart(ControlsGallery::kModulePath, {nk::Value("Backgrounds/" + demo)}));
        ASSERT_TRUE(gallery);
        frames(2);
    }
    void TearDown() override {
        if (stack) stack->gameObject_stop();
    }
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        std::vector<std::shared_ptr<T>> out;
        collect<T>(gallery, out);
        return out;
    }
    // A point of the demo, from its centre, in content coordinates.
    static nk::Point demoPoint(double dx, double dy) {
        const auto& s = NKScreenDimensions::screen();
        return {s.screenLeft + s.screenWidth / 2 + dx, s.screenTop + ControlsGallery::kDemoCentreY + dy};
    }
    void tapDemo(double dx, double dy) {
        nk::Point p = demoPoint(dx, dy);
        tapAt(p.x, p.y);
    }
    std::uint32_t pixel(double dx, double dy) {
        nk::Point p = demoPoint(dx, dy);
        return runtime.service<nk::Renderer>().pixelAt(p.x, p.y) & 0xffffff;
    }
    std::string lastEvent() const { return gallery->events().empty() ? "" : gallery->events().back(); }
    // The added count of the last "stage" line of a grid, -1 when none.
    int added(const std::string& grid) const {
        for (auto it = gallery->events().rbegin(); it != gallery->events().rend(); ++it) {
            if (it->rfind(grid + " stage: ", 0) == 0) return std::stoi(it->substr(grid.size() + 8));
        }
        return -1;
    }
};

// Colours as 0xRRGGBB, within the rounding of their float components.
bool near(std::uint32_t rgb, std::uint32_t want) {
    for (int shift : {0, 8, 16}) {
        int a = static_cast<int>((rgb >> shift) & 0xff), b = static_cast<int>((want >> shift) & 0xff);
        if (std::abs(a - b) > 2) return false;
    }
    return true;
}
constexpr std::uint32_t kBackdrop = 0x33424f;  // the gallery's backdrop (0.2, 0.26, 0.31)
constexpr std::uint32_t kGridArea = 0x1a1a1a;  // an area without cells
constexpr std::uint32_t kBar = 0x241a0f;       // the tab bar (0.14, 0.1, 0.06)

}  // namespace

TEST_F(BackgroundsTab, GridCellsShowOnlyInsideTheirAreasAndStreamWhenDragged) {
    open("grids");
    // The looping grid fills its area; the bounded one shows its four cells in the middle of its own.
    EXPECT_FALSE(near(pixel(-110 - 95, -65), kGridArea));
    EXPECT_FALSE(near(pixel(-110 + 95, 65), kGridArea));
    EXPECT_FALSE(near(pixel(110 + 25, 25), kGridArea));
    EXPECT_TRUE(near(pixel(110 - 95, -65), kGridArea));
    // Outside the areas: the backdrop, though both grids stream cells for the whole screen.
    for (double dx : {-215.0, 0.0, 215.0}) {
        SCOPED_TRACE(dx);
        EXPECT_TRUE(near(pixel(dx, 0), kBackdrop));
    }
    EXPECT_TRUE(near(pixel(-200, 75), kBackdrop));
    EXPECT_TRUE(near(pixel(200, -75), kBackdrop));

    // A drag on the bounded grid's area moves its cells up and left.
    int before = added("bounded");
    nk::Point from = demoPoint(110, 0), to = demoPoint(60, -40);
    touchPath({{from.x, from.y}, {(from.x + to.x) / 2, (from.y + to.y) / 2}, {to.x, to.y}});
    EXPECT_TRUE(near(pixel(110 + 25, 25), kGridArea));
    EXPECT_FALSE(near(pixel(110 - 75, -65), kGridArea));
    EXPECT_EQ(added("bounded"), before) << "a bounded grid has no further cells";

    // The looping grid brings in new cells as it is dragged.
    before = added("looping");
    from = demoPoint(-110, 0);
    to = demoPoint(-110 + 120, 0);
    touchPath({{from.x, from.y}, {from.x + 60, from.y}, {to.x, to.y}});
    EXPECT_GT(added("looping"), before);
    EXPECT_TRUE(near(pixel(0, 0), kBackdrop)) << "still clipped after the drag";
}

TEST_F(BackgroundsTab, TheReverseButtonTurnsTheStripAround) {
    open("strip");
    auto strips = all<NKMovingBackground::MovingBackground>();
    ASSERT_EQ(strips.size(), 1u);
    const auto& images = strips[0]->children();
    ASSERT_GE(images.size(), 3u);
    auto watched = images[images.size() / 2];  // one in the middle of the screen
    ASSERT_TRUE(watched);
    double x0 = watched->localToContent(0, 0).x;
    frames(10);
    double x1 = watched->localToContent(0, 0).x;
    EXPECT_NEAR(x1 - x0, -20, 0.01) << "2 points a frame to the left";

    tapDemo(0, 60);
    EXPECT_EQ(lastEvent(), "strip reversed: velocity -2");
    double x2 = watched->localToContent(0, 0).x;
    frames(10);
    EXPECT_NEAR(watched->localToContent(0, 0).x - x2, 20, 0.01) << "and now to the right";
    tapDemo(0, 60);
    EXPECT_EQ(lastEvent(), "strip reversed: velocity 2");
}

TEST_F(BackgroundsTab, TheButtonsMoveTheBoxesWithTheirBodies) {
    open("physics");
    frames(120);  // the boxes come to rest on the floor
    auto groups = all<NKPhysicsGroup::PhysicsGroup>();
    ASSERT_EQ(groups.size(), 1u);
    const auto& boxes = groups[0]->children();
    ASSERT_EQ(boxes.size(), 4u);
    std::vector<double> rest;
    for (const auto& b : boxes) rest.push_back(b->x());

    struct Press {
        double dx;
        const char* event;
        double shift;
    };
    for (const Press& p : {Press{70, "physics group x = 20", 20}, Press{-70, "physics group x = 0", 0},
                           Press{-70, "physics group x = -20", -20}}) {
        SCOPED_TRACE(p.event);
        tapDemo(p.dx, 60);
        EXPECT_EQ(lastEvent(), p.event);
        // Ten steps later the boxes are still there: their bodies went with them (a
        // body left behind would pull its box back at the next step).
        frames(10);
        for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_NEAR(boxes[i]->x(), rest[i] + p.shift, 0.5) << "box " << i;
    }
    EXPECT_EQ(groups[0]->x(), 0) << "the group itself stays";
}

TEST_F(BackgroundsTab, EveryTabLabelFitsItsButton) {
    NKBitmapText::overwriteDisplayNewText();  // labels in the bitmap font, as start-up makes them
    open("parallax");
    const auto& buttons = gallery->tabView()->buttons();
    ASSERT_GE(buttons.size(), 4u);
    // Each label, at the size its tab record gives, stays within the 86 points a 100-point
    // frame leaves clear of its rounded ends.
    for (const auto& row : GalleryTabs::rows()) {
        double size = GalleryStyle::tab(row.name)->get("defaultStyle").asTable()->get("fontSize").asNumber();
        auto probe = NKBitmapText::displayNewText(
            nk::Table::record({{"text", row.name}, {"font", "muroslant"}, {"fontSize", size}}));
        ASSERT_TRUE(probe);
        EXPECT_LE(probe->contentWidth(), 86) << row.name << " at " << size;
    }
    // Just outside each tab frame, across its label's rows, the bar shows: no glyph spills over.
    // The frames are alike, centred on their buttons; the first tab's short label leaves its
    // button as wide as its frame. Only the tabs of the page shown are drawn.
    auto& renderer = runtime.service<nk::Renderer>();
    const nk::Bounds first = buttons[0]->contentBounds();
    const double half = first.width() / 2;
    const nk::Point origin = buttons[0]->localToContent(0, 0);
    const double scale = buttons[0]->localToContent(1, 0).x - origin.x;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]->isVisible()) continue;
        nk::Point at = buttons[i]->localToContent(0, 0);
        nk::Point centre{(first.xMin + first.xMax) / 2 + at.x - origin.x, (first.yMin + first.yMax) / 2 + at.y - origin.y};
        for (double y = centre.y - 6 * scale; y <= centre.y + 6 * scale; y += 1) {
            for (double x : {centre.x - half - 0.5, centre.x + half + 0.5}) {
                EXPECT_TRUE(near(renderer.pixelAt(x, y) & 0xffffff, kBar))
                    << "tab " << i + 1 << " at " << x << "," << y << ": " << std::hex << renderer.pixelAt(x, y);
            }
        }
    }
}
