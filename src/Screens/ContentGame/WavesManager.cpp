/*
 * Plays a level as a series of waves. Creation checks and reads the whole level and stocks the
 * pools; the start puts the iterator on the first wave and loads it. Each load ends the old
 * chains, takes the next wave and arms its timers, until the list runs out and the win waits for
 * the last enemy. A spawn made by a chain arms that chain again with a new random delay. Pending
 * timers refer to definitions inside waves_ and recordChains_, so those elements must keep their
 * addresses until the stop has ended the timers.
 */
#include "Screens/ContentGame/WavesManager.hpp"

#include <algorithm>

#include "Configs/LevelData.hpp"
#include "Configs/SpawnConfigs.hpp"
#include "Screens/ContentGame/RunTunables.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/EnemyController.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/TunableRanges.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/WaveReader.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/SharedFrom.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace ContentGame {

namespace {

using nk::Value;
constexpr double kCoinBandTop = 0.1, kCoinBandHeight = 0.8;  // of the visible height
// A key made once: a longer text would be copied into the heap at every spawn.
const Value kEnemyDistribution("enemyDistribution");
// The chains' timer ids a wave makes at its start: as many as its duration
// holds armings at their shortest delay (taken as at least 100 ms), at most 512.
constexpr long long kShortestDelay = 100;
constexpr double kMostTimerIdsMade = 512;

nk::TablePtr spawnTable() { return NKRequire::require(SpawnConfigs::kModulePath).asTable(); }

// A value that is no number gives 0, and so does one that cannot be converted; a fraction is cut
// off, so 2.9 gives 2.
long long whole(const Value& v) { return nk::toInteger<long long>(v.asNumber(0), nk::Fraction::Truncate).value_or(0); }

// A whole number drawn uniformly from [a, b], both ends included.
long long drawBetween(long long a, long long b) { return nk::rt().random(std::min(a, b), std::max(a, b)); }

// Every name a wave gives must be a spawn configuration; records stay unbuilt.
void checkSpawnNames(const nk::TablePtr& level) {
    auto table = spawnTable();
    Value waves = level->get("waves");
    if (!waves.isTable())
        nk::stopWith("ERROR : WavesManager : new - " + WaveReader::levelName(level) +
                     " has no list of waves");
    for (std::size_t i = 1; i <= waves.asTable()->length(); ++i) {
        Value names = waves[static_cast<double>(i)]["spawnConfigs"];
        // A wave whose spawnConfigs is no list passes: it spawns nothing. Names beyond the
        // reader's limit are checked as well, though they are never played.
        for (std::size_t j = 1; names.isTable() && j <= names.asTable()->length(); ++j) {
            Value name = names[static_cast<double>(j)];
            if (!table->get(name).isTable())
                nk::stopWith("ERROR : WavesManager : new - " + WaveReader::levelName(level) +
                             ", wave " + std::to_string(i) + " names the spawn configuration " +
                             name.toString() + ", which does not exist");
        }
    }
}

void call(const std::function<void()>& f) {
    // Calling an empty std::function throws, so this test is what makes each callback optional.
    if (f) f();
}

}  // namespace

std::shared_ptr<WavesManager> WavesManager::create(Params params) {
    if (!params.level) nk::stopWith("ERROR : WavesManager : new - no level");
    checkSpawnNames(params.level);
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<WavesManager> m(new WavesManager());
    if (params.despawner) m->despawner_ = params.despawner->handle();
    m->layers_ = params.gameLayers ? params.gameLayers : nk::Table::make();
    if (params.background) m->background_ = params.background->handle();
    m->level_ = params.level;
    // The stocking at the end of this method already builds enemies, whose weapons are given
    // player_ and whose kinds need level_, bosses_ and pools_. All of these must be set before it.
    m->player_ = params.player;
    m->bosses_ = std::move(params.bosses);
    m->callbacks_ = std::move(params.callbacks);
    m->pools_ = params.pools ? std::move(params.pools) : std::make_shared<RunPools>();
    auto table = spawnTable();
    // Reading ends at the first null record. waves_ is not changed after this loop, which lets
    // wave_ and the timers point into it.
    for (std::size_t i = 1; auto record = WaveReader::read(m->level_, i, table); ++i)
        m->waves_.push_back(WaveDef::read(record));

    m->installGameObject();
    // Stocking fills up to a number rather than adding one, so a kind named by several waves is
    // not built several times over.
    for (const WaveDef& wave : m->waves_)
        for (const SpawnDef& spawn : wave.spawns)
            if (spawn.enemyDistribution) m->stockEnemies(*spawn.enemyDistribution, kEnemyStock);
    return m;
}

void WavesManager::gameObject_start(const std::shared_ptr<Vehicle>& player) {
    RunObject::gameObject_start({player ? Value(player) : Value()});
}

void WavesManager::onStart(const nk::Values& args) {
    // Without an argument the player given at creation stays. A display object that is no Vehicle
    // casts to null and clears it.
    if (auto p = nk::arg(args, 0).as<nk::DisplayObject>()) player_ = std::dynamic_pointer_cast<Vehicle>(p);
    iterator_ = 1;
    wonSent_ = false;
    loadNextWave();
}

void WavesManager::onStop() {
    wave_ = nullptr;
    // An empty iterator is what running() reads as stopped, and it makes nextWave return null. The
    // chain counters are left alone here; the stopWaveTimers call of the next start sets them to
    // 0.
    iterator_.reset();
    player_.reset();
    gameObject().stopAllTimers();
    recordChains_.clear();  // after the chains' timers, which hold them
}

const nk::TablePtr& WavesManager::currentWave() const {
    // Static because the method returns a reference, which has to outlive the call.
    static const nk::TablePtr kNone;
    return wave_ ? wave_->face : kNone;
}

const WaveDef* WavesManager::nextWave() {
    if (!iterator_ || *iterator_ > waves_.size()) return nullptr;
    // The iterator counts from 1 and the vector from 0: at 1 this returns waves_[0] and leaves 2.
    // With three waves it rests at 4 after the last, and further calls give null.
    return &waves_[(*iterator_)++ - 1];
}

void WavesManager::loadNextWave() {
    // Must come before the new wave's arming, which sets the counters to 0: without them the old
    // timers could no longer be found and would go on spawning.
    stopWaveTimers();
    const WaveDef* wave = nextWave();
    if (!wave) {
        // wave_ still points to the last wave here, so currentWave goes on giving its record while
        // the win is awaited.
        levelFinished();
        return;
    }
    // The timers, the chance of a drop and the gap size are all read through wave_, so it is set
    // before anything is armed.
    wave_ = wave;
    startWaveTimers();
    notifyIngame("scrollTimeChanged", {wave->scrollTime});
}

// The roll call's answer without the call: a controller answers from its start to its stop.
bool WavesManager::anyEnemyAlive() { return EnemyController::startedCount() > 0; }

void WavesManager::win() {
    if (wonSent_) return;
    // Set before the message goes out, so that a listener leading back here cannot send it twice.
    wonSent_ = true;
    notifyIngame("wonLevel", {});
}

// The wave list is exhausted: won when no enemy answers, else the poll goes on
// until none does (a last wave that ends by its duration would otherwise leave
// the level unwinnable).
void WavesManager::levelFinished() {
    if (!anyEnemyAlive()) {
        win();
        return;
    }
    // The trailing 0 keeps the timer repeating until its callback stops it.
    gameObject().startTimer(Value("kEnemyPingTimer"), kPollPeriod, [this](const NKPausableTimer::TimerEvent&) {
        if (anyEnemyAlive()) return;
        gameObject().stopTimer(Value("kEnemyPingTimer"));
        win();
    }, 0);
}

void WavesManager::startWaveTimers() {
    if (wave_->duration) {
        // A timed wave ends on the clock, whether or not its enemies are still alive; they carry
        // over into the next wave.
        gameObject().startTimer(Value("nextWave"), *wave_->duration,
                                [this](const NKPausableTimer::TimerEvent&) { loadNextWave(); });
    } else {
        // The first look comes 500 ms into the wave. If no enemy is alive then, the wave ends,
        // even when a chain has yet to spawn its first.
        gameObject().startTimer(Value("kEnemyPingTimer"), kPollPeriod, [this](const NKPausableTimer::TimerEvent&) {
            if (anyEnemyAlive()) return;
            // The poll is stopped before the next wave is loaded, because that wave may start a
            // poll under the same id; stopping afterwards would end the new one.
            gameObject().stopTimer(Value("kEnemyPingTimer"));
            loadNextWave();
        }, 0);
    }
    makeWaveTimerIds();
    startSpawnEnemyTimers();
    startSpawnObstacleTimers();
    startSpawnCoinTimers();
}

int& WavesManager::chainCounter(Chain chain) {
    switch (chain) {
        case Chain::Enemy: return amountOfEnemyTimers;
        case Chain::Obstacle: return amountOfObstacleTimers;
        case Chain::Coin: break;
    }
    return amountOfCoinTimers;
}

void WavesManager::makeChainTimerIds(Chain chain, std::size_t n) {
    // Indexed by the value of Chain, so the order must match the enumerators. A further chain
    // needs a name here, a slot in chainTimerIds_ and a counter.
    static constexpr const char* kNames[] = {"enemySpawn", "obstacleSpawn", "coinSpawn"};
    auto& ids = chainTimerIds_[static_cast<int>(chain)];
    ids.reserve(n);
    while (ids.size() < n) ids.emplace_back(kNames[static_cast<int>(chain)] + std::to_string(ids.size() + 1));
}

// `n` counts from 1; 0 would index before the first id. The reference holds only until the chain's
// list grows, so it should be used at once.
const Value& WavesManager::chainTimerId(Chain chain, int n) {
    makeChainTimerIds(chain, static_cast<std::size_t>(n));
    return chainTimerIds_[static_cast<int>(chain)][static_cast<std::size_t>(n) - 1];
}

void WavesManager::makeWaveTimerIds() {
    // Without a duration there is no bound on the armings; chainTimerId then makes each id when it
    // is first needed.
    if (!wave_->duration) return;
    for (Chain chain : {Chain::Enemy, Chain::Obstacle, Chain::Coin}) {
        double armings = 0;
        for (const SpawnDef& spawn : wave_->spawns) {
            const auto& delay = chain == Chain::Enemy      ? spawn.enemySpawnDelay
                                : chain == Chain::Obstacle ? spawn.obstacleSpawnDelay
                                                           : spawn.coinSpawnDelay;
            // The spawns of a wave share one counter per chain, so their armings add up. For 30000
            // ms, a shortest delay of 400 gives 75 + 1 = 76 and one of 1000 gives 30 + 1 = 31,
            // together 107 ids. The floor also keeps a delay of 0 from dividing by zero.
            if (delay) armings += *wave_->duration / static_cast<double>(std::max(delay->min, kShortestDelay)) + 1;
        }
        // Past the cap nothing is lost: chainTimerId makes the remaining ids as they come up.
        makeChainTimerIds(chain, static_cast<std::size_t>(std::min(armings, kMostTimerIdsMade)));
    }
}

void WavesManager::arm(Chain chain, const SpawnDef& spawn, const SpawnDef::Delay& delay) {
    auto ms = static_cast<double>(drawBetween(delay.min, delay.max));
    int& counter = chainCounter(chain);
    // Every arming takes a new number, so chains of the same sort never share an id within a wave.
    // Two enemy spawns start as enemySpawn1 and enemySpawn2, and whichever fires first goes on as
    // enemySpawn3.
    ++counter;
    // `spawn` lives in the manager's waves (or its record chains) until the stop, which ends this timer.
    gameObject().startTimer(chainTimerId(chain, counter), ms,
                            [this, chain, &spawn](const NKPausableTimer::TimerEvent&) {
                                switch (chain) {
                                    case Chain::Enemy: spawnEnemy(spawn, true); break;
                                    case Chain::Obstacle: spawnObstacle(spawn); break;
                                    case Chain::Coin: spawnCoin(spawn); break;
                                }
                            });
}

void WavesManager::stopWaveTimers() {
    for (Chain chain : {Chain::Enemy, Chain::Obstacle, Chain::Coin}) {
        int& counter = chainCounter(chain);
        // Walks all numbers given out in this wave, including timers that have already fired,
        // since nothing records which are still pending.
        for (int n = 1; n <= counter; ++n) gameObject().stopTimer(chainTimerId(chain, n));
        counter = 0;
    }
}

void WavesManager::startSpawnEnemyTimers() {
    // Loading a wave has already stopped the old timers by now. Called alone while some are
    // pending, this would hand out their ids a second time.
    amountOfEnemyTimers = 0;
    for (const SpawnDef& spawn : wave_->spawns) startSpawnEnemyTimer(spawn);
}

void WavesManager::startSpawnEnemyTimer(const SpawnDef& spawn) {
    if (!spawn.enemyDistribution) return;
    if (spawn.enemySpawnDelay) {
        arm(Chain::Enemy, spawn, *spawn.enemySpawnDelay);
    } else {
        // The missing delay is what makes a boss wave, not the kind drawn: the message goes out
        // even if that kind is not in bosses_.
        NKNotification::defaultCenter().notify("bossWave");
        // Must not repeat: spawnEnemy would come straight back here and recurse without any delay
        // in between.
        spawnEnemy(spawn, false);
    }
}

void WavesManager::startSpawnObstacleTimers() {
    amountOfObstacleTimers = 0;
    for (const SpawnDef& spawn : wave_->spawns) startSpawnObstacleTimer(spawn);
}

void WavesManager::startSpawnObstacleTimer(const SpawnDef& spawn) {
    // A spawn without this delay simply has no obstacle chain. spawnObstacle calls this again, so
    // every column draws the wait for the next.
    if (spawn.obstacleSpawnDelay) arm(Chain::Obstacle, spawn, *spawn.obstacleSpawnDelay);
}

void WavesManager::startSpawnCoinTimers() {
    amountOfCoinTimers = 0;
    for (const SpawnDef& spawn : wave_->spawns) startSpawnCoinTimer(spawn);
}

void WavesManager::startSpawnCoinTimer(const SpawnDef& spawn) {
    if (spawn.coinSpawnDelay) arm(Chain::Coin, spawn, *spawn.coinSpawnDelay);
}

namespace {
// One draw: the first suffix whose running weight passes a uniform draw over
// the sum, walking `eachWeight(f)`, which calls f(suffix, weight) in order.
template <class EachWeight>
Value drawSuffix(EachWeight eachWeight) {
    double sum = 0;
    eachWeight([&](const Value&, double weight) { sum += weight; });
    // With weights 1 and 3 the sum is 4. A draw of 0.5 is passed by the first (1 > 0.5); a draw of
    // 2.5 is not (1), but by the second (4).
    double r = nk::rt().random() * sum;
    double running = 0;
    Value chosen;
    bool drawn = false;
    eachWeight([&](const Value& suffix, double weight) {
        if (drawn) return;
        running += weight;
        // Kept at each step, so that the last suffix is the answer when no running weight passes
        // the draw, as when all weights are 0. With nothing to walk the result stays nil.
        chosen = suffix;
        drawn = running > r;
    });
    return chosen;
}
}  // namespace

Value WavesManager::drawEnemySuffix(const nk::TablePtr& distribution) {
    return drawSuffix([&](auto f) {
        distribution->forEach([&](const Value& suffix, const Value& weight) { f(suffix, weight.asNumber(0)); });
    });
}

Value WavesManager::drawEnemySuffix(const std::vector<SpawnDef::Weight>& distribution) {
    return drawSuffix([&](auto f) {
        for (const auto& w : distribution) f(w.suffix, w.weight);
    });
}

std::string WavesManager::drawEnemyType(const nk::TablePtr& distribution) {
    return "kEnemy" + drawEnemySuffix(distribution).asString("");
}

WavesManager::EnemyKind& WavesManager::enemyKind(const Value& suffix) {
    // Looking up a new suffix inserts an empty entry, and its nil key marks it as not yet read.
    // References to the elements of an unordered_map survive later insertions, so callers may hold
    // the result.
    auto& kind = enemyKinds_[suffix];
    if (kind.key.isNil()) {
        kind.key = Value("kEnemy" + suffix.asString(""));
        kind.boss = bosses_.count(kind.key.asString()) > 0;
        readEnemyKind(kind);
    }
    return kind;
}

void WavesManager::readEnemyKind(EnemyKind& kind) const {
    const std::string& key = kind.key.asString();
    auto stats = NKTagsManager::getTable(key, TunableRanges::run());
    double hpFactor = WaveReader::modifier(level_, key, LevelData::kHpFactor);
    double damageFactor = WaveReader::modifier(level_, key, LevelData::kDamageFactor);
    // The level's factors are multiplied in here, once per kind: normalHp 50 with a factor of 1.5
    // gives every enemy of the kind 75.
    kind.vehicle = VehicleDef::read(Value(nk::Table::record({{"assets", key},
                                                             {"normalHp", stats->get("normalHp").asNumber(0) * hpFactor},
                                                             {"coinsOnDeath", stats->get("coinsOnDeath")},
                                                             {"score", stats->get("score")},
                                                             {"collisionDamage", stats->get("collisionDamage")},
                                                             {"hasLifeBar", true}})));
    kind.vehicle.given.reset();  // every field is the definition's: the face is built from them
    Value entries = stats->get("weapons");
    for (std::size_t i = 1; entries.isTable() && i <= entries.asTable()->length(); ++i) {
        Value w = entries[static_cast<double>(i)];
        auto config = nk::Table::record({{"damage", w["damage"].asNumber(0) * damageFactor},
                                         {"bullet", w["bullet"]},
                                         {"bulletType", "enemy"},
                                         {"assets", w["assets"]},
                                         {"shootDelay", w["shootDelay"]},
                                         {"aimed", w["aimed"]},
                                         {"reverseDirection", true}});
        kind.weapons.push_back(WeaponDef::read(Value(config)));
        // weapons and bullets run in parallel: the pool at place i belongs to the weapon at place
        // i, and buildEnemy and stockEnemies rely on it.
        kind.bullets.push_back(std::make_shared<BulletPool>());
    }
}

double WavesManager::drawGapSize(const Value& range) {
    double lo = range["min"].asNumber(0);
    // A missing max takes the value of min, which makes the gap exactly min.
    return drawGapSize(lo, range["max"].asNumber(lo));
}

// From 100 to 160, a draw of 0.25 gives 100 + 0.25 * 60 = 115.
double WavesManager::drawGapSize(double min, double max) { return min + nk::rt().random() * (max - min); }

std::shared_ptr<Despawner> WavesManager::despawner() const {
    Despawner* d = despawner_.get();
    // Null once the object behind the handle is gone, so what is built afterwards gets no
    // despawner instead of a dangling one.
    return d ? nk::sharedFrom(*d) : nullptr;
}

std::shared_ptr<ScrollingBackground> WavesManager::background() const {
    ScrollingBackground* b = background_.get();
    return b ? nk::sharedFrom(*b) : nullptr;
}

nk::GroupPtr WavesManager::layer(const char* name) const {
    // Null when the layer is absent or is no group.
    return std::dynamic_pointer_cast<nk::Group>(layers_->get(name).as<nk::DisplayObject>());
}

std::shared_ptr<Vehicle> WavesManager::spawnEnemy(const SpawnDef& spawn, bool shouldRepeat) {
    if (!spawn.enemyDistribution) return nullptr;
    EnemyKind& kind = enemyKind(drawEnemySuffix(*spawn.enemyDistribution));
    auto vehicle = spawnEnemyOf(kind, wave_ ? wave_->chanceOfItemEnemy : 0);
    // The timer keeps a reference to `spawn`, not a copy, so a caller asking for a repeat must
    // pass a definition that lives until the stop.
    if (shouldRepeat) startSpawnEnemyTimer(spawn);
    return vehicle;
}

std::shared_ptr<Vehicle> WavesManager::spawnEnemy(const nk::TablePtr& spawnConfig, bool shouldRepeat) {
    static const Value kChanceOfItemEnemy("chanceOfItemEnemy");  // made once: too long to copy for free
    Value distribution = spawnConfig->get(kEnemyDistribution);
    if (!distribution.isTable()) return nullptr;
    EnemyKind& kind = enemyKind(drawEnemySuffix(distribution.asTable()));
    const nk::TablePtr& face = currentWave();
    auto vehicle = spawnEnemyOf(kind, face ? face->get(kChanceOfItemEnemy).asNumber(0) : 0);
    // A deque leaves its elements in place when it grows at the end; a vector would move them away
    // from under pending timers. Later spawns of the chain use the stored definition, so one call
    // adds one element.
    if (shouldRepeat) startSpawnEnemyTimer(recordChains_.emplace_back(SpawnDef::read(Value(spawnConfig))));
    return vehicle;
}

std::shared_ptr<Vehicle> WavesManager::spawnEnemyOf(EnemyKind& kind, double chanceOfItem) {
    // A boss sets off both callbacks, its own first.
    if (kind.boss) call(callbacks_.bossCreation);
    call(callbacks_.enemyCreation);

    // An enemy of the kind parked by its pool comes with its controller and weapons.
    std::shared_ptr<Vehicle> vehicle = pools_->enemies(kind.key).take();
    if (!vehicle) vehicle = buildEnemy(kind);
    vehicle->gameObject_start();
    if (auto enemies = layer("enemyLayer")) enemies->insert(vehicle);
    auto controller = vehicle->record().get("controller").as<EnemyController>();
    // Drawn at every spawn, since an enemy from the pool would otherwise keep the answer of its
    // last use. A chance of 0 never drops an item.
    controller->setWillDropItem(nk::rt().random() < chanceOfItem);
    controller->gameObject_start();
    return vehicle;
}

// A new enemy of the kind, its pool's, with its weapons and controller; not started and in no layer.
std::shared_ptr<Vehicle> WavesManager::buildEnemy(EnemyKind& kind) {
    auto vehicle = Vehicle::create(kind.vehicle, layers_);
    // The adoption ties the vehicle to its pool, so that stopAndRemove parks it there. The
    // stocking loop counts on this: without it parkedCount would not rise and the loop would not
    // end.
    pools_->enemies(kind.key).adopt(*vehicle);
    auto weapons = nk::Table::make();
    for (std::size_t i = 0; i < kind.weapons.size(); ++i) {
        weapons->append(Value(Weapon::create(layer("bulletLayer"), vehicle, kind.weapons[i], false, player_,
                                             kind.bullets[i])));
    }
    vehicle->record().set("weapons", Value(weapons));

    EnemyController::Params p;
    p.enemy = vehicle;
    p.despawner = despawner();
    p.itemLayer = layer("itemLayer");
    p.wavesManager = nk::sharedFrom(*this);
    p.scrollingBackground = background();
    p.isBoss = kind.boss;
    p.onEnemyKill = callbacks_.enemyKill;
    p.onBossKill = callbacks_.bossKill;
    // The result is not kept; spawnEnemyOf finds the controller in the vehicle's record under
    // "controller".
    EnemyController::create(std::move(p));
    return vehicle;
}

void WavesManager::stockEnemies(const std::vector<SpawnDef::Weight>& distribution, std::size_t perKind) {
    for (const SpawnDef::Weight& w : distribution) {
        // This also reads the kind's tunables ahead of its first spawn, for bosses too.
        EnemyKind& kind = enemyKind(w.suffix);
        if (kind.boss || Vehicle::drawnInLayers(kind.vehicle)) continue;  // built when they come: one at a time
        RunPool<Vehicle>& pool = pools_->enemies(kind.key);
        while (pool.parkedCount() < perKind) buildEnemy(kind)->stopAndRemove();
        for (std::size_t i = 0; i < kind.weapons.size(); ++i) {
            BulletPool& bullets = *kind.bullets[i];
            // For a stock of 4 enemies this fills each weapon's pool up to 4 * 4 = 16 bullets.
            while (bullets.size() < perKind * kBulletsInFlight)
                bullets.park(Bullet::create(kind.weapons[i].bullet, kind.bullets[i]));
        }
    }
}

void WavesManager::spawnObstacle(const SpawnDef& spawn) {
    // Outside a wave (a developer's call) the gap is 0.
    double gapSize = wave_ ? drawGapSize(wave_->gapMin, wave_->gapMax) : drawGapSize(0, 0);
    bool hanging = nk::rt().random() < 0.5;
    // The layer goes in as a raw pointer; the temporary that owns it lives until the end of this
    // statement, which covers the call.
    auto column = pools_->obstacle({gapSize, despawner(), background(), hanging}, layer("obstacleLayer").get());
    column->gameObject_start();
    startSpawnObstacleTimer(spawn);
}

void WavesManager::spawnCoin(const SpawnDef& spawn) {
    const auto& s = NKScreenDimensions::screen();
    const RunTunables& c = runTunables();
    // The swarm's y lies between 10 and 90 percent of the visible height: at a height of 320, a
    // draw of 0.5 gives screenTop + 160.
    double y = s.screenTop + (kCoinBandTop + kCoinBandHeight * nk::rt().random()) * s.screenHeight;
    auto columns = static_cast<int>(drawBetween(whole(c.coinColumnsMin), whole(c.coinColumnsMax)));
    auto rows = static_cast<int>(drawBetween(whole(c.coinRowsMin), whole(c.coinRowsMax)));
    auto items = layer("itemLayer");
    Value scrollTime = wave_ ? Value(wave_->scrollTime) : Value();
    Coin::laySwarm([this] { return pools_->swarmCoin(); }, s.screenRight + kCoinStartOffset, y, columns, rows, kCoinSpacing,
                   [&](const std::shared_ptr<Pickup>& coin) {
                       coin->start({scrollTime});
                       if (items) items->insertAt(1, coin);
                   });
    startSpawnCoinTimer(spawn);
}

Value WavesManager::moduleValue() {
    return Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        Value p = nk::arg(args, 0);
        Value cb = p["callbacks"];
        // The table is required, but its entries are not: one that is no function becomes an empty
        // callback, which `call` skips.
        if (!cb.isTable()) nk::stopWith("ERROR : WavesManager : new - the params need their callbacks");
        auto callback = [](const Value& f) -> std::function<void()> {
            if (!f.isFunction()) return {};
            return [fn = f.asFunction()] { fn->fn({}); };
        };
        Params params;
        params.despawner = p["despawner"].as<Despawner>();
        params.gameLayers = p["gameLayers"].isTable() ? p["gameLayers"].asTable() : nullptr;
        params.background = p["background"].as<ScrollingBackground>();
        params.level = p["level"].isTable() ? p["level"].asTable() : nullptr;
        params.player = std::dynamic_pointer_cast<Vehicle>(p["player"].as<nk::DisplayObject>());
        if (p["bosses"].isTable()) {
            // Takes both forms: a list holding the type keys as strings, or a map from key to a
            // truthy value. A key mapped to false is left out.
            for (const auto& [k, v] : p["bosses"].asTable()->entries()) {
                if (v.isString()) params.bosses.insert(v.asString());
                else if (k.isString() && v.truthy()) params.bosses.insert(k.asString());
            }
        }
        // Filled by position, so the order must follow the fields of Callbacks; all four have the
        // same type, and a swap would still compile.
        params.callbacks = {callback(cb["enemyCreation"]), callback(cb["enemyKill"]), callback(cb["bossCreation"]),
                            callback(cb["bossKill"])};
        return Value(create(std::move(params)));
    }, "new")}}));
}

}  // namespace ContentGame
