/*
 * Builds the feedback mail record from the build settings when called, so the address, subject and
 * system information are fixed at that moment.
 */
#include "NKConfig/NKMailConfig.hpp"

#include <string>

#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackDefaultData.hpp"
#include "nkquarnlibrary/NKMail.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKMailConfig {

nk::Value build() {
    nk::Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    // With no appName the text is empty and the subject becomes " - Feedback Mail".
    std::string appName = nk::get(settings, "appName").asString("");
    auto feedback = nk::Table::record(
        {{"to", nk::get(settings, NKContentFeedbackDefaultData::kFeedbackAddressSetting).asString("")},
         {"subject", appName + " - Feedback Mail"},
         {"body", NKMail::systemInfoBody("Help us by sending your feedback.")},
         {"isBodyHtml", true}});
    return nk::Table::record({{"Feedback", feedback}});
}

}  // namespace NKMailConfig
