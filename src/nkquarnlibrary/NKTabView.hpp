#pragma once
// The tab view (module "nkquarnlibrary.NKTabView"): a bar of tabs and a
// content area. Each tab is a state button with an unselected (state false)
// and a selected (state true) look; releasing an unselected tab plays its
// sound, asks `contentCallback(index)` for the tab's content and, when one
// comes back, selects the tab and shows the content in place of the old one,
// which is destroyed. `callbacks.onInsert(tabView, content)` and
// `callbacks.onRemove(tabView, content)` hear the exchanges.
//
// Parameters (completed in place, default sub-records shared):
// `buttonViewParams` {x 0, y 0, orientation "horizontal", zIndex 2,
// backgroundImage}, `contentViewParams` {x 0, y 0, zIndex 1,
// backgroundImage}, `initialContentIndex` (1), `buttons` (tab records
// {label, defaultStyle, selectedStyle, sound, defaultParams,
// selectedParams}), `buttonOffset` {x 0, y 0}, `contentCallback`,
// `callbacks` {onInsert, onRemove}, `ignoreReferencePoint` (false: contents
// are anchored at their top-left corner).
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"

namespace NKTabView {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKTabView";

class TabView : public nk::Group {
public:
    const nk::GroupPtr& contentView() const { return contentView_; }
    const nk::GroupPtr& buttonView() const { return buttonView_; }
    const std::vector<NKStateButton::StateButtonPtr>& buttons() const { return buttons_; }
    const nk::TablePtr& callbacks() const { return callbacks_; }

    // Asks the content callback; a content that comes back selects the tab
    // and is shown. Stops when it answers the content already shown.
    void setContentIndex(const nk::Value& index);
    // Selects the tab (brought to the front of the bar); the content stays.
    void selectButton(const nk::Value& index) { deselectAllButtons(index); }
    // Every tab unselected except the one at `selectedIndex`, if any.
    void deselectAllButtons(const nk::Value& selectedIndex = {});
    void insertTabViewContent(const nk::DisplayObjectPtr& content);
    void removeTabViewContent();
    // The content shown (the content area's field `content`), or null.
    nk::DisplayObjectPtr getContent() const { return contentView_->record().get("content").as<nk::DisplayObject>(); }

private:
    friend std::shared_ptr<TabView> newTabView(nk::TablePtr params);
    nk::GroupPtr contentView_, buttonView_;
    std::vector<NKStateButton::StateButtonPtr> buttons_;
    nk::TablePtr callbacks_;
    nk::Value contentCallback_;
    bool ignoreReferencePoint_ = false;
};
using TabViewPtr = std::shared_ptr<TabView>;

TabViewPtr newTabView(nk::TablePtr params);

nk::Value moduleValue();

}  // namespace NKTabView
