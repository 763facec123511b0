#pragma once
// The widget core's scroll view, in its least form: a view of `width` x
// `height` at (`left`, `top`) over a content group of `scrollWidth` x
// `scrollHeight` (the view's size when absent) that is moved within its
// bounds by `scrollToPosition`.
#include <memory>

#include "engine/display/Group.hpp"

namespace widget {

class ScrollView : public nk::Group {
public:
    std::string typeName() const override { return "scrollView"; }
    nk::Group& content() { return *content_; }
    double viewWidth() const { return width_; }
    double viewHeight() const { return height_; }
    double scrollWidth() const { return scrollWidth_; }
    double scrollHeight() const { return scrollHeight_; }
    // The content's offset, clamped so that the view stays over the content.
    void scrollToPosition(double x, double y);
    double contentX() const { return content_->x(); }
    double contentY() const { return content_->y(); }

private:
    friend std::shared_ptr<ScrollView> newScrollView(const nk::TablePtr& options);
    nk::GroupPtr content_;
    double width_ = 0, height_ = 0, scrollWidth_ = 0, scrollHeight_ = 0;
};
using ScrollViewPtr = std::shared_ptr<ScrollView>;

ScrollViewPtr newScrollView(const nk::TablePtr& options);

}  // namespace widget
