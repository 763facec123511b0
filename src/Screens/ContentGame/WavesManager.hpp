#pragma once
// WavesManager (module "Screens.ContentGame.WavesManager"): drives a level once
// the player has touched the screen. It walks the level's waves one at a time;
// during a wave, chains of timers spawn enemies, obstacle columns and coin
// swarms at random intervals. It announces each wave's scroll time
// ({"kIngame", "scrollTimeChanged"}) and boss waves ("bossWave"), asks whether
// any enemy is alive ({"kIngame", "kEnemyPing"}) and reports the win
// ({"kIngame", "wonLevel"}, at most once). No work per frame: timers only.
//
// Timers, all the manager's own (they hold it plainly): "nextWave" (a wave with a duration) or
// "kEnemyPingTimer" (a 500 ms poll), and "enemySpawn<n>", "obstacleSpawn<n>",
// "coinSpawn<n>" for the chains of the wave.
#include <functional>
#include <optional>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "Screens/ContentGame/RunDefs.hpp"
#include "Screens/ContentGame/RunObject.hpp"
#include "Screens/ContentGame/RunPools.hpp"

namespace ContentGame {

class Despawner;
class ScrollingBackground;
class Vehicle;

class WavesManager : public RunObject {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.WavesManager";
    static constexpr double kPollPeriod = 500;
    static constexpr double kCoinSpacing = 15, kCoinStartOffset = 10;

    struct Callbacks {
        std::function<void()> enemyCreation, enemyKill, bossCreation, bossKill;
    };
    struct Params {
        std::shared_ptr<Despawner> despawner;
        nk::TablePtr gameLayers;  // enemyLayer, bulletLayer, itemLayer, obstacleLayer
        std::shared_ptr<ScrollingBackground> background;
        nk::TablePtr level;
        std::shared_ptr<Vehicle> player;
        std::set<std::string> bosses;  // enemy type keys
        Callbacks callbacks;
        std::shared_ptr<RunPools> pools;  // the run's; null: the manager's own
    };

    // Checks that every wave names known spawn configurations (stops with a
    // message naming the level, the wave and the name otherwise). Nothing runs
    // until the start.
    static std::shared_ptr<WavesManager> create(Params params);
    // The module: {new(params)} with the record form of Params (`callbacks`
    // {enemyCreation, enemyKill, bossCreation, bossKill} required).
    static nk::Value moduleValue();
    std::string typeName() const override { return "WavesManager"; }

    // Sets the player, builds the wave iterator and loads the first wave.
    void gameObject_start(const std::shared_ptr<Vehicle>& player);
    void gameObject_pause() { gameObject().gameObject_pause(); }
    void gameObject_resume() { gameObject().gameObject_resume(); }

    void loadNextWave();
    void startWaveTimers();
    // Ends every spawn chain of the wave; its "nextWave" timer or poll goes on.
    void stopWaveTimers();
    void startSpawnEnemyTimers();
    void startSpawnEnemyTimer(const nk::TablePtr& spawnConfig);
    // The enemy's vehicle; its controller is in its field `controller`.
    std::shared_ptr<Vehicle> spawnEnemy(const nk::TablePtr& spawnConfig, bool shouldRepeat);
    void startSpawnObstacleTimers();
    void startSpawnObstacleTimer(const nk::TablePtr& spawnConfig);
    void spawnObstacle(const nk::TablePtr& spawnConfig);
    void startSpawnCoinTimers();
    void startSpawnCoinTimer(const nk::TablePtr& spawnConfig);
    void spawnCoin(const nk::TablePtr& spawnConfig);

    // "kEnemy" followed by a suffix drawn from the weight map.
    static std::string drawEnemyType(const nk::TablePtr& distribution);
    // The suffix drawn (one draw, as drawEnemyType makes it).
    static nk::Value drawEnemySuffix(const nk::TablePtr& distribution);
    // A real number from [min, max) of a gap record {min, max}.
    static double drawGapSize(const nk::Value& range);
    // True when some enemy controller answers the roll call.
    static bool anyEnemyAlive();

    // The wave being played (nil before the first and after a stop).
    const nk::TablePtr& currentWave() const { return currentWave_; }
    const std::shared_ptr<Vehicle>& player() const { return player_; }
    const nk::TablePtr& layers() const { return layers_; }
    const nk::TablePtr& level() const { return level_; }
    RunPools& pools() { return *pools_; }
    // What the enemies' controllers hold of the manager.
    nk::Handle<WavesManager> handle() { return handle_.of(*this); }
    bool running() const { return iterator_.has_value(); }
    int amountOfEnemyTimers = 0, amountOfObstacleTimers = 0, amountOfCoinTimers = 0;

private:
    WavesManager() = default;
    void onStart(const nk::Values& args) override;
    void onStop() override;
    // The record of the next wave entry, built now; null after the last.
    nk::TablePtr nextWave();
    void levelFinished();
    void win();
    // The three chains of a wave.
    enum class Chain { Enemy, Obstacle, Coin };
    // Arms one chain: a delay drawn from `range` {min, max}, the chain's counter
    // raised, a one-shot timer named after the chain and the counter that
    // spawns from `spawnConfig`.
    void arm(Chain chain, const nk::TablePtr& spawnConfig, const nk::Value& range);
    // The timer id "<chain><n>", made once per chain and number.
    const nk::Value& chainTimerId(Chain chain, int n);
    int& chainCounter(Chain chain);
    nk::GroupPtr layer(const char* name) const;
    // The run's despawner and background while they live (the parameters of what the manager builds).
    std::shared_ptr<Despawner> despawner() const;
    std::shared_ptr<ScrollingBackground> background() const;
    // What the manager keeps of each enemy kind it spawned, by suffix: read at
    // the kind's first spawn of the level, from its tunables and the level's modifiers.
    struct EnemyKind {
        nk::Value key;  // "kEnemy" + suffix
        bool boss = false;
        VehicleDef vehicle;
        std::vector<WeaponDef> weapons;
    };
    const EnemyKind& enemyKind(const nk::Value& suffix);
    void readEnemyKind(EnemyKind& kind) const;
    std::shared_ptr<Vehicle> buildEnemy(const EnemyKind& kind);
    // A field of the current wave; nil outside a wave.
    nk::Value waveField(const nk::Value& key) const;

    // By handle: the run's despawner and background are the game's; a manager
    // made through the module's `new` is tied to no owner of theirs.
    nk::Handle<Despawner> despawner_;
    nk::TablePtr layers_;
    nk::Handle<ScrollingBackground> background_;
    nk::HandleSlot<WavesManager> handle_;
    nk::TablePtr level_;
    std::shared_ptr<Vehicle> player_;
    std::set<std::string> bosses_;
    Callbacks callbacks_;
    std::shared_ptr<RunPools> pools_;
    std::unordered_map<nk::Value, EnemyKind, nk::ValueHash> enemyKinds_;
    std::optional<std::size_t> iterator_;  // the place of the next wave entry, from 1
    nk::TablePtr currentWave_;
    std::vector<nk::Value> chainTimerIds_[3];
    bool wonSent_ = false;
};

}  // namespace ContentGame
