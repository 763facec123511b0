/*
 * Loads the library modules one after another from a fixed table. load() binds each row's global
 * as soon as its module is loaded, so the globals of earlier rows exist when a later module loads.
 */
#include "NKLibrary.hpp"

#include <array>
#include <string>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRegister.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKVersion.hpp"

namespace NKLibrary {

namespace {
// The size must match the rows: a missing row would leave a null module name, which load() cannot
// append to the path. A global may differ from its module, as with NKProducts and
// NKProductManager.
constexpr std::array<Row, 28> kRows{{
    {"NKRequire", nullptr},
    {"NKUtil", nullptr},
    {"NKString", nullptr},
    {"NKTable", nullptr},
    {"NKScreenDimensions", nullptr},
    {"NKDevices", nullptr},
    {"NKLoadingScreen", nullptr},
    {"NKStyle", "NKStyle"},
    {"NKTimer", "NKTimer"},
    {"NKTransition", "NKTransition"},
    {"NKTransitionImproved", "NKTransitionImproved"},
    {"NKUI", "NKUI"},
    {"NKSettingsFile", "NKSettings"},
    {"NKVersion", nullptr},
    {"NKLogger", "NKLogger"},
    {"NKRating", "NKRating"},
    {"NKMoreGames", "NKMoreGames"},
    {"NKAds", "NKAds"},
    {"NKAudio", "NKAudio"},
    {"NKRegister", nullptr},
    {"NKShop", "NKShop"},
    {"NKProducts", "NKProductManager"},
    {"NKCredits", "NKCredits"},
    {"NKStateMachine", "NKStateMachine"},
    {"NKCache", "NKCache"},
    {"NKDebug", "NKDebug"},
    {"NKBackKeyListeners", "NKBackKeyListeners"},
    {"NKNotification", "NKNotification"},
}};
}  // namespace

std::span<const Row> rows() { return kRows; }

void load() {
    // The prefix must end with its separator, since names are appended directly: "nkquarnlibrary."
    // and "NKUtil" give "nkquarnlibrary.NKUtil".
    std::string lib = nk::get(nk::rt().global("configNK"), "libPath").asString("nkquarnlibrary.");
    for (const Row& row : kRows) {
        nk::Value value = NKRequire::require(lib + row.module);
        if (row.global) nk::rt().setGlobal(row.global, value);
        std::string name = row.module;
        // These calls run inside the loop, so each finishes before the next row loads.
        if (name == "NKVersion") NKVersion::init();
        if (name == "NKRegister") NKRegister::registerInstall();
    }
}

}  // namespace NKLibrary
