// The native plugins that the app's native part registers before the library
// loads. A services scenario may leave any of them out: that one is never
// registered, as in a build without it.
#include "engine/ads/AdPlugins.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/AnalyticsPlugins.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/TagManagerPlugin.hpp"
#include "engine/social/SocialNetwork.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKGTM.hpp"

namespace {
template <class Plugin>
nk::ModuleLoader::Loader plugin() {
    return [](const std::string&) { return nk::rt().service<Plugin>().moduleValue(); };
}
}  // namespace

void registerNativePlugins(nk::ModuleLoader& loader) {
    const std::pair<const char*, nk::ModuleLoader::Loader> plugins[] = {
        {NKGTM::kPluginModule, plugin<nk::TagManagerPlugin>()},
        {nk::GoogleAnalyticsPlugin::kName, plugin<nk::GoogleAnalyticsPlugin>()},
        {nk::AnalyticsLibraryPlugin::kName, plugin<nk::AnalyticsLibraryPlugin>()},
        {nk::AppTrackerPlugin::kName, plugin<nk::AppTrackerPlugin>()},
        {nk::SocialNetwork::kName, plugin<nk::SocialNetwork>()},
    };
    const auto& scenario = nk::rt().service<nk::ServiceScenario>();
    for (const auto& [name, load] : plugins) {
        if (scenario.pluginPresent(name)) loader.registerModule(name, load);
    }
    nk::rt().service<nk::ads::AdPlugins>().registerWith(
        loader, [&scenario](const std::string& name) { return scenario.pluginPresent(name); });
}
