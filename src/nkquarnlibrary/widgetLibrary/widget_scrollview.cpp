/*
 * Keeps a content group inside a view and moves it by clamped offsets; newScrollView fixes both
 * sizes.
 */
#include "nkquarnlibrary/widgetLibrary/widget_scrollview.hpp"

#include <algorithm>

namespace widget {

void ScrollView::scrollToPosition(double x, double y) {
    // The lower limit is view size minus content size: 100 over 300 allows -200 to 0. Capping it
    // at 0 pins smaller content and keeps std::clamp's bounds in order.
    content_->setPosition(std::clamp(x, std::min(0.0, width_ - scrollWidth_), 0.0),
                          std::clamp(y, std::min(0.0, height_ - scrollHeight_), 0.0));
}

ScrollViewPtr newScrollView(const nk::TablePtr& options) {
    auto view = std::make_shared<ScrollView>();
    auto number = [&](const char* key, double fallback) { return options->get(key).asNumber(fallback); };
    view->width_ = number("width", 0);
    view->height_ = number("height", 0);
    view->scrollWidth_ = number("scrollWidth", view->width_);
    view->scrollHeight_ = number("scrollHeight", view->height_);
    view->content_ = nk::Group::create();
    view->insert(view->content_);
    view->setPosition(number("left", 0), number("top", 0));
    return view;
}

}  // namespace widget
