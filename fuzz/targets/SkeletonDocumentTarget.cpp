// A skeleton document: the reader at the library's scale, then a skeleton of
// what it read posed by each of its animations (a few steps, looping, and
// mixed into the next), in each of its skins.
#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/Skeleton.hpp"
#include "engine/skeleton/SkeletonReader.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {
constexpr std::size_t kMostAnimations = 4, kMostSkins = 4;
constexpr int kSteps = 8;
constexpr double kStepSeconds = 0.1;
}  // namespace

void skeletonDocument(const std::uint8_t* data, std::size_t size) {
    nk::skeleton::SkeletonDataPtr skeletonData;
    try {
        skeletonData = nk::skeleton::readSkeletonData(inputText(data, size), 0.25, "fuzz.json");
    } catch (const nk::Error&) {
        return;  // refused naming the document
    }
    nk::skeleton::Skeleton skeleton(skeletonData);
    for (std::size_t i = 0; i < std::min(skeletonData->skins.size(), kMostSkins); ++i) {
        skeleton.setSkin(skeletonData->skins[i]->name());
    }
    skeleton.setToSetupPose();
    auto stateData = std::make_shared<nk::skeleton::AnimationStateData>(skeletonData);
    stateData->defaultMix = kStepSeconds * 2;
    nk::skeleton::AnimationState state(stateData);
    std::size_t animations = std::min(skeletonData->animations.size(), kMostAnimations);
    for (std::size_t i = 0; i < animations; ++i) {
        state.setAnimation(0, skeletonData->animations[i]->name(), true);
        if (i + 1 < animations) state.addAnimation(1, skeletonData->animations[i + 1]->name(), false, 0);
        for (int step = 0; step < kSteps; ++step) {
            state.update(kStepSeconds);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
}

}  // namespace fuzz
