// The map scroll's bars: tracks under and right of the viewport, sliders that
// follow the map and are rebuilt after every zoom, their fade and dragging.
#include <cmath>

#include "engine/display/Image.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKMapScroll.hpp"
#include "nkquarnlibrary/NKTransition.hpp"

namespace NKMapScroll {

using nk::Value;

namespace {

constexpr const char* kShouldShow = "shouldShow";

// Any value but a table means no image was asked for: `track` then draws a plain bar and
// `buildArrows` adds no arrows. Inside a table, missing fields become an empty file name or 0.
std::optional<BarImage> barImage(const Value& record) {
    if (!record.isTable()) return std::nullopt;
    return BarImage{record["file"].asString(""), record["width"].asNumber(0), record["height"].asNumber(0),
                    record["xOffset"].asNumber(0), record["yOffset"].asNumber(0)};
}

// Reads the channels at keys 1 to 3 on the 0 to 255 scale and divides them by 255, so 75 becomes
// about 0.294. A missing channel takes `fallback`, which is on the 0 to 255 scale too; alpha is
// fixed at 1.
nk::Color rgb255(const Value& list, float fallback) {
    auto channel = [&](int i) { return static_cast<float>(list[Value(i)].asNumber(fallback) / 255.0); };
    return nk::Color{channel(1), channel(2), channel(3), 1};
}

bool shouldShow(const nk::DisplayObjectPtr& track) { return track && track->record().get(kShouldShow).truthy(); }

}  // namespace

BarParams BarParams::from(const Value& custom) {
    // The test is for a table, so a number or string also gets the thin, fading default bars.
    if (!custom.isTable()) {
        BarParams defaults;
        defaults.width = 5;
        defaults.slider = nk::Color{175 / 255.0f, 175 / 255.0f, 175 / 255.0f, 1};
        defaults.fade = true;
        return defaults;
    }
    BarParams p;
    p.width = custom["width"].asNumber(10);
    p.slider = rgb255(custom["customSliderRGB"], 75);
    p.xOffset = custom["xOffset"].asNumber(0);
    p.yOffset = custom["yOffset"].asNumber(0);
    p.fade = custom["fade"].truthy();
    p.customArrow = barImage(custom["customArrow"]);
    p.bottomBarBG = barImage(custom["bottomBarBG"]);
    p.sideBarBG = barImage(custom["sideBarBG"]);
    return p;
}

// Makes one track and places its centre in the wrapper's coordinates, without inserting it. A
// given image that fails to load prints a warning and falls through to the plain bar, so the
// result is never null on that account and `buildSliders` still has a track to measure.
std::shared_ptr<nk::DisplayObject> MapScroll::track(bool bottom) {
    const double t = bars_.width;
    const auto& image = bottom ? bars_.bottomBarBG : bars_.sideBarBG;
    if (image) {
        if (auto picture = nk::Image::fromFile(image->file, image->width, image->height)) {
            const double w = picture->width(), h = picture->height();
            // Positions are centres, hence half the length along the bar. Across it the whole
            // thickness is added, which leaves a gap of half a thickness: an image 10 high under
            // `yMax` 300 is centred at 310 and covers 305 to 315.
            nk::Point p = bottom ? local(borders_.xMin + image->xOffset + w / 2, borders_.yMax + h + image->yOffset)
                                 : local(borders_.xMax + w + image->xOffset, borders_.yMin + image->yOffset + h / 2);
            picture->setPosition(p.x, p.y);
            return picture;
        }
        nk::rt().console().print(std::string("WARNING : NKMapScroll : addMapScrolling - cannot load the track image ") +
                                 image->file);
    }
    auto plain = bottom ? nk::RoundedRect::create(borders_.width(), t, t / 2)
                        : nk::RoundedRect::create(t, borders_.height(), t / 2);
    nk::Point p = bottom ? local(borders_.centerX(), borders_.yMax + t + bars_.yOffset)
                         : local(borders_.xMax + t + bars_.xOffset, borders_.centerY());
    plain->setPosition(p.x, p.y);
    // The plain track starts hidden but still matters: `buildSliders` and `moveSliders` take their
    // positions and lengths from it.
    plain->setVisible(false);
    plain->record().set(kShouldShow, Value(false));
    return plain;
}

// Needs the bar group to exist. The side track goes in last because `buildSliders` puts the
// sliders directly above it; the other order would leave the bottom track over them. The members
// are weak, so the local pointers keep the tracks alive until the group holds them.
void MapScroll::buildTracks() {
    auto bars = barGroup();
    auto bottom = track(true), side = track(false);
    bars->insert(bottom);
    bars->insert(side);
    bottomBar_ = bottom;
    sideBar_ = side;
}

// Loads the same picture twice, one for each slider, and uses both or neither. Called after
// `buildSliders`, the arrows start on the sliders' centres; later rebuilds and moves carry them
// along.
void MapScroll::buildArrows() {
    const auto& arrow = bars_.customArrow;
    auto bars = barGroup();
    if (!arrow || !bars) return;
    auto bottom = nk::Image::fromFile(arrow->file, arrow->width, arrow->height);
    auto side = nk::Image::fromFile(arrow->file, arrow->width, arrow->height);
    if (!bottom || !side) {
        nk::rt().console().print("WARNING : NKMapScroll : addMapScrolling - cannot load the arrow image " + arrow->file);
        return;
    }
    bottom->setRotation(90);
    for (auto [image, slider] : {std::pair{bottom, bottomSlider()}, std::pair{side, sideSlider()}}) {
        if (slider) image->setPosition(slider->x(), slider->y());
        bars->insert(image);
    }
    bottomArrow_ = bottom;
    sideArrow_ = side;
}

void MapScroll::buildSliders() {
    auto group = map();
    auto bars = barGroup();
    auto bottom = bottomBar(), side = sideBar();
    if (!group || !bars || !bottom || !side) return;
    const nk::Bounds r = group->contentBounds();
    // An empty map would cause a division by zero below. Leaving here keeps the old sliders and
    // proportions.
    if (r.width() <= 0 || r.height() <= 0) return;
    xProportion_ = borders_.width() / r.width();
    yProportion_ = borders_.height() / r.height();
    const double t = bars_.width;
    const double bottomLength = bottom->width(), sideLength = side->height();
    const double mapCentreX = (r.xMin + r.xMax) / 2, mapCentreY = (r.yMin + r.yMax) / 2;
    for (auto* old : {&bottomSlider_, &sideSlider_}) {
        if (auto slider = old->lock()) slider->removeSelf();
    }
    // The listeners belonged to the sliders just removed. With the ids at 0, `attachSliderControl`
    // won't try to remove them from the new sliders, which take no touches until it runs again.
    bottomSliderListener_ = sideSliderListener_ = 0;
    auto bottomSlider = nk::RoundedRect::create(xProportion_ * bottomLength, t, t / 2);
    // The slider sits off the track's centre by the viewport's offset from the map's centre,
    // scaled to the track. With the 1200-point map's left edge at the viewport's left edge, the
    // offset is -450 / 1200 * 300 = -112.5, so a slider 75 long begins exactly at the track's left
    // end, -150.
    bottomSlider->setPosition(bottom->x() + bottomLength * (borders_.centerX() - mapCentreX) / r.width(), bottom->y());
    auto sideSlider = nk::RoundedRect::create(t, yProportion_ * sideLength, t / 2);
    sideSlider->setPosition(side->x(), side->y() + sideLength * (borders_.centerY() - mapCentreY) / r.height());
    for (const auto& slider : {bottomSlider, sideSlider}) {
        slider->setFillColor(bars_.slider);
        // Carries the state set by `hideBars` or `showBars` over to the new sliders, so a zoom
        // doesn't bring hidden ones back.
        slider->setVisible(barsVisible_);
        // Bottom to top: the tracks, the sliders, the arrows.
        bars->insertAt(bars->indexOf(side.get()) + 1, slider);
    }
    bottomSlider_ = bottomSlider;
    sideSlider_ = sideSlider;
    for (auto [arrow, slider] : {std::pair{bottomArrow(), nk::DisplayObjectPtr(bottomSlider)},
                                 std::pair{sideArrow(), nk::DisplayObjectPtr(sideSlider)}}) {
        if (!arrow) continue;
        arrow->setPosition(slider->x(), slider->y());
        arrow->toFront();
    }
}

void MapScroll::hideBars() {
    // The side track's flag decides for both tracks.
    const bool keepTracks = shouldShow(sideBar());
    for (const auto& track : {bottomBar(), sideBar()}) {
        if (track && !keepTracks) track->setVisible(false);
    }
    for (const auto& slider : {bottomSlider(), sideSlider()}) {
        if (slider) slider->setVisible(false);
    }
    barsVisible_ = false;
}

void MapScroll::showBars() {
    if (shouldShow(sideBar())) {
        for (const auto& track : {bottomBar(), sideBar()}) {
            if (track) track->setVisible(true);
        }
    }
    for (const auto& slider : {bottomSlider(), sideSlider()}) {
        if (slider) slider->setVisible(true);
    }
    barsVisible_ = true;
}

// Takes the map's own displacement and shifts the sliders the opposite way, in the ratio of track
// to map, the same scale `buildSliders` uses. A 1200-point map moved by -120 pushes the slider of
// a 300-point track by +30. Even a move of zero restarts the fade.
void MapScroll::moveSliders(double dx, double dy) {
    auto group = map();
    if (group) {
        const nk::Bounds r = group->contentBounds();
        auto bottom = bottomSlider(), side = sideSlider();
        auto bottomTrack = bottomBar(), sideTrack = sideBar();
        if (dx != 0 && bottom && bottomTrack && r.width() > 0) {
            const double step = -dx / r.width() * bottomTrack->width();
            bottom->translate(step, 0);
            if (auto arrow = bottomArrow()) arrow->translate(step, 0);
        }
        if (dy != 0 && side && sideTrack && r.height() > 0) {
            const double step = -dy / r.height() * sideTrack->height();
            side->translate(0, step);
            if (auto arrow = sideArrow()) arrow->translate(0, step);
        }
    }
    restartFade();
}

// Called on every slider move: brings the bars back if they are fading out and puts off the next
// fade-out. With moves at 0 and 300 ms, the fade-out is due at 800 ms.
void MapScroll::restartFade() {
    auto bars = barGroup();
    if (!bars_.fade || !bars) return;
    auto& tweens = NKTransition::platform();
    if (fadeOut_) {
        tweens.cancel(*fadeOut_);
        fadeOut_.reset();
    }
    // The handle stays set after the fade-in has finished, until `fadeFrame` clears it. Further
    // moves during the wait therefore start no second fade-in.
    if (!fadeIn_) {
        nk::TransitionParams in;
        in.set("alpha", 1);
        in.time = kFadeInMs;
        fadeIn_ = tweens.to(bars, std::move(in));
    }
    // The wait before the fade-out: its end moves with every move, checked once a frame
    // while it runs, so a map that keeps moving arms nothing new.
    fadeDue_ = nk::rt().now() + kFadeDelayMs;
    if (fadeWait_.running()) return;
    // The frame step is a member of this object, so a strong pointer in its callback would form a
    // cycle and keep the map scroll alive.
    std::weak_ptr<MapScroll> weak = std::static_pointer_cast<MapScroll>(shared_from_this());
    fadeWait_.start([weak](const nk::FrameInfo& frame) {
        if (auto self = weak.lock()) self->fadeFrame(frame.time);
    });
}

// Runs once a frame while the wait lasts. When the due time has passed it stops the wait first, so
// one wait starts one fade-out.
void MapScroll::fadeFrame(double time) {
    auto group = barGroup();
    if (!group) {
        fadeWait_.stop();
        return;
    }
    if (time < fadeDue_) return;
    fadeWait_.stop();
    auto& platform = NKTransition::platform();
    nk::TransitionParams out;
    out.set("alpha", 0);
    out.time = kFadeOutMs;
    fadeOut_ = platform.to(group, std::move(out));
    // Cancelling keeps an unfinished fade-in from working against the fade-out on the same alpha;
    // clearing the handle lets the next `restartFade` fade the bars in again.
    if (fadeIn_) platform.cancel(*fadeIn_);
    fadeIn_.reset();
}

// ---- slider dragging -------------------------------------------------------------

void MapScroll::attachSliderControl() {
    std::weak_ptr<MapScroll> weak = std::static_pointer_cast<MapScroll>(shared_from_this());
    auto attach = [&](const nk::DisplayObjectPtr& slider, nk::ListenerId& id, bool side) {
        if (!slider) return;
        // Replaces an earlier listener, so enabling bar control twice doesn't leave two on one
        // slider.
        if (id != 0) slider->removeEventListener(id);
        id = slider->addEventListener("touch", [weak, side](nk::DisplayEvent& e) {
            auto self = weak.lock();
            return self && self->sliderTouch(e, side);
        });
    };
    attach(bottomSlider(), bottomSliderListener_, false);
    attach(sideSlider(), sideSliderListener_, true);
}

void MapScroll::enableBarControl() {
    attachSliderControl();
    barControl_ = true;
}

void MapScroll::disableBarControl() {
    if (auto slider = bottomSlider(); slider && bottomSliderListener_ != 0) slider->removeEventListener(bottomSliderListener_);
    if (auto slider = sideSlider(); slider && sideSliderListener_ != 0) slider->removeEventListener(sideSliderListener_);
    bottomSliderListener_ = sideSliderListener_ = 0;
    barControl_ = false;
}

// Drags the map through its slider. Each bar has its own last coordinate, so the two can be
// dragged independently. The touch is consumed in every phase.
bool MapScroll::sliderTouch(const nk::DisplayEvent& e, bool side) {
    auto& coord = side ? sideSliderCoord_ : bottomSliderCoord_;
    const double now = side ? e.y : e.x;
    auto& stage = nk::rt().service<nk::Stage>();
    if (e.phase == "began") {
        coord = now;
        // The focus ties this touch to the slider, so the drag goes on when the finger strays off
        // the thin bar.
        if (auto slider = side ? sideSlider() : bottomSlider()) stage.setFocus(slider, e.id);
    } else if (e.phase == "moved") {
        // A move without a known start, such as a finger sliding onto the bar, counts from here:
        // the first change is 0 and the map doesn't jump.
        if (!coord) coord = now;
        const double change = now - *coord;
        if (side) {
            moveGroup(0, -change / yProportion_);
        } else {
            // Dividing by the proportion turns slider points into map points, and the sign flips
            // because the map runs against its slider. At 0.25, a drag of 10 to the right asks for
            // a map move of -40, which `moveSliders` turns back into 10 on a 300-point track.
            moveGroup(-change / xProportion_, 0);
        }
        coord = now;
    } else {
        coord.reset();
        stage.releaseFocus(e.id);
    }
    return true;
}

}  // namespace NKMapScroll
