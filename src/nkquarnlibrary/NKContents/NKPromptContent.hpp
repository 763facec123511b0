#pragma once
// What the feedback prompt and the rating content share: a content that keeps
// every touch from the screens below it, a dark veil and a box group at the
// screen's centre. Starting locks the stack's touch, fades the content in
// (200 ms, "alphaTransition") and then scales the box up (300 ms, out-back,
// "scaleTransition"), unlocking when the box is up. `finish` deactivates,
// shrinks the box (150 ms), fades out (200 ms after 150 ms), then hides the
// content, unlocks, pops it (or flags and stops it when it is not the top) and
// calls the callback once. The animations run through the content's own
// transition controls (NKCompatibleTransition).
#include <functional>
#include <memory>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace NKPromptContent {

inline constexpr double kFadeTime = 200, kScaleTime = 300, kCloseScaleTime = 150;

class Prompt : public NKContentStack::Content {
public:
    const nk::GroupPtr& boxGroup() const { return boxGroup_; }
    const nk::DisplayObjectPtr& background() const { return background_; }
    // The stack from start to stop.
    NKContentStack::ContentStackPtr contentStack() const { return stack_.lock(); }
    void finish(std::function<void()> callback = {});

protected:
    // Call once from the factory, after installLifecycle: the blocker, the veil of `veilColor`, the box group.
    void buildPrompt(const nk::Value& veilColor);
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    // When the box has scaled in (or its scaling was cancelled).
    virtual void opened() {}

private:
    nk::GroupPtr boxGroup_;
    nk::DisplayObjectPtr background_;
    // Weak: the stack owns the content; a strong hold back would keep both alive.
    std::weak_ptr<NKContentStack::ContentStack> stack_;
};

}  // namespace NKPromptContent
