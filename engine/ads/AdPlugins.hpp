#pragma once
// The ad plugins of the app's native part as stand-ins (a runtime service):
// one AdPlugin per plugin name, made on first use; the factory NKNAdXFactory,
// whose `new()` makes a plugin module of its own per call and answers its
// name ("NKNAdX-1", "NKNAdX-2", ...); and NKNNativeInfo (getUserAgent and,
// when its section says so, its own convertQuarnPointToNative).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/ads/AdPlugin.hpp"

namespace nk {
class ModuleLoader;
}

namespace nk::ads {

class AdPlugins {
public:
    explicit AdPlugins(Runtime& runtime);

    // The stand-in of a plugin name (a kind of AdPluginNames or a factory's instance).
    AdPlugin& plugin(const std::string& name);
    // The stand-in when it has been made, else null.
    AdPlugin* find(const std::string& name);
    const RecordingPlugin& factory() const { return factory_; }
    const RecordingPlugin& nativeInfo() const { return nativeInfo_; }

    // Registers the loader of every ad plugin for which `present(name)` holds.
    void registerWith(ModuleLoader& loader, const std::function<bool(const std::string&)>& present);

private:
    Runtime& runtime_;
    std::map<std::string, std::unique_ptr<AdPlugin>> plugins_;
    int made_ = 0;
    RecordingPlugin factory_;
    RecordingPlugin nativeInfo_;
};

}  // namespace nk::ads
