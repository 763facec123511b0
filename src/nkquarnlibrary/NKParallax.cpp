/*
 * Builds a group and a grid controller for each layer record and keeps them in step: every shift
 * of a layer's group is followed by an update of its grid. `create` fills in defaults, makes the
 * layers, then exposes the script fields and hooks removal. Motion comes from direct calls or from
 * the frame listener, which reads velocity and orientation from the group's record.
 */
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

// A record that lacks an axis holds the layer still on it: {x = 0.5} gives (0.5, 0). A value that
// is neither a record nor a number counts as 1, full motion.
nk::Point factorOf(const Value& f) {
    if (f.isTable()) return {f["x"].asNumber(0), f["y"].asNumber(0)};
    return {f.asNumber(1), f.asNumber(1)};
}

}  // namespace

// The parallax group itself stays where it is; only the layer groups move inside it.
void Parallax::move(double dx, double dy) {
    for (const auto& layer : layers_) {
        layer.group->translate(dx * layer.factor.x, dy * layer.factor.y);
        layer.grid->update(*layer.grid, std::nullopt);
    }
}

void Parallax::setPositionScaled(double x, double y) {
    // The change has to be taken before `setPosition` overwrites the old position.
    double dx = x - this->x(), dy = y - this->y();
    setPosition(x, y);
    for (const auto& layer : layers_) {
        // The layers already ride along with the parent by the whole change, so each is shifted
        // back by the part it should not take: dx 100 with factor 0.25 shifts by -75, a net motion
        // of 25.
        layer.group->translate(-(dx - dx * layer.factor.x), -(dy - dy * layer.factor.y));
        layer.grid->update(*layer.grid, std::nullopt);
    }
}

void Parallax::loadPosition(double x, double y) {
    for (const auto& layer : layers_) {
        layer.grid->finish();
        layer.grid->loadCoordinate(x, y);
    }
}

void Parallax::enterFrame() {
    Table& fields = record();
    double velocity = fields.get("velocity").asNumber(0);
    Value orientation = fields.get("orientation");  // a missing record moves nothing
    // Velocity 2 with orientation (-1, 0) gives a motion of (-2, 0), so a layer of factor 0.5
    // moves by -1.
    move(velocity * orientation["x"].asNumber(0), velocity * orientation["y"].asNumber(0));
}

void Parallax::start() {
    // A second listener would double the speed, and the id of the first would be lost.
    if (running()) return;
    auto& frames = nk::rt().service<nk::FrameEvents>();
    std::weak_ptr<Parallax> weak = std::static_pointer_cast<Parallax>(shared_from_this());
    // A parallax dropped while running takes its listener away on the next frame.
    auto id = std::make_shared<nk::FrameEvents::Id>(0);
    // The id is known only once the listener has been added, so the listener reads it through a
    // shared cell filled afterwards.
    frameListener_ = frames.addEnterFrameListener([weak, id](const nk::FrameInfo&) {
        auto self = weak.lock();
        if (!self) {
            nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(*id);
            return;
        }
        self->enterFrame();
    });
    *id = frameListener_;
}

void Parallax::stop() {
    if (!running()) return;
    nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(frameListener_);
    // Zero means not running, so a repeated stop does nothing and a later start adds a new
    // listener.
    frameListener_ = 0;
}

// Must run after the layers are built, since it lists their grids. The functions hold the parallax
// weakly, because they are stored in its own record and would otherwise keep it alive.
void Parallax::exposeFields() {
    std::weak_ptr<Parallax> weak = std::static_pointer_cast<Parallax>(shared_from_this());
    auto op = [weak](const char* name, std::function<void(Parallax&, const nk::Values&)> body) {
        return Value(nk::makeFunction([weak, body](const nk::Values& args) {
            if (auto self = weak.lock()) body(*self, args);
            return nk::Values{};
        }, name));
    };
    auto number = [](const nk::Values& a, std::size_t i) { return nk::arg(a, i).asNumber(0); };
    Table& r = record();
    auto layers = Table::make();
    for (const auto& layer : layers_) layers->append(Value(layer.grid));
    // The number is copied: later writes to `velocity` in params do not reach the motion, writes
    // to this field do.
    r.set("velocity", params_->get("velocity").asNumber(1));
    r.set("orientation", params_->get("orientation"));
    r.set("layers", Value(layers));
    r.set("move", op("move", [number](Parallax& p, const nk::Values& a) { p.move(number(a, 0), number(a, 1)); }));
    // Scripts get the scaled motion under this name, and the first argument is x, not the object.
    r.set("setPosition", op("setPosition", [number](Parallax& p, const nk::Values& a) {
        p.setPositionScaled(number(a, 0), number(a, 1));
    }));
    r.set("loadPosition", op("loadPosition", [number](Parallax& p, const nk::Values& a) {
        p.loadPosition(number(a, 0), number(a, 1));
    }));
    r.set("start", op("start", [](Parallax& p, const nk::Values&) { p.start(); }));
    r.set("stop", op("stop", [](Parallax& p, const nk::Values&) { p.stop(); }));
    r.set("enterFrame", op("enterFrame", [](Parallax& p, const nk::Values&) { p.enterFrame(); }));
}

ParallaxPtr create(TablePtr params) {
    if (!params || !params->get("layers").isTable()) throw nk::Error("ERROR : NKParallax : new - missing layers");
    NKTable::insertDefaultKeys(params, Table::record({{"velocity", 1},
                                                      {"orientation", Value(Table::record({{"x", -1}, {"y", 0}}))}}));
    auto parallax = std::make_shared<Parallax>();
    parallax->params_ = params;
    TablePtr records = params->get("layers").asTable();
    // Records count from 1, and the first entry that is not a table ends the list, even if more
    // follow.
    for (std::size_t i = 1; i <= records->length(); ++i) {
        Value entry = records->get(static_cast<double>(i));
        if (!entry.isTable()) break;
        TablePtr layer = NKTable::insertDefaultKeys(entry.asTable(), Table::record({{"layerXOffset", 0},
                                                                                  {"layerYOffset", 0},
                                                                                  {"velocityFactor", 1},
                                                                                  {"zIndex", 1}}));
        auto group = nk::Group::create();
        // A zIndex below 1 is raised to 1. The position counts among the groups inserted so far,
        // so the result also depends on the order of the records.
        parallax->insertAt(static_cast<std::size_t>(std::max(1, layer->get("zIndex").asInt(1))), group);
        // Written before the grid controller is made from this same record.
        layer->set("group", Value(group));
        Parallax::Layer view{layer, group, NKGridController::newGridController(layer),
                             factorOf(layer->get("velocityFactor"))};
        group->setPosition(layer->get("layerXOffset").asNumber(0), layer->get("layerYOffset").asNumber(0));
        view.grid->update(*view.grid, std::nullopt);
        parallax->layers_.push_back(std::move(view));
    }
    parallax->exposeFields();
    // The callback is stored on the parallax itself, so a strong pointer would keep it alive.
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
        // Anything but a table becomes null, which `create` refuses with its message about missing
        // layers.
        return Value(create(p.isTable() ? p.asTable() : nullptr));
    }, "new")));
    return Value(m);
}

}  // namespace NKParallax
