#pragma once
// Pages a tab view's bar that holds more tabs than its room: the tabs keep
// their size, the bar shows the whole tabs that fit between two arrow
// buttons, and the arrows turn to the page before or after (each hidden on
// the first or last page). The page first shown holds the selected tab.
#include <memory>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKTabView.hpp"

namespace TabBarPager {

inline constexpr double kArrowWidth = 26;

class Pager {
public:
    Pager() = default;
    // The arrows it inserted go with it (their taps call it back).
    ~Pager();
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;

    std::size_t pageCount() const { return starts_.size(); }
    std::size_t page() const { return page_; }
    // Shows page `n` (from 0), clamped to the pages there are.
    void show(std::size_t n);
    const nk::DisplayObjectPtr& previousArrow() const { return previous_; }
    const nk::DisplayObjectPtr& nextArrow() const { return next_; }

private:
    friend std::shared_ptr<Pager> pageTabs(const NKTabView::TabViewPtr& view, double left, double right);
    NKTabView::TabViewPtr view_;
    std::vector<std::size_t> starts_;  // the first tab of every page
    std::size_t page_ = 0;
    double windowLeft_ = 0;
    nk::DisplayObjectPtr previous_, next_;
};
using PagerPtr = std::shared_ptr<Pager>;

// Lays the bar of `view` out between `left` and `right` (in the view's
// coordinates): unchanged when every tab fits; else paged, with the arrows
// inserted into the view. The owner keeps the pager; the arrows go with it.
PagerPtr pageTabs(const NKTabView::TabViewPtr& view, double left, double right);

}  // namespace TabBarPager
