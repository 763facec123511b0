/*
 * Splits a bar of tabs into pages and turns them by moving the bar and hiding the tabs of other
 * pages. pageTabs() measures the tabs once, records where each page starts and makes the arrows,
 * and from then on an arrow tap calls show(). If all the tabs fit, no page is recorded and show()
 * does nothing.
 */
#include "Gallery/TabBarPager.hpp"

#include <algorithm>

#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"

namespace TabBarPager {

namespace {

constexpr double kGap = 2;  // between an arrow and the tabs
const nk::Color kPlate{0.45f, 0.3f, 0.15f, 1};
const nk::Color kCream{1, 0.95f, 0.8f, 1};

// A plate with "<" or ">" centred at (x, y) that runs `turn` when tapped.
nk::DisplayObjectPtr arrow(const char* label, double x, double y, double height, std::function<void()> turn) {
    auto group = nk::Group::create();
    auto plate = nk::RoundedRect::create(kArrowWidth, height, 6);
    plate->setFillColor(kPlate);
    group->insert(plate);
    auto text = NKBitmapText::displayNewText(
        nk::Table::record({{"text", label}, {"font", "muroslant"}, {"fontSize", 20}, {"align", "center"}}));
    text->setFillColor(kCream);
    group->insert(text);
    group->setPosition(x, y);
    plate->addEventListener("tap", [turn](nk::DisplayEvent&) {
        turn();
        return true;
    });
    return group;
}

}  // namespace

Pager::~Pager() {
    for (const auto& arrow : {previous_, next_}) {
        if (arrow && !arrow->removed()) arrow->removeSelf();
    }
}

void Pager::show(std::size_t n) {
    if (!view_ || starts_.empty()) return;
    page_ = std::min(n, starts_.size() - 1);
    const auto& tabs = view_->buttons();
    std::size_t first = starts_[page_];
    std::size_t end = page_ + 1 < starts_.size() ? starts_[page_ + 1] : tabs.size();
    // Brings the page's first tab to the window's left edge: with the edge at 28 and the tab at
    // 210, the bar goes to -182.
    view_->buttonView()->setX(windowLeft_ - tabs[first]->x());
    for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i]->setVisible(i >= first && i < end);
    previous_->setVisible(page_ > 0);
    next_->setVisible(page_ + 1 < starts_.size());
}

PagerPtr pageTabs(const NKTabView::TabViewPtr& view, double left, double right) {
    auto pager = std::make_shared<Pager>();
    pager->view_ = view;
    const auto& tabs = view->buttons();
    const auto& bar = *view->buttonView();
    if (tabs.empty() || bar.x() + tabs.back()->x() + tabs.back()->contentWidth() <= right) return pager;

    // Whole tabs per page, between the arrows.
    pager->windowLeft_ = left + kArrowWidth + kGap;
    const double room = right - kArrowWidth - kGap - pager->windowLeft_;
    std::size_t selected = 0;
    // Fills pages greedily. With a room of 264 and tabs 90 wide side by side, the third would end
    // at 270, so pages start at tabs 0, 2, 4 and so on. A tab wider than the room still gets a
    // page of its own.
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        bool fits = !pager->starts_.empty() &&
                    tabs[i]->x() + tabs[i]->contentWidth() - tabs[pager->starts_.back()]->x() <= room;
        if (!fits) pager->starts_.push_back(i);
        if (tabs[i]->currentState().truthy()) selected = pager->starts_.size() - 1;
    }

    double height = tabs.front()->contentHeight();
    double middle = bar.y() + tabs.front()->y() + height / 2;
    // The arrows are the pager's own and go with it, so their taps may call it back.
    auto turn = [p = pager.get()](int by) {
        return [p, by] {
            // page() is unsigned, so 0 - 1 would wrap and show() would clamp it to the last page.
            if (by > 0 || p->page() > 0) p->show(by > 0 ? p->page() + 1 : p->page() - 1);
        };
    };
    pager->previous_ = arrow("<", left + kArrowWidth / 2, middle, height, turn(-1));
    pager->next_ = arrow(">", right - kArrowWidth / 2, middle, height, turn(1));
    view->insert(pager->previous_);
    view->insert(pager->next_);
    // Comes last, as show() sets the visibility of both arrows.
    pager->show(selected);
    return pager;
}

}  // namespace TabBarPager
