// The first play's loan after a real start-up: what the player held is in the
// settings file before the loan reaches the credits file, and every end of the
// intro gives it back, whatever the kept record holds.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Screens/IntroLoan.hpp"
#include "Screens/ItemUpgrades.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// Lends and takes back the intro's credits and upgrade levels on a started runtime, checking
// memory and the two saved files separately. A test sets what the player holds with hold(), or
// writes a kept record by hand, then calls lend() or end() and compares credits, levels and JSON.
// The record under kSettingsKey links the two calls: end() reads it to know what to give back, and
// removes it.
constexpr const char* kSoft = "kCreditSoftCurrency";
constexpr const char* kHard = "kCreditHardCurrency";
// The numbers count levels above the first: 7 shows as level 8 once lent, and 6 as level 7.
const std::vector<std::pair<std::string, int>> kIntroUpgrades = {
    {"kVehiclePlayer", 7}, {"kWeaponMachineGun", 7}, {"kSideWeaponDrones", 6}};
// The laser and the magnet are not in kIntroUpgrades, so they show that lending drops other items
// to level 1 and that end() brings them back.
const std::map<std::string, int> kHeldLevels = {{"kVehiclePlayer", 3}, {"kWeaponLaser", 5}, {"kPowerupMagnet", 2}};

class IntroLoanRun : public gametest::GameRunFixture {
protected:
    void hold(double coins, double gems, const std::map<std::string, int>& levels) {
        NKCredits::setCredits(kSoft, Value(coins));
        NKCredits::setCredits(kHard, Value(gems));
        ASSERT_TRUE(ItemUpgrades::restoreLevels(levels));
    }
    // Reads what is on disk at this moment, so a write still held in memory does not count. A
    // missing file gives empty text, on which parse() throws.
    nlohmann::json saved(const char* file) {
        std::ifstream in(runtime.directory(nk::Directory::Documents) / file);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }
    // Every item's level, 1 where `levels` names none.
    void expectLevels(const std::map<std::string, int>& levels) {
        for (const auto& [id, level] : ItemUpgrades::levels()) {
            auto given = levels.find(id);
            EXPECT_EQ(level, given == levels.end() ? 1 : given->second) << id;
        }
    }
};

TEST_F(IntroLoanRun, KeepsWhatIsHeldInTheFileBeforeLendingAndGivesItBackAtTheEnd) {
    hold(1234, 56, kHeldLevels);
    {
        // Inside one event, as PLAY on the home screen lends.
        nk::Runtime::SaveBatch event{runtime};
        // The file checks below run before `event` is destroyed, so both files must be written
        // during lend() and not when the batch closes.
        IntroLoan::lend(kIntroUpgrades);
        EXPECT_EQ(saved(NKCredits::kFileName)[kSoft], NKCredits::kUnlimitedInFile);
        auto kept = saved(NKSettings::kFileName)[IntroLoan::kSettingsKey];
        EXPECT_EQ(kept[kSoft], 1234);
        EXPECT_EQ(kept[kHard], 56);
        EXPECT_EQ(kept["upgrades"]["kWeaponLaser"], 5);
    }
    EXPECT_TRUE(IntroLoan::outstanding());
    EXPECT_EQ(NKCredits::getCredits(kHard), NKCredits::unlimited());
    expectLevels({{"kVehiclePlayer", 8}, {"kWeaponMachineGun", 8}, {"kSideWeaponDrones", 7}});

    IntroLoan::end();
    EXPECT_FALSE(IntroLoan::outstanding());
    EXPECT_EQ(NKCredits::getCredits(kSoft), 1234);
    EXPECT_EQ(NKCredits::getCredits(kHard), 56);
    expectLevels(kHeldLevels);
    EXPECT_EQ(saved(NKCredits::kFileName)[kSoft], 1234);
    EXPECT_FALSE(saved(NKSettings::kFileName).contains(IntroLoan::kSettingsKey));
}

TEST_F(IntroLoanRun, UnlimitedCreditsHeldBeforeTheIntroAreAnOldLoanAndComeBackAsAFreshPlayers) {
    hold(NKCredits::unlimited(), NKCredits::unlimited(), {{"kVehiclePlayer", 8}, {"kWeaponMachineGun", 8}});
    // Credits that are already unlimited must not be kept as the player's own, or end() would hand
    // them back as unlimited.
    IntroLoan::lend(kIntroUpgrades);
    IntroLoan::end();
    EXPECT_EQ(NKCredits::getCredits(kSoft), 0);
    EXPECT_EQ(NKCredits::getCredits(kHard), 0);
    expectLevels({});
}

TEST_F(IntroLoanRun, WithoutAKeptRecordTheLoanIsTakenBackToNothing) {
    // No lend() comes first, so end() has no record to read and falls back to zero credits and
    // level 1.
    hold(NKCredits::unlimited(), NKCredits::unlimited(), {{"kVehiclePlayer", 8}});
    IntroLoan::end();
    EXPECT_EQ(NKCredits::getCredits(kSoft), 0);
    EXPECT_EQ(NKCredits::getCredits(kHard), 0);
    expectLevels({});
}

TEST_F(IntroLoanRun, ADamagedKeptRecordGivesBackNothingWhereItIsDamagedAndSaysWhere) {
    hold(NKCredits::unlimited(), NKCredits::unlimited(), {});
    // 1e308 is too large for an int, 2.5 is no whole number and "lots" is no number, so these
    // three fall back to level 1, while 3 is kept and 99 is cut to 5.
    auto upgrades = Table::record({{"kVehiclePlayer", 1e308}, {"kWeaponLaser", 2.5}, {"kPowerupMagnet", "lots"},
                                   {"kWeaponFlame", 3}, {"kWeaponMissile", 99}});
    NKSettings::write(IntroLoan::kSettingsKey,
                      Value(Table::record({{kSoft, "lots"}, {kHard, 1e300}, {"upgrades", upgrades}})));
    IntroLoan::end();
    EXPECT_EQ(NKCredits::getCredits(kSoft), 0);
    EXPECT_EQ(NKCredits::getCredits(kHard), 0);
    // A level past the item's highest stops at the highest.
    expectLevels({{"kWeaponFlame", 3}, {"kWeaponMissile", 5}});
    EXPECT_FALSE(IntroLoan::outstanding());
    for (const char* field : {"introLoan.kCreditSoftCurrency", "introLoan.kCreditHardCurrency",
                              "introLoan.upgrades.kVehiclePlayer", "introLoan.upgrades.kWeaponLaser",
                              "introLoan.upgrades.kPowerupMagnet"}) {
        EXPECT_EQ(runtime.console().count(std::string("NKSettingsFile.json: ") + field + " is no"), 1u) << field;
    }
}

}  // namespace
