/*
 * Passes the configured appId to the plugin's publishInstall, either directly or through a
 * registerInstall function that keeps the plugin taken when the module record was built.
 */
#include "nkquarnlibrary/NKFBInstall.hpp"

#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"

namespace NKFBInstall {

void publish(const nk::Value& plugin) {
    auto call = nk::get(plugin, "publishInstall");
    auto appId = NKFB::readConfig()->rawGet("appId");
    // Without the function or a text id, nothing is called.
    if (call.isFunction() && appId.isString()) call.call({appId});
}

nk::Value moduleValue() {
    nk::Value plugin = NKOptionalPlugin::take(kPlugin);
    return nk::Table::record({{"registerInstall", nk::makeFunction([plugin](const nk::Values&) {
                                   publish(plugin);
                                   return nk::Values{};
                               }, "NKFBInstall.registerInstall")}});
}

}  // namespace NKFBInstall
