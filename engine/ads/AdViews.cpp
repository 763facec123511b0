/*
 * Builds the views that stand in for native ads, a full-screen one and a banner, out of ordinary
 * display objects. Each view fills a group, hands it to the FrontLayers service at the end of its
 * constructor and takes it out again in its destructor, so an ad is on screen exactly as long as
 * its owner keeps the view object. Touches go through onClick, which swallows them and reports a
 * finished click. Banner positions and sizes pass through nativeUnitInContent, while the
 * full-screen view works in content units throughout.
 */
#include "engine/ads/AdViews.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "engine/native/FrontLayers.hpp"

namespace nk::ads {

namespace {

constexpr Color kShade{0, 0, 0, 0.85f};
constexpr Color kPanel{0.96f, 0.93f, 0.78f, 1};
constexpr Color kInk{0.15f, 0.12f, 0.1f, 1};
constexpr Color kMark{0.85f, 0.25f, 0.15f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr double kCloseRadius = 14;
constexpr double kMargin = 12;
constexpr double kBannerWidth = 320, kBannerHeight = 50;

std::shared_ptr<Text> label(const std::string& text, double size, Color color, double x, double y) {
    TextOptions options;
    options.text = text;
    options.fontSize = size;
    options.align = TextAlign::Center;
    auto t = Text::create(options);
    t->setFillColor(color);
    t->setPosition(x, y);
    return t;
}

// A click: a touch that ends on the object.
void onClick(DisplayObject& object, std::function<void()> click) {
    // The listener belongs to the object it refers to. After click() it touches neither the object
    // nor the event, because a click may take the whole view down.
    object.addEventListener("touch", [&object, click = std::move(click)](DisplayEvent& e) {
        if (e.phase == "ended" && click) {
            Point local = object.contentToLocal(e.x, e.y);
            // A finger that slides off before lifting does not count as a click, though the touch
            // is still swallowed.
            if (object.hitLocal(local.x, local.y)) click();
        }
        return true;
    });
    // Taps are swallowed as well, so that one on the ad does not act on something beneath it.
    object.addEventListener("tap", [](DisplayEvent&) { return true; });
}

void removeLayer(Runtime& runtime, const GroupPtr& group) {
    // A view may outlive the display when the runtime ends.
    if (auto* layers = runtime.findService<FrontLayers>()) layers->remove(group);
}

}  // namespace

double nativeUnitInContent(Runtime& runtime) {
    const auto& device = runtime.service<DeviceProfile>();
    double perPixel = 1 / runtime.service<Stage>().metrics().scale;
    // A density-independent pixel is density / 160 pixels. At a scale of 2 and a density of 320
    // that is 0.5 * 320 / 160 = 1 content unit.
    if (device.platformName == "Android") return perPixel * device.density / 160;
    if (device.platformName != "iPhone OS") return perPixel;
    bool iPad = device.model.rfind("iPad", 0) == 0;
    if (!iPad) return 1;
    // Below 0.3 content units per pixel the screen counts as one with two pixels to a point. A
    // scale of 4 gives 0.25, doubled to 0.5; a scale of 2 gives 0.5 and is left alone.
    return perPixel < 0.3 ? 2 * perPixel : perPixel;
}

FullScreenView::FullScreenView(Runtime& runtime, const std::string& title, const std::string& network,
                               bool closable, std::function<void()> onClose, std::function<void()> onClick_)
    : runtime_(runtime), group_(Group::create()) {
    const auto& m = runtime.service<Stage>().metrics();
    auto shade = Rect::create(m.visibleWidth, m.visibleHeight);
    shade->setAnchor(0, 0);
    shade->setPosition(m.originX, m.originY);
    shade->setFillColor(kShade);
    group_->insert(shade);
    // The ad itself swallows every touch below it.
    onClick(*shade, {});
    auto panel = Rect::create(m.visibleWidth - 2 * kMargin, m.visibleHeight - 2 * kMargin);
    panel->setAnchor(0, 0);
    panel->setPosition(m.originX + kMargin, m.originY + kMargin);
    panel->setFillColor(kPanel);
    panel->setStrokeColor(kMark);
    panel->setStrokeWidth(4);
    group_->insert(panel);
    // The click handler sits on the panel only; the 12 units of shade around it swallow touches
    // without reporting them.
    onClick(*panel, std::move(onClick_));
    double cx = m.originX + m.visibleWidth / 2, cy = m.originY + m.visibleHeight / 2;
    group_->insert(label(title, 72, kMark, cx, cy - 20));
    group_->insert(label(network, 18, kInk, cx, cy + 40));
    if (closable) {
        // Leaves 4 units between the circle and the panel's edge. With the origin at 0 and a
        // visible width of 320 the centre is (290, 30). Without a close button closeAt_ keeps its
        // initial value.
        closeAt_ = {m.originX + m.visibleWidth - kMargin - kCloseRadius - 4, m.originY + kMargin + kCloseRadius + 4};
        auto button = Circle::create(kCloseRadius);
        button->setPosition(closeAt_.x, closeAt_.y);
        button->setFillColor(kInk);
        button->setStrokeColor(kWhite);
        button->setStrokeWidth(2);
        // Inserted after the panel so that it lies on top and gets the touch first; otherwise
        // closing would count as a click on the ad.
        group_->insert(button);
        group_->insert(label("X", 16, kWhite, closeAt_.x, closeAt_.y));
        onClick(*button, std::move(onClose));
    }
    runtime.service<FrontLayers>().show(group_, FrontLayers::NativeViews);
}

FullScreenView::~FullScreenView() { removeLayer(runtime_, group_); }

BannerView::BannerView(Runtime& runtime, double x, double y, const std::string& network,
                       std::function<void()> click)
    : runtime_(runtime), group_(Group::create()) {
    const auto& m = runtime.service<Stage>().metrics();
    double unit = nativeUnitInContent(runtime);
    // The arguments are native units from the visible corner, not from the content origin. With a
    // unit of 0.5 and originX 0, an x of 20 lands at 10 and the plate measures 160 x 25.
    double left = m.originX + x * unit, top = m.originY + y * unit;
    double w = kBannerWidth * unit, h = kBannerHeight * unit;
    auto plate = Rect::create(w, h);
    plate->setAnchor(0, 0);
    plate->setPosition(left, top);
    plate->setFillColor(kPanel);
    plate->setStrokeColor(kMark);
    plate->setStrokeWidth(2);
    group_->insert(plate);
    onClick(*plate, std::move(click));
    // Text sizes and places are fractions of the plate, so they follow the unit. On a 160 x 25
    // plate "AD" is 12.5 high and centred 24 from the left, the network name 7.5 high and centred
    // at 96.
    group_->insert(label("AD", 0.5 * h, kMark, left + 0.15 * w, top + h / 2));
    group_->insert(label(network, 0.3 * h, kInk, left + 0.6 * w, top + h / 2));
    runtime.service<FrontLayers>().show(group_, FrontLayers::NativeViews);
}

BannerView::~BannerView() { removeLayer(runtime_, group_); }

}  // namespace nk::ads
