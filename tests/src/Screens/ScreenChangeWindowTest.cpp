/*
 * Plays one complete change of screens in a real window on an X server. A first screen goes on a
 * content stack, then a fade to black is pushed over it, whose two callbacks remove the old screen
 * and push the next one. They write their order into a log, while the test steps the window's
 * frames until the next screen is alone on the stack and one of its pixels can be read. The
 * callbacks capture the test's locals by reference, so the fade must end within the test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Constants.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"
#include "tests/support/GameProcess.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace cs = NKContentStack;

namespace {

TEST(ScreenChangeInAWindow, TheLeavingScreenIsCoveredPoppedAndTheNextOneRevealed) {
    if (!testsupport::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    nk::Runtime& runtime = session.runtime();
    prepareStyleRuntime(runtime);

    auto stack = cs::ContentStack::create();
    runtime.service<nk::Stage>().root().insert(stack);
    stack->gameObject_start();
    auto leaving = stack->pushContentAndStart(Constants::homeContentScriptFile);

    std::vector<std::string> log;
    nk::DisplayObjectPtr next;
    auto params = nk::Table::record({{"fadeInTime", 200}});
    params->set("onFadeIn", nk::Value(nk::makeFunction([&](const nk::Values&) {
        log.push_back("covered");
        stack->popOrStopContent(leaving);
        return nk::Values{};
    })));
    params->set("onFadeOut", nk::Value(nk::makeFunction([&](const nk::Values&) {
        // An index means that the old screen is still in the stack. Its raw pointer stays valid
        // for the question because `leaving` still holds the object.
        log.push_back(stack->getIndexOfContent(leaving.get()) ? "old screen still there" : "old screen gone");
        next = stack->pushContentAndStart(Constants::homeContentScriptFile);
        return nk::Values{};
    })));
    // Steps frames until `done` holds or the real time is up. It does not report which of the two
    // happened, so each wait is followed by checks of the outcome.
    auto runUntil = [&](auto done, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done() && std::chrono::steady_clock::now() < until) {
            session.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    runUntil([&] { return stack->numContents() == 1; }, 10);
    ASSERT_EQ(stack->numContents(), 1u) << "the entry fade has gone";
    // On the run's clock, which the window's frames advance.
    double start = runtime.now();
    stack->pushContentAndStart(Constants::fadeToBlackContentScriptFile, {nk::Value(params)});
    runUntil([&] { return next != nullptr; }, 10);
    double took = runtime.now() - start;
    EXPECT_EQ(log, (std::vector<std::string>{"covered", "old screen gone"}));
    // The next screen is pushed in onFadeOut, after the fade-in of 200, so a smaller value would
    // mean that the darkening was cut short.
    EXPECT_GE(took, 200);
    ASSERT_TRUE(next);
    EXPECT_EQ(stack->peekContent()->typeName(), "contentFade") << "the next screen's from-black fade";
    EXPECT_DOUBLE_EQ(stack->peekContent()->alpha(), 1) << "no frame shows the stack uncovered between the fades";

    runUntil([&] { return stack->numContents() == 1; }, 10);
    EXPECT_EQ(stack->peekContent(), next);
    const auto& probe = testsupport::kHomeProbeA;
    std::uint32_t pixel = runtime.service<nk::Renderer>().pixelAt(probe.x, probe.y);
    // Shifting by 8 and masking picks the one channel that is compared with the probe's g, and a
    // difference of up to 8 is accepted.
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xff), probe.g, 8) << "the next screen shows uncovered";
    stack->popAllContents();  // a content left on the stage would outlive the runtime
}

}  // namespace
