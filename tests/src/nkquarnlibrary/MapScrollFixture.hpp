#pragma once
// A map of one plain ground rectangle in a parent group on the stage, made
// scrollable in the viewport (40, 40) - (440, 280).
#include "nkquarnlibrary/NKMapScroll.hpp"
#include "support/ControlsHarness.hpp"

namespace testsupport {

class MapScrollFixture : public ControlsHarness {
protected:
    static constexpr double kLeft = 40, kTop = 40, kRight = 440, kBottom = 280;
    nk::GroupPtr parent, map;
    NKMapScroll::MapScrollPtr scroll;

    static nk::TablePtr borders() {
        return nk::Table::record({{"xMin", kLeft}, {"yMin", kTop}, {"xMax", kRight}, {"yMax", kBottom}});
    }
    // A w x h map with its top-left corner at (left, top).
    nk::GroupPtr ground(double w, double h, double left, double top) {
        parent = onStage(nk::Group::create());
        map = nk::Group::create();
        auto rect = nk::Rect::create(w, h);
        rect->setPosition(left + w / 2, top + h / 2);
        map->insert(rect);
        parent->insert(map);
        return map;
    }
    void scrollable(nk::Value zoomParams = 4, nk::Value bars = {}, bool overlay = false) {
        NKMapScroll::addMapScrolling(map, borders(), bars, {}, zoomParams, overlay);
        scroll = NKMapScroll::of(*map);
        ASSERT_TRUE(scroll);
    }
    nk::Bounds rect() const { return map->contentBounds(); }
    bool coversViewport() const {
        const nk::Bounds r = rect();
        constexpr double e = 1e-6;
        return r.xMin <= kLeft + e && r.xMax >= kRight - e && r.yMin <= kTop + e && r.yMax >= kBottom - e;
    }
    // The map's own point that lies under the viewport's centre.
    nk::Point underCentre() const { return map->contentToLocal((kLeft + kRight) / 2, (kTop + kBottom) / 2); }
};

}  // namespace testsupport
