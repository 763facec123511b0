#pragma once
// The settings store: one map of named values held in memory for the whole
// run and kept whole in "NKSettingsFile.json" in the documents directory. It
// is read once, on first use, and saved on every write (unless told not to),
// on save(), and on suspend and exit. Values are handed out by reference.
#include <string>

#include "engine/core/Value.hpp"

namespace NKSettings {

inline constexpr const char* kFileName = "NKSettingsFile.json";

// The stored value; else `fallback` when present; else the entry of the
// optional configuration module NKSettingsConfig; else nothing. A stored
// false is a value.
nk::Value read(const std::string& key, const nk::Value& fallback = {});
// An on/off switch's entry: a boolean as stored; absent: on; of any other
// kind: on, with one warning naming the key and the file.
bool readSwitch(const std::string& key);
// Stores `value` (absent: removes the key) and saves unless `dontSave`.
void write(const std::string& key, const nk::Value& value = {}, bool dontSave = false);
// Writes the whole map; true once it is in the file.
bool save();
// Writes the whole map now, even while saves wait for the end of an event:
// for a value that must be in the file before what depends on it is saved.
bool saveAtOnce();
// The live map itself.
const nk::TablePtr& get();

// Reads the file if this runtime has not yet done so (the module's load).
void load();
// The module's value: {read, write, save, get}.
nk::Value moduleValue();

}  // namespace NKSettings
