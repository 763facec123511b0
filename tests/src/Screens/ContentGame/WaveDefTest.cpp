// The waves as the manager plays them: every authored wave read as a
// definition says what its checked record says, and a spawn drawn from the
// definition's weights is the one the record's table gives from the same
// generator state, so that the run's draws are those of the records.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Configs/FirstPlayLevelConfig.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Configs/SpawnConfigs.hpp"
#include "Screens/ContentGame/RunDefs.hpp"
#include "Screens/ContentGame/WaveReader.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/StartupFixture.hpp"

namespace {

using ContentGame::SpawnDef;
using ContentGame::WaveDef;
using ContentGame::WavesManager;
using nk::Value;

class WaveDefs : public startuptest::StartupFixture {
protected:
    // Puts the first play level ahead of the levels in the manager's list. That list is a table
    // counted from 1, hence the loop's bounds.
    std::vector<nk::TablePtr> authoredLevels() {
        NKRequire::require("NKConfig");
        auto levels = NKRequire::require(LevelsManagerConfig::kModulePath)["levels"].asTable();
        std::vector<nk::TablePtr> all{FirstPlayLevelConfig::build()};
        for (std::size_t i = 1; i <= levels->length(); ++i) all.push_back(levels->get(static_cast<double>(i)).asTable());
        return all;
    }
    // A delay must be present exactly when the record has a table for it. The early return keeps
    // an absent one, which is a correct result, from being read.
    static void expectDelay(const std::optional<SpawnDef::Delay>& delay, const Value& range) {
        ASSERT_EQ(delay.has_value(), range.isTable());
        if (!delay) return;
        EXPECT_EQ(static_cast<double>(delay->min), range["min"].asNumber());
        EXPECT_EQ(static_cast<double>(delay->max), range["max"].asNumber());
    }
    // Ten draws from the definition and from the record, each pair from the same generator state.
    void expectSameDraws(const std::vector<SpawnDef::Weight>& weights, const nk::TablePtr& table) {
        for (int i = 0; i < 10; ++i) {
            // Draws from the record first and keeps the generator state before and after. Then it
            // rewinds and draws from the definition, which must give the same suffix and leave the
            // same state; a draw using more or fewer random numbers would shift all later ones in
            // a run.
            std::mt19937_64 before = runtime.randomEngine();
            Value fromRecord = WavesManager::drawEnemySuffix(table);
            std::mt19937_64 after = runtime.randomEngine();
            // Without this rewind the second draw would start from another state and the two could
            // differ by chance alone. Afterwards the generator has moved on by one draw, so the
            // next round compares a new one.
            runtime.randomEngine() = before;
            EXPECT_EQ(WavesManager::drawEnemySuffix(weights), fromRecord);
            EXPECT_TRUE(runtime.randomEngine() == after) << "one draw each";
        }
    }
};

TEST_F(WaveDefs, EveryAuthoredWaveSaysWhatItsRecordSaysAndDrawsAsItsRecord) {
    auto spawns = NKRequire::require(SpawnConfigs::kModulePath).asTable();
    int waves = 0, distributions = 0;
    for (const auto& level : authoredLevels()) {
        // Waves count from 1, and the loop ends when read gives no record, past the level's last
        // wave. The total in waves runs on across levels.
        for (std::size_t w = 1; auto record = WaveReader::read(level, w, spawns); ++w, ++waves) {
            SCOPED_TRACE(WaveReader::levelName(level) + ", wave " + std::to_string(w));
            WaveDef wave = WaveDef::read(record);
            // The definition holds on to the very record it was read from, not a copy.
            EXPECT_EQ(wave.face, record);
            EXPECT_EQ(wave.index, w);
            EXPECT_EQ(wave.duration.has_value(), record->get("duration").isNumber());
            if (wave.duration) {
                EXPECT_EQ(*wave.duration, record->get("duration").asNumber());
            }
            EXPECT_EQ(wave.scrollTime, record->get("scrollTime").asNumber());
            EXPECT_EQ(wave.chanceOfItemEnemy, record->get("chanceOfItemEnemy").asNumber());
            EXPECT_EQ(wave.gapMin, record->get("obstacleGapSize")["min"].asNumber());
            EXPECT_EQ(wave.gapMax, record->get("obstacleGapSize")["max"].asNumber());
            Value configs = record->get("spawnConfigs");
            ASSERT_EQ(wave.spawns.size(), configs.asTable()->length());
            for (std::size_t j = 0; j < wave.spawns.size(); ++j) {
                const SpawnDef& spawn = wave.spawns[j];
                // The vector counts from 0 and the table from 1, so spawns[0] belongs to entry 1.
                Value config = configs[static_cast<double>(j + 1)];
                expectDelay(spawn.enemySpawnDelay, config["enemySpawnDelay"]);
                expectDelay(spawn.obstacleSpawnDelay, config["obstacleSpawnDelay"]);
                expectDelay(spawn.coinSpawnDelay, config["coinSpawnDelay"]);
                Value distribution = config["enemyDistribution"];
                ASSERT_EQ(spawn.enemyDistribution.has_value(), distribution.isTable());
                if (!spawn.enemyDistribution) continue;
                ++distributions;
                // Equal sizes show that no weight was dropped, which a run of draws might not
                // reveal.
                EXPECT_EQ(spawn.enemyDistribution->size(), distribution.asTable()->entries().size());
                expectSameDraws(*spawn.enemyDistribution, distribution.asTable());
            }
        }
    }
    // Guards against an empty pass: if the levels were not found, the loops above would check
    // nothing and still succeed.
    EXPECT_GT(waves, 50);
    EXPECT_GT(distributions, 50);
}

// Weights the table walks in an order of its own, zeros and ties among them.
TEST_F(WaveDefs, ADistributionOfManyWeightsDrawsAsItsRecord) {
    // Two weights are 0, two tie at 3, and one of 1000 stands beside one of 0.5. The definition
    // must keep the table's own walking order, or the same random number could pick another enemy.
    auto table = nk::Table::record({{"Tank", 0}, {"Jetpack", 3}, {"ChopperSmall", 3}, {"Tower", 0.5},
                                    {"ChopperBig", 1000}, {"MegaTank", 0}, {"MinionChopper", 1}});
    SpawnDef spawn = SpawnDef::read(Value(nk::Table::record({{"enemyDistribution", table}})));
    ASSERT_TRUE(spawn.enemyDistribution);
    // Fields missing from the record leave their delays empty.
    EXPECT_FALSE(spawn.enemySpawnDelay || spawn.obstacleSpawnDelay || spawn.coinSpawnDelay);
    // Twenty rounds of ten give 200 compared draws, each from a new generator state.
    for (int i = 0; i < 20; ++i) expectSameDraws(*spawn.enemyDistribution, table);
}

}  // namespace
