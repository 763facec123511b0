// The item data file's numbers read against the ranges beside their defaults:
// each bad value keeps the default with one warning naming the file and the
// field, and the catalogue is still built.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Configs/ItemData.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "src/StartupFixture.hpp"
#include "support/CaseNames.hpp"

namespace {

// Each row overwrites one number in the item file's table, and the test then looks for the default
// in the catalogue built from it. record and item differ because the file holds one record per
// part, such as kWeaponMachineGunUpgradable, while the catalogue nests the part under its item:
// kWeaponMachineGun, then upgradable.
struct BadItemNumber {
    const char* description;
    const char* record;  // of the file
    const char* field;
    double level;  // the list entry; 0: the field itself
    nk::Value value;
    const char* item;   // of the catalogue
    const char* part;   // "upgradable" or "unlockable"
    double expected;    // the default
    const char* named;  // the field as the warning names it
};

class ItemDataRangesRefuse : public startuptest::StartupFixture,
                             public ::testing::WithParamInterface<BadItemNumber> {
  protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        file = NKTableToFile::readRecord(ItemData::kFileName, nk::Directory::Resource);
        // A fatal failure in SetUp makes gtest skip the test body, so the body can use file
        // without a null check.
        ASSERT_TRUE(file);
    }
    nk::TablePtr file;
};

TEST_P(ItemDataRangesRefuse, KeepingTheDefaultWithOneWarningNamingTheFileAndTheField) {
    const auto& c = GetParam();
    // The table is held by pointer, so the set below changes file itself, and it has to happen
    // before itemDataOf reads it.
    nk::TablePtr record = file->get(c.record).asTable();
    if (c.level > 0)
        record->get(c.field).asTable()->set(c.level, c.value);
    else
        record->set(c.field, c.value);
    auto catalogue = ItemData::itemDataOf(file);
    nk::Value read = catalogue->get(c.item)[c.part][c.field];
    // Only list fields have a level to step into. For the price row with level 2 this leaves the
    // credit record of the second entry, whose amount is taken out below.
    if (c.level > 0) read = read[c.level];
    // A price is a credit record {currency = amount}.
    double got = read.isTable() ? read.asTable()->entries().front().second.asNumber(NAN)
                                : read.asNumber(NAN);
    // NAN is the fallback for anything that is not a number, and it equals nothing, so a missing
    // or wrongly typed value fails here instead of matching a default of 0.
    EXPECT_EQ(got, c.expected);
    std::string named = std::string(ItemData::kFileName) + ", field \"" + c.named + "\"";
    // The first count ties the warning to this very field, for example
    // kWeaponMachineGunUpgradable.damage[3]. The second rules out a further warning for some other
    // field.
    EXPECT_EQ(runtime.console().count(named), 1u) << named;
    EXPECT_EQ(runtime.console().count("WARNING : CheckedNumber"), 1u);
}

// The rows differ in the kind of bad value: too large, text, a fraction where a whole number is
// needed, zero, text spelling NaN, and negative. The last row has level 0 because an unlock price
// is a single value, not a list per level.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemDataRangesRefuse,
    ::testing::Values(BadItemNumber{"gun damage 1e308", "kWeaponMachineGunUpgradable", "damage", 3,
                                    nk::Value(1e308), "kWeaponMachineGun", "upgradable", 1,
                                    "kWeaponMachineGunUpgradable.damage[3]"},
                      BadItemNumber{"hit points as text", "kVehiclePlayerUpgradable", "normalHp", 1,
                                    nk::Value("lots"), "kVehiclePlayer", "upgradable", 100,
                                    "kVehiclePlayerUpgradable.normalHp[1]"},
                      BadItemNumber{"a million drones", "kSideWeaponDronesUpgradable", "amount", 2,
                                    nk::Value(1e6), "kSideWeaponDrones", "upgradable", 1,
                                    "kSideWeaponDronesUpgradable.amount[2]"},
                      BadItemNumber{"a fraction of a drone", "kSideWeaponDronesUpgradable",
                                    "amount", 3, nk::Value(2.5), "kSideWeaponDrones", "upgradable",
                                    1, "kSideWeaponDronesUpgradable.amount[3]"},
                      BadItemNumber{"no delay between shots", "kWeaponFlameUpgradable",
                                    "shootDelay", 1, nk::Value(0.0), "kWeaponFlame", "upgradable",
                                    200, "kWeaponFlameUpgradable.shootDelay[1]"},
                      BadItemNumber{"an upgrade price NaN as text", "kWeaponMachineGunUpgradable",
                                    "price", 2, nk::Value("NaN"), "kWeaponMachineGun", "upgradable",
                                    0, "kWeaponMachineGunUpgradable.price[2]"},
                      BadItemNumber{"a negative unlock price", "kWeaponFlameUnlockable", "price", 0,
                                    nk::Value(-30.0), "kWeaponFlame", "unlockable", 0,
                                    "kWeaponFlameUnlockable.price"}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

// Gives the unedited file a suite without a parameter, since the fixture above is tied to
// BadItemNumber rows.
class AuthoredItemData : public startuptest::StartupFixture {};

TEST_F(AuthoredItemData, LiesInItsRanges) {
    NKRequire::require("NKConfig");
    auto file = NKTableToFile::readRecord(ItemData::kFileName, nk::Directory::Resource);
    ASSERT_TRUE(file);
    // The catalogue itself is dropped: only the warnings given while it is built matter here.
    ItemData::itemDataOf(file);
    EXPECT_EQ(runtime.console().count("WARNING : CheckedNumber"), 0u);
}

}  // namespace
