/*
 * Builds a tab view from a content group and a button group, with one two-state button per tab.
 * newTabView fills in the defaults, makes both groups and the buttons, then shows the initial tab
 * through the same setContentIndex that a button release calls. That method asks contentCallback
 * for an object, updates the buttons and swaps the content, with onRemove and onInsert called
 * around the swap. The object on show is noted in the content group's record.
 */
#include "nkquarnlibrary/NKTabView.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKTabView {

using nk::Table;
using nk::Value;

namespace {

struct Defaults {
    nk::TablePtr record;
};
// Built at the first call and the same table after that, so callers must only read from it.
nk::TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (!d.record) {
        d.record = Table::record(
            {{"buttonViewParams", Table::record({{"x", 0}, {"y", 0}, {"orientation", "horizontal"}, {"zIndex", 2}})},
             {"contentViewParams", Table::record({{"x", 0}, {"y", 0}, {"zIndex", 1}})},
             {"initialContentIndex", 1},
             {"buttons", Table::make()},
             {"buttonOffset", Table::record({{"x", 0}, {"y", 0}})},
             {"callbacks", Table::record({})},
             {"ignoreReferencePoint", false}});
    }
    return d.record;
}

// A view group at its place among the tab view's children, with its background.
nk::GroupPtr makeView(nk::Group& tabView, const Value& params) {
    auto view = nk::Group::create();
    view->setPosition(params["x"].asNumber(), params["y"].asNumber());
    // Child places count from 1, so a zIndex of 0 or below is raised to 1.
    tabView.insertAt(static_cast<std::size_t>(std::max(1, params["zIndex"].asInt(1))), view);
    if (!params["backgroundImage"].isNil()) {
        if (auto background = NKStyle::newImage(params["backgroundImage"])) {
            background->setAnchor(0, 0);
            background->setPosition(0, 0);
            view->insert(background);
        }
    }
    return view;
}

// Makes the options for one look of a tab. `extra` only adds keys that are not there yet, so it
// cannot replace the state, or a style or label the tab gives.
nk::TablePtr look(bool selected, const Value& tab, const Value& extra) {
    auto record = Table::record({{"state", selected},
                                 {"style", tab[selected ? "selectedStyle" : "defaultStyle"]},
                                 {"label", tab["label"]}});
    if (extra.isTable()) NKTable::insertDefaultKeys(record, extra.asTable());
    return record;
}

}  // namespace

// Without a callback, or when it answers no display object, nothing changes: the old content and
// the button states stay.
void TabView::setContentIndex(const Value& index) {
    if (!contentCallback_.isFunction()) return;
    auto content = NKStyle::displayObjectOf(contentCallback_.call1({index}));
    if (!content) return;
    if (content == getContent()) {
        nk::stop("NKTabView", "setContentIndex",
                 "contentCallback answered the content already shown; it is removed before the new one goes in, "
                 "so it cannot return");
    }
    // The buttons change first, so onRemove and onInsert already find the new tab selected.
    deselectAllButtons(index);
    insertTabViewContent(content);
}

void TabView::deselectAllButtons(const Value& selectedIndex) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const auto& tab = buttons_[i];
        // Indexes given from outside start at 1, so 3 selects buttons_[2]. An index that matches
        // no button deselects them all.
        if (selectedIndex == Value(i + 1)) {
            tab->toFront();
            tab->setState(true);
        } else {
            tab->setState(false);
        }
    }
}

void TabView::insertTabViewContent(const nk::DisplayObjectPtr& content) {
    removeTabViewContent();
    if (!ignoreReferencePoint_) content->setAnchor(0, 0);
    content->setPosition(0, 0);
    contentView_->insert(content);
    // Noted before onInsert runs, so the callback finds the new content already in the record.
    contentView_->record().set("content", Value(content));
    Value onInsert = callbacks_->get("onInsert");
    if (onInsert.isFunction()) onInsert.call({Value(self()), Value(content)});
}

void TabView::removeTabViewContent() {
    auto content = getContent();
    if (!content) return;
    Value onRemove = callbacks_->get("onRemove");
    // Called while the content is still in its group and in the record; both are undone only
    // afterwards.
    if (onRemove.isFunction()) onRemove.call({Value(self()), Value(content)});
    content->removeSelf();
    contentView_->record().set("content", Value());
}

TabViewPtr newTabView(nk::TablePtr params) {
    if (!params) params = Table::make();
    NKTable::insertDefaultKeys(params, defaults());
    auto view = std::make_shared<TabView>();
    view->callbacks_ = params->get("callbacks").isTable() ? params->get("callbacks").asTable() : Table::make();
    view->contentCallback_ = params->get("contentCallback");
    view->ignoreReferencePoint_ = params->get("ignoreReferencePoint").truthy();
    Value buttonParams = params->get("buttonViewParams");
    // The content group goes in first: with the default zIndex values it takes place 1 and the
    // buttons place 2, above it.
    view->contentView_ = makeView(*view, params->get("contentViewParams"));
    view->buttonView_ = makeView(*view, buttonParams);

    // The view holds its buttons and they hold the release functions, so a shared pointer in those
    // would keep the view alive for good.
    std::weak_ptr<TabView> weak = view;
    Value tabs = params->get("buttons"), offset = params->get("buttonOffset");
    Value initial = params->get("initialContentIndex");
    std::string orientation = buttonParams["orientation"].asString("");
    double cx = 0, cy = 0;
    for (std::size_t i = 1; tabs[Value(i)].isTable(); ++i) {
        Value tab = tabs[Value(i)];
        Value sound = tab["sound"];
        auto unselected = look(false, tab, Value());
        unselected->set("onRelease", Value(nk::makeFunction([weak, sound, i](const nk::Values&) {
                            if (!sound.isNil()) NKAudio::playSound(sound);
                            if (auto v = weak.lock()) v->setContentIndex(Value(i));
                            return nk::Values{};
                        })));
        if (tab["defaultParams"].isTable()) NKTable::insertDefaultKeys(unselected, tab["defaultParams"].asTable());
        // Only selectedParams can give this look an onRelease, so by default releasing the
        // selected tab does not ask for its content again.
        auto selected = look(true, tab, tab["selectedParams"]);
        auto button = NKStyle::newStateButton(
            Table::record({{"states", Table::list({Value(unselected), Value(selected)})},
                           {"initialState", initial == Value(i)}}));
        button->setAnchor(0, 0);
        button->setPosition(cx, cy);
        view->buttonView_->insert(button);
        view->buttons_.push_back(button);
        // The offset is added on both axes whatever the orientation, then the button's own extent
        // along it. Horizontal buttons 80 wide with an x offset of 5 stand at 0, 85 and 170; with
        // another orientation value the offset alone moves them.
        cx += offset["x"].asNumber();
        cy += offset["y"].asNumber();
        if (orientation == "horizontal") cx += button->contentWidth();
        else if (orientation == "vertical") cy += button->contentHeight();
    }
    // Comes last because setContentIndex marks the selected button and needs the complete list.
    view->setContentIndex(initial);
    return view;
}

nk::Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     return Value(newTabView(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKTabView
