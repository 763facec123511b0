/*
 * Keeps the two constant modules and the sounds already looked up in one runtime service, so
 * repeated reads skip the registry and the sound configuration.
 */
#include "Screens/ContentGame/RunConstants.hpp"

#include <functional>
#include <map>
#include <string>

#include "Configs/ConfigConstants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentGame {

namespace {

struct RunConstants {
    nk::Value config = NKRequire::require(ConfigConstants::kModulePath);
    nk::Value screenGame = NKRequire::require(ScreenGameConstants::kModulePath);
    // The transparent comparison lets a `string_view` be looked up without building a string.
    std::map<std::string, nk::Value, std::less<>> sounds;
};

RunConstants& state() { return nk::rt().service<RunConstants>(); }

}  // namespace

const nk::Value& configConstants() { return state().config; }
const nk::Value& screenGameConstants() { return state().screenGame; }

const nk::Value& runSound(std::string_view name) {
    auto& sounds = state().sounds;
    auto it = sounds.find(name);
    // Map entries don't move when others are added, so references returned earlier stay valid.
    if (it == sounds.end()) it = sounds.emplace(std::string(name), NKAudioConfig::sound(std::string(name))).first;
    return it->second;
}

}  // namespace ContentGame
