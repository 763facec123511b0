#pragma once
// The skeleton button body (module "nkquarnlibrary.NKWidget.ButtonBaseSkeleton"):
// a push button whose look is a skeleton object playing "pressing",
// "pressed", "releasing" and "released", without touch handling. The button
// is the skeleton's display group; it is a game object without callbacks of
// its own (following `gameObjectNotifications`) whose child is the skeleton.
//
// `newBase(config)` completes `config.skeleton` in place, deeply, with the
// state `general` (the four animations, first in `zIndex`), empty `mixes` and
// a game-object start that shows "released"; `width` and `height` default to
// 0.25 times the file header's; `graphics` gets the four default looks, which
// set the animation at once on track 0 ("pressed" and "released" loop unless
// `dontLoopPressed` / `dontLoopReleased`). When "pressing" or "releasing"
// starts, "pressed" or "released" is queued after it, always looping.
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace ButtonBaseSkeleton {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ButtonBaseSkeleton";

class SkeletonButton : public nk::Group {
public:
    const nk::TablePtr& config() const { return config_; }
    const NKSkeleton::SkeletonPtr& skeleton() const { return skeleton_; }
    const NKGameObject::GameObjectPtr& gameObject() const { return gameObject_; }
    // Calls the configured look of that name with the button.
    void look(const char* name);

private:
    friend std::shared_ptr<SkeletonButton> newBase(const nk::TablePtr& config);
    nk::TablePtr config_;
    NKSkeleton::SkeletonPtr skeleton_;
    NKGameObject::GameObjectPtr gameObject_;
};
using SkeletonButtonPtr = std::shared_ptr<SkeletonButton>;

// Not started. Stops when the skeleton configuration has no `json`, or when
// a size is absent and the file has no "skeleton" header.
SkeletonButtonPtr newBase(const nk::TablePtr& config);

nk::Value moduleValue();

}  // namespace ButtonBaseSkeleton
