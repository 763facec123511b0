// The run's frames with the HUD at work allocate nothing once warm: a steady
// frame (the bar draining, an endless emitter, drawing), and frame effects
// shown a hundred times a second from the pool.
#include <gtest/gtest.h>

#include "engine/render/Renderer.hpp"
#include "Screens/ContentGame/HudEffectConfigs.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "src/Screens/ContentGame/HudFixture.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using hudtest::HudFixture;
using nk::Value;

// Heap allocations made while `body` runs.
template <class F>
long allocationsDuring(F&& body) {
    testsupport::AllocationWindow window;
    body();
    return window.count();
}

TEST_F(HudFixture, ASteadyFrameAllocatesNothing) {
    auto& renderer = runtime.service<nk::Renderer>();
    hud->onGameStart();
    showEffect(Value("kPickupLaserCollected"), 100, 100);
    NKParticleLoader::Config magnet;
    magnet.filePath = "assets/Particles/magnet.json";
    auto field = nk::place(nullptr, NKParticleLoader::newEmitter(magnet));
    field->setPosition(200, 160);
    field->start();
    for (int i = 0; i < 160; ++i) {  // the label's 1900 ms are over, the bar drains
        runtime.frame(16);
        renderer.draw();
    }
    ASSERT_GT(field->particleCount(), 0u);
    long during = allocationsDuring([&] {
        for (int i = 0; i < 60; ++i) {
            runtime.frame(16);
            renderer.draw();
        }
    });
    EXPECT_EQ(during, 0);
    EXPECT_GT(field->particleCount(), 0u);
}

TEST_F(HudFixture, AHundredSparklesASecondFromThePoolAllocateNothingAfterWarmUp) {
    auto& renderer = runtime.service<nk::Renderer>();
    const Value sparkle("kCoinCollected"), x(120), y(200);
    // The HUD's own handler, as the {"kHudEffect"} signal reaches it.
    auto second = [&] {
        for (int i = 0; i < 100; ++i) {
            hud->runHudEffect(sparkle, x, y);
            runtime.frame(10);
            renderer.draw();
        }
    };
    second();
    second();
    EXPECT_EQ(allocationsDuring(second), 0);
    EXPECT_GT(HudEffect::idleCount(HudEffectConfigs::catalogue()->get("kCoinCollected")["frames"]), 0u);
}

}  // namespace
