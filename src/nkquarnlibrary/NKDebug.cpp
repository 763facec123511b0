/*
 * Draws a small performance panel and installs keys that switch the renderer's draw mode. The
 * panel listens to frame events: frame() stores each frame time in a ring, and show() turns the
 * ring into texts and coloured squares every few frames. The panel, the key listener's id and the
 * overlay flag sit in one DebugState service of the runtime, which is how repeated calls avoid
 * building anything twice.
 */
#include "nkquarnlibrary/NKDebug.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Memory.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/World.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKLogger.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKDebug {

namespace {

constexpr double kPanelWidth = 110;
constexpr double kLineHeight = 14;
constexpr double kSquareSize = 10;

// Shared by showFPS() and addDebugToggles(). The panel is owned here as well as by the display
// tree, and a `toggles` of 0 means that no key listener has been added yet.
struct DebugState {
    std::shared_ptr<FpsPanel> panel;
    nk::KeyInput::Id toggles = 0;
    bool overlayInstalled = false;
};

// The pattern must take exactly one double. Results longer than 63 characters are cut off.
std::string format(const char* pattern, double a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

// With an anchorX of 1 the right edge stays at `x` while the text changes width, and with 0.5 the
// text stays centred there.
std::shared_ptr<nk::Text> addText(nk::Group& group, double size, double x, double y, double anchorX) {
    auto text = nk::Text::create({.text = "", .font = "helvetica", .fontSize = size});
    text->setAnchor(anchorX, 0.5);
    text->setPosition(x, y);
    text->setFillColor(nk::Color{1, 1, 1, 1});
    group.insert(text);
    return text;
}

// Program memory in use, in kilobytes.
double programMemoryKb() { return static_cast<double>(nk::heapBytesInUse()) / 1024.0; }

// The physics overlay: the content bounds of every body's object.
void installPhysicsOverlay(DebugState& state) {
    // Each press of the hybrid key comes through here, so without this check the overlays would
    // pile up and draw the same bounds repeatedly.
    if (state.overlayInstalled) return;
    state.overlayInstalled = true;
    auto& runtime = nk::rt();
    auto* world = &runtime.service<nk::physics::World>();
    // The callback keeps a plain pointer to the world, so the world service must exist for as long
    // as the renderer may run this overlay.
    runtime.service<nk::Renderer>().addOverlay([world](nk::Canvas& canvas) {
        for (const auto& body : world->bodies()) {
            if (auto object = body->object()) nk::strokeBounds(canvas, object->contentBounds(), nk::Color{1, 0.5f, 0, 1});
        }
    });
}

// Only a missing entry takes the fallback; an explicit false overrides a default of true.
bool flag(const nk::TablePtr& record, const char* key, bool fallback) {
    nk::Value v = record ? record->get(key) : nk::Value();
    return v.isNil() ? fallback : v.truthy();
}

}  // namespace

FpsParams FpsParams::fromRecord(const nk::Value& params) {
    FpsParams p;
    // The ring defaults to one slot per configured frame, about one second of history at full
    // rate. The cast drops fractions, so 59.94 gives 59 slots.
    p.maxSavedTimes = static_cast<int>(configuredFrameRate());
    const nk::TablePtr record = params.isTable() ? params.asTable() : nullptr;
    p.showMemoryUsage = flag(record, "showMemoryUsage", p.showMemoryUsage);
    p.showFrameTimeAsFPS = flag(record, "showFrameTimeAsFPS", p.showFrameTimeAsFPS);
    p.coloredDisplay = flag(record, "coloredDisplay", p.coloredDisplay);
    p.textualDisplay = flag(record, "textualDisplay", p.textualDisplay);
    // Values of another type are ignored and leave the default in place.
    if (record && record->get("maxSavedTimes").isNumber()) p.maxSavedTimes = record->get("maxSavedTimes").asInt();
    if (record && record->get("updateInterval").isNumber()) p.updateInterval = record->get("updateInterval").asInt();
    // A ring without slots or an interval of no frames would show nothing sensible.
    p.maxSavedTimes = std::max(1, p.maxSavedTimes);
    // frame() takes remainders by the ring size and by this interval, so neither may be zero.
    p.updateInterval = std::max(1, p.updateInterval);
    return p;
}

// The result is greater than zero, since zero, negative and non-numeric settings fall back to 60;
// rateColor() can therefore divide by it.
double configuredFrameRate() {
    nk::Value fps = nk::get(nk::rt().global("config"), "fps");
    return fps.isNumber() && fps.asNumber() > 0 ? fps.asNumber() : 60.0;
}

// Rounds down: 16.7 ms is 59.88 frames per second and gives 59.
int rateOf(double frameMs) { return frameMs > 0 ? static_cast<int>(std::floor(1000.0 / frameMs)) : 0; }

// Converts hue, saturation and value to RGB. At 60 of 60, h is 1/3 and the sector 2, giving (0.09,
// 0.9, 0.09), green. At 30 of 60 the sector is 1 with f = 0, giving (0.9, 0.9, 0.09), yellow.
nk::Color rateColor(double rate, double frameRate) {
    const double h = (rate / frameRate) / 3.0, s = 0.9, v = 0.9;
    const double sector = std::floor(h * 6);
    const double f = h * 6 - sector;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    double r = v, g = t, b = p;
    // Wraps the sector into 0 to 5, as rates above the configured one run past green: twice the
    // rate gives sector 4, blue, and three times gives sector 6, which wraps to 0, red.
    switch (static_cast<int>(std::fmod(std::fmod(sector, 6) + 6, 6))) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
    }
    return nk::Color{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1};
}

// A megabyte is a million bytes here: 1234567 bytes become 123.4567, are rounded up to 124 and
// give 1.24.
double textureMegabytes(std::size_t bytes) { return std::ceil(static_cast<double>(bytes) * 0.0001) * 0.01; }

// Building is a separate step because build() needs self(), and no shared pointer to the panel
// exists yet inside its constructor.
std::shared_ptr<FpsPanel> FpsPanel::create(const FpsParams& params) {
    auto panel = std::make_shared<FpsPanel>(params);
    panel->build();
    return panel;
}

FpsPanel::~FpsPanel() {
    // The panel may be released while the runtime is shutting down, so both the runtime and the
    // frame service are checked before the listener is removed.
    if (listener_ != 0 && nk::Runtime::hasCurrent()) {
        if (auto* frames = nk::rt().findService<nk::FrameEvents>()) frames->removeEnterFrameListener(listener_);
    }
}

void FpsPanel::build() {
    times_.assign(static_cast<std::size_t>(params_.maxSavedTimes), 0.0);
    // Rows are 14 high with their texts centred at 7, 21 and 35. The caption, numbers and squares
    // share the second row, so the box is 28 high, or 42 with the memory row.
    const int lines = params_.showMemoryUsage ? 3 : 2;
    auto box = nk::Rect::create(kPanelWidth, kLineHeight * lines);
    box->setAnchor(0.5, 0);
    box->setFillColor(nk::Color{0, 0, 0, 0.6f});
    insert(box);
    // The box is centred on x = 0 and reaches from -55 to 55, which puts the right edge of the
    // texts at 53.
    const double right = kPanelWidth / 2 - 2;
    texture_ = addText(*this, 12, 0, kLineHeight * 0.5, 0.5);
    caption_ = addText(*this, 7, right, kLineHeight * 1.5, 1);
    caption_->setText(params_.showFrameTimeAsFPS ? "fps (cur/min/avg)" : "ms (cur/max/avg)");
    // The caption must have its text by now, because its width decides where the numbers end.
    const double numbersRight = right - caption_->width() - 3;
    if (params_.textualDisplay) numbers_ = addText(*this, 12, numbersRight, kLineHeight * 1.5, 1);
    if (params_.coloredDisplay) {
        for (int i = 0; i < 3; ++i) {
            auto square = nk::Rect::create(kSquareSize, kSquareSize);
            square->setAnchor(1, 0.5);
            square->setY(kLineHeight * 1.5);
            insert(square);
            squares_.push_back(square);
        }
    }
    if (params_.showMemoryUsage) memory_ = addText(*this, 12, 0, kLineHeight * 2.5, 0.5);
    numbersRight_ = numbersRight;

    const auto& screen = NKScreenDimensions::screen();
    setPosition(screen.centerX, screen.screenTop);
    // Listener and timer hold the panel weakly. A strong handle in the listener would keep the
    // panel alive, and the destructor that removes the listener would never run.
    std::weak_ptr<nk::DisplayObject> weak = self();
    listener_ = nk::rt().service<nk::FrameEvents>().addEnterFrameListener([weak](const nk::FrameInfo& info) {
        if (auto panel = std::static_pointer_cast<FpsPanel>(weak.lock())) panel->frame(info.delta);
    });
    // Raises the panel once more after the delay, above objects that were inserted in front of it
    // meanwhile.
    NKTimer::performWithDelay(200, [weak](const NKPausableTimer::TimerEvent&) {
        if (auto panel = weak.lock(); panel && !panel->removed()) panel->toFront();
    });
}

void FpsPanel::frame(double frameMs) {
    // next_ is the slot to write, which holds the oldest time once the ring is full. With an
    // interval of 5 the display is refreshed at frames 1, 5, 10 and so on.
    times_[next_] = frameMs;
    next_ = (next_ + 1) % times_.size();
    ++frames_;
    if (frames_ == 1 || frames_ % static_cast<std::uint64_t>(params_.updateInterval) == 0) show();
}

void FpsPanel::show() {
    // Until the ring has filled, the remaining slots hold zeros that would pull the average down:
    // after 10 frames only 10 of 60 slots count.
    const std::size_t stored = std::min<std::size_t>(frames_, times_.size());
    // The newest time lies one slot before next_. Adding the size first keeps the unsigned
    // subtraction from wrapping: with next_ 0 and 60 slots this reads slot 59.
    const double current = times_[(next_ + times_.size() - 1) % times_.size()];
    double longest = 0, sum = 0;
    for (std::size_t i = 0; i < stored; ++i) {
        longest = std::max(longest, times_[i]);
        sum += times_[i];
    }
    const double average = stored ? sum / static_cast<double>(stored) : 0;
    // The order matches the caption and the squares from left to right. The longest frame time is
    // the lowest rate, hence "min" in the fps caption and "max" in the ms one.
    const double shown[3] = {current, longest, average};
    if (numbers_) {
        char buf[64];
        if (params_.showFrameTimeAsFPS) {
            std::snprintf(buf, sizeof buf, "%d/%d/%d", rateOf(current), rateOf(longest), rateOf(average));
        } else {
            std::snprintf(buf, sizeof buf, "%d/%d/%d", static_cast<int>(current), static_cast<int>(longest),
                          static_cast<int>(average));
        }
        numbers_->setText(buf);
    }
    // The squares follow the numbers' left edge, which moves with their width.
    const double squaresRight = numbersRight_ - (numbers_ ? numbers_->width() : 0) - 3;
    for (std::size_t i = 0; i < squares_.size(); ++i) {
        // The last square ends at squaresRight, and the other two end 12 and 24 to its left.
        squares_[i]->setX(squaresRight - static_cast<double>(2 - i) * (kSquareSize + 2));
        // Colours follow the rate even when the numbers are shown in milliseconds.
        squares_[i]->setFillColor(rateColor(rateOf(shown[i]), configuredFrameRate()));
    }
    const double mb = textureMegabytes(nk::rt().service<nk::Renderer>().textureMemory());
    // The text is set again only when the rounded value changes. The initial -1 cannot equal a
    // real size, so the first call sets it.
    if (mb != shownTextureMb_) {
        shownTextureMb_ = mb;
        texture_->setText(format("Tex: %.2f MB", mb));
    }
    if (memory_) memory_->setText(format("Mem: %g", programMemoryKb()));
}

std::shared_ptr<FpsPanel> showFPS(const nk::Value& params) {
    auto& state = nk::rt().service<DebugState>();
    if (!state.panel) {
        state.panel = FpsPanel::create(FpsParams::fromRecord(params));
        nk::place(nullptr, state.panel);
    }
    return state.panel;
}

void addDebugToggles(const nk::Value& params) {
    if (!NKLogger::debugBuild()) return;
    auto& state = nk::rt().service<DebugState>();
    if (state.toggles != 0) return;
    const bool android = NKDevices::platform().android;
    std::string wireframe = nk::get(params, "wireframe").asString(android ? "volumeUp" : "v");
    std::string hybrid = nk::get(params, "physicsHybrid").asString(android ? "volumeDown" : "n");
    state.toggles = nk::rt().service<nk::KeyInput>().add([wireframe, hybrid](const nk::KeyEvent& e) {
        // Acting on the release alone makes one press switch once, not on both press and release.
        if (e.phase != "up") return false;
        auto& renderer = nk::rt().service<nk::Renderer>();
        if (e.keyName == wireframe) {
            // Each key switches between its own mode and normal, so pressing it while the other
            // key's mode is on goes straight to its own.
            renderer.setDrawMode(renderer.drawMode() == nk::DrawMode::Wireframe ? nk::DrawMode::Normal
                                                                               : nk::DrawMode::Wireframe);
            return true;
        }
        if (e.keyName == hybrid) {
            // The overlay is installed on the first use of this key, so sessions that never press
            // it do not carry it.
            installPhysicsOverlay(nk::rt().service<DebugState>());
            renderer.setDrawMode(renderer.drawMode() == nk::DrawMode::Hybrid ? nk::DrawMode::Normal
                                                                            : nk::DrawMode::Hybrid);
            return true;
        }
        return false;
    });
}

nk::Value moduleValue() {
    auto value = nk::Table::make();
    value->set("showFPS", nk::makeFunction1([](const nk::Values& args) {
        return nk::Value(std::static_pointer_cast<nk::Object>(showFPS(nk::arg(args, 0))));
    }, "showFPS"));
    value->set("addDebugToggles", nk::makeFunction([](const nk::Values& args) {
        addDebugToggles(nk::arg(args, 0));
        return nk::Values{};
    }, "addDebugToggles"));
    return value;
}

}  // namespace NKDebug
