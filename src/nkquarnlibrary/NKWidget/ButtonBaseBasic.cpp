/*
 * Builds a button from a face routine and fills the configuration record with the looks, actions
 * and size that go with it. The looks and the event forwarder hold no button: they act on the one
 * passed as their first argument, so the same routines work for whichever button calls them.
 */
#include "nkquarnlibrary/NKWidget/ButtonBaseBasic.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace ButtonBaseBasic {

using nk::Table;
using nk::Value;

namespace {

constexpr double kPressedScale = 0.9;
constexpr float kPressedTint = 0.75f;

// Scale and tint are set as absolute values, so showing the pressed look twice still gives 0.9,
// not 0.81, and the released look with 1 and 1 undoes it completely. A value that is no BaseButton
// is ignored.
void showFace(const Value& button, double scale, float tint) {
    auto base = button.as<BaseButton>();
    if (!base || !base->contents()) return;
    base->contents()->setScale(scale, scale);
    base->contents()->setFillColor(nk::Color{tint, tint, tint, 1});
}

Value look(double scale, float tint) {
    return Value(nk::makeFunction([scale, tint](const nk::Values& a) {
        showFace(nk::arg(a, 0), scale, tint);
        return nk::Values{};
    }));
}

}  // namespace

nk::TablePtr configOf(nk::DisplayObject& button) {
    Value config = button.record().get("config");
    return config.isTable() ? config.asTable() : nullptr;
}

BaseButtonPtr newBase(const nk::TablePtr& config) {
    // Both checks on the face come before newBase writes to the record, so a stop here adds
    // nothing to the caller's configuration.
    Value contents = config->get("contents");
    if (!contents.isFunction()) {
        nk::stop("NKWidget.ButtonBaseBasic", "new",
                 "config.contents must be a function building the face, got " + NKUtil::injectiveToString(contents));
    }
    auto face = NKStyle::displayObjectOf(contents.call1());
    if (!face) nk::stop("NKWidget.ButtonBaseBasic", "new", "config.contents built no display object");

    auto b = std::make_shared<BaseButton>();
    b->config_ = config;
    b->contents_ = face;
    b->insert(face);
    b->record().set("config", Value(config));
    b->record().set("contents", Value(face));
    // Measured once: a later change of the face leaves the touch area as it is.
    if (config->get("width").isNil()) config->set("width", face->contentWidth());
    if (config->get("height").isNil()) config->set("height", face->contentHeight());

    // Unlike the sizes, which are filled in only when missing, "graphics" and "action" replace
    // whatever the caller had there.
    config->set("graphics", Table::record({{"pressed", look(kPressedScale, kPressedTint)}, {"released", look(1, 1)}}));
    auto forwardEvent = nk::makeFunction([](const nk::Values& a) {
        auto button = nk::arg(a, 0).as<nk::DisplayObject>();
        auto own = button ? configOf(*button) : nullptr;
        Value onEvent = own ? own->get("onEvent") : Value();
        // The handler gets the full argument list, button included; its own result is dropped.
        if (onEvent.isFunction()) onEvent.call(a);
        return nk::Values{true};
    });
    // onPress and onRelease are copied now, so changing them in the configuration later does not
    // reach "action". onEvent is looked up again at each event, so a later change does take
    // effect.
    config->set("action", Table::record({{"onPress", config->get("onPress")},
                                         {"onReleaseInBounds", config->get("onRelease")},
                                         {"onEvent", Value(forwardEvent)}}));
    return b;
}

// An argument that is no record becomes an empty one, which newBase then stops on because it has
// no "contents".
nk::Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value config = nk::arg(a, 0);
                                     return Value(newBase(config.isTable() ? config.asTable() : Table::make()));
                                 }))}}));
}

}  // namespace ButtonBaseBasic
