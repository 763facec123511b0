/*
 * Merges fixed notification names, the entries of the tunable groups and a start position derived
 * from them into one flat record. moduleValue() wraps build() and, when it throws a standard
 * exception, stores the message per runtime before passing the exception on, so loadError() can
 * still return it afterwards.
 */
#include "Screens/ContentGame/ScreenGameConstants.hpp"

#include "Screens/ContentGame/TunableRanges.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace ScreenGameConstants {

namespace {
struct LoadError {
    std::string text;
};
}  // namespace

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
    // The tunables as they stand now: remote values where the container has them
    // and they lie in their ranges, else the defaults.
    for (const char* group : kTunableGroups) {
        // The groups go into the same record in list order, so a key found in two groups ends with
        // the later group's value.
        NKTagsManager::getTable(group, TunableRanges::run())
            ->forEach(
                [&](const nk::Value& key, const nk::Value& value) { record->set(key, value); });
    }
    const auto& s = NKScreenDimensions::screen();
    // Has to follow the loop, which supplies the factor: with screenLeft 0, screenWidth 480 and a
    // factor of 0.25 the start is 0 + 480 * 0.25 = 120.
    record->set("kPlayerStartX", s.screenLeft + s.screenWidth * record->get("kPlayerStartXScreenWidthFactor").asNumber(0));
    return record;
}

nk::Value moduleValue() {
    try {
        return nk::Value(build());
    } catch (const std::exception& e) {
        nk::rt().service<LoadError>().text = e.what();
        throw;
    }
}

const std::string& loadError() { return nk::rt().service<LoadError>().text; }

}  // namespace ScreenGameConstants
