#pragma once
// What the two scroll-pages controllers share: a game object of their own
// (the container makes it its child), the touch area under the content group
// that drags the content along the scrolling axis, the per-frame step, the
// report to `onEnterFrame`, and the animation of pages to their model targets
// after builders are removed. The subclasses give the per-frame step and what
// the end of a touch does.
//
// The drag's scratch state (`toPos`, `startPos`, `startTouchPos`) is kept
// here rather than on the content group.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKScrollListFrameStep.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/ScrollPages.hpp"

namespace ScrollPages {

struct PageAnimation {
    double transitionTime = 0, delayStep = 0;
    bool invertedOrder = false;
    std::function<void()> onComplete;
    // From a parameter record; stops naming `transitionTime` or `delayStep` when either is no number.
    static PageAnimation fromTable(const char* module, const char* operation, const nk::TablePtr& params);
};

class PagesController : public nk::Object {
public:
    NKGameObject::GameObject& gameObject() const { return *gameObject_; }
    const nk::TablePtr& config() const { return config_; }
    const nk::GroupPtr& content() const { return content_; }
    const ModelPtr& model() const { return model_; }
    const std::shared_ptr<nk::Rect>& touchArea() const { return touchArea_; }
    bool scrollsAlongX() const { return alongX_; }
    bool listening() const { return touchListener_ != 0; }
    bool dragging() const { return startPos_.has_value(); }

    // The scroll offset: the negated content position along the scrolling axis.
    double getScrollPosition() const { return -position(); }

    // Animates every page that is not at its target, one `delayStep` after another.
    void transitionAllPagesToTargetPosition(const PageAnimation& animation);
    // Removes the builders the model finds, then animates the rest into place;
    // pages that come into view start from (newX, newY) where given.
    void removePages(const std::vector<nk::TablePtr>& builders, PageAnimation animation,
                     std::optional<double> newPagesX = {}, std::optional<double> newPagesY = {});

    // Makes the game object; called once the controller is owned.
    void install();

protected:
    PagesController(const char* module, const nk::Value& scrollPages, const nk::TablePtr& config);
    virtual void onStart() = 0;
    virtual void onStop();
    virtual void step() = 0;
    // The end (ended or cancelled) of a touch on the touch area.
    virtual void release(const nk::DisplayEvent& event) = 0;

    double position() const { return coordinate(*content_, alongX_); }
    void place(double value) { setCoordinate(*content_, alongX_, value); }
    double touchCoordinate(const nk::DisplayEvent& e) const { return alongX_ ? e.x : e.y; }
    void listen();
    void stopListening();
    void startStepping();
    // Releases the touch focus and forgets the drag.
    void endTouch(const nk::DisplayEvent& event);
    void report();
    bool contentGone() const { return !content_ || content_->removed(); }

    const char* module_;
    nk::TablePtr config_;
    nk::GroupPtr content_;
    ModelPtr model_;
    bool alongX_ = false;
    double scrollSize_ = 0;
    std::optional<double> toPos_, startPos_, startTouchPos_;
    NKGameObject::GameObjectPtr gameObject_;
    NKScrollList::FrameStep frame_;

private:
    bool touch(nk::DisplayEvent& event);
    void beginDrag(const nk::DisplayEvent& event);
    std::shared_ptr<nk::Rect> touchArea_;
    nk::ListenerId touchListener_ = 0;
    nk::TablePtr report_ = nk::Table::make();
    nk::Values reportArgs_;
    bool reporting_ = false;
};

}  // namespace ScrollPages
