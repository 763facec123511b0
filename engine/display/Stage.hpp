#pragma once
// The stage: the root of the display list of a runtime (a service), with the
// display's metrics, per-touch focus, hit-testing and the playing sprites.
//
// The content area is 320 x 480 points in portrait terms; the game is played
// in landscape, so the content area is 480 wide by 320 high. It is scaled
// uniformly to the window and centred (letterbox); the visible area may be
// larger than the content area in one direction.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/ListenerList.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"

namespace nk {

class Sprite;

struct DisplayMetrics {
    double contentWidth = 480, contentHeight = 320;  // the build configuration's area
    int pixelWidth = 480, pixelHeight = 320;        // of the render target
    double scale = 1;                                // pixels per content point
    double originX = 0, originY = 0;                 // visible area's top-left, content points
    double visibleWidth = 480, visibleHeight = 320;

    // The letterbox of a content area on a target of that many pixels.
    static DisplayMetrics letterbox(double contentWidth, double contentHeight, int pixelWidth, int pixelHeight);
};

class StageObject : public Group {
public:
    std::string typeName() const override { return "StageObject"; }
};

class Stage {
public:
    explicit Stage(Runtime& runtime);
    ~Stage();

    Group& root() { return *root_; }
    const GroupPtr& rootPtr() const { return root_; }

    const DisplayMetrics& metrics() const { return metrics_; }
    void setMetrics(const DisplayMetrics& m) { metrics_ = m; }
    // The content size as the platform reports it; the screen dimensions
    // module replaces it by the visible area.
    double contentWidth() const { return reportedWidth_; }
    double contentHeight() const { return reportedHeight_; }
    void setReportedContentSize(double w, double h) { reportedWidth_ = w; reportedHeight_ = h; }
    double contentCenterX() const { return metrics_.contentWidth / 2; }
    double contentCenterY() const { return metrics_.contentHeight / 2; }

    // ---- focus: the later phases of a touch go to one object ----
    void setFocus(const DisplayObjectPtr& object, TouchId id);
    void releaseFocus(TouchId id) { setFocus(nullptr, id); }
    // Releases every touch focused on the object.
    void releaseFocus(const DisplayObject* object);
    DisplayObjectPtr focus(TouchId id) const;

    // ---- hit-testing (content coordinates) ----
    // The objects under a point, topmost first.
    std::vector<DisplayObjectPtr> hitTest(double x, double y) const;
    // Who hears an event at a point: each hit object then its ancestors, topmost
    // first, each once; the stage itself last.
    std::vector<DisplayObjectPtr> propagation(double x, double y) const;

    // ---- sprites that are playing advance before each drawing ----
    void animate(const std::shared_ptr<Sprite>& sprite);
    void advanceAnimations(double nowMs);

private:
    Runtime& runtime_;
    GroupPtr root_;
    DisplayMetrics metrics_;
    double reportedWidth_, reportedHeight_;
    std::map<TouchId, std::weak_ptr<DisplayObject>> focus_;
    // Sprites started while the playing ones advance wait for the next drawing.
    ListenerList<std::weak_ptr<Sprite>> playing_;
    Runtime::HookId animationHook_ = 0;
};

// Puts an object into a group, or onto the stage when `parent` is null; returns it.
template <class T>
std::shared_ptr<T> place(Group* parent, std::shared_ptr<T> object) {
    if (!object) return object;
    (parent ? *parent : rt().service<Stage>().root()).insert(object);
    return object;
}

}  // namespace nk
