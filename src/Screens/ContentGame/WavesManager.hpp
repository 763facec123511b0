#pragma once
// WavesManager (module "Screens.ContentGame.WavesManager"): drives a level once
// the player has touched the screen. It walks the level's waves one at a time;
// during a wave, chains of timers spawn enemies, obstacle columns and coin
// swarms at random intervals. It announces each wave's scroll time
// ({"kIngame", "scrollTimeChanged"}) and boss waves ("bossWave"), asks whether
// any enemy is alive ({"kIngame", "kEnemyPing"}) and reports the win
// ({"kIngame", "wonLevel"}, at most once). No work per frame: timers only.
// The level's waves are read once, when the manager is made (WaveDef); the
// chains spawn from those definitions.
//
// Timers, all the manager's own (they hold it plainly): "nextWave" (a wave with a duration) or
// "kEnemyPingTimer" (a 500 ms poll), and "enemySpawn<n>", "obstacleSpawn<n>",
// "coinSpawn<n>" for the chains of the wave.
#include <deque>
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

class BulletPool;
class Despawner;
class ScrollingBackground;
class Vehicle;

class WavesManager : public RunObject {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.WavesManager";
    static constexpr double kPollPeriod = 500;
    static constexpr double kCoinSpacing = 15, kCoinStartOffset = 10;
    // Enemies of each regular kind of its waves a level builds at its start (a wave has a few of a kind at once).
    static constexpr std::size_t kEnemyStock = 4;
    // Bullets of each of its guns in flight at once, parked with each enemy of the stock.
    static constexpr std::size_t kBulletsInFlight = 4;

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
    // message naming the level, the wave and the name otherwise) and reads the
    // waves. Nothing runs until the start.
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
    void startSpawnEnemyTimer(const SpawnDef& spawn);
    // The enemy's vehicle (its controller is in its field `controller`), null
    // when the spawn names no enemies. The current wave gives the chance of its drop.
    std::shared_ptr<Vehicle> spawnEnemy(const SpawnDef& spawn, bool shouldRepeat);
    // The same from a configuration record: drawn from its `enemyDistribution`,
    // with the current wave record's `chanceOfItemEnemy`; a repeat goes on as
    // the chain of the record's definition (kept until the stop).
    std::shared_ptr<Vehicle> spawnEnemy(const nk::TablePtr& spawnConfig, bool shouldRepeat);
    // Builds and parks enemies of each regular kind of the distribution until
    // its pool holds `perKind`, so that their spawns build nothing. A level's
    // start stocks every kind its waves name (kEnemyStock of each). Their
    // guns' shared pools get kBulletsInFlight bullets an enemy.
    void stockEnemies(const std::vector<SpawnDef::Weight>& distribution, std::size_t perKind);
    void startSpawnObstacleTimers();
    void startSpawnObstacleTimer(const SpawnDef& spawn);
    void spawnObstacle(const SpawnDef& spawn);
    void startSpawnCoinTimers();
    void startSpawnCoinTimer(const SpawnDef& spawn);
    void spawnCoin(const SpawnDef& spawn);

    // "kEnemy" followed by a suffix drawn from the weight map.
    static std::string drawEnemyType(const nk::TablePtr& distribution);
    // The suffix drawn (one draw, as drawEnemyType makes it).
    static nk::Value drawEnemySuffix(const nk::TablePtr& distribution);
    static nk::Value drawEnemySuffix(const std::vector<SpawnDef::Weight>& distribution);
    // A real number from [min, max) of a gap record {min, max}.
    static double drawGapSize(const nk::Value& range);
    static double drawGapSize(double min, double max);
    // True when some enemy controller answers the roll call.
    static bool anyEnemyAlive();

    // The wave being played, its record (nil before the first and after a stop).
    const nk::TablePtr& currentWave() const;
    // The same as read (null before the first and after a stop).
    const WaveDef* currentWaveDef() const { return wave_; }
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
    // The next wave; null after the last.
    const WaveDef* nextWave();
    void levelFinished();
    void win();
    // The three chains of a wave.
    enum class Chain { Enemy, Obstacle, Coin };
    // Arms one chain: a delay drawn from `delay`, the chain's counter raised, a
    // one-shot timer named after the chain and the counter that spawns from `spawn`.
    void arm(Chain chain, const SpawnDef& spawn, const SpawnDef::Delay& delay);
    // The timer id "<chain><n>", made once per chain and number.
    const nk::Value& chainTimerId(Chain chain, int n);
    // The ids of the first `n` armings of a chain.
    void makeChainTimerIds(Chain chain, std::size_t n);
    // The ids the current wave's duration lets its chains reach, made at its start, not in its frames.
    void makeWaveTimerIds();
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
        // A pool for each weapon, shared by every enemy of the kind: a new
        // enemy's guns fire the bullets its fellows parked.
        std::vector<std::shared_ptr<BulletPool>> bullets;
    };
    EnemyKind& enemyKind(const nk::Value& suffix);
    void readEnemyKind(EnemyKind& kind) const;
    std::shared_ptr<Vehicle> buildEnemy(EnemyKind& kind);
    // An enemy of the kind, its drop drawn with `chanceOfItem`.
    std::shared_ptr<Vehicle> spawnEnemyOf(EnemyKind& kind, double chanceOfItem);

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
    std::vector<WaveDef> waves_;
    std::optional<std::size_t> iterator_;  // the place of the next wave, from 1
    const WaveDef* wave_ = nullptr;        // the current one, in waves_
    std::deque<SpawnDef> recordChains_;    // chains armed from records (addresses kept)
    std::vector<nk::Value> chainTimerIds_[3];
    bool wonSent_ = false;
};

}  // namespace ContentGame
