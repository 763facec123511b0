#pragma once
// NKAudioConfig (module "NKConfig.NKAudioConfig"): the game's table of sounds,
// {groups, sounds}. `sounds` maps every sound name to its record; `groups`
// maps a group name to its set of records (a title's variants stand in for
// the title). Files lie under "assets/Sounds/".
#include <string>
#include <string_view>

#include "engine/core/Value.hpp"

namespace NKAudioConfig {

inline constexpr const char* kModulePath = "NKConfig.NKAudioConfig";
inline constexpr const char* kSoundsFolder = "assets/Sounds/";
inline constexpr const char* kGeneralSoundGroup = "kGeneralSoundGroup";
inline constexpr const char* kGameSoundGroup = "kGameSoundGroup";

// Groups and sounds from a map of group name to a map of sound name to record.
nk::TablePtr fromGroupBuilders(const nk::TablePtr& builders);
// The game's table.
nk::Value build();

// The loaded module's record, its named sound and its named group (nothing when absent).
nk::Value config();
nk::Value sound(std::string_view name);
nk::Value group(std::string_view name);

}  // namespace NKAudioConfig
