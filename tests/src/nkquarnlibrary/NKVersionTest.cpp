/*
 * Checks how saved data is brought from the version in the settings file to the configured one. A
 * typical case writes a settings file or leaves it out, registers a configuration table as a
 * module, calls NKVersion::init and compares the log of fixture runs with the version that ended
 * up stored. Fixtures append to one shared log together with the version they saw, so the log
 * proves both the order of the steps and what was stored before a step began. The configuration
 * has to be registered before init, which throws when it finds none.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKVersion.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

// `runtime` is declared first, so it is built before the log and the tables and outlives them.
class DataVersioning : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> ran;
    nk::TablePtr fixtures = nk::Table::make();
    nk::TablePtr initialSetup = nk::Table::make();

    void configure(double version) {
        // The record is built once and captured by the callback, so the version is fixed at this
        // call and a repeated load gets the same configuration.
        nk::Value cfg = nk::Table::record({{"version", version}, {"fixtures", fixtures},
                                           {"initialSetup", initialSetup}});
        runtime.service<nk::ModuleLoader>().registerModule("NKConfig.NKVersionConfig",
                                                           [cfg](const std::string&) { return cfg; });
    }
    void storeVersion(double v) {
        // The JSON is put together by hand and not through NKSettings, so the version has to be
        // picked up from the file's text.
        putFile(NKSettings::kFileName, "{\"NKVersionNumber\": " + nk::Value(v).toString() + "}");
    }
    // A fixture that records its run and the version stored when it ran.
    nk::Value fixture(const std::string& name, nk::Value result) {
        return nk::makeFunction1([this, name, result](const nk::Values&) {
            // An entry reads name@version: "f3@2" means f3 ran while 2 was stored. The version is
            // JSON-encoded, so nothing stored shows as null.
            ran.push_back(name + "@" + nk::json::encode(NKSettings::read("NKVersionNumber")));
            return result;
        });
    }
    static double storedInFile() {
        // Undecodable text and a field that is no number both give -1, which none of the expected
        // versions equals.
        auto v = nk::json::decode(fileText(NKSettings::kFileName));
        return v ? (*v)["NKVersionNumber"].asNumber(-1) : -1;
    }
};

TEST_F(DataVersioning, FirstRunRunsTheInitialSetupAndStoresTheVersionWithoutFixtures) {
    // This setup entry answers nil, yet version 3 is stored: unlike a fixture's, its result does
    // not hold the version back.
    initialSetup->append(fixture("setup", nk::Value()));
    fixtures->set(2, fixture("f2", true));
    fixtures->set(3, fixture("f3", true));
    configure(3);
    NKVersion::init();
    EXPECT_EQ(ran, std::vector<std::string>{"setup@null"});
    EXPECT_EQ(storedInFile(), 3);
}

TEST_F(DataVersioning, StepsRunOneAtATimeAndEachIsStoredBeforeTheNext) {
    storeVersion(1);
    fixtures->set(3, fixture("f3", true));
    configure(3);
    NKVersion::init();
    // There is no fixture for 2, but f3 sees 2: the empty step from 1 to 2 was stored before the
    // next one started.
    EXPECT_EQ(ran, std::vector<std::string>{"f3@2"});
    EXPECT_EQ(storedInFile(), 3);
}

TEST_F(DataVersioning, FailedFixtureStopsTheMigrationAtTheLastCompletedVersion) {
    storeVersion(1);
    // A nil result counts as failure, so 2 is not stored and f3 is not reached although it would
    // succeed.
    fixtures->set(2, fixture("f2", nk::Value()));
    fixtures->set(3, fixture("f3", true));
    configure(3);
    NKVersion::init();
    EXPECT_EQ(ran, std::vector<std::string>{"f2@1"});
    EXPECT_TRUE(runtime.console().contains(
        "WARNING : NKVersion : forwardToVersion - failed when running fixture #2! (current version: 1)"));
    EXPECT_EQ(NKSettings::read("NKVersionNumber").asNumber(), 1);
}

struct DamagedVersion {
    const char* name;
    const char* stored;  // the JSON text of "NKVersionNumber"
};

// Combines the helpers above with the parameter interface, so the body can use both configure()
// and GetParam().
class StoredVersionThatIsNoVersionNumber : public DataVersioning,
                                           public ::testing::WithParamInterface<DamagedVersion> {};

TEST_P(StoredVersionThatIsNoVersionNumber, CountsAsTheFirstVersionWithAWarning) {
    // The text goes in unquoted, so a case chooses its own JSON type: 2.5 stays a number, while
    // "2" brings its own quotes and becomes a string.
    putFile(NKSettings::kFileName, std::string("{\"NKVersionNumber\": ") + GetParam().stored + "}");
    fixtures->set(2, fixture("f2", true));
    fixtures->set(3, fixture("f3", true));
    configure(3);
    NKVersion::init();
    // f2 already sees 1, not the damaged value, so the replacement is stored before the first
    // fixture runs.
    EXPECT_EQ(ran, (std::vector<std::string>{"f2@1", "f3@2"}));
    EXPECT_EQ(storedInFile(), 3);
    EXPECT_TRUE(runtime.console().contains("WARNING : NKVersion : forwardToVersion - stored version"));
}

// The lambda makes the test name suffix, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(DataVersioning, StoredVersionThatIsNoVersionNumber,
                         ::testing::Values(DamagedVersion{"HugeNegative", "-1e20"}, DamagedVersion{"Negative", "-300"},
                                           DamagedVersion{"Fraction", "2.5"}, DamagedVersion{"Text", "\"2\""},
                                           DamagedVersion{"Boolean", "true"}, DamagedVersion{"Record", "{}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataVersioning, OnlyTheStepsWithAFixtureRunAcrossAWideGap) {
    storeVersion(1);
    fixtures->set(5, fixture("f5", true));
    // 2.5 lies inside the range but is no whole step, so its fixture must not run.
    fixtures->set(2.5, fixture("half", true));
    // Counting through 1e12 versions one by one would not finish in useful time; the gaps have to
    // be jumped. Before f5 the version still has to be stored as 4.
    configure(1e12);
    NKVersion::init();
    EXPECT_EQ(ran, std::vector<std::string>{"f5@4"});
    EXPECT_EQ(storedInFile(), 1e12);
}

TEST_F(DataVersioning, OlderConfiguredVersionWarnsAndLowersNothing) {
    storeVersion(2);
    // The fixture for the stored version is present to show that a lower target does not run it
    // again.
    fixtures->set(2, fixture("f2", true));
    configure(1);
    NKVersion::init();
    EXPECT_TRUE(runtime.console().contains(
        "WARNING : NKVersion : forwardToVersion - update version is older that current version!"));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(NKSettings::read("NKVersionNumber").asNumber(), 2);
}

TEST_F(DataVersioning, EqualVersionsRunNothingAndWriteNothing) {
    // The spacing is part of the check: the file is compared as text, so rewriting the same number
    // in another layout would fail too.
    const std::string text = "{ \"NKVersionNumber\" : 4 }";
    putFile(NKSettings::kFileName, text);
    initialSetup->append(fixture("setup", true));
    fixtures->set(4, fixture("f4", true));
    configure(4);
    NKVersion::init();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(fileText(NKSettings::kFileName), text);
}

TEST_F(DataVersioning, ModuleFixturesAndSetupEntriesAreLookedUpByName) {
    auto& loader = runtime.service<nk::ModuleLoader>();
    loader.registerModule("Migrations", [this](const std::string&) {
        return nk::Value(nk::Table::record({{"toTwo", fixture("toTwo", true)}, {"prepare", fixture("prepare", true)}}));
    });
    // Entries name a module and a routine in it. The unknown name comes first, which shows that
    // skipping it does not end the setup.
    initialSetup->append(nk::Table::record({{"module", "Migrations"}, {"init", "missing"}}));
    initialSetup->append(nk::Table::record({{"module", "Migrations"}, {"init", "prepare"}}));
    configure(2);
    NKVersion::init();
    EXPECT_EQ(ran, std::vector<std::string>{"prepare@null"}) << "a setup entry naming no routine is skipped";

    EXPECT_TRUE(NKVersion::loadFixture(nk::Table::record({{"module", "Migrations"}, {"load", "toTwo"}})).truthy());
    try {
        // An unknown name is skipped in the setup but is an error here.
        NKVersion::loadFixture(nk::Table::record({{"module", "Migrations"}, {"load", "toThree"}}));
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKVersion : loadFixture - load method toThree not found!");
    }
}

TEST_F(DataVersioning, MissingConfigurationAndNonNumericVersionsStop) {
    try {
        NKVersion::init();
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKVersion : init - NKVersionConfig not found!");
    }
    try {
        // A string is refused even when its text reads as a number.
        NKVersion::setVersion("2");
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKVersion : setVersion - expected number on version (got stringinstead)!");
    }
}

TEST_F(DataVersioning, TheGamesConfigurationStoresVersionOneOnceAndThenChangesNothing) {
    registerModules(runtime.service<nk::ModuleLoader>());
    nk::Value m = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKVersion").value;
    EXPECT_EQ(runtime.global("kNKVersionNumber").asString(), "NKVersionNumber");
    // The first call finds nothing stored and writes 1. The second finds equal versions and must
    // leave the text untouched.
    m["init"].call();
    EXPECT_EQ(storedInFile(), 1);
    const std::string text = fileText(NKSettings::kFileName);
    m["init"].call();
    EXPECT_EQ(fileText(NKSettings::kFileName), text);
    EXPECT_FALSE(runtime.console().contains("WARNING"));
}

}  // namespace
