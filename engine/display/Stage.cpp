/*
 * Fits the content area to the screen, finds which objects a point or touch reaches, and drives
 * the playing sprites. The constructor derives the metrics from the device profile and hooks
 * advanceAnimations() into the render phase. hitTest() walks the tree down from the root, and
 * propagation() adds the ancestors of what it found. Focus and sprite entries are weak pointers,
 * so the stage keeps none of those objects alive and locks each before use.
 */
#include "engine/display/Stage.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Sprite.hpp"

namespace nk {

DisplayMetrics DisplayMetrics::letterbox(double contentWidth, double contentHeight, int pixelWidth, int pixelHeight) {
    DisplayMetrics m;
    m.contentWidth = contentWidth;
    m.contentHeight = contentHeight;
    m.pixelWidth = pixelWidth;
    m.pixelHeight = pixelHeight;
    // The smaller ratio makes the whole content area fit. For 480 x 320 on 1920 x 1080 the ratios
    // are 4 and 3.375, so the scale is 3.375, the visible area about 568.9 x 320 and originX about
    // -44.4.
    m.scale = std::min(pixelWidth / contentWidth, pixelHeight / contentHeight);
    m.visibleWidth = pixelWidth / m.scale;
    m.visibleHeight = pixelHeight / m.scale;
    m.originX = -(m.visibleWidth - contentWidth) / 2;
    m.originY = -(m.visibleHeight - contentHeight) / 2;
    return m;
}

Stage::Stage(Runtime& runtime) : runtime_(runtime), root_(std::make_shared<StageObject>()) {
    const auto& device = runtime.service<DeviceProfile>();
    metrics_ = DisplayMetrics::letterbox(480, 320, device.screenWidth, device.screenHeight);
    if (runtime.headless()) {
        // Headless drawing is at one pixel per point over the visible area.
        metrics_ = DisplayMetrics::letterbox(480, 320, static_cast<int>(std::lround(metrics_.visibleWidth)),
                                             static_cast<int>(std::lround(metrics_.visibleHeight)));
    }
    reportedWidth_ = metrics_.contentWidth;
    reportedHeight_ = metrics_.contentHeight;
    animationHook_ = runtime.addFrameHook(FramePhase::Render, [this](const FrameInfo& f) { advanceAnimations(f.time); });
}

Stage::~Stage() {
    // The hook captures this stage, so it must not outlive it. Clearing the flags below lets
    // surviving sprites be listed again by animate().
    runtime_.removeFrameHook(animationHook_);
    playing_.forEachLive([](const std::weak_ptr<Sprite>& w) {
        if (auto s = w.lock()) s->animated_ = false;
    });
}

void Stage::setFocus(const DisplayObjectPtr& object, TouchId id) {
    if (object) {
        focus_[id] = object;
    } else {
        focus_.erase(id);
    }
}

void Stage::releaseFocus(const DisplayObject* object) {
    // Entries whose object has died are dropped along with those of the given object, here and in
    // the map.
    if (auto all = focusAll_.lock(); !all || all.get() == object) focusAll_.reset();
    std::erase_if(focus_, [object](const auto& kv) {
        auto o = kv.second.lock();
        return !o || o.get() == object;
    });
}

DisplayObjectPtr Stage::focus(TouchId id) const {
    // An object in focusAll_ takes precedence over the touch's own entry. An object removed from
    // the display yields no focus even while its entry remains.
    if (auto all = focusAll_.lock(); all && !all->removed()) return all;
    auto it = focus_.find(id);
    if (it == focus_.end()) return nullptr;
    auto o = it->second.lock();
    return o && !o->removed() ? o : nullptr;
}

namespace {

struct HitWalk {
    Point p;
    std::vector<DisplayObjectPtr>& out;

    // `hidden`: an ancestor is invisible; `testable`: an ancestor is hit-testable.
    void walk(const Group& g, bool hidden, bool testable) {
        const auto& kids = g.children();
        const auto& boxes = g.childBoxes();
        // The children's boxes in the group's coordinates reject most of them cheaply.
        Point inGroup = g.worldInverse().apply(p);
        // Children are visited last to first, so the hits come out topmost first.
        for (std::size_t i = kids.size(); i-- > 0;) {
            if (!boxes[i].contains(inGroup.x, inGroup.y)) continue;
            const DisplayObject& o = *kids[i];
            bool hiddenHere = hidden || !o.isVisible() || o.alpha() <= 0;
            bool testableHere = testable || o.isHitTestable();
            // A hidden group is still entered, because a descendant may be hit-testable in its own
            // right.
            if (hiddenHere && !testableHere && !o.isGroup()) continue;
            // The mask is tested with the untransformed point, unlike the child boxes and
            // hitLocal(), which take local coordinates.
            if (o.mask() && !o.maskClip().contains(p.x, p.y)) continue;
            if (o.isGroup()) {
                walk(static_cast<const Group&>(o), hiddenHere, testableHere);
                continue;
            }
            Point local = o.worldInverse().apply(p);
            if (o.hitLocal(local.x, local.y)) out.push_back(kids[i]);
        }
    }
};

}  // namespace

std::vector<DisplayObjectPtr> Stage::hitTest(double x, double y) const {
    std::vector<DisplayObjectPtr> out;
    HitWalk{{x, y}, out}.walk(*root_, false, false);
    return out;
}

// For hits A then B, both in group G under the root, the result is A, G, B, root. The walk up from
// B stops at G, whose whole chain of ancestors was added with A.
std::vector<DisplayObjectPtr> Stage::propagation(double x, double y) const {
    std::vector<DisplayObjectPtr> out;
    std::unordered_set<const DisplayObject*> seen;
    for (const auto& hit : hitTest(x, y)) {
        for (DisplayObject* o = hit.get(); o && o != root_.get(); o = o->parent()) {
            if (!seen.insert(o).second) break;  // its ancestors are listed already
            out.push_back(o->self());
        }
    }
    if (seen.insert(root_.get()).second) out.push_back(root_);
    return out;
}

void Stage::animate(const std::shared_ptr<Sprite>& sprite) {
    // The sprite knows whether it is listed: no walk of the list per start.
    if (sprite->animated_) return;
    // The flag and the list entry change together: a sprite paused and restarted between two
    // drawings is still listed, and the flag stops a second entry that would advance it twice.
    sprite->animated_ = true;
    playing_.add(sprite);
}

void Stage::advanceAnimations(double nowMs) {
    // Sprite listeners may start or stop sprites while this runs.
    playing_.walk([nowMs](std::weak_ptr<Sprite>& w) {
        if (auto s = w.lock(); s && s->isPlaying() && !s->removed()) s->advance(nowMs);
    });
    // Stopped, removed and dead sprites leave the list only after the walk. Clearing the flag lets
    // a later play() list the sprite again.
    playing_.removeIf([](const std::weak_ptr<Sprite>& w) {
        auto s = w.lock();
        if (s && s->isPlaying() && !s->removed()) return false;
        if (s) s->animated_ = false;
        return true;
    });
}

}  // namespace nk
