/*
 * Turns raw touches on an invisible rectangle into look and action callbacks of a button group.
 * Attaching a core stores it in the group's record, builds the touch area and activates it; from
 * then on the listener drives a small state of held touch, touch id and inside or outside.
 * Callbacks are looked up in the configuration at each call. The group owns its core and the core
 * refers back weakly, so neither keeps the other alive in a cycle.
 */
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"

#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"

namespace NKButton {

namespace {

// Kept as a runtime service, so the debug switch and the default callbacks are shared by the
// buttons of one runtime.
struct ModuleState {
    bool debug = false;
    nk::TablePtr defaults;
};
ModuleState& state() { return nk::rt().service<ModuleState>(); }

nk::Value routine(std::function<nk::Values(const nk::Values&)> f) { return nk::Value(nk::makeFunction(std::move(f))); }

// The configuration's look under `name`, looked up when the chain needs it.
nk::Value lookIn(const nk::TablePtr& config, const char* name) {
    nk::Value graphics = config->get("graphics");
    return graphics.isTable() ? graphics[name] : nk::Value();
}

}  // namespace

// Built at the first call and then shared, so a change to the returned record affects everyone who
// reads it.
nk::TablePtr defaults() {
    auto& st = state();
    if (st.defaults) return st.defaults;
    auto nothing = routine([](const nk::Values&) { return nk::Values{}; });
    // Both continue through the `nkbutton` field of the button they are given.
    auto continueTo = [](const char* look) {
        return routine([look](const nk::Values& a) {
            auto button = nk::arg(a, 0).as<nk::DisplayObject>();
            // The look is searched in the button's own configuration and not in these defaults, so
            // the chain ends after one step. A button without a configuration or that look shows
            // nothing.
            if (auto config = button ? touchConfigOf(*button) : nullptr) {
                nk::Value f = lookIn(config, look);
                if (f.isFunction()) f.call(a);
            }
            return nk::Values{};
        });
    };
    auto pressing = continueTo("pressed");
    auto releasing = continueTo("released");
    auto graphics = nk::Table::record({{"pressing", pressing}, {"pressed", nothing}, {"releasing", releasing}, {"released", nothing}});
    auto action = nk::Table::make();
    for (const char* name : {"onPress", "onDrag", "onCrossToInBounds", "onCrossToOutBounds", "onReleaseInBounds",
                             "onReleaseOutBounds", "onCancel"}) {
        action->set(name, nothing);
    }
    action->set("onEvent", routine([](const nk::Values&) { return nk::Values{true}; }));
    st.defaults = nk::Table::record({{"graphics", graphics}, {"action", action}});
    return st.defaults;
}

void setDebug(bool on) { state().debug = on; }

CorePtr coreOf(nk::DisplayObject& group) { return group.record().get("nkbutton").as<Core>(); }

// A real core is tried first, then a plain record with a config table. Null means the field is
// missing or holds neither.
nk::TablePtr touchConfigOf(nk::DisplayObject& button) {
    nk::Value field = button.record().get("nkbutton");
    if (auto core = field.as<Core>()) return core->config();
    nk::Value config = field["config"];
    return config.isTable() ? config.asTable() : nullptr;
}

nk::GroupPtr addFeaturesTo(const nk::GroupPtr& group, const nk::TablePtr& config) {
    if (!group->record().get("nkbutton").isNil()) return group;
    auto core = std::make_shared<Core>();
    core->group_ = group;
    core->config_ = config;
    group->record().set("nkbutton", nk::Value(core));
    // Group and config must be set by now, since the setup reads both. The area starts inactive
    // and takes touches only after the setActive call.
    core->setupInteraction();
    core->setActive(true);
    return group;
}

void Core::setupInteraction() {
    auto group = group_.lock();
    if (!group) return;
    auto& stage = nk::rt().service<nk::Stage>();
    if (touchArea_) {
        // The focus belongs to the area about to be removed, so it is released first.
        if (held_) stage.releaseFocus(touchId_);
        touchArea_->removeSelf();
        if (debugRect_) debugRect_->removeSelf();
        debugRect_.reset();
    }
    double w = config_->get("width").asNumber(), h = config_->get("height").asNumber();
    if (state().debug) {
        debugRect_ = nk::Rect::create(w, h);
        debugRect_->setFillColor(nk::Color{0.7f, 0, 0, 0.6f});
        group->insert(debugRect_);
    }
    touchArea_ = nk::Rect::create(w, h);
    // The area is never drawn, so the hit test flag carries the active state. A rebuilt area keeps
    // the state the old one had.
    touchArea_->setVisible(false);
    touchArea_->setHitTestable(active_);
    group->insert(touchArea_);
    // The core owns the area and the area its listener, so a strong capture would form a cycle.
    std::weak_ptr<Core> weak = std::static_pointer_cast<Core>(shared_from_this());
    listener_ = touchArea_->addEventListener("touch", [weak](nk::DisplayEvent& e) {
        auto core = weak.lock();
        return core ? core->handle(e) : false;
    });
    // A touch held during a rebuild is dropped without onCancel or a releasing look.
    held_ = false;
    inBounds_ = false;
}

void Core::setActive(bool active) {
    active_ = active;
    if (touchArea_) touchArea_->setHitTestable(active);
}

// The point is converted to the group's coordinates, and the edges count as inside. With width 100
// and height 40, local (50, -20) is inside and (51, 0) is outside. The size comes from the
// configuration, so a changed width counts here at once, but the touch area keeps its size until
// setupInteraction runs.
bool Core::isInBounds(double x, double y) const {
    auto group = group_.lock();
    if (!group) return false;
    nk::Point p = group->contentToLocal(x, y);
    double w = config_->get("width").asNumber(), h = config_->get("height").asNumber();
    return std::abs(p.x) <= w / 2 && std::abs(p.y) <= h / 2;
}

nk::Value Core::callback(const char* groupName, const char* name) const {
    nk::Value record = config_->get(groupName);
    return record.isTable() ? record[name] : nk::Value();
}

// Each callback gets a fresh record, so changing it does not alter the event the core works with.
nk::Values Core::args(nk::DisplayEvent& e) {
    auto record = nk::Table::record({{"name", e.name}, {"phase", e.phase}, {"x", e.x}, {"y", e.y}, {"xStart", e.xStart},
                                     {"yStart", e.yStart}, {"id", static_cast<double>(e.id)}, {"time", e.time}});
    auto group = group_.lock();
    return {group ? nk::Value(group) : nk::Value(), nk::Value(record)};
}

void Core::look(const char* name, nk::DisplayEvent& e) {
    nk::Value f = callback("graphics", name);
    // Only nil triggers the fallback. A pressing look set to false is neither called nor replaced
    // by pressed.
    if (f.isNil()) {
        // A missing pressing continues to pressed, a missing releasing to released.
        if (std::string(name) == "pressing") f = callback("graphics", "pressed");
        else if (std::string(name) == "releasing") f = callback("graphics", "released");
    }
    if (f.isFunction()) f.call(args(e));
}

nk::Value Core::action(const char* name, nk::DisplayEvent& e) {
    nk::Value f = callback("action", name);
    // Without an onEvent function the touch counts as handled.
    if (!f.isFunction()) return std::string(name) == "onEvent" ? nk::Value(true) : nk::Value();
    return f.call1(args(e));
}

void Core::forgetTouch(const nk::DisplayEvent& e) {
    held_ = false;
    nk::rt().service<nk::Stage>().releaseFocus(e.id);
}

bool Core::handle(nk::DisplayEvent& e) {
    auto& stage = nk::rt().service<nk::Stage>();
    if (e.phase == "began") {
        // The focus is taken before the callbacks, so the touch keeps coming here after it leaves
        // the area.
        stage.setFocus(touchArea_, e.id);
        held_ = true;
        touchId_ = e.id;
        inBounds_ = isInBounds(e.x, e.y);
        look("pressing", e);
        action("onPress", e);
    } else if (e.phase == "moved") {
        // A finger that slides in from elsewhere has no began phase here, so one is played first.
        // If it is inside, the calls are pressing, onPress and onEvent, then onDrag and onEvent
        // for the move itself.
        if (!held_) {
            nk::DisplayEvent began = e;
            began.phase = "began";
            handle(began);
        }
        // Other fingers are ignored while one touch is held.
        if (e.id != touchId_) return false;
        if (isInBounds(e.x, e.y)) {
            if (inBounds_) {
                action("onDrag", e);
            } else {
                inBounds_ = true;
                look("pressing", e);
                action("onCrossToInBounds", e);
            }
        } else if (inBounds_) {
            inBounds_ = false;
            look("releasing", e);
            action("onCrossToOutBounds", e);
        } else {
            action("onDrag", e);
        }
    } else if (e.phase == "ended" || e.phase == "cancelled") {
        if (!held_ || e.id != touchId_) return false;
        // The action runs while the touch still counts as held. A multi-state button that swaps
        // its state here shows the new state pressed, and the releasing look below then goes to
        // that new state.
        if (e.phase == "ended") action(inBounds_ ? "onReleaseInBounds" : "onReleaseOutBounds", e);
        else action("onCancel", e);
        bool wasIn = inBounds_;
        forgetTouch(e);
        // A touch that ends outside already played releasing when it crossed the edge.
        if (wasIn) look("releasing", e);
        inBounds_ = false;
    } else {
        return false;
    }
    // The onEvent action comes last in each handled phase, and its answer becomes the listener's
    // result.
    return action("onEvent", e).truthy();
}

// The caller's event keeps its phase. Nothing happens unless this touch id is the one held.
void Core::cancelTouch(const nk::DisplayEvent& event) {
    nk::DisplayEvent copy = event;
    copy.phase = "cancelled";
    handle(copy);
}

nk::Value moduleValue() {
    auto m = nk::Table::make();
    m->set("defaults", nk::Value(defaults()));
    m->set("setDebug", routine([](const nk::Values& a) {
               setDebug(nk::arg(a, 0).truthy());
               return nk::Values{};
           }));
    m->set("addFeaturesTo", routine([](const nk::Values& a) {
               auto group = std::dynamic_pointer_cast<nk::Group>(nk::arg(a, 0).as<nk::DisplayObject>());
               nk::Value config = nk::arg(a, 1);
               // Without a group and a config table the first argument is returned as it came.
               if (!group || !config.isTable()) return nk::Values{nk::arg(a, 0)};
               return nk::Values{nk::Value(addFeaturesTo(group, config.asTable()))};
           }));
    return nk::Value(m);
}

}  // namespace NKButton
