#pragma once
// The upgrade levels of the whole item catalogue (`GameItemsData`) at once:
// the first play lends the intro level a strong helicopter, and its
// debriefing takes it back.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ItemUpgrades {

// Every item back to level 1, then the given items upgraded that many times with currency.
void setUpgrades(const std::vector<std::pair<std::string, int>>& upgrades);
// The item's current upgrade level, 0 for an item without an upgrade.
int levelOf(const std::string& itemId);
// The upgrade level of every item that has an upgrade, by item id.
std::map<std::string, int> levels();
// Every item straight to its given level (1 where none is given), nothing
// charged; false when the counts file could not be written.
bool restoreLevels(const std::map<std::string, int>& levels);

}  // namespace ItemUpgrades
