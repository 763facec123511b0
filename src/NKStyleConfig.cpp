/*
 * Publishes a new record of empty style groups as a global and returns the same record.
 */
#include "NKStyleConfig.hpp"

#include "engine/core/Runtime.hpp"

namespace NKStyleConfig {

nk::TablePtr load() {
    auto config = nk::Table::make();
    for (const char* key : {"text", "background", "border", "header", "scrollView", "buttons", "box", "tableView", "cell",
                            "pageMarker", "holder", "levelBar", "gameTitle", "logo", "tutorial", "achievements",
                            "achievementsDisplay", "newHighScore"}) {
        // Each group gets its own table, so filling one leaves the others empty.
        config->set(key, nk::Table::make());
    }
    // A second load() replaces the global with a new, empty record.
    nk::rt().setGlobal("configNKStyle", config);
    return config;
}

}  // namespace NKStyleConfig
