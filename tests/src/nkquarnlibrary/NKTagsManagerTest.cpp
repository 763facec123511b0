// The tunables: defaults merged from their files, the tag container laid over
// them kind by kind, and the plugin front with its start, pushes and memo.
#include <filesystem>
#include <fstream>
#include <optional>

#include "NKConfig/NKTagsManagerConfig.hpp"
#include "src/StartupFixture.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKGTM.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"
#include "support/PrivateResources.hpp"

namespace {

namespace fs = std::filesystem;

// Two defaults files that both define "player", the second adding to it.
constexpr const char* kFirstDefaults = R"({
  "player": {"speed": 3, "name": "heli", "flag": false, "list": [1, 2],
             "weapons": [{"damage": 5, "bullet": "kBulletEnemy"}]},
  "SkipIntroLevel": false, "title": "Plumes", "count": 7
})";
// The two files are merged entry by entry, not table by table: name becomes "chopper", extra is
// added, and speed stays 3 because this file does not mention it.
constexpr const char* kSecondDefaults = R"({"player": {"name": "chopper", "extra": 1}})";

// Builds the full text of one error hit. A missing entry is reported with 'nil' as the kind found.
// The tests compare the whole string, so a change to the wording in the library has to be repeated
// here.
std::string hitFor(const std::string& key, const std::string& expected, const std::string& found) {
    return "NKTagsManager: Wrong table in GTM table for '" + key + "'. Expected '" + expected + "' got '" + found + "'";
}

// Opening the stream truncates, so a second write to the same path replaces the first. The stream
// is a temporary that closes at the end of its statement, so the file is complete before a lookup
// opens it.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class Tunables : public startuptest::StartupFixture {
protected:
    Tunables() : StartupFixture(testsupport::optionsWithPrivateResources()) {}

    // The base set-up comes first, then the two modules, then the defaults files. Writing them
    // this late works because they are read on a lookup, not at start: a test may still replace or
    // delete them after SetUp, as long as it does so before its first lookup.
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("Constants");
        NKRequire::require("config");
        auto res = runtime.directory(nk::Directory::Resource);
        writeText(res / "DefaultTagsData/ScreenGameConstants.json", kFirstDefaults);
        writeText(res / "DefaultTagsData/EnemyTypes.json", kSecondDefaults);
    }
    // The container of the build's store (the Google build's id).
    void container(const std::string& text) {
        // The file name must be the container id plus ".json", or the container is not found.
        // Tests that use this helper call it before their first lookup.
        writeText(runtime.directory(nk::Directory::Documents) / "TagContainers" /
                      (std::string(NKTagsManagerConfig::kGoogleId) + ".json"),
                  text);
    }
    const std::vector<std::string>& hits() { return NKAnalytics::sentErrorHits(); }
};

struct ReadCase {
    const char* name;
    // An absent file and an undecodable one end the same way, with the defaults serving and no
    // hit, so both occur among the cases.
    std::optional<std::string> container;  // none: no container file, so not loaded
    // List positions count from 1, so {"weapons", 1, "damage"} reads the damage of the first
    // weapon. Each key but the last must lead to a table.
    std::vector<nk::Value> path;           // keys from getTable("player") inwards
    nk::Value expected;
    std::vector<std::string> hits;
};

class TagTableReads : public Tunables, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TagTableReads, AnswerByTheTypingRule) {
    const ReadCase& c = GetParam();
    if (c.container) container(*c.container);
    nk::Value v = nk::Value(NKTagsManager::getTable("player"));
    for (const auto& key : c.path) v = v.asTable()->get(key);
    EXPECT_EQ(v, c.expected);
    // The whole list is compared, so a hit from one of the tables passed on the way would fail the
    // case too.
    EXPECT_EQ(hits(), c.hits);
}

// The default's kind decides. With a default speed of 3, a container's 9 is a number and is taken,
// while "fast" is a string, so the read gives 3 and one hit. A default of false sets no kind, so
// flag may become 4, and bonus has no default to be checked against. A container list keeps its
// own length: the second weapon is readable although the default has one. The names become test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagTableReads,
    ::testing::Values(
        ReadCase{"NotLoadedGivesTheDefault", std::nullopt, {"speed"}, 3, {}},
        ReadCase{"UndecodableContainerIsNotLoaded", "{not json", {"speed"}, 3, {}},
        ReadCase{"MissingEntryGivesTheDefaultWithAHit", R"({"player": {"name": "x"}})", {"speed"}, 3,
                 {hitFor("speed", "number", "nil")}},
        ReadCase{"TextForANumberGivesTheDefault", R"({"player": {"speed": "fast"}})", {"speed"}, 3,
                 {hitFor("speed", "number", "string")}},
        ReadCase{"SameKindTakesTheContainers", R"({"player": {"speed": 9}})", {"speed"}, 9, {}},
        ReadCase{"KeyTheDefaultLacksIsReadable", R"({"player": {"bonus": "yes"}})", {"bonus"}, "yes", {}},
        ReadCase{"DefaultFalseTakesAnyKind", R"({"player": {"flag": 4}})", {"flag"}, 4, {}},
        ReadCase{"WholeTableMissingUsesTheDefaultSilently", R"({"other": {}})", {"name"}, "chopper", {}},
        ReadCase{"SecondFileWinsAPlainEntry", std::nullopt, {"name"}, "chopper", {}},
        ReadCase{"SecondFileAddsEntries", std::nullopt, {"extra"}, 1, {}},
        ReadCase{"NestedEntryOfAWrongKindGivesItsDefault",
                 R"({"player": {"weapons": [{"damage": "lots", "bullet": "kBulletEnemy"}]}})",
                 {"weapons", 1, "damage"}, 5, {hitFor("damage", "number", "string")}},
        ReadCase{"NestedListKeepsTheContainersLength",
                 R"({"player": {"weapons": [{"damage": 6, "bullet": "a"}, {"damage": 7, "bullet": "b"}]}})",
                 {"weapons", 2, "damage"}, 7, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(Tunables, AWalkVisitsTheDefaultKeysAndEveryReadRepeatsTheHit) {
    container(R"({"player": {"speed": 9, "bonus": 1}})");
    auto player = NKTagsManager::getTable("player");
    std::vector<std::string> keys;
    // The walk goes by the default's keys, so bonus is left out although get can read it. Five of
    // the six keys are missing from the container, but flag defaults to false and makes no hit,
    // which leaves extra, list, name and weapons.
    player->forEach([&](const nk::Value& k, const nk::Value&) { keys.push_back(k.asString()); });
    // Sorting keeps the test independent of the order of the walk.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"extra", "flag", "list", "name", "speed", "weapons"}));
    // The walk read the four entries the container lacks; a second read of one hits again.
    EXPECT_EQ(hits().size(), 4u);
    EXPECT_EQ(player->get("name"), nk::Value("chopper"));
    EXPECT_EQ(hits().size(), 5u);
    EXPECT_EQ(hits().back(), hitFor("name", "string", "nil"));
    // The container has no list, so this length is that of the default [1, 2].
    EXPECT_EQ(NKTagsManager::getTable("player")->get("list").asTable()->length(), 2u);
    // The view has named keys only, and length counts list positions.
    EXPECT_EQ(player->length(), 0u);
}

TEST_F(Tunables, WritesAreIgnoredAtEveryDepth) {
    auto player = NKTagsManager::getTable("player");
    player->set("speed", 100);
    player->set("fresh", 1);
    // Tables reached through a view are views as well, so the write to damage is dropped just like
    // the ones at the top.
    nk::TablePtr weapon = player->get("weapons").asTable()->get(1).asTable();
    weapon->set("damage", 0);
    EXPECT_EQ(player->get("speed").asNumber(), 3);
    EXPECT_TRUE(player->get("fresh").isNil());
    // Reading again through a new view shows that the merged defaults kept their 5, not merely
    // that the old view hides the change.
    EXPECT_EQ(NKTagsManager::getTable("player")->get("weapons").asTable()->get(1).asTable()->get("damage").asNumber(), 5);
    EXPECT_NE(NKTagsManager::getTable("player"), player) << "every call makes a new view";
}

TEST_F(Tunables, PlainValuesFallBackByTheirOwnRules) {
    container(R"({"title": "", "count": 8, "SkipIntroLevel": "no"})");
    EXPECT_EQ(NKTagsManager::getString("title"), "Plumes");
    EXPECT_EQ(NKTagsManager::getNumber("count"), 8);
    // Loaded: the plugin's answer as it stands, never the default.
    EXPECT_FALSE(NKTagsManager::getBoolean("SkipIntroLevel"));
    // With a container loaded, an unknown key is simply false. Without one, getBoolean turns to
    // the defaults and throws on a wrong kind, as the next test shows with "title".
    EXPECT_FALSE(NKTagsManager::getBoolean("neverDefined"));
    EXPECT_TRUE(hits().empty());
}

TEST_F(Tunables, KeysOutsideTheDefaultsFailWithTheDefaultLookupError) {
    // Runs one read and compares the error text exactly. An exception of another type is not
    // caught here and fails the test by itself.
    auto fails = [](auto read, const std::string& text) {
        try {
            read();
            ADD_FAILURE() << "no error for " << text;
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    };
    // No container is written in this test, so each read ends in the default lookup. A key that no
    // defaults file has counts as 'nil'.
    fails([] { NKTagsManager::getTable("nothing"); }, "Default value with wrong type. Expected 'table', got 'nil'");
    fails([] { NKTagsManager::getTable("count"); }, "Default value with wrong type. Expected 'table', got 'number'");
    fails([] { NKTagsManager::getString("count"); }, "Default value with wrong type. Expected 'string', got 'number'");
    fails([] { NKTagsManager::getNumber("nothing"); }, "Default value with wrong type. Expected 'number', got 'nil'");
    fails([] { NKTagsManager::getBoolean("title"); }, "Default value with wrong type. Expected 'boolean', got 'string'");
}

TEST_F(Tunables, DefaultsFilesThatAreMissingOrNotJsonAddNothing) {
    auto res = runtime.directory(nk::Directory::Resource);
    // One file is missing and the other is broken. Only the broken one is reported, which is why a
    // single hit is expected below.
    fs::remove(res / "DefaultTagsData/ScreenGameConstants.json");
    writeText(res / "DefaultTagsData/EnemyTypes.json", "{broken");
    try {
        NKTagsManager::getTable("player");
        ADD_FAILURE() << "an empty defaults document has no tables";
    } catch (const nk::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Default value with wrong type. Expected 'table', got 'nil'");
    }
    // An assertion that stops the test, since the next line reads the first element.
    ASSERT_EQ(hits().size(), 1u);
    EXPECT_EQ(hits()[0], "NKTableToFile: File 'DefaultTagsData/EnemyTypes.json' is not a JSON file.");
}

TEST_F(Tunables, WithoutThePluginTheMessageComesOnceAndTheDefaultsServe) {
    // Loading the plugin now throws. The replacement has to be in place before the first lookup
    // asks for the plugin.
    loader().replaceModule(NKGTM::kPluginModule, [](const std::string&) -> nk::Value { throw nk::Error("absent"); });
    container(R"({"player": {"speed": 9}})");
    // The container file says 9, but only the plugin could supply it, so the default 3 is given.
    EXPECT_EQ(NKTagsManager::getTable("player")->get("speed").asNumber(), 3);
    EXPECT_EQ(NKTagsManager::getNumber("count"), 7);
    EXPECT_FALSE(NKGTM::hasLoaded());
    EXPECT_FALSE(NKGTM::getTable("player"));
    // Several lookups have run by now, yet the message is printed a single time.
    EXPECT_EQ(runtime.console().count("Quarn Enterprise: NKNTagsManager missing."), 1u);
}

TEST_F(Tunables, PushesOfAnotherKindWarnAndPushNothing) {
    container("{}");
    NKGTM::pushString("a", 3);
    NKGTM::pushNumber("b", "x");
    // A number is not taken for a truth value, so 1 is refused like the other two.
    NKGTM::pushBoolean("c", 1);
    for (const char* text : {"NKTagsManager :: Warning :: Argument #2 to pushString should be a string",
                             "NKTagsManager :: Warning :: Argument #2 to pushNumber should be a number",
                             "NKTagsManager :: Warning :: Argument #2 to pushBoolean should be a boolean"}) {
        EXPECT_EQ(runtime.console().count(text), 1u) << text;
    }
    EXPECT_EQ(NKGTM::getString("a"), nk::Value(""));
    // The refused push leaves the key usable: a later push of the right kind is stored and read
    // back.
    NKGTM::pushString("a", "pushed");
    EXPECT_EQ(NKGTM::getString("a"), nk::Value("pushed"));
}

// A plugin that counts what it is asked.
class CountingPlugin : public Tunables {
protected:
    int inits = 0, tableAsks = 0;
    void SetUp() override {
        Tunables::SetUp();
        loader().replaceModule(NKGTM::kPluginModule, [this](const std::string&) {
            return nk::Value(nk::Table::record({
                {"init", nk::makeFunction1([this](const nk::Values&) { return nk::Value(++inits > 0); })},
                {"getTable", nk::makeFunction1([this](const nk::Values& a) {
                     ++tableAsks;
                     // The answer is JSON text, which the front decodes into a table. Other keys
                     // answer nil, which the front turns into a null table.
                     return nk::arg(a, 0) == nk::Value("t") ? nk::Value(R"({"a": 1})") : nk::Value();
                 })},
            }));
        });
    }
};

TEST_F(CountingPlugin, ADecodedTableIsRememberedOnlyWhileHeld) {
    nk::TablePtr first = NKGTM::getTable("t");
    ASSERT_TRUE(first);
    // While first is held, the same table object comes back and the plugin is not asked again.
    EXPECT_EQ(NKGTM::getTable("t"), first);
    EXPECT_EQ(tableAsks, 1);
    // This drops the last owner. The memo does not keep the table alive, so the next call asks and
    // decodes anew, taking the count from 1 to 2.
    first.reset();
    EXPECT_EQ(NKGTM::getTable("t")->get("a").asNumber(), 1);
    EXPECT_EQ(tableAsks, 2);
    EXPECT_FALSE(NKGTM::getTable("none"));
    EXPECT_FALSE(NKGTM::getTable("none"));
    EXPECT_EQ(tableAsks, 4) << "an absent answer is asked for again";
    // All those calls started the container once.
    EXPECT_EQ(inits, 1);
}

TEST_F(CountingPlugin, WithoutAContainerIdTheContainerIsNeverStarted) {
    // The configuration is replaced before NKGTM is first used, so the start reads this record.
    loader().replaceModule(NKTagsManagerConfig::kModulePath, [](const std::string&) {
        return nk::Value(nk::Table::record({{"googleId", ""}}));
    });
    EXPECT_FALSE(NKGTM::hasLoaded());
    EXPECT_EQ(inits, 0);
}

}  // namespace
