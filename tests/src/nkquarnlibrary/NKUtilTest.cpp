/*
 * Exercises the general helpers of NKUtil: random seeding, printing, guarded and bound calls, key
 * making, file copying, time and path parsing, and the module's own load. Most of them work on the
 * current Runtime, so the tests set its options or globals first, call the helper, and then read
 * the console, the events, the random stream or the Documents folder. Order matters in two places:
 * the key mode is read when NKUtil::load runs, and random draws are compared with a stream rebuilt
 * here from the same seed.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace {

using nk::Table;
using nk::Value;
namespace fs = std::filesystem;

// The Runtime is a member, so each test starts with an empty console, its own globals and the
// random state given by the test options.
class GeneralUtilities : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    std::string consoleText() {
        std::string all;
        // Joins the messages, for searches where the text may have landed in any of them.
        for (const auto& l : runtime.console().lines()) all += l + "\n";
        return all;
    }
};

// ---- seeding ------------------------------------------------------------------

TEST(RandomSeed, WallClockRuleReversesTheMillisecondDigitsAndKeepsTen) {
    // Reversed, the digits of 1766838000125 read 5210008386671, and the first ten are kept.
    // Reversal puts the fast-changing milliseconds in front, so close start times give very
    // different seeds.
    EXPECT_EQ(NKUtil::seedFromWallClock(1766838000.125), 5210008386u);  // ms 1766838000125
    // 1766838000500 reversed starts 0050008386; as a number the two zeros in front drop away, and
    // eight digits remain.
    EXPECT_EQ(NKUtil::seedFromWallClock(1766838000.5), 50008386u);      // leading zeros vanish
}

// Rebuilds the expected stream with the standard engine: five draws are thrown away and the sixth
// is returned. The comparisons are exact, so engine, distribution and number of discarded draws
// must all match what the Runtime and setRandomSeed do.
double firstDrawAfterSeeding(std::uint64_t seed) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < 5; ++i) uniform(engine);
    return uniform(engine);
}

TEST(RandomSeed, UnseededCallUsesTheWallClockAndDiscardsFiveDraws) {
    auto options = nk::RuntimeOptions::forTests();
    // The test options carry a seed, which would win over the wall clock, so it is removed first.
    options.seed.reset();
    options.wallClockStart = 1766838000.125;
    nk::Runtime runtime(options);
    NKUtil::setRandomSeed();
    EXPECT_EQ(runtime.random(), firstDrawAfterSeeding(5210008386u));
}

TEST_F(GeneralUtilities, FixedSeedRepeatsAfterTheFiveDiscardedDraws) {
    NKUtil::setRandomSeed(42);
    std::vector<double> first{runtime.random(), runtime.random(), runtime.random()};
    NKUtil::setRandomSeed(42);
    std::vector<double> second{runtime.random(), runtime.random(), runtime.random()};
    // Seeding again must reset the stream completely; any state left from the first three draws
    // would shift the second list.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], firstDrawAfterSeeding(42));
}

TEST_F(GeneralUtilities, UnseededCallInARunStartedWithASeedUsesThatSeed) {
    NKUtil::setRandomSeed();  // the test runtime was started with seed 1
    EXPECT_EQ(runtime.random(), firstDrawAfterSeeding(1));
}

// ---- text forms ---------------------------------------------------------------

TEST_F(GeneralUtilities, InjectiveToStringQuotesOnlyTexts) {
    EXPECT_EQ(NKUtil::injectiveToString("abc"), "\"abc\"");
    EXPECT_EQ(NKUtil::injectiveToString(3), "3");
    // The quotes keep the text "3" apart from the number 3, so different values don't share one
    // form.
    EXPECT_EQ(NKUtil::injectiveToString("3"), "\"3\"");
    EXPECT_EQ(NKUtil::injectiveToString(Value()), "nil");
    EXPECT_EQ(NKUtil::injectiveToString(false), "false");
}

TEST_F(GeneralUtilities, PrintTableOfACyclicRecordPrintsTheInnerOccurrenceOnce) {
    auto t = Table::record({{"a", 1}});
    // The record now holds a pointer to itself, which the reference count alone can't free; the
    // last line of the test breaks the cycle.
    t->set("self", t);
    NKUtil::printTable(t);
    // The table's text form differs from run to run, so the expected printout is put together from
    // it.
    std::string id = Value(t).toString();
    ASSERT_EQ(runtime.console().lines().size(), 1u);
    EXPECT_EQ(runtime.console().lines()[0],
              "printTable call :\n"
              "    " + id + " {\n"
              "        [\"a\"] = 1,\n"
              "        [\"self\"] = " + id + " {\n"
              "            *" + id + "\n"
              "        },\n"
              "    }");
    t->set("self", Value());
}

TEST_F(GeneralUtilities, PrintTableOptionsLimitWhatIsOpened) {
    auto deep = Table::record({{"x", 1}});
    auto skipped = Table::record({{"y", 2}});
    auto t = Table::list({"v"});
    t->set("deep", Table::record({{"deeper", deep}}));
    t->set("hidden", Table::make());
    t->set("other", skipped);
    NKUtil::PrintTableOptions o;
    // t is the first level and the record under "deep" the second, so the one under "deeper" is
    // announced but not opened. Its marker has four indents: entries of t have two, entries of
    // "deep" three.
    o.maxDepth = 2;
    o.skipKeys = {Value("hidden")};
    o.skipValues = {skipped};
    o.customIndent = "-";
    NKUtil::printTable(t, o);
    std::string out = runtime.console().lines().at(0);
    EXPECT_NE(out.find("\n--[1] = \"v\",\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n----(max depth limit reached)\n"), std::string::npos) << out;
    // A skipped key hides its value entirely, while a skipped value still shows which table it
    // was.
    EXPECT_NE(out.find("--[\"hidden\"] = (skipped),"), std::string::npos) << out;
    EXPECT_NE(out.find("--[\"other\"] = " + Value(skipped).toString() + " { (skipped) },"), std::string::npos);
    EXPECT_EQ(out.find("[\"x\"]"), std::string::npos);

    // Cleared so that the first message is the one from the next call.
    runtime.console().clear();
    NKUtil::printTable("plain");
    EXPECT_EQ(runtime.console().lines().at(0), "printTable call :\n    \"plain\"");
}

TEST_F(GeneralUtilities, PrintTableSplitsLongPrintoutsIntoContinuedMessages) {
    auto big = Table::make();
    // Entries are numbered from 1 but hold i from 0, so the last one prints as [2500] = 2499.
    for (int i = 0; i < 2500; ++i) big->append(i);
    NKUtil::printTable(big);
    const auto& lines = runtime.console().lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("printTable call :\n", 0), 0u);
    // Only the first message has the plain heading; each later one is marked as a continuation.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("printTable call (cont.) :\n", 0), 0u);
    }
    EXPECT_NE(consoleText().find("[2500] = 2499,"), std::string::npos);
}

TEST_F(GeneralUtilities, PrintTableShowsChildrenWhenAsked) {
    // numChildren tells how many of the numbered entries are children; "name" is an ordinary field
    // and is left out by dontPrintNonChildren.
    auto group = Table::record({{"numChildren", 2}, {"name", "g"}});
    group->set(1, "first");
    group->set(2, "second");
    NKUtil::PrintTableOptions o;
    o.printChildren = true;
    o.dontPrintNonChildren = true;
    NKUtil::printTable(group, o);
    std::string out = runtime.console().lines().at(0);
    EXPECT_NE(out.find("[2] = \"second\","), std::string::npos);
    EXPECT_EQ(out.find("name"), std::string::npos);
}

// ---- calls --------------------------------------------------------------------

TEST_F(GeneralUtilities, BindPassesBoundValuesThenTheCallsOwnIncludingAbsentOnes) {
    nk::Values seen;
    auto f = nk::makeFunction([&](const nk::Values& a) {
        seen = a;
        return nk::Values{Value("r1"), Value("r2")};
    });
    // The absent second value keeps its place, so the 4 from the call arrives fourth. Dropping it
    // would move every later argument forward by one.
    auto bound = NKUtil::bind(f, {1, Value(), 3});
    nk::Values results = Value(bound).call({4});
    EXPECT_EQ(seen, (nk::Values{1, Value(), 3, 4}));
    EXPECT_EQ(results, (nk::Values{"r1", "r2"}));

    // Nothing bound and nothing passed: the function still runs, with an empty argument list.
    Value(NKUtil::bind(f, {})).call({});
    EXPECT_TRUE(seen.empty());
}

TEST_F(GeneralUtilities, SafeCallReturnsResultsOrReportsTheFailureAsAnEvent) {
    std::vector<nk::TablePtr> events;
    runtime.service<nk::RuntimeEvents>().addEventListener(
        "unhandledError", [&](const nk::TablePtr& e) { events.push_back(e); });

    auto ok = nk::makeFunction([](const nk::Values& a) { return a; });
    EXPECT_EQ(NKUtil::safeCall(ok, {1, 2}), (nk::Values{1, 2}));
    EXPECT_TRUE(events.empty());

    auto failing = nk::makeFunction([](const nk::Values&) -> nk::Values { throw nk::Error("ERROR : x : y - broken"); });
    // A failed call gives an empty list, just like a function that returns nothing; only the event
    // tells the two apart.
    EXPECT_TRUE(NKUtil::safeCall(failing).empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->get("name").asString(), "unhandledError");
    EXPECT_EQ(events[0]->get("errorMessage").asString(), "ERROR : x : y - broken");
    // A result of 0 from rfind with start 0 means that the trace begins with the message.
    EXPECT_EQ(events[0]->get("stackTrace").asString().rfind("ERROR : x : y - broken\n", 0), 0u);

    EXPECT_TRUE(NKUtil::safeCall(Value()).empty());  // calling nothing is a failure too
    // Given a C++ callable, safeCall answers with a bool instead of a list of results.
    EXPECT_FALSE(NKUtil::safeCall([] { throw std::runtime_error("cpp"); }));
    EXPECT_TRUE(NKUtil::safeCall([] {}));
    EXPECT_FALSE(NKUtil::safeCall([] { throw 7; }));  // not even a standard exception escapes
    // One event for each failure: the thrown Error, the nil call, the runtime_error and the thrown
    // int.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(GeneralUtilities, DefaultRoutinesDoNothingAndPassValuesThrough) {
    EXPECT_TRUE(Value(NKUtil::kfEmpty()).call({1}).empty());
    EXPECT_EQ(Value(NKUtil::kfIdentity()).call({1, Value(), "x"}), (nk::Values{1, Value(), "x"}));
    // The same function object comes back on each call, so callers can compare against it to see
    // whether a default is still in place.
    EXPECT_EQ(NKUtil::kfEmpty(), NKUtil::kfEmpty());
}

// ---- keys ---------------------------------------------------------------------

TEST_F(GeneralUtilities, ReleaseKeysAreSmallNumbersUniquePerGroup) {
    // Has to be set before load, which reads the debug flag once.
    runtime.setGlobal("configNK", Table::record({{"debug", false}}));
    NKUtil::load();
    EXPECT_EQ(NKUtil::newKey("a"), Value(1));
    EXPECT_EQ(NKUtil::newKey("b"), Value(2));
    // Groups have a counter of their own: after two groups, "c" still gets 3, the next number
    // among the ungrouped keys.
    Value g = NKUtil::newKeyGroup("g");
    Value h = NKUtil::newKeyGroup("h");
    EXPECT_EQ(g, Value(1));
    EXPECT_EQ(h, Value(2));
    EXPECT_EQ(NKUtil::newKey("a", g), Value(1));
    EXPECT_EQ(NKUtil::newKey("b", g), Value(2));
    // The same number as "a" in g. A key is unique only inside its group, so keys of different
    // groups mustn't share one table.
    EXPECT_EQ(NKUtil::newKey("a", h), Value(1));
    EXPECT_EQ(NKUtil::newKey("c"), Value(3));
}

TEST_F(GeneralUtilities, DebugKeysAreTheNamesAndTheModeIsFixedAtLoad) {
    runtime.setGlobal("configNK", Table::record({{"debug", true}}));
    NKUtil::load();
    // Changed after load, so it has no effect and the names still come back.
    runtime.global("configNK").asTable()->set("debug", false);
    EXPECT_EQ(NKUtil::newKeyGroup("buttons"), Value("buttons"));
    EXPECT_EQ(NKUtil::newKey("kPress", "buttons"), Value("kPress"));
}

// ---- files --------------------------------------------------------------------

class FileCopy : public GeneralUtilities {
protected:
    // Taken from the inherited runtime, which is already built when this member is initialised.
    fs::path docs = runtime.directory(nk::Directory::Documents);
    // The temporary stream closes at the end of the statement, so the data is on disk before the
    // next step reads it.
    void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts every entry, folders included, so a staging file left behind would show as one too
    // many.
    std::size_t filesInDocuments() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(docs), fs::directory_iterator()));
    }
};

TEST_F(FileCopy, DoesFileExistOnlyForReadableFiles) {
    write(docs / "here.txt", "x");
    fs::create_directories(docs / "folder");
    EXPECT_TRUE(NKUtil::doesFileExist("here.txt", nk::Directory::Documents));
    EXPECT_FALSE(NKUtil::doesFileExist("missing.txt", nk::Directory::Documents));
    // A folder exists on disk but doesn't count as a file.
    EXPECT_FALSE(NKUtil::doesFileExist("folder", nk::Directory::Documents));
}

TEST_F(FileCopy, OutcomesForMissingSourceKeptTargetAndCopy) {
    using NKUtil::CopyOutcome;
    const auto D = nk::Directory::Documents;
    EXPECT_EQ(NKUtil::copyFile("none.db", D, "t.db", D, true), CopyOutcome::NoSource);
    // Callers get one of four values: nil for no source, 1 for a kept target, 2 for a copy and
    // false for a failure. nil and false are both untrue in a condition, so telling them apart
    // takes a comparison.
    EXPECT_TRUE(NKUtil::toValue(CopyOutcome::NoSource).isNil());

    // The explicit length of 9 keeps the zero byte in the middle and what follows it; a copy that
    // treats the content as a C string would stop after four bytes.
    write(docs / "seed.db", std::string("seed\0data", 9));
    write(docs / "t.db", "old");
    EXPECT_EQ(NKUtil::copyFile("seed.db", D, "t.db", D, false), CopyOutcome::TargetKept);
    EXPECT_EQ(NKUtil::toValue(CopyOutcome::TargetKept), Value(1));
    EXPECT_EQ(read(docs / "t.db"), "old");

    EXPECT_EQ(NKUtil::copyFile("seed.db", D, "t.db", D, true), CopyOutcome::Copied);
    EXPECT_EQ(NKUtil::toValue(CopyOutcome::Copied), Value(2));
    EXPECT_EQ(read(docs / "t.db"), std::string("seed\0data", 9));

    // With overwriting off, a target that doesn't exist yet is still written.
    EXPECT_EQ(NKUtil::copyFile("seed.db", D, "fresh.db", D, false), CopyOutcome::Copied);
    EXPECT_EQ(read(docs / "fresh.db"), read(docs / "seed.db"));
    // The three are seed.db, t.db and fresh.db.
    EXPECT_EQ(filesInDocuments(), 3u);  // no staging file stays behind
    EXPECT_TRUE(runtime.console().lines().empty());
}

TEST_F(FileCopy, FailedReadLeavesTheTargetUntouchedAndNoStagingFile) {
    // The old content is there to show that a copy which fails midway doesn't truncate or replace
    // the target. The source path belongs to Linux, so this test needs that system.
    write(docs / "t.db", "old");
    // Opens for reading, but every read fails.
    auto outcome = NKUtil::copyFile("/proc/self/mem", nk::Directory::Documents, "t.db",
                                    nk::Directory::Documents, true);
    EXPECT_EQ(outcome, NKUtil::CopyOutcome::Failed);
    EXPECT_EQ(NKUtil::toValue(outcome), Value(false));
    EXPECT_TRUE(runtime.console().contains("read error!"));
    EXPECT_EQ(read(docs / "t.db"), "old");
    EXPECT_EQ(filesInDocuments(), 1u);
}

TEST_F(FileCopy, TargetThatCannotBeOpenedIsReported) {
    write(docs / "seed.db", "s");
    // The source is readable, so the failure comes from the target: its folders don't exist and
    // the copy doesn't create them.
    auto outcome = NKUtil::copyFile("seed.db", nk::Directory::Documents, "no/such/dir/t.db",
                                    nk::Directory::Documents, true);
    EXPECT_EQ(outcome, NKUtil::CopyOutcome::Failed);
    EXPECT_TRUE(runtime.console().contains("writeFileName open error!"));
}

// ---- small functions ----------------------------------------------------------

TEST_F(GeneralUtilities, ReferencePointsConvertToAnchors) {
    using RP = NKUtil::ReferencePoint;
    // Anchors run from 0 at the left or top to 1 at the right or bottom. Each case is checked
    // through the function and through the global map, which must agree.
    struct Case {
        RP point;
        double x, y;
    } cases[] = {{RP::Center, 0.5, 0.5}, {RP::TopCenter, 0.5, 0},   {RP::BottomCenter, 0.5, 1},
                 {RP::CenterLeft, 0, 0.5}, {RP::CenterRight, 1, 0.5}, {RP::TopLeft, 0, 0},
                 {RP::TopRight, 1, 0},     {RP::BottomLeft, 0, 1},    {RP::BottomRight, 1, 1}};
    // Publishes the anchorForReferencePoint global read on the next line.
    NKUtil::load();
    Value map = runtime.global("anchorForReferencePoint");
    for (const auto& c : cases) {
        auto a = NKUtil::convertReferencePointConstantsToAnchor(c.point);
        EXPECT_EQ(a.anchorX, c.x);
        EXPECT_EQ(a.anchorY, c.y);
        Value entry = map[NKUtil::referencePointName(c.point)];
        EXPECT_EQ(entry["anchorX"].asNumber(), c.x);
        EXPECT_EQ(entry["anchorY"].asNumber(), c.y);
    }
}

TEST_F(GeneralUtilities, MinElementSearchesFrom10000) {
    EXPECT_EQ(NKUtil::minElement(Table::make()), 10000);
    // The search starts at 10000 and only goes down, so a list of larger numbers returns a value
    // it doesn't contain.
    EXPECT_EQ(NKUtil::minElement(Table::list({10001, 20000})), 10000);
    EXPECT_EQ(NKUtil::minElement(Table::list({3, 20000, -1})), -1);
}

TEST_F(GeneralUtilities, MakeTimeStampReadsLocalTimeWithFractionAndZone) {
    std::tm tm{};
    // Years count from 1900 and months from 0, so 2 is March.
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 10;
    tm.tm_min = 20;
    tm.tm_sec = 30;
    // Lets mktime work out whether daylight saving applies on that date in the local zone.
    tm.tm_isdst = -1;
    double local = static_cast<double>(std::mktime(&tm));
    EXPECT_EQ(NKUtil::makeTimeStamp("2024-03-05T10:20:30Z"), local);
    // The fraction is added, but the zone isn't applied: "+02:00" and "Z" both leave the clock
    // time as local time. Stamps from different zones therefore can't be compared through this
    // result.
    EXPECT_EQ(NKUtil::makeTimeStamp("2024-03-05T10:20:30.25+02:00"), local + 0.25);
    EXPECT_EQ(NKUtil::makeTimeStamp("2024-03-05 10:20:30-0130"), std::nullopt);  // not a letter
    EXPECT_EQ(NKUtil::makeTimeStamp("2024-03-05t10:20:30-0130"), local);
    EXPECT_EQ(NKUtil::makeTimeStamp("yesterday"), std::nullopt);
}

TEST_F(GeneralUtilities, CollisionFilterGoesOnCopiesThatShareSubRecords) {
    auto vertices = Table::list({0, 0, 10, 0, 0, 10});
    auto shape = Table::record({{"density", 1}, {"shape", vertices}});
    auto filter = Table::record({{"categoryBits", 8}, {"maskBits", 16}});
    auto out = NKUtil::setCollisionFilterForShapes(filter, {shape, Table::record({{"radius", 5}})});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0], shape);
    // The copy is shallow: vertices and filter are the same tables as the caller's. A later change
    // to the filter table reaches each shape that was given it.
    EXPECT_EQ(out[0]->get("shape").asTable(), vertices);
    EXPECT_EQ(out[0]->get("filter").asTable(), filter);
    EXPECT_EQ(out[1]->get("radius").asNumber(), 5);
    EXPECT_TRUE(shape->get("filter").isNil());
}

// The last component of the origin is dropped first, and each "../" drops one more. From "a.b.c.D"
// the folder is a.b.c, two steps up leave a, and "Up" gives "a.Up". With nothing left to drop, the
// path starts at the root.
TEST(RelativePath, ResolvesAgainstTheCallersFolder) {
    struct Case {
        const char* path;
        const char* origin;
        const char* expected;
    } cases[] = {
        {"NKContents.NKContentRating.NKContentRating", "nkquarnlibrary.NKRateDialogue",
         "nkquarnlibrary.NKContents.NKContentRating.NKContentRating"},
        {"../NKContentFeedback.NKContentFeedbackStylesheet",
         "nkquarnlibrary.NKContents.NKContentRating.NKContentRatingStylesheet",
         "nkquarnlibrary.NKContents.NKContentFeedback.NKContentFeedbackStylesheet"},
        {"../virurer.NKSkeleton", "nkquarnlibrary.NKSkeleton", "virurer.NKSkeleton"},
        {"../../../x.Y", "a.b.C", "x.Y"},  // more "../" than components: the root
        {"Sibling", "Root", "Sibling"},
        {"../../Up", "a.b.c.D", "a.Up"},
    };
    for (const auto& c : cases) EXPECT_EQ(NKUtil::relativePath(c.path, c.origin), c.expected) << c.path;
}

TEST_F(GeneralUtilities, LoadingTheModuleLoadsMathFirstAndDefinesTheGlobals) {
    auto& loader = runtime.service<nk::ModuleLoader>();
    // The loader finds modules by name, so they have to be registered before the first load.
    registerModules(loader);
    ASSERT_TRUE(loader.load("nkquarnlibrary.NKRequire").found);
    EXPECT_FALSE(NKRequire::require("nkquarnlibrary.NKUtil").isNil());
    const auto& order = loader.loadOrder();
    auto util = std::find(order.begin(), order.end(), "nkquarnlibrary.NKUtil");
    auto math = std::find(order.begin(), order.end(), "nkquarnlibrary.NKMath");
    // A module takes its place in the order when its load begins, so NKMath comes after NKUtil
    // although it finishes first.
    EXPECT_TRUE(util < math && math != order.end());  // NKMath loads inside NKUtil's load
    EXPECT_TRUE(runtime.global("kfEmpty").isFunction());
    EXPECT_TRUE(runtime.global("kfIdentity").isFunction());
    // Indexed by a number, the table gives a prime at or above it: 112 leads to 113.
    EXPECT_EQ(runtime.global("nextPrime")[112].asNumber(), 113);
    // The test options supply seed 1. Anything that drew a random number between the seeding and
    // this line would change the result.
    EXPECT_EQ(runtime.random(), firstDrawAfterSeeding(1));  // seeded once as it loaded
}

}  // namespace
