#pragma once
// NKContentFeedbackDefaultData: what the feedback prompt shows when its
// parameters leave it out, built once when first required: `stylesheet`,
// `title` and five `stars` ("Awful." to "Awesome!"). Stars 1 to 3 take the
// thank-you alert in a build for kids (`configNK.forKids`), else the default
// mail action (NKMailDialogue with a mail to the build's feedback address);
// stars 4 and 5 the rating content, pushed on the prompt's own stack.
#include "engine/core/Value.hpp"

namespace NKContentFeedbackDefaultData {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKContents.NKContentFeedback.NKContentFeedbackDefaultData";
// The build setting of the address feedback mails go to.
inline constexpr const char* kFeedbackAddressSetting = "feedbackAddress";

nk::TablePtr build();
// The five star labels, each between straight double quotes.
nk::TablePtr starLabels();
// The mail alert's texts around a mail record (the rules' mail action uses them too).
nk::TablePtr mailAction(const nk::Value& mail, const char* message);

}  // namespace NKContentFeedbackDefaultData
