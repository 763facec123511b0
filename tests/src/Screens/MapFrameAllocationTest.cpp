// The level map's steady frames, drawn, allocate nothing: while the earned
// level unlocks (its buttons' skeletons, the selected loop, the counters and
// the touch lock), once the unlock has shown its new look, and at rest after
// it with the selection breathing. The frames in which something new shows
// (the unlocked look's first pictures) are not steady.
#include <gtest/gtest.h>

#include "nkquarnlibrary/NKTouchLocker.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"
#include "support/CountingAllocator.hpp"
#include "support/MapArrival.hpp"

namespace {

class MapFrames : public gametest::GameRunFixture {
protected:
    std::shared_ptr<ContentMap::Map> map;

    // The map with level 2 to unlock, alone on the stack, run to the frame that starts the unlock.
    void SetUp() override {
        GameRunFixture::SetUp();
        Main::globalStack()->popContent();
        map = maparrival::pushMapWithLevelTwoToUnlock();
        ASSERT_TRUE(map);
        for (int i = 0; i < 120 && map->selectedLevelIndex != 2; ++i) step();
        ASSERT_EQ(map->selectedLevelIndex, 2u) << "the level unlocks";
    }
    void step() {
        runtime.frame(kFrameMs);
        runtime.service<nk::Renderer>().draw();
    }
    long allocationsOverFrames(int frames) {
        testsupport::AllocationWindow window;
        for (int i = 0; i < frames; ++i) step();
        return window.count();
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
};

TEST_F(MapFrames, TheUnlockAndTheMapAtRestAllocateNothingInSteadyFrames) {
    constexpr int kShown = 30;  // the unlocked look shows 450 ms into the unlock
    steps(kShown);
    EXPECT_EQ(allocationsOverFrames(24), 0) << "the rest of the unlock";
    ASSERT_TRUE(NKTouchLocker::touchLock(*map)) << "still unlocking";
    steps(30);  // the unlock's end gives the touch back
    ASSERT_FALSE(NKTouchLocker::touchLock(*map));
    EXPECT_EQ(allocationsOverFrames(150), 0) << "at rest, the selected loop passing twice";
}

}  // namespace
