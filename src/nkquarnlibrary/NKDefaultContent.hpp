#pragma once
// The placeholder content that a content stack builds in place of one it
// cannot build (a module path that resolves to nothing, a configuration that
// is not a record, a module without `new`): a small panel that fades in, says
// it is the stack's default content, and leaves the stack when touched.
#include <memory>

#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"

namespace NKDefaultContent {

class DefaultContent : public NKContentStack::Content {
public:
    // The module's `new(contentStack)`: built invisible and transparent, not started.
    static std::shared_ptr<DefaultContent> create(NKContentStack::ContentStack& stack);
    std::string typeName() const override { return "defaultContent"; }

    // Fades out, then leaves the stack with popOrStopContent.
    void finish(NKContentStack::ContentStack& stack);

    const std::shared_ptr<nk::Rect>& panel() const { return panel_; }
    const std::shared_ptr<nk::Text>& label() const { return label_; }

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void withdraw() override;

private:
    // Runs `then` when a fade of the group to `alpha` completes or is cancelled.
    void fadeTo(double alpha, std::function<void(DefaultContent&)> then);

    std::weak_ptr<NKContentStack::ContentStack> stack_;  // the stack given to `new`
    std::shared_ptr<nk::Rect> panel_;
    std::shared_ptr<nk::Text> label_;
    nk::ListenerId touchListener_ = 0;
};

// The module's value: {new}, one record per runtime.
const nk::Value& moduleValue();

}  // namespace NKDefaultContent
