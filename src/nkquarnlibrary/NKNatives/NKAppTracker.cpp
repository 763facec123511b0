/*
 * Hands store purchases to an attribution plugin and keeps a list of what was handed over. The
 * first logPurchase() makes sure the module has been loaded, which is when the plugin is taken and
 * given its key. Debug builds take the plugin but neither start it nor report to it.
 */
#include "nkquarnlibrary/NKNatives/NKAppTracker.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKAppTracker {

namespace {
struct State {
    bool asked = false, loaded = false;
    nk::Value plugin;
    std::vector<Purchase> purchases;
};

bool debugBuild() { return nk::get(nk::rt().global("configNK"), "debug").truthy(); }

State& state() {
    auto& s = nk::rt().service<State>();
    if (!s.asked) {
        // Set before the require, so reaching state() again while the module loads does not ask a
        // second time.
        s.asked = true;
        NKRequire::require(kModulePath);
    }
    return s;
}
}  // namespace

void load() {
    auto& s = nk::rt().service<State>();
    if (s.loaded) return;
    // Marks asked too, so after a direct load() state() has no need to require the module.
    s.loaded = s.asked = true;
    s.plugin = NKOptionalPlugin::take(kPluginName, NKOptionalPlugin::Absence::Quiet);
    if (!s.plugin.isTable() || debugBuild()) return;
    nk::Value key = nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), kKeySetting);
    nk::get(s.plugin, "init").call({key, nk::get(nk::rt().global("configNK"), "appstoreID")});
}

bool logPurchase(const std::string& storeId, double price, const std::string& currency) {
    auto& s = state();
    nk::Value fn = nk::get(s.plugin, "logPurchase");
    if (!fn.isFunction() || debugBuild()) return false;
    // Recorded before the call, so the entry stays even when the plugin answers false.
    s.purchases.push_back({storeId, price, currency});
    return fn.call1({storeId, price, currency}).truthy();
}

// Reads the state directly, so looking at the list does not load the module.
const std::vector<Purchase>& loggedPurchases() { return nk::rt().service<State>().purchases; }

nk::Value moduleValue() {
    return nk::Table::record({{"logPurchase", nk::makeFunction1([](const nk::Values& a) {
                                   return nk::Value(logPurchase(nk::arg(a, 0).toString(), nk::arg(a, 1).asNumber(),
                                                                nk::arg(a, 2).asString("")));
                               }, "logPurchase")}});
}

}  // namespace NKAppTracker
