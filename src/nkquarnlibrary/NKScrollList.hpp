#pragma once
// Scroll lists: items laid out in one row (horizontal) or one column
// (vertical) inside the items group, dragged along that axis. In focus mode
// the list comes to rest with one item centred on (`centerX`, `centerY`) and
// tells items "focus" "got" / "lost"; in free mode it glides with friction
// between its borders. Items come from `itemCallback(index, section)`, by
// default lazily (only near the visible area, more as the list moves), or
// all at once with `disableLazy`, optionally in sections under headers.
//
// Structure: the scroll group (this object) holds the items group, whose
// children are the items in list order, then the header group, then the
// overlay, an invisible rectangle that takes every touch on the list. An
// item's x and y in the items group are its centre; its record holds `index`
// (within its section; in a lazy list within the whole list) and `section`.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Event.hpp"
#include "engine/display/Group.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKScrollListFrameStep.hpp"

namespace NKScrollList {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKScrollList";
inline constexpr const char* kMissingArguments = "Error: missing input arguments!";
inline constexpr const char* kIndexOutOfBounds = " Index out of bounds";

inline constexpr double kMoveSensitivity = 10;   // points a tap may travel
inline constexpr double kTimeSensitivity = 500;  // ms: a quick swipe lasts less
inline constexpr double kFriction = 0.9;         // glide speed kept per frame
inline constexpr double kMinMoveSpeed = 0.2;     // points per frame: the glide ends below
inline constexpr double kSpeedDivisor = 50;      // points per second to points per frame
inline constexpr double kLazyMargin = 100;       // items are made this near the visible area
inline constexpr double kFocusMoveMs = 100;
inline constexpr double kSlideMs = 250;

class ScrollList : public nk::Group {
public:
    std::string typeName() const override { return "ScrollList"; }

    const nk::GroupPtr& itemsGroup() const { return items_; }
    const nk::GroupPtr& headerGroup() const { return headers_; }
    const nk::DisplayObjectPtr& overlay() const { return overlay_; }
    bool vertical() const { return oy_ == 1; }
    bool freeMode() const { return disableFocus_; }

    std::size_t numItems() const { return items_->numChildren() - (complete_ ? 2 : 0); }
    // 1-based position; null outside 1..numItems.
    nk::DisplayObjectPtr item(std::size_t position) const;
    std::vector<nk::DisplayObjectPtr> getItems() const;
    nk::DisplayObjectPtr getFocusedItem() const { return focused_; }
    nk::DisplayObjectPtr lastFocus() const { return lastFocus_; }
    static int indexOf(const nk::DisplayObject& item);
    static int sectionOf(const nk::DisplayObject& item);

    bool lazy() const { return lazy_; }
    int lowestItemLoaded() const { return lowest_; }
    int numItemsLoaded() const { return loaded_; }
    int targetNumItems() const { return target_; }
    const std::vector<double>& itemsXPositions() const { return xs_; }
    const std::vector<double>& itemsYPositions() const { return ys_; }

    // `animatedMs` 0 moves at once. A number is an index in the whole list
    // while the list creates lazily (made on demand), a position otherwise;
    // outside 1..N it stops with kIndexOutOfBounds.
    void focusOnItem(const nk::DisplayObjectPtr& item, double animatedMs = 0);
    void focusOnNumber(int n, double animatedMs = 0);
    // Creates at most one item near the edge the displacement moves toward.
    bool lazyLoad(double dx, double dy);
    std::size_t getClosestItem() const;
    std::size_t lockOnClosestItem();
    void lockOnNextItem(std::size_t closest, bool forward);
    // The item (else the header) whose bounds hold the point.
    nk::DisplayObjectPtr getItemUnderEvent(double x, double y) const;

    // `animation(item, completion)`: a function value; nil plays none on insertion
    // and the shrink to nothing on removal.
    void addItemToList(int index, int section, const nk::DisplayObjectPtr& item, bool animated = false,
                       const nk::Value& animation = {});
    void removeItemFromList(int index, int section, bool animated = false, const nk::Value& animation = {});
    void alignWithMinBorder();
    void alignWithMaxBorder();

    // Free mode: moves kept so the list's edges never come inside the borders.
    void moveGroup(double dx, double dy);
    void moveGroup(double dx, double dy, double minBorder, double maxBorder);
    void startMovementWithSpeed(double vx, double vy, double minBorder, double maxBorder);
    void stopMovementWithSpeed();
    bool gliding() const { return glide_.running(); }

private:
    friend std::shared_ptr<ScrollList> build(const nk::TablePtr& params, bool vertical);
    struct Border {
        std::optional<double> left, right, top, bottom;
    };
    enum class Insert { Add, LazyAppend, LazyPrepend };

    nk::DisplayObjectPtr makeItem(int index, int section);
    void place(const nk::DisplayObjectPtr& item, int index, int section, double& px, double& py);
    void layOutSections(int sections);
    void createLazily(int first);
    void insertItem(int index, int section, const nk::DisplayObjectPtr& item, bool animated, Insert how);
    void rewritePositions();
    nk::DisplayObjectPtr itemForIndex(int n);
    void sendFocus(const nk::DisplayObjectPtr& item, const char* phase);
    void slide(const nk::DisplayObjectPtr& object, double dx, double dy, bool animated,
               const std::shared_ptr<std::function<void()>>& done, const std::shared_ptr<int>& pending);
    void resizeOverlay(double dw, double dh);
    double along(double x, double y) const { return oy_ == 1 ? y : x; }
    std::pair<double, double> borderPair() const;
    bool onOverlayTouch(nk::DisplayEvent& e);
    void endMotion();
    std::weak_ptr<ScrollList> weakSelf() { return std::static_pointer_cast<ScrollList>(shared_from_this()); }

    nk::GroupPtr items_, headers_;
    bool complete_ = false;  // the header group and the overlay follow the items
    nk::DisplayObjectPtr overlay_;
    int ox_ = 1, oy_ = 0;
    double centerX_ = 0, centerY_ = 0;
    Border border_;
    bool disableFocus_ = false;
    double xOffset_ = 0, yOffset_ = 0, headerPrevious_ = 0, headerNext_ = 0;
    std::vector<double> xs_, ys_;
    bool lazy_ = false;
    int lowest_ = 1, loaded_ = 0, target_ = 0;
    nk::DisplayObjectPtr focused_, lastFocus_;
    nk::Value itemCallback_, headerCallback_, sizeCallback_;

    // touch
    std::optional<std::pair<double, double>> last_;
    bool moved_ = false;
    double eventStartTime_ = 0;

    FrameStep glide_;
    nk::TransitionHandlePtr focusTween_;
};
using ScrollListPtr = std::shared_ptr<ScrollList>;

// Both write `orientation` into params ({x = 1, y = 0} or {x = 0, y = 1}).
ScrollListPtr newHorizontalScrollList(const nk::TablePtr& params);
ScrollListPtr newVerticalScrollList(const nk::TablePtr& params);

// The module record {newHorizontalScrollList, newVerticalScrollList}, each
// taking a parameter record or (numItems, itemCallback, scrollMaskFile,
// params, disableFocus).
nk::Value moduleValue();

}  // namespace NKScrollList
