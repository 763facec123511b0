// Steady frames of a skeleton whose animations call back allocate nothing:
// a loop completing pass after pass (the entry handed over each time is the
// same object), and a one-shot animation set afterwards completing.
#include <gtest/gtest.h>

#include <vector>

#include "SkeletonFixture.hpp"
#include "engine/display/Stage.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::Table;
using nk::Value;
using nk::Values;

// The animation lasts 0.2 s, so at 10 ms a frame a pass completes every 20 frames.
constexpr const char* kDocument = R"({
  "skeleton": {"width": 100, "height": 100},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 40}],
  "slots": [{"name": "plate", "bone": "arm"}],
  "skins": {"default": {"plate": {}}},
  "animations": {
    "spin": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 90}]}}}
  }
})";

// Records each callback's pass number and entry without allocating, so that whatever a window
// counts comes from the code under test.
class SkeletonCallbacks : public SkeletonFixture {
protected:
    std::vector<int> loops;
    // Addresses kept only to compare identity; they own nothing and are never dereferenced.
    std::vector<const void*> entries;

    void SetUp() override {
        SkeletonFixture::SetUp();
        writeResource("skel.json", kDocument);
        // Growing a vector inside a window would be counted, so room for all callbacks is made
        // beforehand.
        loops.reserve(64);
        entries.reserve(64);
    }
    NKSkeleton::SkeletonPtr looping() {
        // Serves both onStart and onComplete. A start brings no number in argument 3 and is
        // recorded as 0.
        auto completed = Value(nk::makeFunction([this](const Values& a) {
            loops.push_back(static_cast<int>(nk::arg(a, 3).asNumber(0)));
            entries.push_back(nk::arg(a, 1).as<NKSkeleton::TrackEntry>().get());
            return Values{};
        }));
        auto states = Table::record({{"S", Table::record({{"animations", Table::list({"spin"})},
                                                          {"onStart", completed},
                                                          {"onComplete", completed}})}});
        auto s = NKSkeleton::newSkeleton(Table::record({{"json", "skel.json"},
                                                        {"animationStates", states},
                                                        {"mixes", Table::make()},
                                                        {"gameObject", Table::make()}}));
        runtime.service<nk::Stage>().root().insert(s->group());
        s->gameObject()->gameObject_start();
        s->setAnimationByName("spin", true);
        return s;
    }
};

TEST_F(SkeletonCallbacks, ALoopCompletingPassAfterPassAndAOneShotCompletingAllocateNothing) {
    auto s = looping();
    run(250);  // the first pass and its callback: the argument lists are made
    ASSERT_EQ(loops, (std::vector<int>{0, 1}));
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        // The time goes from 0.24 s to 1.24 s, so passes 2 to 6 complete inside the window.
        run(1000);
        // Read while the window is open, before any assertion can allocate.
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(loops, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "a call back per pass, counted";
    for (const void* entry : entries) EXPECT_EQ(entry, entries.front()) << "one entry object for one entry";

    s->setAnimationByName("spin", false);  // a new entry: called back as it starts
    // Drops the 0 of the new start; clear() keeps the reserved capacity.
    loops.clear();
    {
        testsupport::AllocationWindow window;
        // Longer than the 0.2 s of the animation, yet a one-shot completes once, so the only entry
        // is 1.
        run(300);
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0) << "the one-shot entry completing";
    EXPECT_EQ(loops, (std::vector<int>{1}));
}

}  // namespace
