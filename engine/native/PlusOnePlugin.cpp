/*
 * Draws a +1 button from a plate and a text and puts it in the front layers, driven by the
 * functions of a module record. The group and its bounds are set and cleared together, so the
 * bounds exist only while a button is shown.
 */
#include "engine/native/PlusOnePlugin.hpp"

#include "engine/ads/AdViews.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "engine/native/FrontLayers.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

PlusOnePlugin::Size PlusOnePlugin::buttonSize(int size, int annotation) {
    // By annotation (none, bubble, inline), then size (small, medium, tall, standard).
    static const Size table[3][4] = {{{24, 15}, {32, 20}, {50, 20}, {38, 24}},
                                     {{70, 15}, {90, 20}, {50, 60}, {106, 24}},
                                     {{450, 15}, {450, 20}, {450, 20}, {450, 24}}};
    // The range checks keep the table lookup in bounds. Size 2 with annotation 1 gives 50 by 60,
    // while size 7 with annotation 9 falls back to 38 by 24.
    if (size < 0 || size > 3) size = 3;
    if (annotation < 0 || annotation > 2) annotation = 0;
    return table[annotation][size];
}

PlusOnePlugin::~PlusOnePlugin() { remove(); }

void PlusOnePlugin::remove() {
    // The layer needs the group to find it, so this comes before the reset. With no button shown
    // the call does nothing.
    if (view_) runtime_.service<FrontLayers>().remove(view_);
    view_.reset();
    bounds_.reset();
}

void PlusOnePlugin::create(double x, double y, int size, int annotation) {
    remove();
    const auto& m = runtime_.service<Stage>().metrics();
    double unit = ads::nativeUnitInContent(runtime_);
    Size s = buttonSize(size, annotation);
    // Native units become content points: with a unit of 0.5 and an origin of 0, x = 10 gives left
    // = 5, and a width of 38 gives 19.
    double left = m.originX + x * unit, top = m.originY + y * unit, w = s.width * unit, h = s.height * unit;
    view_ = Group::create();
    auto plate = RoundedRect::create(w, h, std::min(w, h) / 5);
    plate->setAnchor(0, 0);
    plate->setPosition(left, top);
    plate->setFillColor(Color{1, 1, 1, 1});
    plate->setStrokeColor(Color{0.75f, 0.75f, 0.75f, 1});
    plate->setStrokeWidth(1);
    view_->insert(plate);
    TextOptions o;
    o.text = "+1";
    o.fontSize = std::min(h * 0.7, 18.0);
    auto mark = Text::create(o);
    mark->setFillColor(Color{0.8f, 0.2f, 0.15f, 1});
    // The mark is centred in the first 38 units at most, so on a plate 450 wide it stays near the
    // left end.
    double markWidth = std::min(w, 38 * unit);
    mark->setPosition(left + markWidth / 2, top + h / 2);
    view_->insert(mark);
    bounds_ = Bounds::of(left, top, left + w, top + h);
    runtime_.service<FrontLayers>().show(view_, FrontLayers::NativeViews);
}

Value PlusOnePlugin::moduleValue() {
    // Wraps an operation so that it is traced before it runs and then answers true. The functions
    // capture this, so the plugin must outlive the record.
    auto traced = [this](const char* operation, std::function<void(const Values&)> f) {
        return makeFunction([this, operation, f](const Values& a) {
            runtime_.service<ServiceTrace>().call(kName, operation, a);
            f(a);
            return Values{true};
        }, operation);
    };
    return Table::record(
        {{"init", traced("init", [](const Values&) {})},
         {"createPlusOneButton", traced("createPlusOneButton", [this](const Values& a) {
              // The fallbacks 3 and 0 match those buttonSize() uses for unknown codes.
              create(arg(a, 0).asNumber(), arg(a, 1).asNumber(), arg(a, 2).asInt(3), arg(a, 3).asInt(0));
          })},
         {"removePlusOneButton", traced("removePlusOneButton", [this](const Values&) { remove(); })}});
}

}  // namespace nk
