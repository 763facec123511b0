/*
 * Works out how many content units one native unit spans and uses that pair in both directions: a
 * size in native units is multiplied by it, while a content point is divided by it once the
 * screen's origin is taken off. Point conversion and the user-agent text ask the optional plugin
 * first, through state(); the scale and the sizes never touch it.
 */
#include "nkquarnlibrary/NKNativeInfo.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKNativeInfo {

namespace {

constexpr const char* kAndroidAgent =
    "Mozilla/5.0 (Linux; U; Android 2.2; en-us; Nexus One Build/FRF91) AppleWebKit/533.1 (KHTML, like Gecko) "
    "Version/4.0 Mobile Safari/533.1";
constexpr const char* kIPhoneAgent =
    "Mozilla/5.0 (iPhone; U; CPU iPhone OS 4_2 like Mac OS X; en) AppleWebKit/533.17.9 (KHTML, like Gecko) "
    "Version/5.0.2 Mobile/8F190 Safari/6533.18.5";
// Below this many content units per pixel an iPad has a double-density screen.
constexpr double kDenseIPad = 0.3;
// The density of one dot per density-independent pixel.
constexpr double kBaseDensity = 160;

struct State {
    bool taken = false;
    nk::Value plugin;
};

State& state() {
    // Loading here lets a C++ caller convert points without running load() first; after the first
    // time it returns at once.
    load();
    return nk::rt().service<State>();
}

}  // namespace

void load() {
    auto& s = nk::rt().service<State>();
    if (s.taken) return;
    // Set before the take, so an absent plugin is not looked for again on every call.
    s.taken = true;
    s.plugin = NKOptionalPlugin::take(kPluginName);
}

// A stage scale of 2 pixels per content unit gives 0.5.
double contentScaleFactor() { return 1 / nk::rt().service<nk::Stage>().metrics().scale; }

Pair calculateQuarnToNativeScale() {
    const auto& p = NKDevices::platform();
    double c = contentScaleFactor();
    Pair scale{1, 1};
    // An iOS phone keeps 1 to 1; tablets and everything outside iOS start from the size of one
    // pixel.
    if (p.tablet || !p.ios) scale = {c, c};
    // With c = 0.25 an iPad gets 0.5, as one native unit covers two pixels there.
    if (p.iPad && c < kDenseIPad) scale = {2 * scale.x, 2 * scale.y};
    if (p.android) {
        // Density 320 gives 2, so with c = 0.5 one native unit spans 1 content unit.
        double density = nk::rt().service<nk::DeviceProfile>().density / kBaseDensity;
        scale = {scale.x * density, scale.y * density};
    }
    return scale;
}

Pair convertQuarnSizeToNative(double width, double height) {
    Pair scale = calculateQuarnToNativeScale();
    return {width * scale.x, height * scale.y};
}

Pair convertQuarnPointToNative(double x, double y) {
    nk::Value own = nk::get(state().plugin, "convertQuarnPointToNative");
    if (own.isFunction()) {
        // Two results, or one list of two.
        nk::Values r = own.call({x, y});
        // The table counts from 1 but nk::arg from 0; both elements are read before r is replaced.
        if (nk::arg(r, 0).isTable()) r = {nk::arg(r, 0)[1], nk::arg(r, 0)[2]};
        return {nk::arg(r, 0).asNumber(), nk::arg(r, 1).asNumber()};
    }
    const auto& s = NKScreenDimensions::screen();
    Pair scale = calculateQuarnToNativeScale();
    // With screenLeft = -20 and a scale of 0.5, x = 100 becomes 240.
    return {(x - s.screenLeft) / scale.x, (y - s.screenTop) / scale.y};
}

std::string getUserAgent() {
    nk::Value ask = nk::get(state().plugin, "getUserAgent");
    if (!ask.isFunction()) return kIPhoneAgent;
    nk::Value agent = ask.call1();
    if (agent.isString() && !agent.asString().empty()) return agent.asString();
    // Reached only when the plugin has the function but answers with empty text or something other
    // than a string.
    return NKDevices::platform().android ? kAndroidAgent : kIPhoneAgent;
}

nk::Value moduleValue() {
    auto pair = [](Pair p) { return nk::Values{p.x, p.y}; };
    return nk::Table::record({
        {"calculateQuarnToNativeScale",
         nk::makeFunction([pair](const nk::Values&) { return pair(calculateQuarnToNativeScale()); })},
        {"convertQuarnSizeToNative", nk::makeFunction([pair](const nk::Values& a) {
             return pair(convertQuarnSizeToNative(nk::arg(a, 0).asNumber(), nk::arg(a, 1).asNumber()));
         })},
        {"convertQuarnPointToNative", nk::makeFunction([pair](const nk::Values& a) {
             return pair(convertQuarnPointToNative(nk::arg(a, 0).asNumber(), nk::arg(a, 1).asNumber()));
         })},
        {"getUserAgent", nk::makeFunction1([](const nk::Values&) { return nk::Value(getUserAgent()); })},
    });
}

}  // namespace NKNativeInfo
