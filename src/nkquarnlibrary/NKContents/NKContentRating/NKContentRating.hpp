#pragma once
// NKContentRating: the rate-the-app panel. A message and up to three buttons
// in a row ("rateLaterButton", "rateCancelButton", "rateButton" of the rate
// alert; a missing label leaves that button out). Rate asks for the store's
// rating pop-up and posts "acceptedRating" when it was shown; Never posts
// "refusedRating"; Later (also the back key, once the panel has scaled in)
// posts nothing to the rules. Each sends ("NK-General", "Rating", "Ok" |
// "Never" | "Later") and closes the panel. Parameters {rateAlert, stylesheet},
// completed from NKContentRatingDefaultData.
#include <memory>
#include <vector>

#include "nkquarnlibrary/NKContents/NKPromptContent.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace NKContentRating {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKContents.NKContentRating.NKContentRating";

class Rating : public NKPromptContent::Prompt {
public:
    std::string typeName() const override { return "NKContentRating"; }
    static std::shared_ptr<Rating> create(const nk::TablePtr& params);

    const nk::TablePtr& params() const { return params_; }
    // The buttons shown, left to right.
    const std::vector<widget::WidgetPtr>& buttons() const { return buttons_; }
    void rateButton();
    void laterButton();
    void cancelButton();

private:
    void build();
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void opened() override;
    void answer(const char* label);

    nk::TablePtr params_, style_;
    std::vector<widget::WidgetPtr> buttons_;
    // The back-key lock's tracker, from start until the panel has scaled in.
    nk::TablePtr backKeyLock_;
};

nk::Value moduleValue();

}  // namespace NKContentRating
