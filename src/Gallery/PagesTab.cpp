/*
 * Builds two demos: a strip of 30 numbered tiles in scroll pages, and a 960 x 640 map that scrolls
 * and scales inside a 400 x 120 view. Choosing free or snap replaces the whole strip, and the
 * closures reach the present one through a shared slot. Both demos poll once a frame through
 * everyFrame(): one turns the scroll offset into a page marker index, the other first attaches the
 * map scroll and then reports flings and scale changes.
 */
#include "Gallery/PagesTab.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Gallery/ControlsGallery.hpp"
#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTab.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/Text.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/NKMapScroll.hpp"
#include "nkquarnlibrary/NKRadioButtons.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBasic.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineSnapScroll.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Models/LineMosaic.hpp"

namespace PagesTab {

using GalleryTab::Report;
using nk::Table;
using nk::Value;

namespace {

constexpr int kTiles = 30;
constexpr double kTileStep = 70, kTileHeight = 80, kStripWidth = 420;
constexpr double kMapWidth = 960, kMapHeight = 640;
constexpr int kSquareColumns = 8, kSquareRows = 5;

// A group clipped to `width` x `height` around its origin.
nk::GroupPtr clipped(double width, double height) {
    auto group = nk::Group::create();
    group->setMask(nk::Mask::fromBitmap(
        nk::Bitmap::filled(static_cast<int>(width), static_cast<int>(height), nk::Color{1, 1, 1, 1})));
    return group;
}

// Calls `step` on every frame while `owner` is on the display, until it is removed.
void everyFrame(const nk::DisplayObjectPtr& owner, std::function<void()> step) {
    // The frame service holds the step, not the owner, so the step should capture the owner and
    // its children weakly, as both callers do.
    auto& frames = nk::rt().service<nk::FrameEvents>();
    auto id = frames.addEnterFrameListener([step = std::move(step)](const nk::FrameInfo&) { step(); });
    // Without this the step would go on running after the demo is gone. Only the id is captured,
    // and the service is looked up again when the removal comes.
    owner->onRemoved([id](nk::DisplayObject&) { nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(id); });
}

// ---- pages ------------------------------------------------------------------

nk::TablePtr tileBuilder(int n) {
    // The model is given a size and a function to build from, not a finished tile. The face is 62
    // x 72 in a cell of 70 x 80, which leaves 8 between neighbours. Each call makes a new tile,
    // and n is captured by value because the function outlives this call.
    auto build = Value(nk::makeFunction1([n](const nk::Values&) {
        auto tile = nk::Group::create();
        auto face = nk::RoundedRect::create(kTileStep - 8, kTileHeight - 8, 8);
        face->setFillColor(n % 2 ? nk::Color{0.36f, 0.56f, 0.8f, 1} : nk::Color{0.3f, 0.48f, 0.7f, 1});
        tile->insert(face);
        tile->insert(GalleryTab::boldLabel(std::to_string(n), 22, nk::Color{1, 1, 1, 1}));
        return Value(tile);
    }));
    return Table::record({{"scrollSize", Value(Table::record({{"x", kTileStep}, {"y", kTileHeight}}))}, {"build", build}});
}

ScrollPages::ContainerPtr strip(bool snap) {
    auto container = ScrollPages::newScrollPages(Table::record(
        {{"Model", LineMosaic::kModulePath},
         {"modelConfig", Value(Table::record({{"scrollableCoord", "x"},
                                              {"limitedCoord", "y"},
                                              {"maxLimitedSize", kTileHeight},
                                              {"maxScrollableSize", kStripWidth},
                                              {"minScrollableSize", -2 * kTileStep}}))},
         {"Controller", snap ? LineSnapScroll::kModulePath : LineMosaicScroll::kModulePath},
         {"controllerConfig", Value(Table::record({{"scrollSize", kStripWidth}}))}}));
    for (int n = 1; n <= kTiles; ++n) container->model()->insertBuilder(tileBuilder(n));
    container->setPosition(-kStripWidth / 2, -kTileHeight / 2);
    return container;
}

nk::DisplayObjectPtr pages(const Report& report) {
    auto group = nk::Group::create();
    auto view = clipped(kStripWidth, kTileHeight);
    view->setY(-4);
    group->insert(view);
    // A slot shared by the radio's handler and the frame step, so both follow a replaced strip. It
    // holds the strip weakly: the view owns it.
    auto current = std::make_shared<std::weak_ptr<ScrollPages::Container>>();
    auto show = [view, current](bool snap) {
        // The old strip is stopped before it is taken off, and the new one is started only once it
        // is in the view. On the first call the slot is empty. The scroll position is not carried
        // over.
        if (auto old = current->lock()) {
            old->gameObject().gameObject_stop();
            old->removeSelf();
        }
        auto made = strip(snap);
        view->insert(made);
        made->gameObject().gameObject_start();
        *current = made;
    };
    show(false);

    auto dot = [](double r, nk::Color c) {
        return Value(nk::makeFunction1([r, c](const nk::Values&) {
            auto d = nk::Circle::create(r);
            d->setFillColor(c);
            return Value(d);
        }));
    };
    auto marker = NKStyle::newPageMarker(Table::record(
        {{"style", Value(Table::record({{"defaultImage", dot(2.5, nk::Color{0.6f, 0.65f, 0.7f, 1})},
                                        {"overImage", dot(4, nk::Color{0.95f, 0.75f, 0.3f, 1})}}))},
         {"pageNumber", kTiles},
         {"xOffset", 12},
         {"x", 0},
         {"y", 50}}));
    group->insert(marker);
    std::weak_ptr<NKStyle::PageMarker> weakMarker = marker;
    // The index last sent to the marker. It lives on inside the mutable lambda, so setIndex is
    // called when the tile changes and not on every frame.
    int shown = 1;
    everyFrame(group, [current, weakMarker, shown]() mutable {
        auto container = current->lock();
        auto m = weakMarker.lock();
        if (!container || !m) return;
        const double offset = -container->content()->x();
        // An offset of 150 gives 150 / 70 = 2.14, rounded to 2, plus 1: tile 3. Pulling the strip
        // past its start makes the offset negative, and the clamp keeps the index within 1 to 30.
        const int tile = std::clamp(static_cast<int>(std::lround(offset / kTileStep)) + 1, 1, kTiles);
        if (tile != shown) m->setIndex(shown = tile);
    });

    auto looks = Table::list({Value(GalleryStyle::radioLooks("free")), Value(GalleryStyle::radioLooks("snap"))});
    auto radio = NKRadioButtons::newRadioButtons(Table::record(
        {{"buttonsParams", Value(looks)},
         {"onSelectButton", Value(nk::makeFunction([report, show](const nk::Values& a) {
              // The second argument is the button's place in looks, counted from 1, so 2 means
              // snap.
              const bool snap = nk::arg(a, 1).asInt(1) == 2;
              show(snap);
              report(snap ? "pages snap" : "pages free");
              return nk::Values{};
          }))}}));
    radio->setPosition(-50, -64);
    group->insert(radio);
    return group;
}

// ---- map ----------------------------------------------------------------------

nk::GroupPtr mapOfSquares(const Report& report) {
    auto map = nk::Group::create();
    auto ground = nk::Rect::create(kMapWidth, kMapHeight);
    ground->setPosition(kMapWidth / 2, kMapHeight / 2);
    ground->setFillColor(nk::Paint::linear(nk::Color{0.2f, 0.36f, 0.25f, 1}, nk::Color{0.12f, 0.22f, 0.3f, 1}));
    map->insert(ground);
    const double dx = kMapWidth / kSquareColumns, dy = kMapHeight / kSquareRows;
    for (int row = 0; row < kSquareRows; ++row) {
        for (int column = 0; column < kSquareColumns; ++column) {
            // Numbers run along the rows from 1. Row 2, column 3 gives 2 * 8 + 3 + 1 = 20, and
            // with cells of 120 x 128 its centre is at (420, 320).
            const int n = row * kSquareColumns + column + 1;
            auto contents = Value(nk::makeFunction1([n](const nk::Values&) {
                auto face = nk::Group::create();
                auto square = nk::RoundedRect::create(64, 64, 6);
                // With eight columns n % 8 is the same all the way down a column, so each column
                // has one shade, its green between 0.68 and 0.54.
                square->setFillColor(nk::Color{0.85f, 0.68f - 0.02f * static_cast<float>(n % 8), 0.32f, 1});
                face->insert(square);
                face->insert(GalleryTab::boldLabel(std::to_string(n), 20, nk::Color{0.15f, 0.1f, 0.05f, 1}));
                return Value(face);
            }));
            auto onRelease = Value(nk::makeFunction([report, n](const nk::Values&) {
                report("map item " + std::to_string(n));
                return nk::Values{};
            }));
            auto square = ButtonBasic::newButton(Table::record({{"contents", contents}, {"onRelease", onRelease}}));
            square->setPosition((column + 0.5) * dx, (row + 0.5) * dy);
            map->insert(square);
        }
    }
    return map;
}

std::string scaleText(double scale) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", scale);
    return text;
}

nk::DisplayObjectPtr mapDemo(const Report& report) {
    constexpr double kViewWidth = 400, kViewHeight = 120, kViewDown = -6;
    const auto& screen = NKScreenDimensions::screen();
    const double cx = screen.screenLeft + screen.screenWidth / 2, cy = screen.screenTop + ControlsGallery::kDemoCentreY;
    auto group = nk::Group::create();
    // The holder's coordinates are content coordinates once the demo is shown.
    auto holder = nk::Group::create();
    // Undoes the place the gallery gives the demo, whose centre is taken to be at (cx, cy); the
    // two coordinate systems agree only while the group is shown there.
    holder->setPosition(-cx, -cy);
    group->insert(holder);
    auto map = mapOfSquares(report);
    map->setPosition(cx - kViewWidth / 2, cy + kViewDown - kViewHeight / 2);
    holder->insert(map);
    auto borders = Table::record({{"xMin", cx - kViewWidth / 2},
                                  {"yMin", cy + kViewDown - kViewHeight / 2},
                                  {"xMax", cx + kViewWidth / 2},
                                  {"yMax", cy + kViewDown + kViewHeight / 2}});
    std::weak_ptr<nk::Group> weakMap = map;
    // The viewport is in content coordinates, so the map scroll is set up once the demo is shown.
    struct Watch {
        // The state on the last frame, so a fling is reported once, when it begins.
        bool flinging = false;
        double reported = 1;
    };
    auto watch = std::make_shared<Watch>();
    everyFrame(group, [weakMap, borders, report, watch] {
        auto m = weakMap.lock();
        // Until the map is on the stage there is nothing to do. The first frame after that
        // attaches the scroll and returns; later frames find it through of() and only watch it.
        if (!m || !m->onStage()) return;
        auto scroll = NKMapScroll::of(*m);
        if (!scroll) {
            auto mask = Table::record({{"maskFile", GalleryStyle::kMapViewMask},
                                       {"centerX", borders->get("xMin").asNumber() + kViewWidth / 2},
                                       {"centerY", borders->get("yMin").asNumber() + kViewHeight / 2}});
            NKMapScroll::addMapScrolling(m, borders, {}, Value(mask), Value(Table::record({{"max", 2}})), true);
            return;
        }
        if (scroll->flinging() && !watch->flinging) report("map fling");
        watch->flinging = scroll->flinging();
        // Waiting for the last touch to lift makes a pinch one report instead of one per frame.
        // The small tolerance ignores rounding noise; a change from 1 to 1.5 reads "map scale
        // 1.50".
        if (scroll->numTouches() == 0 && std::abs(m->xScale() - watch->reported) > 1e-9) {
            watch->reported = m->xScale();
            report("map scale " + scaleText(m->xScale()));
        }
    });
    return group;
}

}  // namespace

nk::Value module() { return GalleryTab::moduleRecord({{"pages", pages}, {"map", mapDemo}}); }

}  // namespace PagesTab
