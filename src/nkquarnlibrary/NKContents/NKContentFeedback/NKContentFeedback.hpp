#pragma once
// NKContentFeedback: the star prompt. A dark veil and, in a box, a title, a
// row of stars with the selected star's label under it, and the buttons Later
// and Vote (lit once a star is touched). Any touch phase on a star selects it,
// so a finger dragged along the row is followed. Later (also the back key
// while the prompt is active) closes it; Vote closes it and, once it has been
// popped, runs the selected star's action. Events go to the interaction
// rules' center ("displayedFeedbackContent", "cancelFeedback",
// "acceptedFeedback") and to analytics ("NK-General", "Feedback", ...).
//
// Parameters {title, stars = {{label, action}...}, stylesheet, contentStack};
// absent ones come from NKContentFeedbackDefaultData. An action is {config,
// params, passContentStack}: pushed on `params.contentStack`, or on the
// prompt's own stack with `passContentStack`, else `config`'s `new(params)`.
#include <memory>
#include <vector>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKContents/NKPromptContent.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"

namespace NKContentFeedback {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKContents.NKContentFeedback.NKContentFeedback";

class Feedback : public NKPromptContent::Prompt {
public:
    std::string typeName() const override { return "NKContentFeedback"; }
    static std::shared_ptr<Feedback> create(const nk::TablePtr& params);

    void selectIndex(std::size_t index);
    std::size_t selectedIndex() const { return selectedIndex_; }
    void later();
    void vote();

    const nk::TablePtr& params() const { return params_; }
    // The stars' groups, first star first; a star shows its "on" image when lit.
    const std::vector<nk::GroupPtr>& stars() const { return stars_; }
    bool starLit(std::size_t index) const;
    const nk::DisplayObjectPtr& starText() const { return starText_; }
    const NKStateButton::StateButtonPtr& confirmButton() const { return confirmButton_; }

private:
    void build();
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void withdraw() override;
    void runAction(const nk::Value& action, const NKContentStack::ContentStackPtr& ownStack);

    nk::TablePtr params_, style_;
    nk::DisplayObjectPtr starText_;
    std::vector<nk::GroupPtr> stars_;
    std::vector<nk::ListenerId> starListeners_;
    NKStateButton::StateButtonPtr confirmButton_;
    std::size_t selectedIndex_ = 0;
};

nk::Value moduleValue();

}  // namespace NKContentFeedback
