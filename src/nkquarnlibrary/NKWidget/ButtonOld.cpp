/*
 * Builds a button from a style record: a released and a pressed group that take turns, and an
 * overlay that stays visible above both. The base fills the caller's config with size, looks and
 * actions in the form the button core reads, and the full button then hands that same record to
 * the core. Size is measured only after images, extra content and labels are in place. Each button
 * needs its own config, since the default effects written into it refer to one particular button.
 */
#include "nkquarnlibrary/NKWidget/ButtonOld.hpp"

#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"

namespace ButtonOld {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// Both looks share the style's sheet and size and differ only in the image name. When no image is
// made the group stays empty but can still take labels and extra content.
nk::GroupPtr look(const TablePtr& style, const char* imageKey) {
    auto group = nk::Group::create();
    auto image = Table::record({{"name", style->get(imageKey)}});
    for (const char* k : {"imageSheet", "sheetInfo", "width", "height"}) image->set(k, style->get(k));
    if (auto made = NKStyle::newImage(Value(image))) group->insert(made);
    return group;
}

// An entry without a display object adds nothing, and missing offsets count as 0.
void addExtra(const nk::GroupPtr& into, const Value& entry) {
    auto group = entry["group"].as<nk::DisplayObject>();
    if (!group) return;
    into->insert(group);
    group->setPosition(entry["xOffset"].asNumber(0), entry["yOffset"].asNumber(0));
}

// A missing label becomes an empty text, so the text object exists and setLabel can fill it later.
nk::DisplayObjectPtr label(const TablePtr& style, const TablePtr& config, const Value& colour) {
    auto textStyle = Table::record({{"font", style->get("font")}, {"size", style->get("fontSize")}, {"color", colour}});
    auto params = Table::record({{"style", textStyle}, {"label", config->get("label").isNil() ? Value("") : config->get("label")},
                                 {"width", style->get("labelWidth")}, {"align", style->get("labelAlign")},
                                 {"x", style->get("labelXOffset").asNumber(0)}, {"y", style->get("labelYOffset").asNumber(0)}});
    return NKStyle::newText(params);
}

Value routine(std::function<void(const nk::Values&)> f) {
    return Value(nk::makeFunction([f = std::move(f)](const nk::Values& a) {
        f(a);
        return nk::Values{};
    }));
}

}  // namespace

// Texts that no longer exist are skipped. The label in the config keeps its old value.
void OldButton::setLabel(const std::string& text) {
    labels_->forEach([&](const Value&, const Value& v) {
        if (auto t = v.as<nk::DisplayObject>()) NKText::setTextOf(*t, text);
    });
}

OldButtonPtr newBase(const TablePtr& config) {
    auto b = std::make_shared<OldButton>();
    b->config_ = config;
    TablePtr style = config->get("style").asTable();
    // Missing keys are filled in the caller's style record itself, so the reads below need no
    // defaults for font, size or label colour.
    NKTable::insertDefaultKeys(style, Table::record({{"font", "helvetica"}, {"fontSize", 12},
                                                     {"labelColor", Table::record({{"default", Table::list({0, 0, 0, 1})}})}}));

    b->released_ = look(style, "defaultImage");
    b->pressed_ = look(style, "overImage");
    b->pressed_->setVisible(false);
    b->overlay_ = nk::Group::create();
    b->insert(b->released_);
    b->insert(b->pressed_);
    b->insert(b->overlay_);

    Value extra = config->get("extraContent");
    if (extra.isTable()) {
        // With an over entry each look gets its own content and the two alternate. With only a
        // default entry the content goes into the overlay and stays visible through a press.
        if (!extra["over"].isNil()) {
            addExtra(b->pressed_, extra["over"]);
            addExtra(b->released_, extra["default"]);
        } else {
            addExtra(b->overlay_, extra["default"]);
        }
    }

    // The groups own the label texts. This table only finds them again and does not keep a removed
    // text alive.
    b->labels_ = Table::make(Table::Weakness::Values);
    Value colours = style->get("labelColor");
    // Labels follow the same split: two texts if there is an over colour, otherwise one in the
    // overlay.
    if (!colours["over"].isNil()) {
        auto over = label(style, config, colours["over"]);
        b->pressed_->insert(over);
        b->labels_->set("over", Value(over));
        auto normal = label(style, config, colours["default"]);
        b->released_->insert(normal);
        b->labels_->set("default", Value(normal));
    } else {
        auto normal = label(style, config, colours["default"]);
        b->overlay_->insert(normal);
        b->labels_->set("default", Value(normal));
    }

    // The default size covers what the pressed group holds. A label placed in the overlay does not
    // count, so with no over colour the image and any over content alone set the size.
    if (config->get("width").isNil()) config->set("width", b->pressed_->contentWidth());
    if (config->get("height").isNil()) config->set("height", b->pressed_->contentHeight());
    // The effects end up in the config that the button owns, so a strong reference would keep the
    // button alive for good.
    std::weak_ptr<OldButton> weak = b;
    Value pressed = config->has("pressEffect") ? config->get("pressEffect") : routine([weak](const nk::Values&) {
        if (auto s = weak.lock()) {
            s->released_->setVisible(false);
            s->pressed_->setVisible(true);
        }
    });
    Value released = config->has("releaseEffect") ? config->get("releaseEffect") : routine([weak](const nk::Values&) {
        if (auto s = weak.lock()) {
            s->released_->setVisible(true);
            s->pressed_->setVisible(false);
        }
    });
    // Only pressed and released are set, because the core falls back to them when pressing or
    // releasing is missing.
    config->set("graphics", Table::record({{"pressed", pressed}, {"released", released}}));
    Value onEvent = config->get("onEvent");
    // The callbacks are copied now, so replacing onPress, onRelease or onEvent in the config later
    // has no effect. The wrapper answers true whatever onEvent returns, so handled touches count
    // as consumed.
    config->set("action", Table::record({{"onPress", config->get("onPress")},
                                         {"onReleaseInBounds", config->get("onRelease")},
                                         {"onEvent", Value(nk::makeFunction([onEvent](const nk::Values& a) {
                                              if (onEvent.isFunction()) onEvent.call(a);
                                              return nk::Values{true};
                                          }))}}));
    return b;
}

OldButtonPtr newButton(const TablePtr& config) {
    auto b = newBase(config);
    // This must follow newBase, which writes the width and height the core reads at once to size
    // the touch area.
    NKButton::addFeaturesTo(b, config);
    return b;
}

namespace {

// A config that is no table gives nil and builds no button.
Value constructor(OldButtonPtr (*make)(const TablePtr&)) {
    return Value(nk::makeFunction1([make](const nk::Values& a) {
        Value config = nk::arg(a, 0);
        return config.isTable() ? Value(make(config.asTable())) : Value();
    }));
}

}  // namespace

nk::Value baseModuleValue() { return Value(Table::record({{"new", constructor(&newBase)}})); }
nk::Value moduleValue() { return Value(Table::record({{"new", constructor(&newButton)}})); }

}  // namespace ButtonOld
