// Ten skeletons of 40 bones and 30 slots, each playing a looping animation
// that turns every bone along bezier curves, moves some and tints some
// slots, advanced, applied and drawn into their display groups per frame
// (target <= 1 ms). Also prints the display updates of a frame whose pose
// does not change (target 0) and the heap allocations of 600 steady frames
// (target 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/SkeletonReader.hpp"
#include "nkskeleton/displayadapter.hpp"
#include "support/CountingAllocator.hpp"

namespace {

// Builds a skeleton document as JSON text, reads it once per scene and lets all the scene's
// skeletons share the data and the mixes, while each has its own animation state. A scene runs its
// frames by hand, without the runtime's own frame, so only the skeleton work is measured. The
// benchmark times those frames; afterwards main builds two more scenes and prints their counts,
// which do not affect the exit code.
constexpr int kSkeletons = 10, kBones = 40, kSlots = 30;
constexpr double kFrameSeconds = 1.0 / 60;

// Bones in a tree of four-deep chains; slots on the first 30 bones; "dance"
// keys every bone, "still" keys nothing.
std::string document() {
    std::string bones = R"({"name": "b0"})";
    for (int i = 1; i < kBones; ++i) {
        // Each chain's first bone hangs from b0 and the others from the bone before: b1 to b4 have
        // parents b0, b1, b2 and b3, then b5 starts again at b0. A parent is thus listed before
        // its children.
        int parent = i % 4 == 1 ? 0 : i - 1;
        bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(parent) +
                 R"(", "x": 12, "y": 3, "length": 10})";
    }
    std::string slots, skin, rotations, colours, moves;
    for (int i = 0; i < kSlots; ++i) {
        std::string n = std::to_string(i);
        // Slot n sits on bone n, so kSlots must not exceed kBones.
        slots += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "r"})";
        skin += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"r": {"width": 8, "height": 4}})";
        // Slots 0, 3, up to 27 are tinted, ten of the 30.
        if (i % 3 == 0) {
            colours += std::string(colours.empty() ? "" : ", ") + R"("s)" + n +
                       R"(": {"color": [{"time": 0, "color": "FFFFFFFF"}, {"time": 1, "color": "FF8040C0"},
                                         {"time": 2, "color": "FFFFFFFF"}]})";
        }
    }
    for (int i = 0; i < kBones; ++i) {
        std::string n = std::to_string(i);
        // The last key of each timeline equals its first, so the 2-second loop restarts without a
        // jump. Every fourth bone, from b0 to b36, also moves.
        rotations += std::string(i ? ", " : "") + R"("b)" + n + R"(": {"rotate": [
            {"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "angle": 40, "curve": [0.25, 0, 0.75, 1]},
            {"time": 2, "angle": 0}])" + (i % 4 == 0 ? R"(, "translate": [{"time": 0, "x": 0, "y": 0},
            {"time": 1, "x": 6, "y": -4}, {"time": 2, "x": 0, "y": 0}])" : "") + "}";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
           R"(}}, "animations": {"dance": {"bones": {)" + rotations + R"(}, "slots": {)" + colours +
           R"(}}, "still": {}}})";
}

struct Scene {
    // Declared first so that it is destroyed last, after the skeletons and states that were made
    // while it existed.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::shared_ptr<displayadapter::DisplaySkeleton>> skeletons;
    std::vector<std::unique_ptr<nk::skeleton::AnimationState>> states;

    explicit Scene(const char* animation) {
        auto data = nk::skeleton::readSkeletonData(document(), 1, "bench.json");
        auto mixes = std::make_shared<nk::skeleton::AnimationStateData>(data);
        for (int i = 0; i < kSkeletons; ++i) {
            auto s = std::make_shared<displayadapter::DisplaySkeleton>(data);
            // Plain rectangles of the attachment's size stand for its picture, so no image file is
            // needed.
            s->createImage = [](const nk::skeleton::Attachment& a) -> nk::DisplayObjectPtr {
                return nk::Rect::create(a.width, a.height);
            };
            s->group()->setPosition(40.0 * i, 160);
            runtime.service<nk::Stage>().root().insert(s->group());
            auto state = std::make_unique<nk::skeleton::AnimationState>(mixes);
            state->setAnimation(0, animation, true);
            skeletons.push_back(s);
            states.push_back(std::move(state));
        }
        // 120 frames of 1/60 s make 2 s, one whole loop of "dance", so its full range of poses has
        // been drawn before anything is measured.
        for (int f = 0; f < 120; ++f) frame();  // every object made, every buffer grown
    }
    // The order matters: time advances, the pose at that time is applied to the skeleton, and the
    // world transforms are then worked out from that pose.
    void frame() {
        for (int i = 0; i < kSkeletons; ++i) {
            states[static_cast<std::size_t>(i)]->update(kFrameSeconds);
            states[static_cast<std::size_t>(i)]->apply(*skeletons[static_cast<std::size_t>(i)]);
            skeletons[static_cast<std::size_t>(i)]->updateWorldTransform();
        }
    }
    // A running total that includes the warm-up, so callers compare two readings.
    std::uint64_t displayUpdates() const {
        std::uint64_t n = 0;
        for (const auto& s : skeletons) n += s->displayUpdates();
        return n;
    }
};

void SkeletonFrame(benchmark::State& state) {
    // Built before the loop, so the set-up and warm-up are not timed.
    Scene scene("dance");
    for (auto _ : state) scene.frame();
    state.counters["skeletons"] = kSkeletons;
}
BENCHMARK(SkeletonFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    {
        // The enclosing block destroys this scene and its runtime before the next one is made.
        Scene still("still");
        auto before = still.displayUpdates();
        for (int f = 0; f < 60; ++f) still.frame();
        std::printf("display updates in 60 frames of an unchanged pose: %llu (target 0)\n",
                    static_cast<unsigned long long>(still.displayUpdates() - before));
    }
    {
        Scene dancing("dance");
        // Opened after the scene's warm-up, so only the 600 frames, five loops of "dance", are
        // counted; the count is read before printf runs.
        testsupport::AllocationWindow window;
        for (int f = 0; f < 600; ++f) dancing.frame();
        std::printf("heap allocations in 600 steady frames of 10 skeletons: %ld (target 0)\n", window.count());
    }
    benchmark::Shutdown();
    return 0;
}
