/*
 * Builds the waiting overlay from engine shapes and hands it to FrontLayers, which keeps it above
 * the stage. The overlay pointer doubles as the shown flag: show fills it, hide empties it, and
 * both return early when there is nothing to change. The group is made anew at each showing, so it
 * takes its size and centre from the stage metrics of that moment.
 */
#include "engine/native/ActivityIndicator.hpp"

#include <cmath>
#include <numbers>

#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/FrontLayers.hpp"

namespace nk {

namespace {
constexpr double kPanelSize = 64;
constexpr int kSpokes = 12;
constexpr double kRingRadius = 18;
constexpr double kDotRadius = 3;

bool swallow(DisplayEvent&) { return true; }
}  // namespace

ActivityIndicator::ActivityIndicator(Runtime& runtime) : runtime_(runtime) {
    runtime.service<FrontLayers>();  // made first, so the layers outlive the overlay
}

void ActivityIndicator::show() {
    if (overlay_) return;
    const auto& m = runtime_.service<Stage>().metrics();
    double cx = m.originX + m.visibleWidth / 2, cy = m.originY + m.visibleHeight / 2;
    overlay_ = Group::create();

    // Invisible, yet it takes every touch.
    auto cover = Rect::create(m.visibleWidth, m.visibleHeight);
    cover->setPosition(cx, cy);
    cover->setFillColor(Color{0, 0, 0, 0});
    cover->setHitTestable(true);
    cover->addEventListener("touch", swallow);
    cover->addEventListener("tap", swallow);
    overlay_->insert(cover);

    auto panel = RoundedRect::create(kPanelSize, kPanelSize, 10);
    panel->setPosition(cx, cy);
    panel->setFillColor(Color{0, 0, 0, 0.7f});
    overlay_->insert(panel);
    for (int i = 0; i < kSpokes; ++i) {
        double angle = 2 * std::numbers::pi * i / kSpokes;
        auto dot = Circle::create(kDotRadius);
        // The ring runs clockwise from the top, as y grows downwards: dot 0 lies at (cx, cy - 18)
        // and dot 3, a quarter turn on, at (cx + 18, cy).
        dot->setPosition(cx + kRingRadius * std::sin(angle), cy - kRingRadius * std::cos(angle));
        // Opacity climbs evenly from 0.25 at dot 0 to 1 at dot 11; dividing by kSpokes - 1 lets
        // the last dot reach full white.
        dot->setFillColor(Color{1, 1, 1, static_cast<float>(0.25 + 0.75 * i / (kSpokes - 1))});
        overlay_->insert(dot);
    }
    runtime_.service<FrontLayers>().show(overlay_, FrontLayers::ActivityIndicator);
}

void ActivityIndicator::hide() {
    if (!overlay_) return;
    // Comes before the reset, because the layers find their entry by this pointer.
    runtime_.service<FrontLayers>().remove(overlay_);
    overlay_.reset();
}

}  // namespace nk
