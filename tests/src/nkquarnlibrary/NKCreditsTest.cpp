// Credits: the record, its file and its defaults, on the real runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "EconomyFixture.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"

using economytest::EconomyFixture;
using nlohmann::json;

namespace {

// Tests the credits record together with its file. Each table case optionally writes a file, loads
// the module, performs one act and compares both the credit and the whole file. The CreditsFile
// tests then cover what a single comparison cannot: damaged files, delayed and failed writes, a
// restart, values that are not numbers and access through the module table. A stored file has to
// be in place before NKRequire loads the module, because loading is what reads it and fills in the
// defaults.
struct CreditCase {
    const char* name;
    const char* storedFile;  // the file before the load; null: a fresh install
    std::function<void()> act;
    const char* credit;
    double expected;
    const char* expectedFile;  // the whole file afterwards
};

// The expected files also show that the three default credits are written at load, and that a
// change without further arguments reaches the file immediately.
const CreditCase kCases[] = {
    {"FreshInstall", nullptr, [] {}, "kCreditSoftCurrency", 0,
     R"({"kCreditNoAds": 0, "kCreditSoftCurrency": 0, "kCreditHardCurrency": 0})"},
    {"StoredValuesAndFurtherCreditsStay", R"({"kCreditSoftCurrency": 40, "kCreditTrials": -7})", [] {},
     "kCreditSoftCurrency", 40,
     R"({"kCreditNoAds": 0, "kCreditSoftCurrency": 40, "kCreditHardCurrency": 0, "kCreditTrials": -7})"},
    {"RemovingMoreThanThereIsGoesNegative", R"({"kCreditHardCurrency": 4})",
     [] { EXPECT_EQ(NKCredits::removeCredits("kCreditHardCurrency", 10), -6); }, "kCreditHardCurrency", -6,
     R"({"kCreditNoAds": 0, "kCreditSoftCurrency": 0, "kCreditHardCurrency": -6})"},
    {"AddingToANeverStoredCreditStartsFromZeroWithOne", nullptr,
     [] { EXPECT_EQ(NKCredits::addCredits("kCreditTrials"), 1); }, "kCreditTrials", 1,
     R"({"kCreditNoAds": 0, "kCreditSoftCurrency": 0, "kCreditHardCurrency": 0, "kCreditTrials": 1})"},
    {"RunStartsCountDownwards", nullptr,
     [] {
         // Without a quantity one credit is removed, and a credit never stored starts at 0: 0 - 1
         // - 1 = -2.
         NKCredits::removeCredits("kCreditTrials");
         NKCredits::removeCredits("kCreditTrials");
     },
     "kCreditTrials", -2,
     R"({"kCreditNoAds": 0, "kCreditSoftCurrency": 0, "kCreditHardCurrency": 0, "kCreditTrials": -2})"},
    {"NoQuantityRemovesTheCredit", R"({"kCreditSoftCurrency": 40})",
     [] { NKCredits::setCredits("kCreditSoftCurrency", nk::Value()); }, "kCreditSoftCurrency", 0,
     R"({"kCreditNoAds": 0, "kCreditHardCurrency": 0})"},
    {"UnlimitedStaysUnlimitedAndIsStoredAsItsSentinel", nullptr,
     [] {
         // Infinity plus 5 or minus 1500 is still infinity. JSON cannot express it, so the file
         // holds 9007199254740991, which is 2^53 - 1, in its place.
         NKCredits::setCredits("kCreditSoftCurrency", NKCredits::unlimited());
         NKCredits::addCredits("kCreditSoftCurrency", 5);
         NKCredits::removeCredits("kCreditSoftCurrency", 1500);
     },
     "kCreditSoftCurrency", NKCredits::unlimited(),
     R"({"kCreditNoAds": 0, "kCreditSoftCurrency": 9007199254740991, "kCreditHardCurrency": 0})"},
    {"ADamagedFileIsKeptAsideAndDefaultsServe", "{\"kCreditSoftCurrency\": 4", [] {}, "kCreditSoftCurrency", 0,
     R"({"kCreditNoAds": 0, "kCreditSoftCurrency": 0, "kCreditHardCurrency": 0})"},
};

class Credits : public EconomyFixture, public ::testing::WithParamInterface<CreditCase> {};

}  // namespace

TEST_P(Credits, TheRecordAndItsFileAgree) {
    const CreditCase& c = GetParam();
    // A null pointer means that no file is written, which is different from an empty file.
    if (c.storedFile) persistence_test::putFile(NKCredits::kFileName, c.storedFile);
    NKRequire::require("nkquarnlibrary.NKCredits");
    c.act();
    EXPECT_EQ(NKCredits::getCredits(c.credit), c.expected);
    // Parsed values are compared, so key order and spacing do not matter, but a missing or surplus
    // credit fails.
    EXPECT_EQ(fileJson(NKCredits::kFileName), json::parse(c.expectedFile));
}

INSTANTIATE_TEST_SUITE_P(Cases, Credits, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CreditCase>& i) { return std::string(i.param.name); });

namespace {
class CreditsFile : public EconomyFixture {
protected:
    // Looks at the file and not at the record, so a test can tell a saved change from one held in
    // memory.
    double stored(const char* credit) { return fileJson(NKCredits::kFileName)[credit].get<double>(); }
};
}  // namespace

TEST_F(CreditsFile, ADamagedFileLiesBesideTheNewOneAndIsReported) {
    persistence_test::putFile(NKCredits::kFileName, "not json");
    NKRequire::require("nkquarnlibrary.NKCredits");
    // The damaged text is kept unchanged under a numbered suffix.
    EXPECT_EQ(persistence_test::fileText(std::string(NKCredits::kFileName) + "-damaged-1"), "not json");
    EXPECT_EQ(persistence_test::hits(),
              (std::vector<std::string>{"NKTableToFile: File 'NKCreditsFile.json' is not a JSON file."}));
}

TEST_F(CreditsFile, AChangeKeptInMemoryReachesTheFileAtTheNextSaveSuspendOrExit) {
    const std::pair<const char*, std::function<void()>> triggers[] = {
        {"save", [] { NKCredits::saveCredits(); }},
        {"suspend", [this] { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, {}}); }},
        {"exit", [this] { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }},
    };
    NKRequire::require("nkquarnlibrary.NKCredits");
    double coins = 0;
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        // The third argument true keeps the change in memory. The rounds build on each other:
        // coins goes 25, 50, 75, while the file still holds 0, 25 and 50 before the trigger.
        coins = NKCredits::addCredits("kCreditSoftCurrency", 25, true);
        NKCredits::setCredits("kCreditHardCurrency", coins, true);
        EXPECT_EQ(stored("kCreditSoftCurrency"), coins - 25);
        trigger();
        EXPECT_EQ(stored("kCreditSoftCurrency"), coins);
        EXPECT_EQ(stored("kCreditHardCurrency"), coins);
    }
}

TEST_F(CreditsFile, AFailedWriteKeepsTheNewValuesForTheNextSave) {
    NKRequire::require("nkquarnlibrary.NKCredits");
    // A directory where the staging file goes makes every write attempt fail.
    auto staging = persistence_test::pathOf(std::string(NKCredits::kFileName) + "-new");
    std::filesystem::create_directory(staging);
    // The write fails, but the record has already changed. The file keeps the 0 written at load,
    // and the later save succeeds without the credits being added again.
    NKCredits::addCredits("kCreditSoftCurrency", 300);
    EXPECT_FALSE(NKCredits::saveCredits());
    EXPECT_EQ(stored("kCreditSoftCurrency"), 0);
    EXPECT_FALSE(persistence_test::hits().empty());
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), 300);

    std::filesystem::remove(staging);
    EXPECT_TRUE(NKCredits::saveCredits());
    EXPECT_EQ(stored("kCreditSoftCurrency"), 300);
}

TEST_F(CreditsFile, UnlimitedCreditsSurviveARestart) {
    NKRequire::require("nkquarnlibrary.NKCredits");
    NKCredits::setCredits("kCreditSoftCurrency", NKCredits::unlimited());
    NKCredits::setCredits("kCreditHardCurrency", NKCredits::unlimited());
    // The restarted runtime is held until the test ends. The second require then loads the credits
    // from the file, where the stored number has to turn back into infinity.
    auto next = restart();
    NKRequire::require("nkquarnlibrary.NKCredits");
    EXPECT_TRUE(std::isinf(NKCredits::getCredits("kCreditSoftCurrency")));
    EXPECT_TRUE(std::isinf(NKCredits::removeCredits("kCreditHardCurrency", 999)));
}

TEST_F(CreditsFile, ANonNumberCreditStopsAddingAndRemovingAndStaysAsItWas) {
    NKRequire::require("nkquarnlibrary.NKCredits");
    // Setting accepts a value that is not a number; only adding and removing, which need to
    // calculate with it, stop with an error.
    NKCredits::setCredits("kCreditSoftCurrency", "many");
    const std::pair<std::function<void()>, const char*> changes[] = {
        {[] { NKCredits::addCredits("kCreditSoftCurrency", 5); },
         "ERROR : NKCredits : addCredits - credits currentValue not found"},
        {[] { NKCredits::removeCredits("kCreditSoftCurrency", 5); },
         "ERROR : NKCredits : removeCredits - credits currentValue not found"},
    };
    for (const auto& [change, text] : changes) {
        try {
            change();
            // Reached only if the change did not throw; without it a silent success would pass.
            ADD_FAILURE() << "no stop: " << text;
        } catch (const nk::Error& e) {
            EXPECT_STREQ(e.what(), text);
        }
    }
    EXPECT_EQ(NKCredits::credits()->get("kCreditSoftCurrency").asString(""), "many");
    EXPECT_EQ(fileJson(NKCredits::kFileName)["kCreditSoftCurrency"], "many");
}

TEST_F(CreditsFile, ANonNumberCreditInTheFileIsDamageReadAsZeroAndRepairedWithACopyKept) {
    const std::string damaged = R"({"kCreditSoftCurrency": "lots", "kCreditHardCurrency": 4})";
    persistence_test::putFile(NKCredits::kFileName, damaged);
    NKRequire::require("nkquarnlibrary.NKCredits");
    // The same kind of value is treated differently when it comes from the file: loading warns
    // once and reads it as 0, so adding 5 gives 5 and does not stop. The healthy credit beside it
    // keeps its 4.
    EXPECT_EQ(runtime.console().count("WARNING : NKCredits : load - NKCreditsFile.json: the credit 'kCreditSoftCurrency' "
                                      "is \"lots\", not a number; it reads as 0 and the file is repaired at the next save"),
              1u);
    EXPECT_EQ(NKCredits::addCredits("kCreditSoftCurrency", 5), 5);
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 4);
    EXPECT_EQ(fileJson(NKCredits::kFileName)["kCreditSoftCurrency"], 5);
    // The repair overwrites the file, so the copy must hold the original text exactly.
    EXPECT_EQ(persistence_test::fileText(std::string(NKCredits::kFileName) + "-damaged-1"), damaged);
}

TEST_F(CreditsFile, TheModuleAndTheGlobalOfferTheFiveOperations) {
    NKRequire::require("NKLibrary");
    nk::Value m = runtime.global("NKCredits");
    // The global and the required module must be the same table, or changes to one would not show
    // in the other.
    ASSERT_EQ(m, NKRequire::require("nkquarnlibrary.NKCredits"));
    m["setCredits"].call({"kCreditHardCurrency", 12});
    // Starting from 12, adding without a quantity gives 13, and removing 3 then gives 10.
    EXPECT_EQ(m["addCredits"].call1({"kCreditHardCurrency"}).asNumber(), 13);
    EXPECT_EQ(m["removeCredits"].call1({"kCreditHardCurrency", 3}).asNumber(), 10);
    // The fallback of -1 separates a real 0 from a missing result, which would otherwise look
    // alike.
    EXPECT_EQ(m["getCredits"].call1({"kCreditNeverStored"}).asNumber(-1), 0);
    // The flag works through the table as well: the file stays at 10 until saveCredits writes the
    // 1.
    m["setCredits"].call({"kCreditHardCurrency", 1, true});
    EXPECT_EQ(stored("kCreditHardCurrency"), 10);
    m["saveCredits"].call();
    EXPECT_EQ(stored("kCreditHardCurrency"), 1);
}
