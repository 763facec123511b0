// The "Pages & map" tab's pages demo in-process: the radio swaps the
// controller, a drag moves the strip, and the page marker follows the view.
#include <gtest/gtest.h>

#include "Gallery/PagesTab.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineSnapScroll.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using nk::Value;

class PagesDemo : public testsupport::ControlsHarness {
protected:
    nk::GroupPtr demo;
    std::vector<std::string> events;
    // The demo's centre on the stage; the taps and drags below are offsets from it.
    static constexpr double kX = 240, kY = 150;

    void SetUp() override {
        ControlsHarness::SetUp();
        Value build = PagesTab::module()["demos"][1]["build"];
        // Stands in for the gallery's own report function and keeps the first argument of each
        // call, so a test can compare the lines in order.
        auto report = Value(nk::makeFunction([this](const nk::Values& a) {
            events.push_back(nk::arg(a, 0).asString(""));
            return nk::Values{};
        }));
        demo = onStage(build.call1({report}).as<nk::Group>());
        ASSERT_TRUE(demo);
        demo->setPosition(kX, kY);
    }
    // Looked up afresh on each call because the radio replaces the strip, and a kept pointer would
    // show the old one. Children count from 1, so `numChildren()` is the index of the last child.
    // Null if either cast fails.
    ScrollPages::ContainerPtr strip() const {
        auto view = std::dynamic_pointer_cast<nk::Group>(demo->childAt(1));
        return view ? std::dynamic_pointer_cast<ScrollPages::Container>(view->childAt(view->numChildren())) : nullptr;
    }
    std::shared_ptr<NKStyle::PageMarker> marker() const {
        for (const auto& child : demo->children()) {
            if (auto m = std::dynamic_pointer_cast<NKStyle::PageMarker>(child)) return m;
        }
        return nullptr;
    }
    bool markerOn(std::size_t tile) const {
        auto m = marker();
        // Tiles count from 1 and the vector from 0, so tile 2 is compared with `markers.at(1)`.
        return m && m->currentMarker->x() == m->markers.at(tile - 1)->x();
    }
};

TEST_F(PagesDemo, TheRadioSwapsTheControllerAndTheMarkerFollowsTheFocusedTile) {
    ASSERT_TRUE(strip());
    EXPECT_TRUE(strip()->controller().as<LineMosaicScroll::Controller>());
    ASSERT_TRUE(marker());
    EXPECT_EQ(marker()->markers.size(), 30u);
    tapAt(kX + 50, kY - 64);  // the radio's "snap"
    EXPECT_EQ(events, std::vector<std::string>{"pages snap"});
    ASSERT_TRUE(strip()->controller().as<LineSnapScroll::Controller>());
    runFor(250);
    touchPath({{kX + 100, kY}, {kX + 40, kY}, {kX - 20, kY}});
    runFor(400);
    // The finger travels 120 points, from +100 to -20, yet the strip rests at -70: it settles on a
    // tile and does not stay where the drag left it.
    EXPECT_EQ(strip()->content()->x(), -70) << "one tile on";
    EXPECT_TRUE(markerOn(2));
    tapAt(kX - 50, kY - 64);  // "free"
    EXPECT_EQ(events.back(), "pages free");
    EXPECT_EQ(demo->childAt(1)->isGroup() ? std::dynamic_pointer_cast<nk::Group>(demo->childAt(1))->numChildren() : 0u, 1u)
        << "the snap strip has gone";
    // A drag of 300 points with the free controller, which has to carry the strip beyond -200 and
    // the marker off the first tile.
    touchPath({{kX + 100, kY}, {kX, kY}, {kX - 100, kY}, {kX - 200, kY}});
    runFor(1000);
    EXPECT_LT(strip()->content()->x(), -200);
    EXPECT_FALSE(markerOn(1));
}

}  // namespace
