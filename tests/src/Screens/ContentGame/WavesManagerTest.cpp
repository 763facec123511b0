/*
 * Checks a waves manager on a simulated clock: when a wave ends and the win comes, how spawn
 * chains are armed, paused and stopped, and how enemy types and gaps are drawn. SetUp records the
 * win and pace notifications along with the time of each pace change, which marks the start of a
 * wave. A test builds a level, starts the manager, lets the runtime advance and compares those
 * records with the expected times. Two tests call the static draw functions directly and need no
 * manager.
 */
#include "Screens/ContentGame/WavesManager.hpp"

#include <gtest/gtest.h>

#include <map>

#include "Configs/EnemyDistributions.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "engine/core/Error.hpp"
#include "src/Screens/ContentGame/WavesFixture.hpp"

namespace {

using namespace ContentGame;
using nk::Value;
constexpr double kPace = 1500;

class WavesManagerTest : public wavestest::WavesFixture {
protected:
    void SetUp() override {
        WavesFixture::SetUp();
        won = record("wonLevel");
        pace = record("scrollTimeChanged");
        auto times = paceTimes;
        auto& rt = runtime;
        // The registered function shares ownership of the list of times, but refers to the
        // runtime, so it may only be called while the fixture lives.
        NKNotification::defaultCenter().registerDefinition(nk::Table::record(
            {{"kIngame", nk::Table::record({{"scrollTimeChanged", nk::makeFunction([times, &rt](const nk::Values&) {
                                                 times->push_back(rt.now());
                                                 return nk::Values{};
                                             })}})}}));
    }
    void TearDown() override {
        paceTimes->clear();
        WavesFixture::TearDown();
    }
    // Runs until `done` holds or `limit` ms pass; the time it took.
    template <class Done>
    double runUntil(Done done, double limit) {
        double start = runtime.now();
        while (!done() && runtime.now() - start < limit) runtime.runFor(10);
        // Time moves in steps of 10 ms, so the result can be up to 10 ms more than the true
        // moment. That is why a poll of 500 ms is checked against 510 below.
        return runtime.now() - start;
    }
    void killAll() {
        // enemies() returns its own vector, so a death that changes the enemy layer does not
        // disturb this loop.
        for (const auto& e : enemies()) e->die();
    }
    std::shared_ptr<std::vector<nk::Values>> won, pace;
    std::shared_ptr<std::vector<double>> paceTimes = std::make_shared<std::vector<double>>();
};

// Three waves without enemies. The first has a duration of 1500 ms, the other two have none and
// end at the first poll that finds no enemy, 500 ms after their start. Paces are thus due at 0,
// 1500 and 2000 ms, and the win at about 2500 ms.
TEST_F(WavesManagerTest, NothingEndsAfterItsDurationOrAtTheFirstEmptyPoll) {
    makeManager(level({{1500, {"Nothing"}, 0, 200, 300, kPace},
                       {std::nullopt, {"Nothing"}, 0, 200, 300, 1200},
                       {std::nullopt, {"Nothing"}, 0, 200, 300, 1100}}));
    double start = runtime.now();
    manager->gameObject_start(hero);
    runtime.runFor(2400);
    ASSERT_EQ(paceTimes->size(), 3u);
    EXPECT_DOUBLE_EQ((*paceTimes)[0] - start, 0);
    // The tolerance of 17 ms is just over one frame at 60 frames per second.
    EXPECT_NEAR((*paceTimes)[1] - start, 1500, 17);
    EXPECT_NEAR((*paceTimes)[2] - start, 2000, 17);
    EXPECT_EQ((*pace)[1][0].asNumber(), 1200);
    EXPECT_TRUE(won->empty());
    // 2400 + 110 = 2510 ms, just past the poll that ends the third wave.
    runtime.runFor(110);
    EXPECT_EQ(won->size(), 1u);
    EXPECT_EQ(manager->currentWave()->get("index").asNumber(), 3);
    EXPECT_EQ(manager->amountOfEnemyTimers + manager->amountOfObstacleTimers + manager->amountOfCoinTimers, 0);
    EXPECT_TRUE(enemies().empty());
    runtime.runFor(3000);
    // Three more seconds bring no second win, so the last wave is finished only once.
    EXPECT_EQ(won->size(), 1u);
}

// The wall stands first in the row, yet the boss has to come first. At "bossWave" nothing has been
// armed or built; by the pace change the boss exists and one column timer and one coin timer are
// armed.
TEST_F(WavesManagerTest, ABossWaveBuildsItsBossFirstAndTheWinFollowsTheLastEmptyPollAtOnce) {
    makeManager(level({{std::nullopt, {"Wall2000", "MegaChopper", "Coins"}, 0, 200, 300, kPace}}));
    std::vector<std::string> order;
    NKNotification::defaultCenter().registerListener("bossWave", [&](const nk::Values&) {
        order.push_back("bossWave");
        EXPECT_EQ(manager->amountOfObstacleTimers + manager->amountOfCoinTimers, 0);
        EXPECT_TRUE(enemies().empty());
        return nk::Values{};
    });
    NKNotification::defaultCenter().registerDefinition(nk::Table::record(
        {{"kIngame", nk::Table::record({{"scrollTimeChanged", nk::makeFunction([&](const nk::Values&) {
                                             order.push_back("scrollTimeChanged");
                                             EXPECT_EQ(enemies().size(), 1u);
                                             EXPECT_EQ(manager->amountOfObstacleTimers, 1);
                                             EXPECT_EQ(manager->amountOfCoinTimers, 1);
                                             return nk::Values{};
                                         })}})}}));
    manager->gameObject_start(hero);
    // No time has passed since the start, so both notifications are sent from within
    // gameObject_start.
    EXPECT_EQ(order, (std::vector<std::string>{"bossWave", "scrollTimeChanged"}));
    EXPECT_EQ(events, (std::vector<std::string>{"bossCreation", "enemyCreation"}));
    auto boss = enemies().at(0);
    EXPECT_EQ(boss->assets(), "kEnemyMegaChopper");
    EXPECT_TRUE(controllerOf(*boss)->isBoss());
    runtime.runFor(5000);
    EXPECT_TRUE(won->empty());
    EXPECT_EQ(enemies().size(), 1u);  // the boss stays at its post
    boss->die();
    double took = runUntil([&] { return !won->empty(); }, 1000);
    // The boss can die just after a poll, which makes the wait up to 500 ms, plus one 10 ms step
    // of runUntil.
    EXPECT_LE(took, 510);
    EXPECT_EQ(won->size(), 1u);
    EXPECT_EQ(order.size(), 2u);
}

// A boss and an enemy chain share a wave without a duration. Minions keep coming while the
// fortress lives; once the chain is stopped, the wave can end when the last of them is dead.
TEST_F(WavesManagerTest, TheIntroBossWaveSpawnsMinionsUntilTheFortressFalls) {
    auto modifiers = nk::Table::record({{"kEnemyFlyingFortress", nk::Table::record({{"normalHp", 1000}})}});
    makeManager(level({{std::nullopt, {"FlyingFortress", "ChopperImmediately"}, 0, 200, 300, kPace}}, modifiers));
    std::vector<double> minionTimes;
    double start = runtime.now();
    manager->gameObject_start(hero);
    auto fortress = enemies().at(0);
    EXPECT_EQ(fortress->assets(), "kEnemyFlyingFortress");
    EXPECT_DOUBLE_EQ(fortress->normalHp(), 4000);
    // The fortress has already reported an enemyCreation of its own, so counting minions starts
    // after that one.
    std::size_t seen = 1;
    while (runtime.now() - start < 12000) {
        runtime.runFor(10);
        std::size_t created = static_cast<std::size_t>(std::count(events.begin(), events.end(), "enemyCreation"));
        for (; seen < created; ++seen) minionTimes.push_back(runtime.now() - start);
    }
    ASSERT_GE(minionTimes.size(), 5u);
    EXPECT_GE(minionTimes[0], 1000);
    EXPECT_LE(minionTimes[0], 2010);
    for (std::size_t i = 1; i < minionTimes.size(); ++i) {
        // Delays between spawns lie between 1000 and 2000 ms. Each time is read up to 10 ms late,
        // so a gap can look 10 ms shorter or longer, hence 990 and 2010.
        EXPECT_GE(minionTimes[i] - minionTimes[i - 1], 990);
        EXPECT_LE(minionTimes[i] - minionTimes[i - 1], 2010);
    }
    fortress->die();
    manager->stopWaveTimers();  // what the game does when the fortress falls
    std::size_t before = events.size();
    runtime.runFor(500);
    // Minions may or may not still be alive here. Either way there must be no win while one of
    // them is.
    EXPECT_TRUE(won->empty() || enemies().empty());
    killAll();
    double took = runUntil([&] { return !won->empty(); }, 1000);
    EXPECT_LE(took, 510);
    // Only events after the stop are counted: a spawn still pending at that moment must not go
    // through.
    EXPECT_EQ(std::count(events.begin() + static_cast<long>(before), events.end(), "enemyCreation"), 0);
}

// The pause comes at 5000 ms, with 1000 ms left of the third column's delay. After the resume, 990
// ms are not enough and 30 more are, which shows that the delay neither restarts nor runs on
// during the pause.
TEST_F(WavesManagerTest, APauseLengthensTheWaveAndEverySpawnDelayGoesOnFromWhereItStood) {
    makeManager(level({{12000, {"Wall2000"}, 0, 200, 300, kPace}, {std::nullopt, {"Nothing"}, 0, 200, 300, kPace}}));
    double start = runtime.now();
    manager->gameObject_start(hero);
    runtime.runFor(5000);  // columns at 2000 and 4000; the next is due at 6000
    broadcast("kPauseGameObjects");
    runtime.runFor(10000);
    EXPECT_EQ(paceTimes->size(), 1u);
    // Two timers have fired and the third is armed and waiting; the pause adds none.
    EXPECT_EQ(manager->amountOfObstacleTimers, 2 + 1);
    broadcast("kResumeGameObjects");
    runtime.runFor(990);
    EXPECT_EQ(manager->amountOfObstacleTimers, 3);
    runtime.runFor(30);
    EXPECT_EQ(manager->amountOfObstacleTimers, 4);
    runUntil([&] { return paceTimes->size() == 2; }, 8000);
    ASSERT_EQ(paceTimes->size(), 2u);
    // 12000 ms of wave plus 10000 ms of pause.
    EXPECT_NEAR((*paceTimes)[1] - start, 22000, 17);
}

// The duration cuts the first wave at 3500 ms although an enemy is alive. The enemy stays, the
// enemy timer count returns to zero, and the new wall chain arms its first timer in the same step.
TEST_F(WavesManagerTest, AWaveEndingByItsDurationLeavesItsEnemiesAndTheNextChainsStartAtOnce) {
    makeManager(level({{3500, {"Level1_waveA"}, 0, 200, 300, kPace}, {4000, {"Wall2000"}, 0, 200, 300, kPace}}));
    double start = runtime.now();
    manager->gameObject_start(hero);
    runtime.runFor(3510);
    EXPECT_EQ(paceTimes->size(), 2u);
    EXPECT_EQ(enemies().size(), 1u);
    EXPECT_EQ(manager->amountOfEnemyTimers, 0);
    EXPECT_EQ(manager->amountOfObstacleTimers, 1);
    auto columns = [&] { return layer("obstacleLayer")->numChildren(); };
    runUntil([&] { return columns() == 1; }, 3000);
    // The wall's delay of 2000 ms counts from the start of the second wave: 3500 + 2000 = 5500.
    EXPECT_NEAR(runtime.now() - start, 5500, 17);
}

TEST_F(WavesManagerTest, StoppingTheWaveTimersEndsEveryChainItArmed) {
    makeManager(level({{60000, {"Level2_waveB", "Level1_waveC", "Wall1500"}, 0, 200, 300, kPace}}));
    manager->gameObject_start(hero);
    runtime.runFor(6000);
    int enemyTimers = manager->amountOfEnemyTimers, columns = manager->amountOfObstacleTimers;
    // The counters hold the timers armed since the wave began, not those still waiting, so they
    // grow with every spawn.
    EXPECT_GE(enemyTimers, 5);
    EXPECT_GE(columns, 4);  // armed at 0, 1500, 3000, 4500 (and 6000)
    int pending = 0;
    // Timer names are numbered from 1 up to the counter. A timer that has fired is no longer found
    // under its name, so the sum counts those still pending.
    for (int n = 1; n <= enemyTimers; ++n)
        pending += manager->gameObject().timer(Value("enemySpawn" + std::to_string(n))) != nullptr;
    EXPECT_EQ(pending, 2);  // one per enemy chain
    auto created = [&] { return std::count(events.begin(), events.end(), "enemyCreation"); };
    auto before = created();
    std::size_t coins = layer("itemLayer")->numChildren();
    manager->stopWaveTimers();
    EXPECT_EQ(manager->amountOfEnemyTimers + manager->amountOfObstacleTimers + manager->amountOfCoinTimers, 0);
    runtime.runFor(5000);
    EXPECT_EQ(created(), before);
    // Coins already in the layer may leave during these five seconds, but no new ones may come.
    EXPECT_LE(layer("itemLayer")->numChildren(), coins);
    // The timer that ends the wave is not one of the spawn chains and survives the stop.
    EXPECT_TRUE(manager->gameObject().timer(Value("nextWave")));
}

TEST_F(WavesManagerTest, EnemyTypesAreDrawnByWeightAndNeverWithWeightZero) {
    auto distributions = NKRequire::require(EnemyDistributions::kModulePath);
    std::map<std::string, int> counts;
    for (int i = 0; i < 10000; ++i) ++counts[WavesManager::drawEnemyType(distributions["Jetpack-Chopper1"].asTable())];
    // The size is checked before the map is indexed by name below, because indexing would insert a
    // missing type and hide its absence.
    EXPECT_EQ(counts.size(), 2u);
    double ratio = static_cast<double>(counts["kEnemyJetpack"]) / counts["kEnemyChopperSmall"];
    // The weights make jetpacks three times as frequent as small choppers; 10000 draws keep the
    // random error well within 0.25.
    EXPECT_NEAR(ratio, 3, 0.25);
    auto zeros = nk::Table::record({{"Jetpack", 0}, {"Tank", 0}});
    EXPECT_EQ(WavesManager::drawEnemyType(zeros), "kEnemyTank");  // nothing drawn: the last visited
}

TEST_F(WavesManagerTest, GapsAreDrawnFromTheirLowerBoundUpToButNotIncludingTheUpper) {
    auto gap = Value(nk::Table::record({{"min", 200}, {"max", 300}}));
    // Both start at the opposite end of the range, so the first draw replaces them.
    double lowest = 300, highest = 200;
    for (int i = 0; i < 5000; ++i) {
        double g = WavesManager::drawGapSize(gap);
        lowest = std::min(lowest, g);
        highest = std::max(highest, g);
        EXPECT_LT(g, 300);
        EXPECT_GE(g, 200);
    }
    EXPECT_LT(lowest, 201);
    EXPECT_GT(highest, 299);
    // An empty range gives its lower bound.
    EXPECT_DOUBLE_EQ(WavesManager::drawGapSize(Value(nk::Table::record({{"min", 250}, {"max", 250}}))), 250);
}

// The bad name is in the second wave, yet the build itself throws. A level is therefore checked as
// a whole before its first wave runs.
TEST_F(WavesManagerTest, AnUnknownSpawnConfigurationStopsTheBuildNamingLevelWaveAndName) {
    auto lvl = level({{1000, {"Nothing"}, 0, 200, 300, kPace}, {1000, {"Coins", "Level9_waveZ"}, 0, 200, 300, kPace}});
    try {
        makeManager(lvl);
        // Reached only when nothing was thrown, and fails the test in that case.
        FAIL() << "built";
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : WavesManager : new - level 1, wave 2 names the spawn configuration Level9_waveZ, which "
                     "does not exist");
    }
}

// When the duration of the last wave is over and an enemy remains, the manager goes on polling
// under kEnemyPingTimer. The win waits for the poll after the last death, and the timer then has
// to be gone.
TEST_F(WavesManagerTest, ALastWaveWithADurationIsWonOnceTheLastEnemyIsGone) {
    makeManager(level({{3500, {"Level1_waveA"}, 0, 200, 300, kPace}}));
    manager->gameObject_start(hero);
    runtime.runFor(3510);
    ASSERT_EQ(enemies().size(), 1u);
    // Without its touch joint and its enemyOut timer the enemy no longer leaves by itself, so only
    // killAll can end the wait.
    controllerOf(*enemies()[0])->removeTouchJoint();
    controllerOf(*enemies()[0])->gameObject().stopTimer(Value("enemyOut"));  // it stays
    runtime.runFor(3000);
    EXPECT_TRUE(won->empty());
    EXPECT_TRUE(manager->gameObject().timer(Value("kEnemyPingTimer")));
    killAll();
    double took = runUntil([&] { return !won->empty(); }, 1000);
    EXPECT_LE(took, 510);
    runtime.runFor(2000);
    EXPECT_EQ(won->size(), 1u);
    EXPECT_FALSE(manager->gameObject().timer(Value("kEnemyPingTimer")));
}

// The stop arrives as a broadcast in the middle of a wave that has a successor. Ten more seconds
// would be enough for further spawns and the next wave if any timer were left.
TEST_F(WavesManagerTest, StoppingClearsTheWaveThePlayerAndEveryTimer) {
    makeManager(level({{10000, {"Level1_waveB"}, 0.5, 200, 300, kPace}, {1000, {"Nothing"}, 0, 200, 300, kPace}}));
    manager->gameObject_start(hero);
    runtime.runFor(3000);
    EXPECT_TRUE(manager->currentWave());
    EXPECT_EQ(manager->player(), hero);
    broadcast("kStopGameObjects");
    EXPECT_FALSE(manager->currentWave());
    EXPECT_FALSE(manager->player());
    EXPECT_FALSE(manager->running());
    EXPECT_EQ(manager->gameObject().timerCount(), 0u);
    auto created = std::count(events.begin(), events.end(), "enemyCreation");
    runtime.runFor(10000);
    EXPECT_EQ(std::count(events.begin(), events.end(), "enemyCreation"), created);
    EXPECT_TRUE(won->empty());
}

}  // namespace
