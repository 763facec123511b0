// Every member of the four dictionaries the interaction rules name, one table
// per dictionary, on a rule record as the usage file would hold it. The build's
// version code is 7 (a stand-in build settings module).
#include <functional>
#include <string>

#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteraction.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCommonActions.hpp"
#include "src/StartupFixture.hpp"
#include "support/CaseNames.hpp"

namespace {

using nk::Table;
using nk::Value;
namespace actions = NKInteractionCommonActions;

// Seconds on the wall clock. The timeDiffInDays cases count from here: 1799913600 is exactly 86400
// seconds, one day, earlier, and 1800086400 is one day ahead.
constexpr double kNow = 1800000000;

class CommonActions : public startuptest::StartupFixture {
protected:
    // The build settings are replaced before a test body runs, so the current version is 7 for
    // each action that asks for it. The pinned clock makes the day cases exact to the second.
    void SetUp() override {
        StartupFixture::SetUp();
        loader().replaceModule("nkquarnlibrary.NKBuildSettingsInfo", [](const std::string&) {
            return Value(Table::record({{"versionCode", 7}, {"appName", "Plumes of Dorvane"}}));
        });
        runtime.setWallTime(kNow);
    }
    // A rule record from its JSON text.
    static nk::TablePtr record(const std::string& json) { return nk::json::decode(json)->asTable(); }
    // Records are compared as encoded text. The expected JSON is decoded and encoded again too, so
    // spacing and number format in the literals cannot make a case fail.
    static std::string text(const nk::TablePtr& data) { return nk::json::encode(Value(data)); }
};

// `before` and `after` are the whole record as JSON, so a case also shows that other keys are left
// alone. A default Value() passes nil, which is how a case leaves the value out.
struct UpdateCase {
    const char* description;
    const char* member;
    const char* before;
    Value value;
    const char* after;
};

class Updates : public CommonActions, public ::testing::WithParamInterface<UpdateCase> {};

// The update works in place: `data` and the Value passed to the call share one table, so the
// result is read from `data` and the call's return is ignored.
TEST_P(Updates, RecordTheEventInTheRulesRecord) {
    const auto& c = GetParam();
    auto data = record(c.before);
    // The order of arguments is the record, the key of the criterion and the event's value. Each
    // case uses the key "e".
    actions::update()->get(c.member).call({Value(data), "e", c.value});
    EXPECT_EQ(text(data), nk::json::encode(*nk::json::decode(c.after)));
}

// Only false clears a flag: nil and even 0 store true. A nil for "value" removes the key, so
// {"e":3,"f":1} becomes {"f":1}. flagVersion keeps one entry per build under the version as text;
// with build 7, false added to {"5":true} gives {"5":true,"7":false}, and the older entry stays.
INSTANTIATE_TEST_SUITE_P(
    Table, Updates,
    ::testing::Values(UpdateCase{"incremental from nothing", "incremental", "{}", Value("ignored"), R"({"e":1})"},
                      UpdateCase{"incremental counts on", "incremental", R"({"e":4})", Value(), R"({"e":5})"},
                      UpdateCase{"flag false", "flag", R"({"e":true})", Value(false), R"({"e":false})"},
                      UpdateCase{"flag without a value", "flag", "{}", Value(), R"({"e":true})"},
                      UpdateCase{"flag of any other value", "flag", "{}", Value(0), R"({"e":true})"},
                      UpdateCase{"value stored", "value", "{}", Value(kNow), R"({"e":1800000000})"},
                      UpdateCase{"value absent removes", "value", R"({"e":3,"f":1})", Value(), R"({"f":1})"},
                      UpdateCase{"flagVersion makes the record", "flagVersion", "{}", Value(true), R"({"e":{"7":true}})"},
                      UpdateCase{"flagVersion keeps older builds", "flagVersion", R"({"e":{"5":true}})", Value(false),
                                 R"({"e":{"5":true,"7":false}})"}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

// `target` is what the rule asks for and `data` what has been recorded so far under "e", except
// for versionUpdate, which reads the key "version".
struct ConditionCase {
    const char* description;
    const char* member;
    const char* data;
    Value target;
    bool holds;
};

class Conditions : public CommonActions, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(Conditions, HoldAsTheirRulesSay) {
    const auto& c = GetParam();
    // The result is judged by truthiness, so a condition may answer nil as well as false when it
    // does not hold.
    Value result = actions::condition()->get(c.member).call1({Value(record(c.data)), "e", c.target});
    EXPECT_EQ(result.truthy(), c.holds);
}

// flagVersion takes the highest key as a number: of "10" and "9" it is 10, whose false fails the
// rule, though as text "9" would sort last. Keys that are not numbers are passed over. A true
// under 5 holds in build 7, but a true under 7 does not. versionUpdate compares the recorded
// version with the build, so 6 holds and 7 fails whatever the target; with no record the target 3
// takes its place. "greater" includes equality, and "multiple" refuses 0 although 0 divides evenly
// by 5.
INSTANTIATE_TEST_SUITE_P(
    Table, Conditions,
    ::testing::Values(ConditionCase{"equals absent as 0", "equals", "{}", Value(0), true},
                      ConditionCase{"equals differs", "equals", R"({"e":2})", Value(3), false},
                      ConditionCase{"greater at the target", "greater", R"({"e":3})", Value(3), true},
                      ConditionCase{"greater below", "greater", R"({"e":2})", Value(3), false},
                      ConditionCase{"flag false holds when absent", "flag", "{}", Value(false), true},
                      ConditionCase{"flag false holds for false", "flag", R"({"e":false})", Value(false), true},
                      ConditionCase{"flag false fails for true", "flag", R"({"e":true})", Value(false), false},
                      ConditionCase{"flag true holds for true", "flag", R"({"e":true})", Value(true), true},
                      ConditionCase{"multiple of 5", "multiple", R"({"e":10})", Value(5), true},
                      ConditionCase{"multiple with a remainder", "multiple", R"({"e":11})", Value(5), false},
                      ConditionCase{"multiple never for 0", "multiple", R"({"e":0})", Value(5), false},
                      ConditionCase{"multiple never when absent", "multiple", "{}", Value(5), false},
                      ConditionCase{"timeDiffInDays when never shown", "timeDiffInDays", "{}", Value(1), true},
                      ConditionCase{"timeDiffInDays a day later", "timeDiffInDays", R"({"e":1799913600})", Value(1), true},
                      ConditionCase{"timeDiffInDays a second short", "timeDiffInDays", R"({"e":1799913601})", Value(1), false},
                      ConditionCase{"timeDiffInDays in the future", "timeDiffInDays", R"({"e":1800086400})", Value(1), false},
                      ConditionCase{"flagVersion never accepted", "flagVersion", "{}", Value(false), false},
                      ConditionCase{"flagVersion empty record", "flagVersion", R"({"e":{}})", Value(false), false},
                      ConditionCase{"flagVersion accepted in an older build", "flagVersion", R"({"e":{"5":true}})",
                                    Value(false), true},
                      ConditionCase{"flagVersion accepted in this build", "flagVersion", R"({"e":{"5":true,"7":true}})",
                                    Value(false), false},
                      ConditionCase{"flagVersion newest key by number", "flagVersion", R"({"e":{"10":false,"9":true}})",
                                    Value(false), false},
                      ConditionCase{"flagVersion ignores keys that are no version", "flagVersion",
                                    R"({"e":{"x":false,"5":true}})", Value(false), true},
                      ConditionCase{"flagOnCurrentVersion accepted now", "flagOnCurrentVersion", R"({"e":{"7":true}})",
                                    Value(true), true},
                      ConditionCase{"flagOnCurrentVersion absent", "flagOnCurrentVersion", "{}", Value(false), true},
                      ConditionCase{"versionUpdate from an older build", "versionUpdate", R"({"version":6})", Value(7), true},
                      ConditionCase{"versionUpdate in this build", "versionUpdate", R"({"version":7})", Value(0), false},
                      ConditionCase{"versionUpdate without a record takes the target", "versionUpdate", "{}", Value(3),
                                    true}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

// A reset removes the key instead of storing 0 or false, so the criterion then reads as absent.
// The second key "f" shows that only the named criterion goes.
TEST_F(CommonActions, ResetsForgetTheCriterionAndUpdateVersionMarksTheRule) {
    for (const char* member : {"incremental", "flag"}) {
        auto data = record(R"({"e":3,"f":true})");
        actions::reset()->get(member).call({Value(data), "e"});
        EXPECT_EQ(text(data), text(record(R"({"f":true})"))) << member;
    }
    // updateVersion is handed the rule object itself, not its record as the other dictionaries
    // are, and writes into the table that rule->data() returns.
    auto rule = std::make_shared<NKInteraction::Interaction>("r", nullptr, Table::make());
    actions::afterAction()->get("updateVersion").call({Value(rule)});
    // This is the number versionUpdate reads later: once 7 is stored, that condition fails until
    // the build's version rises.
    EXPECT_EQ(rule->data()->get("version").asNumber(), 7);
    // The counts make this test fail when a member is added to either dictionary, as a reminder to
    // cover it here.
    EXPECT_EQ(actions::afterAction()->entries().size(), 1u);
    EXPECT_EQ(actions::reset()->entries().size(), 2u);
}

}  // namespace
