// A level record (the form of Configs.LevelsManagerConfig's levels), read wave
// by wave as the run reads it, over the real spawn configurations, with the
// draws the waves manager makes from each wave.
#include "Configs/LevelData.hpp"
#include "Configs/SpawnConfigs.hpp"
#include "Screens/ContentGame/WaveReader.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void levelData(const std::uint8_t* data, std::size_t size) {
    auto decoded = nk::json::decode(inputText(data, size));
    if (!decoded || !decoded->isTable()) return;
    const nk::TablePtr& level = decoded->asTable();
    auto spawnConfigs = NKRequire::require(SpawnConfigs::kModulePath).asTable();
    for (const auto& [type, modifier] : level->get("enemyModifiers").isTable()
                                            ? level->get("enemyModifiers").asTable()->entries()
                                            : std::vector<std::pair<nk::Value, nk::Value>>{}) {
        WaveReader::modifier(level, type.toString(), LevelData::kHpFactor);
        WaveReader::modifier(level, type.toString(), LevelData::kDamageFactor);
    }
    for (std::size_t i = 1;; ++i) {
        auto wave = WaveReader::read(level, i, spawnConfigs);
        if (!wave) break;
        ContentGame::WavesManager::drawGapSize(wave->get("obstacleGapSize"));
        nk::Value configs = wave->get("spawnConfigs");
        for (std::size_t j = 1; j <= configs.asTable()->length(); ++j) {
            nk::Value distribution = configs[static_cast<double>(j)]["enemyDistribution"];
            if (distribution.isTable())
                ContentGame::WavesManager::drawEnemyType(distribution.asTable());
        }
    }
}

}  // namespace fuzz
