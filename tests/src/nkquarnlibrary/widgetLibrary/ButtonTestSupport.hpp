#pragma once
// Shared pieces of the button tests: a runtime with a stage and touches, a
// sheet of coloured frames, option records, and callbacks that record calls.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/display/SdlBitmap.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/ImageSheet.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace buttontest {

struct FrameSpec {
    int width, height;
    nk::Color color;
};

// A sheet whose frames lie side by side, each filled with its colour.
inline std::shared_ptr<nk::ImageSheet> coloredSheet(const std::vector<FrameSpec>& specs) {
    int w = 0, h = 0;
    for (const auto& s : specs) {
        w += s.width;
        h = std::max(h, s.height);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<nk::SheetFrame> frames;
    int x = 0;
    for (const auto& s : specs) {
        SDL_Rect r{x, 0, s.width, s.height};
        auto c = [](float f) { return static_cast<Uint8>(f * 255 + 0.5f); };
        SDL_FillRect(surface, &r, SDL_MapRGBA(surface->format, c(s.color.r), c(s.color.g), c(s.color.b), c(s.color.a)));
        frames.push_back({static_cast<double>(x), 0, static_cast<double>(s.width), static_cast<double>(s.height), {}});
        x += s.width;
    }
    return std::make_shared<nk::ImageSheet>(nk::adoptSurface(surface), std::move(frames));
}

inline nk::TablePtr record(std::initializer_list<std::pair<nk::Value, nk::Value>> entries) {
    return nk::Table::record(entries);
}

class ButtonTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    nk::TouchInput& touches = runtime.service<nk::TouchInput>();
    std::vector<std::string> calls;

    // Records "<name>:<phase>" (and ":in"/":out" when the event says withinBounds).
    nk::Value recorder(const std::string& name) {
        return nk::makeFunction([this, name](const nk::Values& a) {
            nk::Value e = nk::arg(a, 0);
            std::string entry = name + ":" + e["phase"].asString();
            if (e["withinBounds"].isBoolean()) entry += e["withinBounds"].asBool() ? ":in" : ":out";
            calls.push_back(entry);
            return nk::Values{};
        });
    }

    // A 100 x 40 rectangle button centred on (240, 160), with more options.
    nk::TablePtr rectOptions(std::initializer_list<std::pair<nk::Value, nk::Value>> more = {}) {
        auto o = record({{"shape", "rect"}, {"width", 100}, {"height", 40}, {"x", 240}, {"y", 160}, {"label", "Go"}});
        for (const auto& [k, v] : more) o->set(k, v);
        return o;
    }

    widget_button::PushButtonPtr make(const nk::TablePtr& options, const nk::TablePtr& theme = nullptr) {
        auto w = widget_button::create(options, theme);
        stage.root().insert(w);
        return widget_button::asButton(w);
    }

    // Where an object lies in its parent's coordinates.
    static nk::Bounds layoutRect(const nk::DisplayObject& o) { return o.localMatrix().applyBounds(o.localBounds()); }

    void touch(nk::TouchPhase phase, double x, double y, nk::TouchId id = 1) { touches.touch(phase, x, y, id); }
};

}  // namespace buttontest
