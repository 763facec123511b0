/*
 * Runs the achievements manager on a test runtime and compares what it announces, tracks and
 * stores with hand-worked results. The fixture hears the manager's events and turns each into one
 * string in a log, numbered by the latest posted event, so a test can say at which event something
 * happened. One group of tests replays short event lists from a table. The others look at the
 * tracked buffer, percentages, levels, rejected definitions and the progress file. Events are
 * heard during the posting call itself, so the log can be compared without running a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "src/StartupFixture.hpp"

namespace {

using NKAchievementsManager::Manager;

// A text that does not decode is recorded as a failure and yields an empty value, so the test goes
// on to its own checks instead of reading an empty optional.
nk::Value decoded(const std::string& text) {
    auto v = nk::json::decode(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(nk::Value());
}

// The manager on a real runtime; every "achievements" event is kept as
// "<event number>:<phase>:<ids>".
class Achievements : public startuptest::StartupFixture {
protected:
    // The base SetUp has to run first, because the listener is added to a service of the runtime.
    // The listener captures this and writes to the fixture's own log.
    void SetUp() override {
        StartupFixture::SetUp();
        runtime.service<nk::RuntimeEvents>().addEventListener(NKAchievementsManager::kEventName, [this](const nk::TablePtr& e) {
            std::string ids;
            // An event without a list leaves ids empty, which is why a level-up is logged with
            // nothing after its last colon, as in "2:levelup:".
            if (auto list = e->get("achievements"); list.isTable()) {
                for (std::size_t i = 1; i <= list.asTable()->length(); ++i)
                    ids += (i > 1 ? "," : "") + list.asTable()->get(static_cast<double>(i))["id"].toString();
            }
            // The number is that of the latest post, not a count of announcements. Something
            // announced without a new post therefore repeats the previous number.
            log.push_back(std::to_string(posted) + ":" + e->get("phase").asString("") + ":" + ids);
        });
    }
    NKAchievementsManager::ManagerPtr make(const std::string& config) {
        return NKAchievementsManager::create(decoded(config));
    }
    void post(Manager& m, const std::string& event, const nk::Value& value) {
        // The count rises before the manager sees the event, because the listener reads it during
        // postEvent. Raised afterwards, the first event would be logged as 0.
        ++posted;
        m.postEvent(event, nk::Table::record({{"value", value}}));
    }
    // The position counts from 1 in the list of definitions and is not the id, which a definition
    // may set for itself.
    nk::TablePtr definition(Manager& m, int position) {
        return m.loadedAchievements()->get(static_cast<double>(position)).asTable();
    }
    int posted = 0;
    std::vector<std::string> log;
};

struct EventCase {
    std::string name;
    std::string definitions;  // the list of definitions
    std::vector<std::pair<std::string, double>> events;
    std::vector<std::string> expected;  // the "achievements" events
};

class AchievementEvents : public Achievements, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AchievementEvents, CompleteAtTheRightEvent) {
    const auto& c = GetParam();
    // A buffer of 5 is larger than the longest list in the table, which has 4 definitions, so each
    // definition is tracked from the start and the buffer does not affect these results.
    auto m = make(R"({"achievementsBufferSize": 5, "achievements": )" + c.definitions + "}");
    for (const auto& [event, value] : c.events) post(*m, event, value);
    EXPECT_EQ(log, c.expected);
}

// Without an id, an achievement is announced by its position, hence "x,2,4". Sums add up: four
// threes give 3, 6, 9 and 12, and only the last reaches 10. A non-cumulative condition follows the
// latest value, so a score of 4 undoes an earlier 5 and the coin at event 3 completes nothing. The
// comparisons are strict: with a limit of 10, the value 10 satisfies neither lower, greater nor
// not equal, 11 satisfies the last two and 9 the first.
INSTANTIATE_TEST_SUITE_P(
    Table, AchievementEvents,
    ::testing::Values(
        EventCase{"CumulativeTenByThreesHoldsAtTheFourth",
                  R"([{"conditions": {"kill": {"value": 10, "cumulative": true}}}])",
                  {{"kill", 3}, {"kill", 3}, {"kill", 3}, {"kill", 3}},
                  {"4:completed:1"}},
        EventCase{"EqualFiveStopsHoldingAfterAFour",
                  R"([{"conditions": {"score": {"value": 5, "evalFunc": "evalEqual"}, "coin": {"value": 1}}}])",
                  {{"score", 5}, {"score", 4}, {"coin", 1}, {"score", 5}},
                  {"4:completed:1"}},
        EventCase{"EqualFiveThenTheOtherCondition",
                  R"([{"conditions": {"score": {"value": 5, "evalFunc": "evalEqual"}, "coin": {"value": 1}}}])",
                  {{"score", 5}, {"coin", 1}},
                  {"2:completed:1"}},
        EventCase{"TwoStepsOnOneEventCompleteOnIt",
                  R"([{"sequentialConditions": [{"kill": {"value": 1, "cumulative": true}},
                                                 {"kill": {"value": 1, "cumulative": true}}]}])",
                  {{"kill", 1}},
                  {"1:completed:1"}},
        EventCase{"StepTwoEventsBeforeStepOneDoNotCount",
                  R"([{"sequentialConditions": [{"a": {"value": 1}}, {"b": {"value": 2, "cumulative": true}}]}])",
                  {{"b", 1}, {"b", 1}, {"a", 1}, {"b", 1}, {"b", 1}},
                  {"5:completed:1"}},
        EventCase{"ThreeCompletedByOneEventGoOutTogether",
                  R"([{"id": "x", "conditions": {"e": {"value": 1}}}, {"conditions": {"e": {"value": 1}}},
                      {"conditions": {"e": {"value": 2}}}, {"conditions": {"e": {"value": 1}}}])",
                  {{"e", 1}},
                  {"1:completed:x,2,4"}},
        EventCase{"LowerAndNotEqualComparisons",
                  R"([{"conditions": {"t": {"value": 10, "evalFunc": "evalLower"}}},
                      {"conditions": {"t": {"value": 10, "evalFunc": "evalNotEqual"}}},
                      {"conditions": {"t": {"value": 10, "evalFunc": "evalGreater"}}}])",
                  {{"t", 10}, {"t", 11}, {"t", 9}},
                  {"2:completed:2,3", "3:completed:1"}},
        EventCase{"NoConditionsNeverCompleteByEvents", R"([{"info": {"titleLabel": "free"}}])",
                  {{"e", 1}}, {}},
        EventCase{"AnEventNoOneListensToChangesNothing", R"([{"conditions": {"e": {"value": 1}}}])",
                  {{"other", 1}}, {}}),
    [](const auto& info) { return info.param.name; });

// Five definitions have no level and count as level 0, while the sixth is on level 1. With room
// for two, only the first two are tracked, and a completed one keeps its place until the rebuild
// replaces it with the next incomplete one, the third.
TEST_F(Achievements, TheBufferTracksTheFirstIncompleteInListOrder) {
    auto m = make(R"({"achievementsBufferSize": 2, "achievements": [
        {"conditions": {"a": {"value": 1}}}, {"conditions": {"b": {"value": 1}}}, {"conditions": {"c": {"value": 1}}},
        {"conditions": {"d": {"value": 1}}}, {"conditions": {"e": {"value": 1}}}, {"level": 1}]})");
    // The list is fetched anew on each call, so the same lambda shows the buffer before and after
    // a rebuild.
    auto ids = [&] {
        std::string s;
        auto list = m->getCurrentAchievements();
        for (std::size_t i = 1; i <= list->length(); ++i) s += list->get(static_cast<double>(i))["id"].toString();
        return s;
    };
    EXPECT_EQ(ids(), "12");
    post(*m, "c", 1);  // not tracked: nothing
    post(*m, "b", 1);
    EXPECT_EQ(ids(), "12") << "completed ones stay until the owner rebuilds";
    EXPECT_EQ(m->getCurrentCompletedAchievements()->length(), 1u);
    m->updateCurrentAchievements();
    EXPECT_EQ(ids(), "13");
    // The third definition is marked open once the rebuild tracks it, while the fourth, still
    // outside the buffer, is not.
    EXPECT_TRUE(m->savedAchievementsInfo()->get("3")["open"].asBool());
    EXPECT_FALSE(m->savedAchievementsInfo()->get("4")["open"].asBool());
    EXPECT_EQ(log, (std::vector<std::string>{"2:completed:2"}));
    // Levels 0 and 1 both occur in the list, yet the total is 1.
    EXPECT_EQ(m->totalLevels(), 1);
}

// The first configuration is a bare list, which is accepted as definitions but has no place for a
// buffer size, so its event completes nothing.
TEST_F(Achievements, WithoutABufferSizeNothingIsTrackedAndASizeOfZeroTakesOne) {
    auto none = make(R"([{"conditions": {"a": {"value": 1}}}])");
    post(*none, "a", 1);
    EXPECT_TRUE(log.empty());
    // Two definitions are given so that a length of 1 shows a size of zero being raised to one,
    // not taken as no limit.
    auto zero = make(R"({"achievementsBufferSize": 0, "achievements": [{"conditions": {"a": {"value": 1}}},
                                                                       {"conditions": {"a": {"value": 1}}}]})");
    EXPECT_EQ(zero->getCurrentAchievements()->length(), 1u);
}

// A share is the accumulated value over the wanted one, so 2 of 8 is 25. Conditions and steps
// weigh equally: 1 of 2 gives 50 and the untouched step 0, which average to 25.
TEST_F(Achievements, Percentages) {
    auto m = make(R"({"achievementsBufferSize": 4, "achievements": [
        {"conditions": {"a": {"value": 8, "cumulative": true}}},
        {"conditions": {"b": {"value": 2, "cumulative": true}}, "sequentialConditions": [{"c": {"value": 2}}]},
        {},
        {"conditions": {"p": {"value": 4, "cumulative": true, "persists": true}, "q": {"value": 4, "cumulative": true}}}]})");
    post(*m, "a", 2);
    post(*m, "b", 1);
    EXPECT_DOUBLE_EQ(m->getAchievementCompletePercent(definition(*m, 1)), 25);
    EXPECT_DOUBLE_EQ(m->getAchievementCompletePercent(definition(*m, 2)), 25) << "conditions at 50, steps at 0";
    EXPECT_DOUBLE_EQ(m->getAchievementCompletePercent(definition(*m, 3)), 100);
    EXPECT_DOUBLE_EQ(Manager::getConditionCompletePercent(decoded(R"({"value": 5})"), decoded(R"({"accumulatedValue": 9})")), 180)
        << "not capped";
    // An empty set of conditions is 0 percent for this helper, although the achievement with no
    // conditions above counts as 100.
    EXPECT_DOUBLE_EQ(Manager::getConditionsCompletePercent(decoded("{}"), decoded("{}")), 0);
    // The persistent percentage looks at p alone, 2 of 4 or 50. The full one averages it with q,
    // still at 0, and comes to 25.
    post(*m, "p", 2);
    EXPECT_DOUBLE_EQ(m->getPersistAchievementCompletePercent(definition(*m, 4)), 50);
    EXPECT_DOUBLE_EQ(m->getAchievementCompletePercent(definition(*m, 4)), 25);
}

TEST_F(Achievements, ForcingACompleteAchievementAnnouncesItAgain) {
    // Sent hits are read through static calls rather than from the manager, so earlier ones are
    // cleared before the count below.
    NKAnalytics::clearSent();
    auto m = make(R"({"achievementsBufferSize": 1, "achievements": [{"conditions": {"a": {"value": 1}}}]})");
    post(*m, "a", 1);
    // Forcing is not a post, so the second announcement carries the number 1 again.
    m->forceCompleteAchievement(definition(*m, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"1:completed:1", "1:completed:1"}));
    std::size_t hits = 0;
    // Each comparison adds 0 or 1. The label has to equal the number 1, the achievement's
    // position, not a text.
    for (const auto& h : NKAnalytics::sentEventHits())
        hits += h.category == "NK-Achievement" && h.action == "Complete Achievement" && h.label == nk::Value(1);
    EXPECT_EQ(hits, 2u);
}

// Two achievements without a level form level 0 and the third is level 1. With only the first
// complete, updateLevel leaves the level at 0, and it rises once the second is complete too.
TEST_F(Achievements, TheLevelRisesOnlyWhenEveryAchievementOfItIsComplete) {
    auto m = make(R"({"achievementsBufferSize": 5, "achievements": [
        {"conditions": {"a": {"value": 1}}}, {"conditions": {"b": {"value": 1}}}, {"level": 1, "conditions": {"c": {"value": 1}}}]})");
    post(*m, "a", 1);
    m->updateLevel();
    EXPECT_EQ(m->getCurrentLevel(), 0);
    post(*m, "b", 1);
    m->updateLevel();
    EXPECT_EQ(m->getCurrentLevel(), 1);
    EXPECT_EQ(NKSettings::read(NKAchievementsManager::kDefaultLevelKey), nk::Value(1));
    post(*m, "c", 1);
    // The three entries are two completions and one level-up. The first post of "c" is event 3 and
    // leaves no trace, so the same event has to be posted again after the rebuild, where it is
    // number 4.
    EXPECT_EQ(log.size(), 3u) << "level 1 is tracked only after the owner rebuilds";
    m->updateCurrentAchievements();
    post(*m, "c", 1);
    m->updateLevel();
    m->updateLevel();  // level 2 has no definitions: never left
    EXPECT_EQ(m->getCurrentLevel(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"1:completed:1", "2:completed:2", "2:levelup:", "4:completed:3", "4:levelup:"}));
    // An empty argument leaves the level as it is, whereas reset takes it back to 0 and clears the
    // completions.
    m->setCurrentLevel({});
    EXPECT_EQ(m->getCurrentLevel(), 2);
    m->reset();
    EXPECT_EQ(m->getCurrentLevel(), 0);
    EXPECT_FALSE(m->savedAchievementsInfo()->get("1")["completed"].asBool());
}

TEST_F(Achievements, BadDefinitionsStopTheLoadNamingTheirPosition) {
    for (const auto& [config, message] : std::vector<std::pair<std::string, std::string>>{
             {R"([{}, {"level": 1.5}])", "achievement 2: level must be a whole number"},
             {R"([{"level": "one"}])", "achievement 1: level must be a whole number"},
             {R"([{}, {}, 7])", "achievement 3 is not a record"},
             {R"([{"conditions": {"a": {"value": 1, "evalFunc": "evalSometimes"}}}])", "achievement 1 conditions[a]: unknown evalFunc evalSometimes"},
             {R"([{"sequentialConditions": [{"a": 3}]}])", "achievement 1 step 1[a] must be a condition record"}}) {
        // The message matters as well as the throw, so the error is caught and searched for its
        // text. Positions in it count from 1, and so do steps. A configuration that loads is
        // recorded as a failure and the loop moves on to the next.
        try {
            make(config);
            ADD_FAILURE() << config;
        } catch (const nk::Error& e) {
            EXPECT_NE(std::string(e.what()).find("ERROR : NKAchievementsManager : init - " + message), std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(NKAchievementsManager::create({}), nk::Error);
}

// The progress of one launch as the next one finds it.
TEST_F(Achievements, ANewLaunchKeepsPersistentSumsAndCompletionsOnly) {
    const std::string config = R"({"achievementsBufferSize": 5, "achievements": [
        {"conditions": {"p": {"value": 10, "cumulative": true, "persists": true}, "t": {"value": 10, "cumulative": true}}},
        {"conditions": {"done": {"value": 1}}}, {"id": "named", "level": 1}]})";
    {
        // Only the sum of p is marked as persistent, so p and t, both cumulative and both
        // unfinished, show the difference after the next start.
        auto m = make(config);
        post(*m, "p", 3);
        post(*m, "t", 4);
        post(*m, "done", 1);
        m->setCurrentLevel(1);
        // The suspension is dispatched before the file is read back, as when the app goes to the
        // background.
        runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    }
    auto file = runtime.directory(nk::Directory::Documents) / NKAchievementsManager::kDefaultFile;
    auto stored = NKTableToFile::readRecord(NKAchievementsManager::kDefaultFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("1")["conditions"]["p"]["accumulatedValue"], nk::Value(3)) << "ids by position as decimal keys";
    // The stored file still holds the sum of t. It is dropped when the next launch loads the
    // progress, not when it is written.
    EXPECT_EQ(stored->get("1")["conditions"]["t"]["accumulatedValue"], nk::Value(4));
    EXPECT_TRUE(stored->get("named").isTable());

    // The second runtime is given the first one's documents directory, which is how it finds the
    // earlier progress. It has its own module loader, so the modules are registered again before a
    // manager is created.
    auto options = nk::RuntimeOptions::forTests();
    options.documentsDir = runtime.directory(nk::Directory::Documents);
    nk::Runtime next(options);
    registerModules(next.service<nk::ModuleLoader>());
    auto m = NKAchievementsManager::create(decoded(config));
    auto progress = m->savedAchievementsInfo()->get("1");
    EXPECT_EQ(progress["conditions"]["p"]["accumulatedValue"], nk::Value(3));
    EXPECT_EQ(progress["conditions"]["t"]["accumulatedValue"], nk::Value(0));
    EXPECT_TRUE(m->savedAchievementsInfo()->get("2")["completed"].asBool());
    EXPECT_EQ(m->getCurrentLevel(), 1) << "NKAchievementsManagerCurrentLevel carries over";
    EXPECT_EQ(m->getCurrentAchievements()->length(), 1u) << "level 1 has the one named achievement";
}

TEST_F(Achievements, ADamagedProgressFileIsKeptAsideAndProgressStartsEmpty) {
    auto documents = runtime.directory(nk::Directory::Documents);
    // An output stream creates no directories, so the path has to exist first. The temporary
    // stream is closed at the end of its statement, so the truncated JSON is on disk before the
    // manager reads it.
    std::filesystem::create_directories(documents);
    std::ofstream(documents / NKAchievementsManager::kDefaultFile) << "{\"1\": {\"completed\": tr";
    auto m = make(R"({"achievementsBufferSize": 1, "achievements": [{"conditions": {"a": {"value": 1}}}]})");
    EXPECT_FALSE(m->savedAchievementsInfo()->get("1")["completed"].asBool());
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        keptAside = keptAside || entry.path().filename().string().find("-damaged") != std::string::npos;
    EXPECT_TRUE(keptAside);
    // The completion shows that the manager still works after dropping the damaged progress.
    post(*m, "a", 1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Achievements, ProgressRecordsOfTheWrongKindCountAsNone) {
    auto documents = runtime.directory(nk::Directory::Documents);
    std::filesystem::create_directories(documents);
    std::ofstream(documents / NKAchievementsManager::kDefaultFile)
        << R"({"1": {"conditions": 4, "completed": "yes"}, "2": [1], "3": {"conditions": {"a": {"accumulatedValue": "lots"}}}})";
    // The third sum is persistent, so a usable stored number would survive the load. "lots" counts
    // as 0 instead, and two posts of 1 are needed to reach 2. The first two complete at event 1,
    // so neither "yes" nor the list was taken as an earlier completion.
    auto m = make(R"({"achievementsBufferSize": 3, "achievements": [
        {"conditions": {"a": {"value": 1}}}, {"conditions": {"a": {"value": 1}}},
        {"conditions": {"a": {"value": 2, "cumulative": true, "persists": true}}}]})");
    post(*m, "a", 1);
    post(*m, "a", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"1:completed:1,2", "2:completed:3"}));
}

}  // namespace
