#include "engine/ads/AdPlugins.hpp"

#include "engine/ads/AdPluginNames.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/FrontLayers.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/time/TimerService.hpp"

namespace nk::ads {

namespace {

// A name without a row in the table is taken for a factory instance, so a misspelt kind gets the
// AdX operations instead of an error.
const std::vector<std::string>& operationsOf(const std::string& name) {
    for (const auto& kind : adPluginKinds()) {
        if (kind.name == name) return kind.operations;
    }
    return adXInstanceOperations();
}

NativeInfoSettings nativeInfoSettings(Runtime& runtime) {
    return NativeInfoSettings::read(runtime.service<ServiceScenario>().section(kNativeInfoPlugin));
}

// Runs once, while AdPlugins is constructed, so the scenario must be in place by then. The user
// agent, in contrast, is read from the section on each call.
std::vector<std::string> nativeInfoOperations(Runtime& runtime) {
    std::vector<std::string> ops{"getUserAgent"};
    if (nativeInfoSettings(runtime).pointConversion) ops.push_back("convertQuarnPointToNative");
    return ops;
}

}  // namespace

AdPlugins::AdPlugins(Runtime& runtime)
    : runtime_(runtime),
      factory_(runtime, kAdXFactory, {"new"},
               {{"new", [this](const Values&) {
                     // Increments first, so the first call answers "NKNAdX-1". The plugin itself
                     // is not made yet, only its loader.
                     std::string name = adXInstanceName(++made_);
                     runtime_.service<ModuleLoader>().registerModule(
                         name, [this, name](const std::string&) { return plugin(name).moduleValue(); });
                     return Value(name);
                 }}}),
      nativeInfo_(runtime, kNativeInfoPlugin, nativeInfoOperations(runtime),
                  {{"getUserAgent", [&runtime](const Values&) { return Value(nativeInfoSettings(runtime).userAgent); }},
                   {"convertQuarnPointToNative", [&runtime](const Values& args) {
                        // Its own units, from the visible screen's corner.
                        const auto& m = runtime.service<Stage>().metrics();
                        // The reverse of how BannerView places a banner. With originX -20 and a
                        // unit of 0.5, a content x of 30 becomes (30 + 20) / 0.5 = 100.
                        double unit = nativeUnitInContent(runtime);
                        return Value(Table::list({(arg(args, 0).asNumber() - m.originX) / unit,
                                                  (arg(args, 1).asNumber() - m.originY) / unit}));
                    }}}) {
    // The plugins' timers and views go before these services do.
    runtime.service<TimerService>();
    runtime.service<FrontLayers>();
}

AdPlugin& AdPlugins::plugin(const std::string& name) {
    // The lookup inserts an empty entry for a new name, which the next line fills. The map holds
    // pointers, so a returned reference stays good while other plugins are added.
    auto& made = plugins_[name];
    if (!made) made = std::make_unique<AdPlugin>(runtime_, name, operationsOf(name));
    return *made;
}

// Looks up without inserting, so asking about a plugin never creates it.
AdPlugin* AdPlugins::find(const std::string& name) {
    auto found = plugins_.find(name);
    return found == plugins_.end() ? nullptr : found->second.get();
}

void AdPlugins::registerWith(ModuleLoader& loader, const std::function<bool(const std::string&)>& present) {
    for (const auto& kind : adPluginKinds()) {
        if (!present(kind.name)) continue;
        loader.registerModule(kind.name, [this, name = kind.name](const std::string&) { return plugin(name).moduleValue(); });
    }
    if (present(kAdXFactory)) loader.registerModule(kAdXFactory, [this](const std::string&) { return factory_.moduleValue(); });
    if (present(kNativeInfoPlugin))
        loader.registerModule(kNativeInfoPlugin, [this](const std::string&) { return nativeInfo_.moduleValue(); });
}

}  // namespace nk::ads
