// The player level over the settings store: thresholds of the game's table and
// of the default progression, level-ups by gains, the bounds, and the events.
#include <string>
#include <vector>

#include "Configs/PlayerLevelManagerConfig.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKPlayerLevelManager.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/StartupFixture.hpp"
#include "src/nkquarnlibrary/PersistenceTestSupport.hpp"

namespace {

using NKPlayerLevelManager::newManager;

// One event as the listener copied it. gain stays an nk::Value instead of a double, so a test
// compares it with a value such as nk::Value(1700).
struct Event {
    std::string phase;
    double level, experience;
    nk::Value gain;
};

class PlayerLevel : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The listener is in place before a test makes its first manager, so an event sent while a
        // manager is being built would be collected too. That is what gives the checks for an
        // empty events list their meaning.
        runtime.service<nk::RuntimeEvents>().addEventListener(NKPlayerLevelManager::kEventName, [this](const nk::TablePtr& e) {
            events.push_back({e->get("phase").asString(""), e->get("currentLevel").asNumber(),
                              e->get("currentExperience").asNumber(), e->get("increasedExperience")});
        });
    }
    static nk::TablePtr game() { return PlayerLevelManagerConfig::build(); }
    // The phases in the order they arrived, so one comparison checks both the order and the number
    // of events.
    std::vector<std::string> phases() const {
        std::vector<std::string> p;
        for (const auto& e : events) p.push_back(e.phase);
        return p;
    }
    std::vector<Event> events;
};

}  // namespace

TEST_F(PlayerLevel, ANewPlayerStartsAtLevelOneWithItsRecordSaved) {
    auto m = newManager(game());
    EXPECT_EQ(m->getLevel(), 1);
    EXPECT_EQ(m->getCurrentExperience(), 0);
    // 300 is the total experience at which level 2 begins.
    EXPECT_EQ(m->getExperienceToLevelUp(), 300);
    nk::Value stored = NKSettings::read(PlayerLevelManagerConfig::kKey);
    ASSERT_TRUE(stored.isTable());
    // Looks into the text of the settings file itself: building the manager has already written
    // the record out, before any gain.
    EXPECT_NE(persistence_test::fileText(NKSettings::kFileName).find("kDefaultSaveLevelManager"), std::string::npos);
    EXPECT_TRUE(events.empty());
}

// From 0, a gain of 5000 passes the thresholds 300 and 3300 but not 7300, so two level-ups come
// first and one experienceIncrease closes the chain.
TEST_F(PlayerLevel, AGainClimbsSeveralLevelsThenAddsTheRest) {
    auto m = newManager(game());
    m->increaseExperience(5000);
    EXPECT_EQ(phases(), (std::vector<std::string>{"levelIncrease", "levelIncrease", "experienceIncrease"}));
    EXPECT_EQ(events[0].level, 2);
    EXPECT_EQ(events[1].level, 3);
    // The closing event carries only what lies beyond the last threshold passed, 5000 - 3300 =
    // 1700, not the whole gain.
    EXPECT_EQ(events[2].gain, nk::Value(1700));
    EXPECT_EQ(m->getLevel(), 3);
    EXPECT_EQ(m->getCurrentExperience(), 5000);
    EXPECT_EQ(m->getExperienceDelta(), 1700);
    // The whole span of level 3, 7300 - 3300 = 4000, and not the 2300 still to be gained.
    EXPECT_EQ(m->getExperienceDeltaToLevelUp(), 4000);
    // Thresholds are kept in the record under the level written as text. Level 4 is there although
    // the player stands at 3, because it is the next threshold.
    nk::Value cached = m->record()->get("experienceForLevel");
    for (auto [level, threshold] : {std::pair{"1", 0}, {"2", 300}, {"3", 3300}, {"4", 7300}}) {
        EXPECT_EQ(cached[level], nk::Value(threshold)) << level;
    }
    // A new handle reads the same stored record.
    EXPECT_EQ(newManager(game())->getLevel(), 3);
}

TEST_F(PlayerLevel, TheDefaultProgressionGrowsGeometrically) {
    auto m = newManager();
    std::vector<double> thresholds = {m->getCurrentExperience()};
    for (int i = 0; i < 3; ++i) {
        // The next threshold has to be read before the level rises, or the first step of 1500
        // would be missed.
        thresholds.push_back(m->getExperienceToLevelUp());
        m->increaseLevel();
    }
    ASSERT_EQ(thresholds.size(), 4u);
    EXPECT_EQ(thresholds[0], 0);
    EXPECT_EQ(thresholds[1], 1500);
    // Each step is 1.32 times the one before: 1500, then 1980, then 2613.6, which add up to 3480
    // and 6093.6.
    EXPECT_DOUBLE_EQ(thresholds[2], 3480);
    EXPECT_DOUBLE_EQ(thresholds[3], 6093.6);
    // Without a config the record lies under the key "NKPlayerLevelManager". Three increases from
    // level 1 give 4.
    EXPECT_EQ(NKSettings::read("NKPlayerLevelManager")["currentLevel"], nk::Value(4));
}

// Reaching a threshold is enough to pass it. The closing event is sent even with nothing left
// over, with a gain of 0.
TEST_F(PlayerLevel, ExperienceExactlyAtAThresholdLevelsUpAndAddsNothing) {
    auto m = newManager(game());
    m->increaseExperience(300);
    EXPECT_EQ(phases(), (std::vector<std::string>{"levelIncrease", "experienceIncrease"}));
    EXPECT_EQ(events.back().gain, nk::Value(0));
    EXPECT_EQ(m->getLevel(), 2);
    EXPECT_EQ(m->getCurrentExperience(), 300);
}

TEST_F(PlayerLevel, AtTheHighestLevelTheSurplusIsReducedBelowTheThreshold) {
    auto config = game();
    config->set("maxLevel", 2);
    auto m = newManager(config);
    m->increaseExperience(300);
    m->increaseExperience(5000);
    EXPECT_EQ(m->getLevel(), 2);
    // 300 + 5000 = 5300 is above the 3300 at which level 3 would begin. The span of level 2, 3300
    // - 300 = 3000, comes off once and leaves 2300.
    EXPECT_EQ(m->getCurrentExperience(), 2300);
    EXPECT_TRUE(m->isMaxed());
}

TEST_F(PlayerLevel, ASetLevelComputesThresholdsFromTheInitialLevel) {
    auto m = newManager(game());
    m->setLevel(5);
    EXPECT_EQ(m->getLevel(), 5);
    // Levels 5 and 6 begin at 12300 and 18300, though the player never climbed through the levels
    // between. Setting a level sends no event.
    EXPECT_EQ(m->getExperienceToLevelUp(), 18300);
    EXPECT_EQ(m->getExperienceForLevel(5), 12300);
    EXPECT_TRUE(events.empty());
    // Beyond the written table each level adds 5000 more.
    EXPECT_EQ(*m->getExperienceForLevel(23) - *m->getExperienceForLevel(22), 60000);
    // Levels below 1 are refused and the old level stays, as it does for a missing level further
    // down.
    for (double refused : {0.0, -3.0}) {
        m->setLevel(refused);
        EXPECT_EQ(m->getLevel(), 5) << refused;
    }
    m->setLevel(std::nullopt);
    EXPECT_EQ(m->getLevel(), 5);
}

TEST_F(PlayerLevel, ANegativeOrMissingGainChangesNothing) {
    auto m = newManager(game());
    m->increaseExperience(-1);
    m->increaseExperience(std::nullopt);
    m->setCurrentExperience(std::nullopt);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m->getCurrentExperience(), 0);
    // A missing level gives an empty optional, not a threshold of 0.
    EXPECT_FALSE(m->getExperienceForLevel(std::nullopt));
}

TEST_F(PlayerLevel, AThresholdThatDoesNotRiseEndsTheChainWithAWarning) {
    // A geometric progression from a first step of 0 never rises.
    auto config = nk::Table::record({{"initialExperienceToLevelUp", 0}});
    auto m = newManager(config);
    m->increaseExperience(50);
    // The experience is still stored. With thresholds that stay at 0, 50 would be above every next
    // one, so the chain has to end by itself, and it warns once.
    EXPECT_EQ(m->getCurrentExperience(), 50);
    EXPECT_EQ(phases(), (std::vector<std::string>{"experienceIncrease"}));
    EXPECT_EQ(runtime.console().count("WARNING : NKPlayerLevelManager : setCurrentExperience - the next threshold 0 "
                                      "is not above the experience 0; no level-up"),
              1u);
}

TEST_F(PlayerLevel, AResetStartsOverAndAnswersThePreviousRecord) {
    auto m = newManager(game());
    m->increaseExperience(400);
    // The answer is the record as it was before the reset: 400 is past 300, so it says level 2.
    auto previous = m->reset();
    EXPECT_EQ(previous->get("currentLevel"), nk::Value(2));
    EXPECT_EQ(m->getLevel(), 1);
    // A second manager reads 0 as well, so the reset reached the stored record and not just this
    // handle.
    EXPECT_EQ(newManager(game())->getCurrentExperience(), 0);
}
