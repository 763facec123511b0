#include "Screens/ContentGame/ScreenGameConstants.hpp"

#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace ScreenGameConstants {

nk::TablePtr build() {
    auto record = nk::Table::record(
        {{"kGameNotifications", nk::Table::record({{"pause", "kPauseGame"},
                                                   {"resume", "kResumeGame"},
                                                   {"stop", "kStopGame"},
                                                   {"restart", "kRestartGame"},
                                                   {"exit", "kExitGame"}})},
         {"kGameObjectNotifications", nk::Table::record({{"pause", "kPauseGameObjects"},
                                                         {"resume", "kResumeGameObjects"},
                                                         {"stop", "kStopGameObjects"}})}});
    // The defaults that come with the app; the remote overrides come with the tunables.
    nk::Value tunables = NKTableToFile::readRecord(kDefaultsFile, nk::Directory::Resource);
    for (const char* group : {"scroll", "survivor", "player", "enemy", "coin", "gem", "powerup"}) {
        nk::Value g = tunables.isTable() ? tunables[group] : nk::Value();
        if (!g.isTable()) continue;
        for (const auto& [key, value] : g.asTable()->entries()) record->set(key, value);
    }
    const auto& s = NKScreenDimensions::screen();
    record->set("kPlayerStartX", s.screenLeft + s.screenWidth * record->get("kPlayerStartXScreenWidthFactor").asNumber(0));
    return record;
}

}  // namespace ScreenGameConstants
