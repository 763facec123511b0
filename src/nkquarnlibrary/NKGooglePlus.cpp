/*
 * Decides once whether the button is a plugin's native view, a red rectangle in the scene, both
 * together, or nothing, then routes add and remove requests to whatever was chosen. The choice and
 * the rectangle on show live in one runtime service, which the public functions reach through a
 * helper that loads it on first use, so no earlier load call is needed. Where both forms are
 * active the native call runs first and its result is then replaced by nil.
 */
#include "nkquarnlibrary/NKGooglePlus.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/PlusOnePlugin.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNativeInfo.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"

namespace NKGooglePlus {

namespace {

constexpr double kBaseDensity = 160;

// When load() returns early both flags stay false, and adding or removing then does nothing and
// answers nil. Both are true when the plugin is present in a debug configuration.
struct State {
    explicit State(nk::Runtime&) {}
    bool loaded = false;
    bool native = false, placeholder = false;
    nk::Value plugin;
    nk::DisplayObjectPtr shown;  // the placeholder
};

State& state() {
    // load() fetches the service itself instead of calling state(), so this first-use call cannot
    // recurse.
    auto& s = nk::rt().service<State>();
    if (!s.loaded) load();
    return s;
}

nk::Value config(const char* key) { return nk::get(nk::rt().global("configNK"), key); }

// The anchor offset is in density-scaled pixels: with a density of 320, d is 2, so anchorX 0.5 on
// a button 50 wide moves its left edge 50 pixels to the left. An unknown density (0 or less)
// counts as a factor of 1.
nk::Value nativeButton(State& s, double x, double y, int size, int annotation, double anchorX, double anchorY) {
    auto button = nk::PlusOnePlugin::buttonSize(size, annotation);
    auto at = NKNativeInfo::convertQuarnPointToNative(x, y);
    int dpi = nk::rt().service<nk::DeviceProfile>().density;
    double d = dpi > 0 ? dpi / kBaseDensity : 1;
    return s.plugin["createPlusOneButton"].call1(
        {at.x - anchorX * button.width * d, at.y - anchorY * button.height * d, size, annotation});
}

void removePlaceholder(State& s) {
    if (s.shown) s.shown->removeSelf();
    s.shown.reset();
}

void drawPlaceholder(State& s, double x, double y, int size, int annotation, double anchorX, double anchorY) {
    // At most one placeholder is on show: a second button replaces the first.
    removePlaceholder(s);
    auto button = nk::PlusOnePlugin::buttonSize(size, annotation);
    auto scale = NKNativeInfo::calculateQuarnToNativeScale();
    double w = button.width * scale.x, h = button.height * scale.y;
    auto rect = nk::Rect::create(w, h);
    // The rectangle is anchored at its top-left corner because the caller's anchor is already
    // worked into the position: x 200, a width of 100 and anchorX 0.5 put the left edge at 150.
    rect->setAnchor(0, 0);
    rect->setPosition(x - anchorX * w, y - anchorY * h);
    rect->setFillColor(nk::Color{1, 0, 0, 1});
    nk::rt().service<nk::Stage>().root().insert(rect);
    s.shown = rect;
}

}  // namespace

void load() {
    auto& s = nk::rt().service<State>();
    if (s.loaded) return;
    // Set before the checks below, so an early return also counts as loaded and later
    // configuration changes do not alter the choice.
    s.loaded = true;
    const auto& p = NKDevices::platform();
    bool debug = config("debug").truthy();
    bool google = nk::get(nk::rt().global("NKStore"), "google").truthy();
    if (!google && !(debug && (p.simulator || p.android))) return;
    s.plugin = NKOptionalPlugin::take(kPluginName);
    auto& console = nk::rt().console();
    if (s.plugin.isNil()) {
        s.placeholder = true;
        console.print("NKGooglePlus: using DummyModule");
        return;
    }
    std::string bundle = config("androidBundle").asString("");
    console.print("NKGooglePlus: using NativeModule with bundle '" + bundle + "'");
    s.plugin["init"].call({bundle});
    s.native = true;
    s.placeholder = debug;
}

nk::Value newPlusOneButton(double x, double y, int size, int annotation, double anchorX, double anchorY) {
    auto& s = state();
    nk::Value result;
    if (s.native) result = nativeButton(s, x, y, size, annotation, anchorX, anchorY);
    // Not an else branch: with the plugin in a debug configuration both forms are created, and the
    // native handle is dropped in favour of nil.
    if (s.placeholder) {
        drawPlaceholder(s, x, y, size, annotation, anchorX, anchorY);
        result = nk::Value();
    }
    return result;
}

nk::Value removePlusOneButton() {
    auto& s = state();
    nk::Value result;
    if (s.native) result = s.plugin["removePlusOneButton"].call1();
    if (s.placeholder) {
        removePlaceholder(s);
        result = nk::Value();
    }
    return result;
}

// Tells whether a variant is active, so it can be true before a button has been created.
bool isVisible() {
    auto& s = state();
    return s.native || s.placeholder;
}

nk::DisplayObjectPtr placeholder() { return state().shown; }

nk::Value moduleValue() {
    auto module = nk::Table::record(
        {{"newPlusOneButton", nk::makeFunction1([](const nk::Values& a) {
              // A missing size or annotation falls back to the same defaults as the C++
              // declaration.
              return newPlusOneButton(nk::arg(a, 0).asNumber(), nk::arg(a, 1).asNumber(), nk::arg(a, 2).asInt(ButtonSizeStandard),
                                      nk::arg(a, 3).asInt(AnnotationTypeNone), nk::arg(a, 4).asNumber(), nk::arg(a, 5).asNumber());
          }, "newPlusOneButton")},
         {"removePlusOneButton", nk::makeFunction1([](const nk::Values&) { return removePlusOneButton(); }, "removePlusOneButton")},
         {"isVisible", nk::makeFunction1([](const nk::Values&) { return nk::Value(isVisible()); }, "isVisible")},
         {"ButtonSizeSmall", ButtonSizeSmall}, {"ButtonSizeMedium", ButtonSizeMedium}, {"ButtonSizeTall", ButtonSizeTall},
         {"ButtonSizeStandard", ButtonSizeStandard}, {"AnnotationTypeNone", AnnotationTypeNone},
         {"AnnotationTypeBubble", AnnotationTypeBubble}, {"AnnotationTypeInline", AnnotationTypeInline}});
    return module;
}

}  // namespace NKGooglePlus
