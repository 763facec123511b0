// The first style builder's pieces of the widget library: push buttons,
// state buttons and the scroll view.
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"
#include "nkquarnlibrary/old/NKStyleV1.hpp"
#include "nkquarnlibrary/old/NKStyleV1Defaults.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace NKStyleV1 {

using nk::Table;
using nk::TablePtr;
using nk::Value;
namespace detail = NKStyle::detail;

namespace {

// Copied under their own names from a button style into the option record; widgetOptions then adds
// the widget library's forms of the colours and offsets.
constexpr const char* kStyleFields[] = {"defaultColor", "overColor", "strokeColor", "fontSize", "font",
                                        "labelColor", "labelReferencePoint", "xOffset", "yOffset", "emboss"};

// A key that `from` lacks is written as nil, so it also clears a value `to` already held under
// that key.
void copyFields(const TablePtr& to, const TablePtr& from, std::initializer_list<const char*> keys) {
    for (const char* k : keys) to->set(k, from->get(k));
}

// The option record in the widget library's own names: frames, face colours
// as a shape, label offsets. The option record itself stays as it is.
TablePtr widgetOptions(const TablePtr& options) {
    TablePtr w = NKTable::shallowcopy(options);
    w->set("defaultFrame", options->get("defaultIndex"));
    w->set("overFrame", options->get("overIndex"));
    w->set("labelXOffset", options->get("xOffset"));
    w->set("labelYOffset", options->get("yOffset"));
    // The option record has one stroke colour, while the widget record wants one per state. The
    // flat value is dropped here and comes back, in that shape, only for a button drawn as a
    // rectangle.
    w->set("strokeColor", {});
    // A sheet alone is not enough: getButtonParamsForStyle sets `defaultIndex` only when the style
    // also has `sheetInfo`, so a style with a bare sheet and a colour is still drawn as a
    // rectangle.
    bool framed = options->has("sheet") && options->has("defaultIndex");
    if (!framed && (options->has("defaultColor") || options->has("overColor"))) {
        // Either colour stands in for a missing one: with only `overColor` set, both faces use it,
        // and with only `defaultColor` set the button keeps its look while pressed.
        Value face = options->has("defaultColor") ? options->get("defaultColor") : options->get("overColor");
        Value over = options->has("overColor") ? options->get("overColor") : face;
        w->set("shape", "rect");
        w->set("fillColor", Table::record({{"default", face}, {"over", over}}));
        if (options->has("strokeColor")) {
            w->set("strokeColor", Table::record({{"default", options->get("strokeColor")}, {"over", options->get("strokeColor")}}));
            w->set("strokeWidth", 1);
        }
    }
    return w;
}

// The option record of one button: the style's, with the call's fields.
TablePtr buttonOptions(const TablePtr& params, std::initializer_list<const char*> callFields) {
    // The style lookup gives a new record, so adding this call's label and handlers leaves the
    // style itself unchanged for the next button.
    TablePtr options = getButtonParamsForStyle(params->get("style"), params->get("styleSheet"));
    copyFields(options, params, callFields);
    return options;
}

}  // namespace

// Turns a style into a flat option record. With both `imageSheet` and `sheetInfo` the frame names
// become indices and the default image's size replaces the style's width and height; otherwise the
// style's own sheet and size go through as they are.
TablePtr getButtonParamsForStyle(const Value& styleOrIndex, const Value& styleSheet) {
    ensureLoaded();
    TablePtr style = NKStyle::getStyle(styleOrIndex, getStyleSheet(styleSheet, "buttons"), "getButtonParamsForStyle");
    auto options = Table::make();
    Value width = style->get("width"), height = style->get("height");
    Value sheet = style->get("imageSheet");
    if (style->has("imageSheet") && style->has("sheetInfo")) {
        auto [loaded, info] = NKUtil::newImageSheet(style->get("imageSheet"), style->get("sheetInfo"));
        sheet = Value(loaded);
        auto frameIndex = [&info = info](const Value& name) {
            // A name that is not a string gives nil, so a style without `overImage` simply has no
            // `overIndex`.
            return name.isString() ? info["getFrameIndex"].call1({name}) : Value();
        };
        options->set("defaultIndex", frameIndex(style->get("defaultImage")));
        options->set("overIndex", frameIndex(style->get("overImage")));
        auto size = NKUtil::imageFromImageSheetSize(sheet, info, style->get("defaultImage").asString(""));
        width = size.first;
        height = size.second;
    }
    options->set("sheet", sheet);
    options->set("width", width);
    options->set("height", height);
    for (const char* k : kStyleFields) options->set(k, style->get(k));
    return options;
}

widget::WidgetPtr newButton(TablePtr params) {
    params = NKStyle::complete(std::move(params), defaults().button);
    TablePtr options = buttonOptions(params, {"id", "label", "labelWidth", "labelHeight", "onPress", "onRelease",
                                              "onReleaseOutside", "onDrag", "onEvent"});
    auto button = widget::newButton(widgetOptions(options));
    button->setPosition(params->get("x").asNumber(), params->get("y").asNumber());
    // The label's chosen point goes where the widget library put the label's reference point.
    auto push = widget_button::asButton(button);
    auto anchor = NKUtil::anchorOfReferencePointName(options->get("labelReferencePoint"));
    // The anchor changes only when there is a label and its reference point name is known. The
    // position is read first and written back last, so x and y end as the widget library set them.
    if (push && push->label() && anchor) {
        auto& label = *push->label();
        double x = label.x(), y = label.y();
        label.setAnchor(anchor->anchorX, anchor->anchorY);
        label.setPosition(x, y);
    }
    return button;
}

NKStateButton::StateButtonPtr newStateButton(TablePtr params) {
    const auto& d = defaults();
    params = NKStyle::complete(std::move(params), d.stateButton);
    auto optionsList = Table::make();
    auto widgetList = Table::make();
    TablePtr states = params->get("states").isTable() ? params->get("states").asTable() : Table::make();
    // Reading stops at the first entry that is not a table: with tables at 1 and 3 only, just the
    // first state is used.
    for (std::size_t i = 1; states->get(Value(i)).isTable(); ++i) {
        // A state record's onReleaseOutside reaches no button.
        TablePtr state = NKStyle::complete(states->get(Value(i)).asTable(), d.button);
        TablePtr options = buttonOptions(state, {"id", "label", "labelWidth", "labelHeight", "onPress", "onRelease",
                                                 "onDrag", "onEvent", "state"});
        // Both lists grow together, so index i means the same state in each; the step after the
        // button is built relies on this.
        optionsList->append(Value(options));
        widgetList->append(Value(widgetOptions(options)));
    }
    // The widget library reads its own names; the caller's `states` become the option records,
    // with the state-to-index entries the state button writes.
    TablePtr request = NKTable::shallowcopy(params);
    request->set("states", Value(widgetList));
    auto button = NKStateButton::newButton(request);
    // This has to follow newButton, which writes the extra entries. With two states, keys 1 and 2
    // are already in `optionsList` and keep their option records, while an entry under another key
    // is copied over.
    widgetList->forEach([&](const Value& key, const Value& value) {
        if (!optionsList->has(key)) optionsList->set(key, value);
    });
    params->set("states", Value(optionsList));
    button->setPosition(params->get("x").asNumber(), params->get("y").asNumber());
    return button;
}

// Unlike the buttons, no separate option record is built: the completed record goes to the widget
// library, with the caller's other fields still in it.
widget::ScrollViewPtr newScrollView(TablePtr params) {
    params = NKStyle::complete(std::move(params), defaults().scrollView);
    TablePtr style = detail::styleFor(params, "scrollView", "newScrollView", version());
    // The style's look replaces the caller's, an absent field included.
    for (const char* key : {"hideBackground", "maskFile", "bgColor"}) params->set(key, style->get(key));
    return widget::newScrollView(params);
}

}  // namespace NKStyleV1
