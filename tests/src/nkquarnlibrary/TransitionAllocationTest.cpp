// An object's transitions started, replaced, completed, paused and cancelled on
// every frame allocate nothing once warm: the parameters keep their properties
// in place, handles take the slots of gone ones, the controls reuse their
// entries and walk a kept list, and listeners are moved out, not copied. Ids
// and property names too long for a string's own room are not copied either.
// (Listeners here capture a pointer, as an object's own do: a larger capture is
// the caller's allocation, made when it builds the parameters.)
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/ParticleEmitter.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKTransition.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::TransitionParams;
using nk::Value;

class TransitionAllocation : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    NKTransition::TransitionControls controls;
    std::shared_ptr<nk::Rect> box = nk::Rect::create(10, 10);
    std::shared_ptr<nk::ParticleEmitter> glow =
        nk::ParticleEmitter::create(nk::EmitterParams{}, nk::Bitmap::filled(2, 2, {1, 1, 1, 1}));
    const Value glide{"the box's glide across"}, fade{"fade"}, swell{"the glow's swell and fall"};
    int completed = 0, cancelled = 0, frame = 0;

    // A move of two properties under "glide", replaced before it ends half the time.
    TransitionParams glideParams() {
        TransitionParams p;
        p.set("x", frame % 2 ? 40 : 0).set("y", 20).time = 48;
        p.onComplete = [this] { ++completed; };
        p.onCancel = [this] { ++cancelled; };
        return p;
    }
    // A fade whose end starts the next one from its listener, and an anonymous scale.
    void startFade() {
        TransitionParams p;
        p.set("alpha", box->alpha() > 0.5 ? 0 : 1).time = 32;
        p.onComplete = [this] {
            ++completed;
            startFade();
        };
        controls.transitionTo(box, std::move(p), fade);
    }
    void step() {
        if (frame % 3 == 0) controls.transitionTo(box, glideParams(), glide);
        TransitionParams scale;
        scale.set("xScale", 1 + frame % 4).set("yScale", 2).time = 16;
        controls.transitionTo(box, std::move(scale));
        if (frame % 5 == 0) {
            TransitionParams size;
            size.set("startParticleSize", frame % 2 ? 4 : 12).time = 40;
            controls.transitionTo(glow, std::move(size), swell);
        }
        if (frame % 7 == 0) controls.pauseAllTransitions();
        if (frame % 7 == 1) controls.resumeAllTransitions();
        if (frame % 11 == 0) {
            controls.cancelAllTransitions();
            startFade();
        }
        runtime.frame(16);
        ++frame;
    }
};

TEST_F(TransitionAllocation, StartsAndCancelsEveryFrameAllocateNothingOnceWarm) {
    startFade();
    for (int i = 0; i < 300; ++i) step();
    const int completedBefore = completed, cancelledBefore = cancelled;
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        for (int i = 0; i < 300; ++i) step();
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(completed - completedBefore, 100) << "fades and glides ended";
    EXPECT_GT(cancelled - cancelledBefore, 50) << "glides were replaced and cancelled";
    EXPECT_LE(controls.heldCount(), 4u) << "ended transitions dropped out";
}

TEST_F(TransitionAllocation, APropertyPastTheLastPlaceIsLeftOutWithAWarning) {
    TransitionParams p;
    const std::size_t places = nk::kMaxTransitionProperties;
    for (std::size_t i = 0; i <= places; ++i) p.set("p" + std::to_string(i), 1);
    EXPECT_EQ(p.properties.size(), places);
    EXPECT_EQ(p.properties[places - 1].first, "p" + std::to_string(places - 1));
    EXPECT_TRUE(runtime.console().contains("'p" + std::to_string(places) + "' is left out"));
}

TEST_F(TransitionAllocation, APropertyWithANameTooLongIsLeftOutWithAWarning) {
    const std::string longest(nk::kMaxPropertyName, 'n'), tooLong = longest + "n";
    TransitionParams p;
    p.set(tooLong, 1).set(longest, 2);
    ASSERT_EQ(p.properties.size(), 1u);
    EXPECT_EQ(p.properties[0].first, longest);
    EXPECT_TRUE(runtime.console().contains("'" + tooLong + "' is left out"));
}

}  // namespace
