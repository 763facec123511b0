/*
 * Looks up a native plugin by name and returns its module record, or nil with an optional console
 * message.
 */
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"

namespace NKOptionalPlugin {

nk::Value take(const std::string& pluginName, Absence absence) {
    auto& loader = nk::rt().service<nk::ModuleLoader>();
    nk::Value plugin;
    // The loader is asked to load only names it already knows; a record that is not a table counts
    // as absent below.
    if (loader.isRegistered(pluginName) || loader.isLoaded(pluginName)) plugin = loader.load(pluginName).value;
    if (plugin.isTable()) return plugin;
    if (absence == Absence::Say) nk::rt().console().print("Quarn Enterprise: " + pluginName + " missing.");
    return {};
}

}  // namespace NKOptionalPlugin
