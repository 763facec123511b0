#pragma once
// The base of every object of the display list.
//
// A display object has a local transform (x, y, rotation, xScale, yScale), an
// anchor within its own geometry, alpha, visibility, hit-testability, a blend
// mode and an optional mask. Its parent group holds it strongly; whoever else
// keeps it holds a shared_ptr (or a weak_ptr to let it go).
//
// Removal: `removeSelf` (or the parent's `remove`) takes an object out of the
// display for good. Its "finalize" listeners run (children first), then all
// its listeners are dropped, so a removed object is never called back. Code
// that attaches state to a display object (game objects, bodies, listeners)
// releases it from `onRemoved`.
//
// Transforms are cached: the world matrix is recomputed only when the object's
// own transform or an ancestor's changed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ListenerList.hpp"
#include "engine/core/Properties.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/Event.hpp"
#include "engine/display/Geometry.hpp"

namespace nk {

class Group;
class Canvas;
class Mask;

class DisplayObject : public Object, public PropertyTarget {
public:
    DisplayObject();
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    std::string typeName() const override { return "DisplayObject"; }
    std::shared_ptr<DisplayObject> self() { return std::static_pointer_cast<DisplayObject>(shared_from_this()); }

    // ---- transform ----
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v) { if (v != x_) { x_ = v; transformChanged(); } }
    void setY(double v) { if (v != y_) { y_ = v; transformChanged(); } }
    void setPosition(double x, double y) { setX(x); setY(y); }
    void translate(double dx, double dy) { setPosition(x_ + dx, y_ + dy); }
    double rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(double degrees) { if (degrees != rotation_) { rotation_ = degrees; transformChanged(); } }
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setXScale(double v) { if (v != xScale_) { xScale_ = v; transformChanged(); } }
    void setYScale(double v) { if (v != yScale_) { yScale_ = v; transformChanged(); } }
    void setScale(double sx, double sy) { setXScale(sx); setYScale(sy); }
    // Where the object's position lies within its geometry: 0 left/top, 0.5 centre, 1 right/bottom.
    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }
    void setAnchorX(double v) { if (v != anchorX_) { anchorX_ = v; geometryChanged(); } }
    void setAnchorY(double v) { if (v != anchorY_) { anchorY_ = v; geometryChanged(); } }
    void setAnchor(double ax, double ay) { setAnchorX(ax); setAnchorY(ay); }

    // ---- appearance ----
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool isVisible() const { return visible_; }
    void setVisible(bool v);
    // Hit even while invisible (or at alpha 0).
    bool isHitTestable() const { return hitTestable_; }
    void setHitTestable(bool v) { hitTestable_ = v; }
    BlendMode blendMode() const { return blend_; }
    // A group draws its children in their own modes; a group that draws as one
    // piece (a bitmap string) passes its mode on to its parts.
    virtual void setBlendMode(BlendMode m);
    // Objects that take a fill colour (shapes, images as a tint, texts) answer true.
    virtual bool setFillColor(const Paint& paint) { (void)paint; return false; }
    bool setFillColor(Color c) { return setFillColor(Paint::solid(c)); }

    // ---- size and bounds ----
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w) { (void)w; }
    virtual void setHeight(double h) { (void)h; }
    // Bounds in content coordinates (axis-aligned around the transformed geometry).
    virtual Bounds contentBounds() const;
    double contentWidth() const { return contentBounds().width(); }
    double contentHeight() const { return contentBounds().height(); }
    Point localToContent(double lx, double ly) const { return worldMatrix().apply(lx, ly); }
    Point contentToLocal(double cx, double cy) const { return worldInverse().apply(cx, cy); }

    // The geometry in the object's own coordinates (anchor applied, transform not).
    virtual Bounds localBounds() const { return {}; }
    // Whether everything the object draws lies within its localBounds, so that
    // the stage may leave it undrawn while those bounds are off the screen. A
    // subclass that draws beyond them (or cannot tell) answers false.
    virtual bool drawsWithinBounds() const { return false; }
    // Whether a point in local coordinates lies on the object.
    virtual bool hitLocal(double lx, double ly) const { return localBounds().contains(lx, ly); }
    bool isGroup() const { return isGroup_; }
    // The string of a text object (platform or bitmap text); null for anything else.
    virtual const std::string* textString() const { return nullptr; }

    // ---- mask: clips the object (drawing and hits) to the mask's white area ----
    void setMask(std::shared_ptr<Mask> mask);
    const std::shared_ptr<Mask>& mask() const { return mask_; }
    double maskX() const { return maskX_; }
    double maskY() const { return maskY_; }
    double maskScaleX() const { return maskScaleX_; }
    double maskScaleY() const { return maskScaleY_; }
    double maskRotation() const { return maskRotation_; }
    void setMaskX(double v) { maskX_ = v; appearanceChanged(); }
    void setMaskY(double v) { maskY_ = v; appearanceChanged(); }
    void setMaskScaleX(double v) { maskScaleX_ = v; appearanceChanged(); }
    void setMaskScaleY(double v) { maskScaleY_ = v; appearanceChanged(); }
    void setMaskRotation(double v) { maskRotation_ = v; appearanceChanged(); }
    // The clip region of the mask in content coordinates (empty without a mask).
    Bounds maskClip() const;

    // ---- hierarchy ----
    Group* parent() const { return parent_; }
    // Still on the display list (inserted under the stage, not removed)?
    bool onStage() const;
    bool removed() const { return removed_; }
    // Takes the object out of the display for good (see above).
    void removeSelf();
    void toFront();
    void toBack();

    // ---- events ----
    ListenerId addEventListener(std::string name, DisplayListener listener);
    // A listener given as a value: a function value, called with the event as
    // a record (its answer's truth handles the event), or an object listener,
    // a record whose field named after the event is called with the record
    // and the event record. Any other value is not added (0).
    ListenerId addListenerValue(std::string name, const Value& listener);
    void removeEventListener(ListenerId id);
    // Removes the listeners of `name` that were registered as `listener`.
    void removeListenerValue(std::string_view name, const Value& listener);
    enum class ListenerKind { Function, Object };
    // The listeners of an event as values, in registration order: the function
    // listeners (C++ ones as function values that take an event record) or the
    // object listeners.
    Values eventListeners(std::string_view name, ListenerKind kind) const;
    bool hasEventListener(std::string_view name) const;
    // Runs this object's listeners for the event's name in registration order;
    // true as soon as one answers true.
    bool dispatchEvent(DisplayEvent& event);
    // Called once when the object is removed (a "finalize" listener that never stops anything).
    ListenerId onRemoved(std::function<void(DisplayObject&)> callback);

    // Open-ended fields that the library keeps on an object (created on first use).
    Table& record();
    const TablePtr& recordPtr();

    // ---- numeric properties for transitions and tweens ----
    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

    // ---- transform cache ----
    Matrix localMatrix() const { return Matrix::trs(x_, y_, rotation_, xScale_, yScale_); }
    const Matrix& worldMatrix() const;
    const Matrix& worldInverse() const;

    // ---- drawing: the renderer calls this with the accumulated alpha ----
    virtual void draw(Canvas& canvas, double parentAlpha) const;
    // Something under this object changed since the last `draw`.
    bool needsRedraw() const { return redraw_; }

protected:
    // Called by subclasses when their local geometry (size, points, anchor) changes.
    virtual void geometryChanged();
    // Called when only the looks change.
    void appearanceChanged();
    // Draws the object's own geometry (not called while invisible).
    virtual void drawSelf(Canvas& canvas, double alpha) const { (void)canvas; (void)alpha; }
    // Removal of subclass state (children of a group) before "finalize".
    virtual void finalizeChildren() {}
    // Counts the object (and what it holds) as drawn, when drawing skipped it.
    virtual void settleRedraw() const { redraw_ = false; }
    bool isGroup_ = false;

private:
    friend class Group;
    void transformChanged();
    // Marks the object and its ancestors as needing a redraw (stops at one already marked).
    void markRedraw();
    void finalize();
    void attach(Group* parent);
    void detach();

    // Beside the position, which per-frame updates also touch after asking this.
    bool removed_ = false;
    double x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1;
    double anchorX_ = 0.5, anchorY_ = 0.5;
    double alpha_ = 1;
    bool visible_ = true;
    bool hitTestable_ = false;
    BlendMode blend_ = BlendMode::Normal;

    std::shared_ptr<Mask> mask_;
    double maskX_ = 0, maskY_ = 0, maskScaleX_ = 1, maskScaleY_ = 1, maskRotation_ = 0;

    Group* parent_ = nullptr;

    struct ListenerEntry {
        std::string name;
        std::shared_ptr<DisplayListener> fn;
        mutable Value value;  // what it was registered as (made on demand for C++ listeners)
        bool objectListener = false;
    };
    ListenerList<ListenerEntry> listeners_;
    TablePtr record_;

    // World cache: valid while the own transform is unchanged and the parent's
    // world version is the one seen.
    mutable Matrix world_;
    mutable Matrix inverse_;
    mutable std::uint64_t worldVersion_ = 0;
    mutable std::uint64_t seenParentVersion_ = 0;
    mutable bool worldStale_ = true;
    mutable bool inverseStale_ = true;
    mutable bool redraw_ = true;  // changed since the renderer last drew it
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace nk
