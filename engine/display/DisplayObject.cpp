/*
 * Keeps the state shared by everything on the display list: transform, appearance, mask, listeners
 * and the links to the parent group. Setters record a change and mark the path up to the root for
 * redrawing; world matrices are recomputed only when asked for, by comparing version numbers with
 * the parent. Drawing clears the marks on its way down. Removal ends in finalize(), which sends a
 * last event and drops the listeners, after which no new ones are accepted.
 */
#include "engine/display/DisplayObject.hpp"

#include <algorithm>

#include "engine/core/SlotPool.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Canvas.hpp"
#include "engine/display/Group.hpp"

namespace nk {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setAlpha(double a) {
    // Clamped before the comparison, so setting 2 on an opaque object changes nothing and causes
    // no redraw.
    a = std::clamp(a, 0.0, 1.0);
    if (a != alpha_) {
        alpha_ = a;
        appearanceChanged();
    }
}

void DisplayObject::setVisible(bool v) {
    if (v != visible_) {
        visible_ = v;
        appearanceChanged();
    }
}

void DisplayObject::setBlendMode(BlendMode m) {
    if (m != blend_) {
        blend_ = m;
        appearanceChanged();
    }
}

double DisplayObject::width() const { return localBounds().width(); }
double DisplayObject::height() const { return localBounds().height(); }

Bounds DisplayObject::contentBounds() const { return worldMatrix().applyBounds(localBounds()); }

void DisplayObject::setMask(std::shared_ptr<Mask> mask) {
    mask_ = std::move(mask);
    appearanceChanged();
}

// The mask's own placement is applied first, within the object's space, and then the object's
// world matrix. The result is an upright rectangle even when the mask or object is rotated.
Bounds DisplayObject::maskClip() const {
    if (!mask_) return {};
    Matrix m = worldMatrix() * Matrix::trs(maskX_, maskY_, maskRotation_, maskScaleX_, maskScaleY_);
    return m.applyBounds(mask_->shownArea());
}

// Climbs to the topmost ancestor and checks its type; a tree whose root is a plain group is off
// the stage.
bool DisplayObject::onStage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return !removed_ && o->typeName() == "StageObject";
}

void DisplayObject::removeSelf() {
    if (removed_) return;
    if (parent_) {
        // The group may hold the last reference, so nothing here touches the object after this
        // call.
        parent_->remove(this);
    } else {
        finalize();
    }
}

void DisplayObject::toFront() {
    if (!parent_) return;
    // Holds the object alive should the group let go of its own reference while moving it.
    auto keep = self();
    parent_->insert(keep);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    // Positions in a group count from 1 at the back.
    auto keep = self();
    parent_->insertAt(1, keep);
}

// Returns 0, which stands for no listener, on a removed object. The entry's value is left nil;
// eventListeners() fills it when asked.
ListenerId DisplayObject::addEventListener(std::string name, DisplayListener listener) {
    if (removed_) return 0;
    return listeners_.add({std::move(name), makePooled<DisplayListener>(std::move(listener)), {}, false});
}

void DisplayObject::removeEventListener(ListenerId id) { listeners_.remove(id); }

namespace {

TablePtr eventRecord(const DisplayEvent& e) {
    auto r = Table::make();
    // Extra data goes in first, so a field of the same name, such as "x", is overwritten by the
    // event's own.
    if (e.data.isTable()) e.data.asTable()->forEach([&](const Value& k, const Value& v) { r->set(k, v); });
    r->set("name", e.name);
    if (!e.phase.empty()) r->set("phase", e.phase);
    r->set("x", e.x);
    r->set("y", e.y);
    r->set("xStart", e.xStart);
    r->set("yStart", e.yStart);
    r->set("id", static_cast<double>(e.id));
    r->set("time", e.time);
    r->set("numTaps", e.numTaps);
    if (e.target) r->set("target", Value(e.target->self()));
    return r;
}

// The reverse of eventRecord(), except that the target is not read back. The whole record is kept
// as data, so extra fields survive.
DisplayEvent eventFromRecord(const Value& record) {
    DisplayEvent e;
    e.name = get(record, "name").asString("");
    e.phase = get(record, "phase").asString("");
    e.x = get(record, "x").asNumber();
    e.y = get(record, "y").asNumber();
    e.xStart = get(record, "xStart").asNumber();
    e.yStart = get(record, "yStart").asNumber();
    e.id = static_cast<TouchId>(get(record, "id").asNumber());
    e.time = get(record, "time").asNumber();
    e.numTaps = get(record, "numTaps").asInt();
    e.data = record;
    return e;
}

}  // namespace

ListenerId DisplayObject::addListenerValue(std::string name, const Value& listener) {
    if (removed_) return 0;
    DisplayListener call;
    bool object = false;
    if (listener.isFunction()) {
        // Each call gets a fresh record, so fields a listener sets on it do not reach the next
        // listener.
        call = [fn = listener](DisplayEvent& e) { return fn.call1({Value(eventRecord(e))}).truthy(); };
    } else if (listener.isTable()) {
        object = true;
        // The record is held as the platform holds its listeners: strongly, until removed.
        call = [record = listener](DisplayEvent& e) {
            // Looked up at each event, so a method added or replaced later takes effect. A "tap"
            // event calls the record's "tap" with the record itself as first argument; without
            // such a method the event counts as not handled.
            Value method = record.asTable()->get(e.name);
            return method.isFunction() && method.call1({record, Value(eventRecord(e))}).truthy();
        };
    } else {
        return 0;
    }
    // The original value is stored so that removeListenerValue() can find the entry by comparing.
    return listeners_.add({std::move(name), makePooled<DisplayListener>(std::move(call)), listener, object});
}

void DisplayObject::removeListenerValue(std::string_view name, const Value& listener) {
    // Listeners added from C++ have a nil value until they are listed, so a nil here would match
    // and remove them.
    if (listener.isNil()) return;
    listeners_.removeIf([&](const ListenerEntry& e) { return e.name == name && e.value == listener; });
}

Values DisplayObject::eventListeners(std::string_view name, ListenerKind kind) const {
    Values out;
    listeners_.forEachLive([&](const ListenerEntry& e) {
        if (e.name != name || e.objectListener != (kind == ListenerKind::Object)) return;
        if (e.value.isNil()) {
            // Wraps a C++ listener as a callable value, once: the stored value is handed out again
            // on later calls and can be given to removeListenerValue(). The weak pointer keeps a
            // wrapper from prolonging the listener's life; called after the listener is gone, it
            // returns false.
            e.value = Value(makeFunction1([fn = std::weak_ptr<DisplayListener>(e.fn)](const Values& args) {
                auto listener = fn.lock();
                if (!listener) return Value(false);
                DisplayEvent event = eventFromRecord(arg(args, 0));
                return Value((*listener)(event));
            }));
        }
        out.push_back(e.value);
    });
    return out;
}

bool DisplayObject::hasEventListener(std::string_view name) const {
    return listeners_.anyLive([&](const ListenerEntry& e) { return e.name == name; });
}

bool DisplayObject::dispatchEvent(DisplayEvent& event) {
    if (!hasEventListener(event.name)) return false;
    // Listeners may add or remove listeners, or remove the object, while they run.
    auto keep = self();
    return listeners_.walk([&](ListenerEntry& e) {
        if (e.name != event.name) return false;
        // Set anew for each listener, since the one before could have changed the event it was
        // handed.
        event.target = this;
        return (*e.fn)(event);
    });
}

// Runs from finalize(), while the object is still alive. It answers false, so the callback never
// counts as having handled the event. On an already removed object nothing is registered and the
// result is 0.
ListenerId DisplayObject::onRemoved(std::function<void(DisplayObject&)> callback) {
    return addEventListener("finalize", [cb = std::move(callback)](DisplayEvent& e) {
        cb(*e.target);
        return false;
    });
}

Table& DisplayObject::record() { return *recordPtr(); }

const TablePtr& DisplayObject::recordPtr() {
    // Created on first use; objects nobody attaches data to carry no table.
    if (!record_) record_ = Table::make();
    return record_;
}

namespace {
using Getter = double (*)(const DisplayObject&);
// Connects a property name to its accessors; a null set makes it read-only. Writes go through the
// normal setters, so clamping and redraw marks apply here too.
struct NumericProperty {
    std::string_view name;
    Getter get;
    void (*set)(DisplayObject&, double);
};
const NumericProperty kProperties[] = {
    {"x", [](const DisplayObject& o) { return o.x(); }, [](DisplayObject& o, double v) { o.setX(v); }},
    {"y", [](const DisplayObject& o) { return o.y(); }, [](DisplayObject& o, double v) { o.setY(v); }},
    {"rotation", [](const DisplayObject& o) { return o.rotation(); }, [](DisplayObject& o, double v) { o.setRotation(v); }},
    {"alpha", [](const DisplayObject& o) { return o.alpha(); }, [](DisplayObject& o, double v) { o.setAlpha(v); }},
    {"xScale", [](const DisplayObject& o) { return o.xScale(); }, [](DisplayObject& o, double v) { o.setXScale(v); }},
    {"yScale", [](const DisplayObject& o) { return o.yScale(); }, [](DisplayObject& o, double v) { o.setYScale(v); }},
    {"width", [](const DisplayObject& o) { return o.width(); }, [](DisplayObject& o, double v) { o.setWidth(v); }},
    {"height", [](const DisplayObject& o) { return o.height(); }, [](DisplayObject& o, double v) { o.setHeight(v); }},
    {"anchorX", [](const DisplayObject& o) { return o.anchorX(); }, [](DisplayObject& o, double v) { o.setAnchorX(v); }},
    {"anchorY", [](const DisplayObject& o) { return o.anchorY(); }, [](DisplayObject& o, double v) { o.setAnchorY(v); }},
    {"maskX", [](const DisplayObject& o) { return o.maskX(); }, [](DisplayObject& o, double v) { o.setMaskX(v); }},
    {"maskY", [](const DisplayObject& o) { return o.maskY(); }, [](DisplayObject& o, double v) { o.setMaskY(v); }},
    {"maskScaleX", [](const DisplayObject& o) { return o.maskScaleX(); }, [](DisplayObject& o, double v) { o.setMaskScaleX(v); }},
    {"maskScaleY", [](const DisplayObject& o) { return o.maskScaleY(); }, [](DisplayObject& o, double v) { o.setMaskScaleY(v); }},
    {"maskRotation", [](const DisplayObject& o) { return o.maskRotation(); }, [](DisplayObject& o, double v) { o.setMaskRotation(v); }},
    {"contentWidth", [](const DisplayObject& o) { return o.contentWidth(); }, nullptr},
    {"contentHeight", [](const DisplayObject& o) { return o.contentHeight(); }, nullptr},
};
}  // namespace

// Leaves out untouched when the name is unknown.
bool DisplayObject::getNumber(std::string_view name, double& out) const {
    for (const auto& p : kProperties) {
        if (p.name == name) {
            out = p.get(*this);
            return true;
        }
    }
    return false;
}

bool DisplayObject::setNumber(std::string_view name, double value) {
    for (const auto& p : kProperties) {
        if (p.name == name) {
            // Read-only names such as "contentWidth" answer false, just like unknown ones.
            if (!p.set) return false;
            p.set(*this, value);
            return true;
        }
    }
    return false;
}

// A moved parent does not notify its children; they notice by its version. If the parent goes from
// version 5 to 6, a child that last saw 5 recomputes and raises its own version, so its children
// follow in turn.
const Matrix& DisplayObject::worldMatrix() const {
    if (parent_) {
        // Must come before the comparison, because this call may raise the parent's version.
        const Matrix& pw = parent_->worldMatrix();
        if (worldStale_ || seenParentVersion_ != parent_->worldVersion_) {
            world_ = pw * localMatrix();
            seenParentVersion_ = parent_->worldVersion_;
            ++worldVersion_;
            worldStale_ = false;
            inverseStale_ = true;
        }
    } else if (worldStale_) {
        world_ = localMatrix();
        ++worldVersion_;
        worldStale_ = false;
        inverseStale_ = true;
    }
    return world_;
}

const Matrix& DisplayObject::worldInverse() const {
    // Asked for first, as it may mark the inverse stale.
    const Matrix& w = worldMatrix();
    if (inverseStale_) {
        inverse_ = w.inverse();
        inverseStale_ = false;
    }
    return inverse_;
}

void DisplayObject::transformChanged() {
    worldStale_ = true;
    // The parent's bounds depend on where its children are.
    if (parent_) parent_->childBoundsChanged();
    markRedraw();
}

// Keeps the cached world matrix, so a change to the object's placement must use transformChanged()
// instead.
void DisplayObject::geometryChanged() {
    if (parent_) parent_->childBoundsChanged();
    markRedraw();
}

void DisplayObject::appearanceChanged() { markRedraw(); }

void DisplayObject::markRedraw() {
    // Stops at the first marked object, relying on everything above it being marked already. Code
    // that clears or sets marks must keep that true, or a change would not reach the root.
    for (const DisplayObject* o = this; o && !o->redraw_; o = o->parent_) o->redraw_ = true;
}

void DisplayObject::draw(Canvas& canvas, double parentAlpha) const {
    // Alpha multiplies down the tree: 0.5 inside a group at 0.5 draws at 0.25.
    double a = parentAlpha * alpha_;
    if (visible_ && a > 0 && drawsWithinBounds() && !canvas.mayShow(contentBounds())) {
        // Off the screen; what it holds must not stay marked, or its later
        // changes would stop there and never reach the stage.
        settleRedraw();
        return;
    }
    // Cleared before drawing, so a mark set meanwhile is kept for the next frame.
    redraw_ = false;
    if (!visible_ || a <= 0) return;
    if (mask_) {
        canvas.pushClip(maskClip());
        drawSelf(canvas, a);
        canvas.popClip();
    } else {
        drawSelf(canvas, a);
    }
}

void DisplayObject::attach(Group* parent) {
    parent_ = parent;
    // The new parent may happen to have the version number last seen from the old one, so only
    // this flag forces a new matrix.
    worldStale_ = true;
    // Set directly and the parent marked separately: if the object was already marked,
    // markRedraw() on it would stop at once and never reach the new parent.
    redraw_ = true;
    parent->markRedraw();
}

void DisplayObject::detach() {
    parent_ = nullptr;
    worldStale_ = true;
}

void DisplayObject::finalize() {
    if (removed_) return;
    // Set before any listener runs, so a removeSelf() from one returns at once and listeners can
    // no longer be added.
    removed_ = true;
    // A listener may drop the last outside reference, yet the listeners are still to be cleared
    // afterwards.
    auto keep = self();
    // Children are finalized before this object's own event goes out.
    finalizeChildren();
    DisplayEvent e;
    e.name = "finalize";
    dispatchEvent(e);
    listeners_.clear();
}

}  // namespace nk
