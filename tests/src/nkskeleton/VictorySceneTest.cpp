/*
 * Plays the victory animation from its real skeleton file and checks it at chosen moments by pixel
 * brightness, bone rotation, callbacks and emitter events. One test replaces the emitters by
 * recorders to get their exact times; the other leaves the particle loader's in place. Both save
 * screenshots in the system's temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "nkskeleton/NKSkeleton.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// The victory as the end of a run shows it, on the real skeleton file and sheet.
class VictoryScene : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Lines such as "start 500": what was called and at which millisecond.
    std::vector<std::string> emitterLog;
    int completions = 0;

    void SetUp() override { prepareStyleRuntime(runtime); }
    // Has to be called before the skeleton makes its emitters, since it replaces the function that
    // makes them.
    void recordEmitters() {
        NKSkeleton::setEmitterMaker([this](const Value& entry) {
            EXPECT_EQ(entry["filePath"], Value("assets/Particles/partvictory.json"));
            // Makes a function that reads the clock when it is called, not when it is made.
            auto at = [this](const char* what) {
                return [this, what] { emitterLog.push_back(std::string(what) + " " + std::to_string(now())); };
            };
            return NKSkeleton::Emitter{nk::Group::create(), at("start"), at("stop")};
        });
    }
    int now() const { return static_cast<int>(runtime.now()); }

    // One state, "Enter", with a completion counter. The emitter's config key is the attachment
    // name without its type.
    NKSkeleton::SkeletonPtr victory() {
        auto onComplete = Value(nk::makeFunction([this](const nk::Values&) {
            ++completions;
            return nk::Values{};
        }));
        auto config = Table::record(
            {{"json", "assets/ScreenGame/victory.json"},
             {"baseImageSheetFolder", "assets/ScreenGame/"},
             {"baseSheetInfoPath", "assets.ScreenGame."},
             {"animationStates",
              Table::record({{"Enter", Table::record({{"animations", Table::list({"enter"})}, {"onComplete", onComplete}})}})},
             {"mixes", Table::make()},
             {"gameObject", Table::make()},
             {"customAttachmentConfigs",
              Table::record({{"emitter", Table::record({{"partvictory_1",
                                                         Table::record({{"filePath", "assets/Particles/partvictory.json"},
                                                                        {"textureFileName", "explosion.png"}})}})}})}});
        return NKSkeleton::newSkeleton(config);
    }
    // Brightness (0..765) of the pixel under a content point.
    int brightness(double x, double y) {
        // Adds the three low bytes of the packed pixel, 255 each at most, and leaves out the top
        // one.
        std::uint32_t p = runtime.service<nk::Renderer>().pixelAt(x, y);
        return static_cast<int>(((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff));
    }
    // `ms` is a time on the runtime's clock, not a duration, and a time already past runs no
    // frame. The last frame is shortened to what is left: at 790 on the way to 800 it lasts 10 ms.
    void runTo(int ms) {
        while (now() < ms) runtime.frame(1000.0 / 60.0 < ms - now() ? 1000.0 / 60.0 : ms - now());
    }
};

TEST_F(VictoryScene, TheEagleBurstsOutTheLightTurnsAndTheMessageArrives) {
    recordEmitters();
    auto s = victory();
    s->group()->setPosition(240, 160);
    runtime.service<nk::Stage>().root().insert(s->group());
    s->gameObject()->gameObject_start();
    s->setAnimationByName("enter");

    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    auto& renderer = runtime.service<nk::Renderer>();
    // Content heights 130 and 220, measured from the group's centre at y = 160.
    const double eagleY = 160 - 30, messageY = 160 + 60;

    // A frame of 0 ms draws the scene without moving the time.
    runtime.frame(0);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "victory-0000.png"));
    EXPECT_LT(brightness(240, eagleY), 60) << "nothing has grown yet";

    runTo(800);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "victory-0800.png"));
    EXPECT_GT(brightness(240, eagleY), 150) << "the eagle stands in front of the light";
    EXPECT_EQ(emitterLog.size(), 2u);  // stopped when made, then started

    runTo(2000);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "victory-2000.png"));
    // Two points 70 to either side of the centre show that the banner has its full width.
    EXPECT_GT(brightness(240 - 70, messageY), 100) << "the banner's left end";
    EXPECT_GT(brightness(240 + 70, messageY), 100) << "the banner's right end";
    double lightTurn = s->skeleton().findBone("light")->rotation;
    // In degrees; by 2 s the light has turned more than half a circle in the negative direction.
    EXPECT_LT(lightTurn, -200);

    runTo(2700);
    EXPECT_EQ(completions, 1);
    // An ASSERT, because the entries are indexed below.
    ASSERT_EQ(emitterLog.size(), 3u);  // stopped when made, started and stopped by the events
    EXPECT_EQ(emitterLog[1].rfind("start ", 0), 0u);
    // substr(6) skips "start " and substr(5) skips "stop ". Events fire on frames of about 16.7
    // ms, so 20 ms of tolerance covers being one frame late.
    EXPECT_NEAR(std::stoi(emitterLog[1].substr(6)), 500, 20);
    EXPECT_NEAR(std::stoi(emitterLog[2].substr(5)), 2000, 20);
}

TEST_F(VictoryScene, TheVictoryEmitterComesFromTheParticleLoader) {
    auto s = victory();
    s->group()->setPosition(240, 160);
    runtime.service<nk::Stage>().root().insert(s->group());
    s->gameObject()->gameObject_start();
    s->setAnimationByName("enter");
    // Between the emitter's start at 0.5 s and its stop at 2 s.
    runTo(1000);
    auto emitters = s->emittersOf("partvictory_1");
    ASSERT_EQ(emitters.size(), 1u);
    // The cast succeeds only if the display object was made by the particle loader.
    auto emitter = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(emitters[0].display);
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->started());
    EXPECT_GT(emitter->particleCount(), 0u);
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(runtime.service<nk::Renderer>().saveScreenshot(dir / "victory-particles-1000.png"));
    runTo(2100);
    // Particles already in the air may outlive the stop, so only the Playing state is ruled out.
    EXPECT_NE(emitter->state(), nk::ParticleEmitter::State::Playing);  // stopped by the event at 2 s
}

}  // namespace
