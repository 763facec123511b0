#pragma once
// NKGTM (module "nkquarnlibrary.NKGTM"): the thin front of the tag-manager
// plugin "NKNTagsManager". Loading it starts the container once: the store's
// container id from NKTagsManagerConfig goes to the plugin's `init`, whose
// answer is the loaded flag for the rest of the process. Without the plugin
// every call answers nothing. Each call loads the module first.
#include <string>

#include "engine/core/Value.hpp"

namespace NKGTM {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGTM";
inline constexpr const char* kPluginModule = "NKNTagsManager";

bool hasLoaded();
// The id of the container the plugin loaded; empty when none has.
std::string loadedId();
// The container's table for the key, decoded from the plugin's JSON text, or
// null. A decoded table is remembered while some reader holds it.
nk::TablePtr getTable(const std::string& key);
// The plugin's answers, unchanged.
nk::Value getString(const std::string& key);
nk::Value getNumber(const std::string& key);
nk::Value getBoolean(const std::string& key);
// Hand a value of the named kind to the container; another kind is not
// pushed and prints a warning.
void pushString(const std::string& key, const nk::Value& value);
void pushNumber(const std::string& key, const nk::Value& value);
void pushBoolean(const std::string& key, const nk::Value& value);

// Load-time work: the container start.
void load();
nk::Value moduleValue();

}  // namespace NKGTM
