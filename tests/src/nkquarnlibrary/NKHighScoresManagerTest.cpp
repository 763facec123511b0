// High scores: the recent and best lists of a category, kept in the settings
// store or a file of the documents, in the category's order.
#include <filesystem>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/files/FileIO.hpp"
#include "nkquarnlibrary/NKGameNetwork.hpp"
#include "nkquarnlibrary/NKHighScoresManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "src/StartupFixture.hpp"

namespace {

using NKHighScoresManager::Manager;

// Lists count from 1, so the loop runs up to and including the length.
std::vector<double> numbers(const nk::TablePtr& list) {
    std::vector<double> out;
    for (std::size_t i = 1; i <= list->length(); ++i) out.push_back(list->get(static_cast<double>(i)).asNumber());
    return out;
}

class HighScores : public startuptest::StartupFixture {
protected:
    // Constants and config are loaded before any manager is made.
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("Constants");
        NKRequire::require("config");
    }
    // A level's configuration, as the level list makes it.
    static nk::TablePtr levelConfig(const std::string& key, nk::TablePtr category = nk::Table::make()) {
        if (category->get("sort").isNil()) category->set("sort", "kSortDescending");
        return nk::Table::record({{"settingsKey", key}, {"categories", nk::Table::record({{"HighScore", category}})}});
    }
    std::string stored(const std::string& key) { return nk::json::encode(NKSettings::read(key)); }
};

// Merely asking for the best scores of a new level is enough to write its entry, with both lists
// present and empty.
TEST_F(HighScores, ALevelNeverPlayedHasNoBestScoreAndStoresItsEmptyLists) {
    auto m = Manager::create(levelConfig("Level1"));
    EXPECT_EQ(m->getHighScoresForCategory("HighScore")->length(), 0u);
    nk::Value entry = NKSettings::read("Level1")["HighScore"];
    ASSERT_TRUE(entry["scores"].isTable() && entry["highScores"].isTable()) << stored("Level1");
    EXPECT_TRUE(entry["scores"].asTable()->empty());
    EXPECT_TRUE(entry["highScores"].asTable()->empty());
}

// The recent list puts the newest score first, so the 50 added first drops out when the eleventh
// arrives. It stays among the best, where 5, the lowest of the eleven, is the one left out.
TEST_F(HighScores, ElevenScoresKeepTheLastTenAndTheTenBest) {
    auto m = Manager::create(levelConfig("Level2"));
    for (double s : {50, 10, 90, 20, 80, 30, 70, 40, 60, 100, 5}) m->addScoreToCategory("HighScore", s);
    EXPECT_EQ(numbers(m->getScoresForCategory("HighScore")),
              (std::vector<double>{5, 100, 60, 40, 70, 30, 80, 20, 90, 10}));
    EXPECT_EQ(numbers(m->getHighScoresForCategory("HighScore")),
              (std::vector<double>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    // A new manager over the same key reads what the first one wrote.
    EXPECT_EQ(Manager::create(levelConfig("Level2"))->getScoresForCategory("HighScore")->length(), 10u);
}

// One order to check: the scores a category begins with, those added afterwards, and the recent
// and best lists expected at the end. The sort is either the name of an order or a comparison
// function.
struct OrderCase {
    const char* name;
    nk::Value sort;
    std::vector<double> initial;
    std::vector<double> added;
    std::vector<double> scores;
    std::vector<double> best;
};

class HighScoreOrders : public HighScores, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(HighScoreOrders, ListTheirScoresInOrder) {
    const OrderCase& c = GetParam();
    auto initial = nk::Table::make();
    for (double s : c.initial) initial->append(s);
    // A size of 3 limits both lists, so a fourth score already pushes one out of each.
    auto category = nk::Table::record({{"size", 3}, {"sort", c.sort}, {"initialScores", initial}});
    auto m = Manager::create(levelConfig("Orders", category));
    for (double s : c.added) m->addScoreToCategory("HighScore", s);
    EXPECT_EQ(numbers(m->getScoresForCategory("HighScore")), c.scores);
    EXPECT_EQ(numbers(m->getHighScoresForCategory("HighScore")), c.best);
}

// Answers whether the first score goes before the second, comparing only their last digits. The
// order is unlike both named ones, so a manager that ignored the function would fail.
nk::Value byLastDigit() {
    return nk::Value(nk::makeFunction1([](const nk::Values& a) {
        return nk::Value(static_cast<int>(nk::arg(a, 0).asNumber()) % 10 < static_cast<int>(nk::arg(a, 1).asNumber()) % 10);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreOrders,
    ::testing::Values(OrderCase{"Ascending", "kSortAscending", {}, {5, 2, 9, 1}, {1, 9, 2}, {1, 2, 5}},
                      OrderCase{"InitialScoresDescending", "kSortDescending", {300, 100, 200}, {}, {300, 100, 200},
                                {300, 200, 100}},
                      OrderCase{"ALowScoreMissesTheBestList", "kSortDescending", {300, 100, 200}, {50}, {50, 300, 100},
                                {300, 200, 100}},
                      OrderCase{"AComparisonFunction", byLastDigit(), {}, {19, 21, 34, 5}, {5, 34, 21}, {21, 34, 5}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A filename in the configuration replaces the settings store completely, and the key stays unused
// even though it is given. Both lists read the same here because the newer score is also the
// higher one.
TEST_F(HighScores, AFileIsUsedAndTheSettingsKeyNeverTouched) {
    auto config = levelConfig("Level3");
    config->set("filename", "scores.json");
    auto m = Manager::create(config);
    m->addScoreToCategory("HighScore", 800);
    m->addScoreToCategory("HighScore", 1200);
    EXPECT_TRUE(NKSettings::read("Level3").isNil());
    EXPECT_EQ(nk::json::encode(NKTableToFile::read("scores.json")),
              R"({"HighScore":{"highScores":[1200,800],"scores":[1200,800]}})");
}

TEST_F(HighScores, SavedScoresThatAreNoNumbersAreLeftOutOnceWithACopyOfTheFile) {
    auto config = levelConfig("Level4");
    config->set("filename", "scores.json");
    const auto path = nk::rt().pathForFile("scores.json", nk::Directory::Documents);
    // Both lists hold something that is not a number next to a valid 900, so the repair has to
    // keep the good score in each.
    const std::string damaged = R"({"HighScore":{"highScores":["lots",900,{"a":1}],"scores":[900,"lots"]}})";
    ASSERT_TRUE(nk::files::writeWholeFile(path, damaged).ok());
    auto m = Manager::create(config);
    EXPECT_EQ(numbers(m->getHighScoresForCategory("HighScore")), (std::vector<double>{900}));
    m->addScoreToCategory("HighScore", 1200);
    EXPECT_EQ(nk::json::encode(NKTableToFile::read("scores.json")),
              R"({"HighScore":{"highScores":[1200,900],"scores":[1200,900]}})");
    // The count is taken after a read and an added score, so it also proves that the message is
    // not repeated on later access.
    EXPECT_EQ(nk::rt().console().count("scores.json: the field 'HighScore.highScores' holds \"lots\", {\"a\":1}, no score; left out"), 1u);
    // The copy must hold the original text byte for byte, since the file itself has been rewritten
    // without the bad entries. No second copy appears, because the later write starts from cleaned
    // lists.
    EXPECT_EQ(nk::files::readWholeFile(path.string() + "-damaged-1").text, damaged);
    EXPECT_FALSE(nk::files::fileExists(path.string() + "-damaged-2"));
}

TEST_F(HighScores, TheConfigurationIsCopiedAndCompletedPerCategory) {
    auto config = levelConfig("Level4");
    auto m = Manager::create(config);
    // Changes the caller's nested table after the manager was made. The manager must still see the
    // descending order, so its copy has to include the inner tables and not just the outermost
    // one.
    config->get("categories").asTable()->get("HighScore").asTable()->set("sort", "kSortAscending");
    auto filled = m->getConfigForCategory("HighScore");
    EXPECT_EQ(filled->get("sort"), nk::Value("kSortDescending"));
    // The size was never configured, so 10 is the default filled in for the category.
    EXPECT_EQ(filled->get("size").asNumber(), 10);
    // An unnamed category has the defaults only.
    EXPECT_EQ(m->getConfigForCategory("Other")->get("sort"), nk::Value("kSortDescending"));
    // A configuration without categories is accepted at creation and fails only when scores are
    // read or added. Both failures must leave the settings store untouched.
    auto unusable = Manager::create(nk::Table::record({{"settingsKey", "x"}}));
    EXPECT_THROW(unusable->getHighScoresForCategory("HighScore"), nk::Error);
    EXPECT_THROW(unusable->addScoreToCategory("HighScore", 1), nk::Error);
    EXPECT_TRUE(NKSettings::read("x").isNil());
}

// Creating the manager does not check the order, so the error appears only when the first score is
// added. An unknown name ends as nil in the message, whereas a number is reported as a number.
TEST_F(HighScores, AnUnknownOrderFailsAtTheFirstSort) {
    auto failsWith = [&](const nk::Value& sort, const std::string& text) {
        auto m = Manager::create(levelConfig("Bad", nk::Table::record({{"sort", sort}})));
        try {
            m->addScoreToCategory("HighScore", 1);
            // Reached only if no error was raised, which would otherwise let the test pass
            // unnoticed.
            ADD_FAILURE() << text;
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    };
    failsWith("kSortSideways", "ERROR : NKHighScoresManager : sortScore - function expected got nil instead");
    failsWith(3, "ERROR : NKHighScoresManager : sortScore - function expected got number instead");
}

TEST_F(HighScores, ALeaderboardGetsEveryScoreAndARecordWithoutItsValueWarns) {
    // The scores of this category are records, and the leaderboard's key names the field whose
    // value is posted.
    auto category = nk::Table::record({{"leaderboard", nk::Table::record({{"id", "board"}, {"key", "points"}})},
                                       {"sort", byLastDigit()}});
    auto boards = nk::Table::record({{"leaderboards", nk::Table::record({{"board", nk::Table::make()}})}});
    // The game network's configuration is replaced before the manager is made, so the board named
    // by the category is known.
    loader().replaceModule(NKGameNetwork::kConfigModule, [boards](const std::string&) { return nk::Value(boards); });
    auto m = Manager::create(levelConfig("Boards", category));
    m->addScoreToCategory("HighScore", nk::Table::record({{"points", 4}}));
    EXPECT_EQ(runtime.console().count("WARNING : NKGameNetwork : trying to post nil score to Game Center"), 0u);
    // Without the field there is no value to post, which gives the warning, but the record is
    // still added to the recent scores.
    m->addScoreToCategory("HighScore", nk::Table::record({{"other", 4}}));
    EXPECT_EQ(runtime.console().count("WARNING : NKGameNetwork : trying to post nil score to Game Center"), 1u);
    EXPECT_EQ(m->getScoresForCategory("HighScore")->length(), 2u);
}

}  // namespace
