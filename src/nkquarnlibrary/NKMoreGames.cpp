#include "nkquarnlibrary/NKMoreGames.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKMoreGames {

namespace {
struct State {
    nk::TablePtr config = nk::Table::make();
};
}  // namespace

void load() {
    nk::Value configNK = nk::rt().global("configNK");
    std::string lib = nk::get(configNK, "libPath").asString("nkquarnlibrary.");
    nk::Value c = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKMoreGamesConfig");
    if (c.isTable()) {
        nk::rt().service<State>().config = c.asTable();
    } else {
        nk::rt().console().print("WARNING : NKMoreGamesConfig not found");
    }
    NKRequire::require(lib + "NKBackKeyListeners");
    NKRequire::require(lib + "NKUI");
    NKRequire::require(lib + "NKAds");
}

const nk::TablePtr& config() { return nk::rt().service<State>().config; }

nk::Value moduleValue() {
    return nk::Table::record({{"kMoreGamesClosedNotification", kMoreGamesClosedNotification},
                              {"kMoreGamesOpenedNotification", kMoreGamesOpenedNotification}});
}

}  // namespace NKMoreGames
