// The rating bookkeeping as start-up loads it, over a saved settings file: the
// version reset, a status that is no record, counted uses, and the prompt of
// its own that its custom events make due.
#include <filesystem>
#include <fstream>

#include "engine/core/Json.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedback.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKRating.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/StartupFixture.hpp"
#include "support/CaseNames.hpp"

namespace {

using nk::Table;
using nk::Value;

// Tests build on start(), which has to run before NKRating is touched because the modules read the
// build number and the saved status while they load.
class Rating : public startuptest::StartupFixture {
protected:
    // Loads the bookkeeping of a build with `versionCode` over a settings file holding `status`.
    void start(double versionCode, const std::string& status) {
        // The stub goes in before the require loop, so the rating code compares the saved version
        // with this number and not with that of a real build.
        loader().replaceModule("nkquarnlibrary.NKBuildSettingsInfo", [versionCode](const std::string&) {
            return Value(Table::record({{"versionCode", versionCode}, {"appName", "Plumes of Dorvane"}}));
        });
        auto documents = runtime.directory(nk::Directory::Documents);
        std::filesystem::create_directories(documents);
        // The status is pasted in as raw JSON, so a test can also pass a value that is no object:
        // "3" gives {"kNKRatingStatus": 3}. The unnamed stream closes at the end of the statement,
        // which leaves the file complete before the modules load.
        std::ofstream(documents / "NKSettingsFile.json") << R"({"kNKRatingStatus": )" << status << "}";
        for (const char* m : {"Constants", "config", "NKConfig", "nkquarnlibrary.NKRating"}) NKRequire::require(m);
    }
    // Comparing the whole record as text makes a left-over or missing field fail as well as a
    // wrong value.
    std::string saved() { return nk::json::encode(Value(NKRating::status())); }
};

struct VersionCase {
    const char* description;
    double build;
    const char* status;
    const char* after;
};

class VersionReset : public Rating, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionReset, OnlyAHigherBuildClearsTheAnswers) {
    const auto& c = GetParam();
    start(c.build, c.status);
    // The expected text is decoded and encoded again, so its spacing cannot cause a mismatch. It
    // must be valid JSON, since the result of decode is dereferenced unchecked.
    EXPECT_EQ(saved(), nk::json::encode(*nk::json::decode(c.after)));
}

// In the first row build 5 is above the saved 3: both flags turn false, the version becomes 5, and
// kEventUses and playCount vanish. Build 5 against 5 and 4 against 5 leave the record alone, and
// so does build 9 when no kRatingVersion was saved.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionReset,
    ::testing::Values(
        VersionCase{"a higher build clears the flags, uses and events", 5,
                    R"({"kApplicationRated":true,"kRatingCanceled":true,"kRatingVersion":3,"kEventUses":9,"playCount":20})",
                    R"({"kApplicationRated":false,"kRatingCanceled":false,"kRatingVersion":5})"},
        VersionCase{"the same build changes nothing", 5, R"({"kApplicationRated":true,"kRatingVersion":5,"kEventUses":2})",
                    R"({"kApplicationRated":true,"kRatingVersion":5,"kEventUses":2})"},
        VersionCase{"a lower build changes nothing", 4, R"({"kRatingCanceled":true,"kRatingVersion":5})",
                    R"({"kRatingCanceled":true,"kRatingVersion":5})"},
        VersionCase{"no version is never reset", 9, R"({"kApplicationRated":true,"playCount":3})",
                    R"({"kApplicationRated":true,"playCount":3})"},
        VersionCase{"the earlier fields go", 1, R"({"dayCounterStart":1,"uses":4,"versionCode":1})", R"({})"}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

TEST_F(Rating, AStatusThatIsNoRecordReadsAsEmptyWithOneWarning) {
    start(1, "3");
    EXPECT_EQ(saved(), "{}");
    EXPECT_EQ(runtime.console().count("\"kNKRatingStatus\" of NKSettingsFile.json is no record"), 1u);
    // Accepting writes a proper record over the bad value, so the warning count must still be one
    // afterwards.
    NKRating::accept();
    EXPECT_EQ(NKSettings::read(NKRating::kStatusKey)["kApplicationRated"], Value(true));
    EXPECT_EQ(runtime.console().count("is no record"), 1u);
}

TEST_F(Rating, StartsAndResumesAreCountedAndTheAnswersRecorded) {
    start(2, "{}");
    auto& events = runtime.service<nk::SystemEvents>();
    events.dispatch({nk::SystemEventType::ApplicationStart, {}});
    events.dispatch({nk::SystemEventType::ApplicationResume, {}});
    // One start and one resume each add a use, which makes 2 from an empty record.
    EXPECT_EQ(NKRating::status()->get("kEventUses").asNumber(), 2);
    NKInteractionManager::notify("refusedFeedback");
    EXPECT_EQ(NKRating::status()->get("kRatingCanceled"), Value(true));
    // A refusal also stores the build it was given to; the version reset compares against that
    // number on a later load.
    EXPECT_EQ(NKRating::status()->get("kRatingVersion").asNumber(), 2);
    EXPECT_FALSE(NKRating::didRate());
    NKInteractionManager::notify("acceptedRating", true);
    EXPECT_TRUE(NKRating::didRate());
}

TEST_F(Rating, ItsOwnPromptComesAtTheListedPlayCountsUntilAnswered) {
    start(1, "{}");
    EXPECT_FALSE(NKRating::logEvent("playCount", 2));
    // A count that makes the prompt due returns the event's name, while 2 returns an empty
    // optional.
    EXPECT_EQ(NKRating::logEvent("playCount", 3), std::optional<std::string>("playCount"));
    auto prompt = NKRating::contentStack()->peekContent();
    EXPECT_TRUE(std::dynamic_pointer_cast<NKContentFeedback::Feedback>(prompt));
    NKRating::cancelRate();
    EXPECT_FALSE(NKRating::logEvent("playCount", 6));
}

}  // namespace
