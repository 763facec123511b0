/*
 * These tests write particle descriptions as JSON files, build emitters from them and compare the
 * events they send with exact times. A fixture makes the file, places the emitter on the display
 * and records each event's phase with its distance from an origin that the test sets. Time moves
 * in frames of 1 ms, so the times can be compared for equality. The descriptions count in seconds
 * while steps and events count in milliseconds. Further tests load the game's own descriptions and
 * check the messages for files that must be refused.
 */
#include "nkquarnlibrary/NKParticleLoader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "src/StartupFixture.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"

namespace {

namespace pl = NKParticleLoader;

// The time is in milliseconds after the test's origin. Equality compares both fields exactly,
// which lets whole event lists be compared at once.
struct Event {
    std::string phase;
    double time;
    bool operator==(const Event&) const = default;
};
// Lets a failed comparison print readable events, such as stopped@500.
std::ostream& operator<<(std::ostream& os, const Event& e) { return os << e.phase << "@" << e.time; }

class NKParticleLoaderTest : public startuptest::StartupFixture {
protected:
    // An emitter description in the documents folder, with the game's explosion texture.
    pl::Config describe(const std::string& body) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a loader opens it. Each call overwrites the same e.json.
        std::ofstream(runtime.pathForFile("e.json", nk::Directory::Documents)) << body;
        pl::Config c;
        c.filePath = "e.json";
        c.baseDir = nk::Directory::Documents;
        c.assetsPath = "";
        // A texture named in the config takes the place of the one in the file, so descriptions
        // may name an x.png that is not there.
        c.textureFileName = runtime.pathForFile("assets/Particles/explosion.png", nk::Directory::Resource).string();
        return c;
    }
    pl::EmitterPtr timed(double duration, double lifespan, double variance) {
        // Duration and life go in as seconds. The unknown editor key at the end must be passed
        // over without an error.
        auto text = "{\"duration\": " + std::to_string(duration) + ", \"particleLifespan\": " +
                    std::to_string(lifespan) + ", \"particleLifespanVariance\": " + std::to_string(variance) +
                    ", \"maxParticles\": 20, \"speed\": 50, \"angleVariance\": 360, \"startParticleSize\": 8,"
                    " \"textureFileName\": \"x.png\", \"someEditorKey\": [1, 2]}";
        auto e = nk::place(nullptr, pl::newEmitter(describe(text)));
        e->stop();  // as callers that want it silent do; nothing started, nothing sent
        e->addEventListener(pl::kEmitterEvent, [this](nk::DisplayEvent& ev) {
            // The origin is read when the event arrives, so a test may set it after this helper
            // has returned, as long as it does so before the start.
            events.push_back({ev.phase, runtime.now() - origin});
            return false;
        });
        return e;
    }
    // Runs 1 ms frames until `ms` after the origin.
    void until(double ms) {
        while (runtime.now() - origin < ms) runtime.frame(1);
    }
    double origin = 0;
    std::vector<Event> events;
};

enum class Op { Start, Stop, Pause, Resume, Remove };
struct Step {
    double at;
    Op op;
};
// Duration, lifespan and variance are in seconds; the step times, runTo and the expected events
// are in milliseconds. Steps must be listed in order of time.
struct TimelineCase {
    const char* name;
    double duration, lifespan, variance;
    std::vector<Step> steps;
    double runTo;
    std::vector<Event> expected;
};

class NKParticleLoaderTimeline : public NKParticleLoaderTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(NKParticleLoaderTimeline, SendsStoppedAndEndedAtTheirTimes) {
    const auto& c = GetParam();
    auto e = timed(c.duration, c.lifespan, c.variance);
    origin = runtime.now();
    for (const Step& s : c.steps) {
        // Time runs up to the step first, then the step acts. A step at 0 acts before any frame
        // has run.
        until(s.at);
        switch (s.op) {
            case Op::Start: e->start(); break;
            case Op::Stop: e->stop(); break;
            case Op::Pause: e->pause(); break;
            case Op::Resume: e->resume(); break;
            case Op::Remove: e->removeSelf(); break;
        }
    }
    until(c.runTo);
    EXPECT_EQ(events, c.expected);
}

// An emission that ends by itself sends stopped, and ended follows after the longest life: 500 +
// (1 + 0.25) * 1000 = 1750. A duration of -1 never ends by itself, so stopped waits for the stop
// at 3000. A stop at 800, after the emission ended at 500, sends stopped again and moves ended
// from 1500 to 1800. With a pause at 200, 300 ms of emission remain; resumed at 1200 it stops at
// 1500 and ends at 2500.
INSTANTIATE_TEST_SUITE_P(
    Cases, NKParticleLoaderTimeline,
    ::testing::Values(
        TimelineCase{"Endless_StoppedOnlyOnStop", -1, 1, 0, {{0, Op::Start}, {3000, Op::Stop}}, 5000,
                     {{"stopped", 3000}, {"ended", 4000}}},
        TimelineCase{"Timed_StoppedThenEndedAfterTheLongestLife", 0.5, 1, 0.25, {{0, Op::Start}}, 3000,
                     {{"stopped", 500}, {"ended", 1750}}},
        TimelineCase{"StopBeforeAnyStart_SendsNothing", 0.5, 1, 0, {{100, Op::Stop}}, 2000, {}},
        TimelineCase{"StopAfterTheEmissionTime_RestartsTheLifeTimer", 0.5, 1, 0, {{0, Op::Start}, {800, Op::Stop}},
                     3000, {{"stopped", 500}, {"stopped", 800}, {"ended", 1800}}},
        TimelineCase{"StartWhileStarted_SetsNoTimer", 0.5, 1, 0, {{0, Op::Start}, {700, Op::Start}}, 3000,
                     {{"stopped", 500}, {"ended", 1500}}},
        TimelineCase{"PauseDuringEmission_StoppedAfterTheRemainingTime", 0.5, 1, 0,
                     {{0, Op::Start}, {200, Op::Pause}, {1200, Op::Resume}}, 4000,
                     {{"stopped", 1500}, {"ended", 2500}}},
        TimelineCase{"RemovedFromTheDisplay_GetsNoEvents", 0.5, 1, 0, {{0, Op::Start}, {100, Op::Remove}}, 3000, {}},
        TimelineCase{"StartedAgainAfterEnded_RunsAgain", 0.2, 0.3, 0, {{0, Op::Start}, {1000, Op::Start}}, 2000,
                     {{"stopped", 200}, {"ended", 500}, {"stopped", 1200}, {"ended", 1500}}}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) { return std::string(info.param.name); });

TEST_F(NKParticleLoaderTest, StartedFollowsEmissionAndTheLastParticle) {
    auto e = timed(0.5, 1, 0);
    EXPECT_FALSE(e->started());
    e->start();
    until(200);
    EXPECT_TRUE(e->started());
    EXPECT_GT(e->particleCount(), 0u);
    // Emission ends at 500 and a particle lives 1000 ms, so the last ones die by 1500. At 1000 the
    // emitter still counts as started, at 1600 no longer.
    until(1000);  // emission over, particles alive
    EXPECT_TRUE(e->started());
    until(1600);
    EXPECT_FALSE(e->started());
    EXPECT_EQ(e->particleCount(), 0u);
}

// A pause holds the particles where they stand; the resume lets them go on
// from there, whether the emission was running, had ended by itself or was
// stopped: no second emission, and the last particle dies when it would
// have, later by the paused time.
TEST_F(NKParticleLoaderTest, APauseHoldsTheParticlesAndTheResumeGoesOnFromThere) {
    struct Case {
        const char* name;
        double pauseAt;
        bool stopFirst;
    };
    for (const Case& c : {Case{"emitting", 300, false}, Case{"emission over", 700, false},
                          Case{"stopped", 700, true}}) {
        SCOPED_TRACE(c.name);
        // The event list is shared by the three rounds, so each one begins by emptying it.
        events.clear();
        auto e = timed(0.5, 1, 0);
        origin = runtime.now();
        e->start();
        // Stopped at 400 and paused at 700, this round has no emission time left, just particles
        // still living out their 1000 ms.
        if (c.stopFirst) {
            until(400);
            e->stop();
        }
        until(c.pauseAt);
        e->pause();
        std::size_t held = e->particleCount();
        ASSERT_GT(held, 0u);
        until(c.pauseAt + 1000);
        EXPECT_EQ(e->particleCount(), held) << "the paused particles lived on";
        e->resume();
        // Checked when the emission was over before the pause. In the round paused at 300, 200 ms
        // of emission remain and the count may rise.
        if (c.pauseAt > 500) {
            until(c.pauseAt + 1100);
            EXPECT_LE(e->particleCount(), held) << "the resume emitted again";
        }
        // End of emission plus 1000 of life plus 1000 of pause: 500 + 2000 = 2500, or 2400 when
        // stopped at 400.
        double lastDeath = (c.stopFirst ? 400 : 500) + 1000 + 1000;
        until(lastDeath - 100);
        EXPECT_GT(e->particleCount(), 0u) << "the particles died before their paused time was made up";
        until(lastDeath + 50);
        EXPECT_EQ(e->particleCount(), 0u) << "the particles did not go on after the resume";
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), (Event{"ended", lastDeath}));
        e->removeSelf();
    }
}

TEST_F(NKParticleLoaderTest, OnCompleteCallsBackThenRemovesUnlessKeptAlive) {
    for (bool keepAlive : {false, true}) {
        SCOPED_TRACE(keepAlive);
        auto e = timed(0.2, 0.3, 0);
        int calls = 0;
        bool onStageInCallback = false;
        // The lambda holds locals of this loop round by reference, so the emitter must not call it
        // after the round has ended.
        pl::addOnCompleteToEmmiter(e, {[&](pl::Emitter& em) {
                                           ++calls;
                                           onStageInCallback = em.onStage();
                                       },
                                       keepAlive});
        origin = runtime.now();
        e->start();
        // Emission ends at 200 and the last life at 500, so by 600 the callback has run. It must
        // run before the removal, while the emitter is still on the stage.
        until(600);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onStageInCallback);
        EXPECT_EQ(e->onStage(), keepAlive);
        if (keepAlive) {  // the listener removed itself
            // Started again at 600, it ends a second time at 1100. A listener still in place would
            // make the count 2 by 1400.
            e->start();
            until(1400);
            EXPECT_EQ(calls, 1);
        }
        if (e->onStage()) e->removeSelf();
    }
}

TEST_F(NKParticleLoaderTest, EveryFileOfTheGameMakesAnEmitterThatEmits) {
    auto folder = runtime.pathForFile(pl::kDefaultAssetsPath, nk::Directory::Resource);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        pl::Config c;
        c.filePath = std::string(pl::kDefaultAssetsPath) + entry.path().filename().string();
        auto e = nk::place(nullptr, pl::newEmitter(c));
        // rfind with position 0 looks at the very start, so a result of 0 means the name begins
        // with the assets path.
        EXPECT_EQ(e->params().configName.rfind(pl::kDefaultAssetsPath, 0), 0u);
        EXPECT_EQ(e->params().textureFileName.rfind(pl::kDefaultAssetsPath, 0), 0u);
        EXPECT_GT(e->lifeTime(), 0);
        // No emission time means an endless emitter; magnet.json must be the sole one among the
        // files.
        EXPECT_EQ(e->emissionTime().has_value(), entry.path().filename() != "magnet.json");
        e->stop();
        e->start();
        runtime.runFor(100);
        EXPECT_GT(e->particleCount(), 0u);
        e->removeSelf();
    }
    // Guards against an empty or incomplete folder, in which the loop would pass without checking
    // much. The number must follow when a description is added or removed.
    EXPECT_EQ(files, 15);
}

struct BadFileCase {
    const char* name;
    const char* text;  // nullptr: no file
    const char* message;
};

class NKParticleLoaderBadFile : public NKParticleLoaderTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(NKParticleLoaderBadFile, StopsWithAMessageNamingTheFile) {
    const auto& c = GetParam();
    auto config = describe(c.text ? c.text : "");
    // A null text still leaves an empty e.json on the disk, so the path is pointed at a name that
    // was not written.
    if (!c.text) config.filePath = "absent.json";
    try {
        pl::newEmitter(config);
        // FAIL returns from the test and throws nothing, so the handler below does not catch it.
        FAIL() << "an emitter was made";
    } catch (const nk::Error& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("NKParticleLoader"), std::string::npos) << text;
        EXPECT_NE(text.find(c.text ? "'e.json'" : "'absent.json'"), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NKParticleLoaderBadFile,
    ::testing::Values(BadFileCase{"Missing", nullptr, "is missing"},
                      BadFileCase{"NotJson", "{\"duration\": ", "is not a JSON"},
                      BadFileCase{"AList", "[1, 2]", "has no 'duration'"},
                      BadFileCase{"NoDuration", "{\"maxParticles\": 5}", "has no 'duration'"},
                      BadFileCase{"DurationNotANumber", "{\"duration\": \"long\"}", "has no 'duration'"},
                      BadFileCase{"Overflow", "{\"duration\": 1e400}", "is not a JSON"},
                      BadFileCase{"TooManyParticles", "{\"duration\": 1, \"maxParticles\": 1e9}",
                                  "'maxParticles' must be a number from 0 to 10000"},
                      BadFileCase{"FractionOfAParticle", "{\"duration\": 1, \"maxParticles\": 2.5}",
                                  "'maxParticles' must be a whole number"},
                      BadFileCase{"ColourOutOfRange", "{\"duration\": 1, \"startColorRed\": 3}", "'startColorRed'"},
                      BadFileCase{"NegativeLife", "{\"duration\": 1, \"particleLifespan\": -2}",
                                  "'particleLifespan'"},
                      BadFileCase{"TextureNameNotAText", "{\"duration\": 1, \"configName\": 4}",
                                  "'configName' must be a text"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(NKParticleLoaderTest, AFileBeyondTheSizeLimitIsRefusedUnread) {
    // The padding alone is as long as the limit, and the text around it takes the file over. It is
    // otherwise a valid description, so its size is the reason for the refusal.
    std::string big = "{\"duration\": 1, \"pad\": \"" + std::string(pl::kMaxFileBytes, 'x') + "\"}";
    auto config = describe(big);
    EXPECT_THROW(pl::newEmitter(config), nk::Error);
}

TEST_F(NKParticleLoaderTest, AMissingTextureIsRefused) {
    auto config = describe("{\"duration\": 1, \"textureFileName\": \"x.png\"}");
    config.textureFileName = "nowhere.png";
    try {
        pl::newEmitter(config);
        FAIL();
    } catch (const nk::Error& e) {
        // The message must name the texture from the config, not the x.png written in the file.
        EXPECT_NE(std::string(e.what()).find("the texture 'nowhere.png' does not load"), std::string::npos);
    }
}

}  // namespace
