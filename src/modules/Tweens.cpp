// Modules of the tween engine, easings, colour transition, bars and lists, audio.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKLifeBar.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

// Modules used from C++ only have an empty record as their value.
void registerTweensModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKTransitionImproved",
                          [](const std::string&) { return NKTransitionImproved::load(); });
    loader.registerModule("nkquarnlibrary.NKEasing", [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKColorTransition", [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKLifeBar", [](const std::string&) { return NKLifeBar::load(); });
    loader.registerModule("nkquarnlibrary.NKAudio", [](const std::string&) { return NKAudio::load(); });
}
