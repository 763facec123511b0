#include "nkquarnlibrary/NKParallax.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKParallax {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// A distance given as a number (along x) or as a record with `x` and `y`.
nk::Point distanceOf(const Value& dx, const Value& dy) {
    if (dx.isTable()) return {dx["x"].asNumber(0), dx["y"].asNumber(0)};
    return {dx.asNumber(0), dy.asNumber(0)};
}

}  // namespace

void Parallax::move(double dx, double dy) {
    position_.x += dx;
    position_.y += dy;
    for (const auto& layer : layers_) {
        layer.grid->setOffset(layer.grid->offsetX() + dx * layer.velocityFactor,
                              layer.grid->offsetY() + dy * layer.velocityFactor);
    }
}

void Parallax::setScrollPosition(double x, double y) {
    position_ = {x, y};
    for (const auto& layer : layers_) layer.grid->setOffset(x * layer.velocityFactor, y * layer.velocityFactor);
}

void Parallax::start() {
    if (running()) return;
    auto& frames = nk::rt().service<nk::FrameEvents>();
    std::weak_ptr<Parallax> weak = std::static_pointer_cast<Parallax>(shared_from_this());
    // A parallax dropped while running takes its listener away on the next frame.
    auto id = std::make_shared<nk::FrameEvents::Id>(0);
    frameListener_ = frames.addEnterFrameListener([weak, id](const nk::FrameInfo&) {
        auto self = weak.lock();
        if (!self) {
            nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(*id);
            return;
        }
        self->move(self->velocity_ * self->orientation_.x, self->velocity_ * self->orientation_.y);
    });
    *id = frameListener_;
}

void Parallax::stop() {
    if (!running()) return;
    nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(frameListener_);
    frameListener_ = 0;
}

void Parallax::exposeOperations() {
    std::weak_ptr<Parallax> weak = std::static_pointer_cast<Parallax>(shared_from_this());
    auto op = [weak](const char* name, std::function<void(Parallax&, const nk::Values&)> body) {
        return Value(nk::makeFunction([weak, body](const nk::Values& args) {
            if (auto self = weak.lock()) body(*self, args);
            return nk::Values{};
        }, name));
    };
    Table& r = record();
    r.set("velocity", velocity_);
    r.set("orientation", params_->get("orientation"));
    r.set("layers", Value(layersRecord_));
    r.set("move", op("move", [](Parallax& p, const nk::Values& a) {
        nk::Point d = distanceOf(nk::arg(a, 0), nk::arg(a, 1));
        p.move(d.x, d.y);
    }));
    r.set("setPosition", op("setPosition", [](Parallax& p, const nk::Values& a) {
        p.setScrollPosition(nk::arg(a, 0).asNumber(0), nk::arg(a, 1).asNumber(0));
    }));
    r.set("loadPosition", op("loadPosition", [](Parallax& p, const nk::Values& a) {
        p.loadPosition(nk::arg(a, 0).asNumber(0), nk::arg(a, 1).asNumber(0));
    }));
    r.set("start", op("start", [](Parallax& p, const nk::Values&) { p.start(); }));
    r.set("stop", op("stop", [](Parallax& p, const nk::Values&) { p.stop(); }));
}

ParallaxPtr create(TablePtr params) {
    if (!params || !params->get("layers").isTable()) throw nk::Error("ERROR : NKParallax : new - missing layers");
    NKTable::insertDefaultKeys(params, Table::record({{"velocity", 1},
                                                      {"orientation", Value(Table::record({{"x", -1}, {"y", 0}}))}}));
    auto parallax = std::make_shared<Parallax>();
    parallax->params_ = params;
    parallax->layersRecord_ = params->get("layers").asTable();
    parallax->velocity_ = params->get("velocity").asNumber(1);
    Value orientation = params->get("orientation");
    parallax->orientation_ = {orientation["x"].asNumber(0), orientation["y"].asNumber(0)};

    for (std::size_t i = 1; i <= parallax->layersRecord_->length(); ++i) {
        Value entry = parallax->layersRecord_->get(static_cast<double>(i));
        if (!entry.isTable()) continue;
        TablePtr layer = NKTable::insertDefaultKeys(entry.asTable(), Table::record({{"layerXOffset", 0},
                                                                                  {"layerYOffset", 0},
                                                                                  {"velocityFactor", 1},
                                                                                  {"zIndex", 1}}));
        auto gridParams = Table::record({{"image", layer->get("image")},
                                         {"repeatX", parallax->orientation_.x != 0},
                                         {"repeatY", parallax->orientation_.y != 0}});
        Parallax::Layer view{layer, nk::Group::create(), NKGridController::create(gridParams),
                             layer->get("velocityFactor").asNumber(1)};
        view.group->insert(view.grid);
        view.group->setPosition(layer->get("layerXOffset").asNumber(0), layer->get("layerYOffset").asNumber(0));
        parallax->insertAt(static_cast<std::size_t>(std::max(1, layer->get("zIndex").asInt(1))), view.group);
        view.grid->setOffset(0, 0);  // lay the cells out where the group now lies
        parallax->layers_.push_back(std::move(view));
    }
    parallax->exposeOperations();
    std::weak_ptr<Parallax> weak = parallax;
    parallax->onRemoved([weak](nk::DisplayObject&) {
        if (auto self = weak.lock()) self->stop();
    });
    return parallax;
}

nk::Value moduleValue() {
    NKRequire::require(NKGridController::kModulePath);
    auto m = Table::make();
    m->set("new", Value(nk::makeFunction1([](const nk::Values& args) -> Value {
        Value p = nk::arg(args, 0);
        return Value(create(p.isTable() ? p.asTable() : nullptr));
    }, "new")));
    return Value(m);
}

}  // namespace NKParallax
