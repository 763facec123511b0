#pragma once
// How every wrapper takes its native plugin, once, as the wrapper loads: only
// a plugin whose loader the app's native part registered beforehand, or that
// is loaded already, is taken; otherwise the wrapper holds none for the rest
// of the run (a plugin registered later is never taken) and every operation
// gives its answer for an absent plugin.
#include <string>

#include "engine/core/Value.hpp"

namespace NKOptionalPlugin {

enum class Absence { Say, Quiet };

// The plugin's module record, or nil after printing "Quarn Enterprise: <name>
// missing." (unless `Quiet`).
nk::Value take(const std::string& pluginName, Absence absence = Absence::Say);

}  // namespace NKOptionalPlugin
