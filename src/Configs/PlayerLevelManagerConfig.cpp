/*
 * Builds the player-level settings around a 21-entry progression table whose behaviour works out
 * the later entries by formula, and hands out the registry's record or, failing that, a new one.
 */
#include "Configs/PlayerLevelManagerConfig.hpp"

#include <cmath>

#include "nkquarnlibrary/NKPlayerLevelManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace PlayerLevelManagerConfig {

namespace {

constexpr double kTable[] = {0,     300,   3000,  4000,  5000,  6000,  7000,  8000,  10000, 12000, 15000,
                             18000, 21000, 24000, 27000, 30000, 34000, 38000, 42000, 46000, 50000};
constexpr int kTabled = sizeof kTable / sizeof kTable[0];

// Levels past the written table go on by 5000 a level.
class BeyondTheTable : public nk::TableBehaviour {
public:
    // Key 22 gives (22 - 21) * 5000 + 50000 = 55000. A key that is no number, is fractional or is
    // 21 or less gets an empty value.
    nk::Value index(nk::Table&, const nk::Value& key) override {
        if (!key.isNumber() || key.asNumber() <= kTabled || key.asNumber() != std::floor(key.asNumber())) return {};
        return (key.asNumber() - kTabled) * 5000 + kTable[kTabled - 1];
    }
};

}  // namespace

nk::TablePtr build() {
    auto table = nk::Table::make();
    for (double entry : kTable) table->append(entry);
    table->setBehaviour(std::make_shared<BeyondTheTable>());
    return nk::Table::record(
        {{"key", kKey},
         {"initialLevel", 1},
         {"minLevel", 1},
         {"initialExperience", 0},
         {"initialExperienceToLevelUp", 300},
         {"experienceProgression", nk::Table::record({{"type", NKPlayerLevelManager::kTabledProgression},
                                                      {"params", nk::Table::record({{"progressionTable", table}})}})}});
}

nk::TablePtr config() {
    nk::Value module = NKRequire::require(kModulePath);
    // A record built here is new on each call, so changes to it reach no other caller.
    return module.isTable() ? module.asTable() : build();
}

}  // namespace PlayerLevelManagerConfig
