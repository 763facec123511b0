/*
 * Reads the library paths from the `configNK` global and the app's name and address from the build
 * settings, then nests plain records from the inside out. The low and the high action are made
 * first, and the star list is filled with one or the other. Modules and the mail body are resolved
 * while `build` runs, so the result reflects `configNK` as it was at that moment. The actions
 * themselves stay data until a star's action is run.
 */
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackDefaultData.hpp"

#include <string>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKMail.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKContentFeedbackDefaultData {

using nk::Table;
using nk::TablePtr;
using nk::Value;

// The order matters: `build` reads the list with keys 1 to 5, so a label's place decides which
// action it is paired with.
TablePtr starLabels() {
    return Table::list({"\"Awful.\"", "\"Bad.\"", "\"Good.\"", "\"Great!\"", "\"Awesome!\""});
}

// Only the message and the mail vary between callers. The second alert is the one for a device
// where mail is unavailable, so both alerts travel in the same params record.
TablePtr mailAction(const Value& mail, const char* message) {
    auto mailAlert = Table::record({{"title", "Help us Improve!"},
                                    {"message", message},
                                    {"mailButton", "Sure!"},
                                    {"mailLaterButton", "Not now."},
                                    {"mailCancelButton", "No, thanks."},
                                    {"mail", mail}});
    auto errorAlert = Table::record(
        {{"title", "Mail Alert"}, {"message", "Mail is unavailable at the moment."}, {"button", "Close"}});
    return Table::record({{"config", "nkquarnlibrary.NKMailDialogue"},
                          {"params", Table::record({{"mailAlert", mailAlert}, {"errorAlert", errorAlert}})}});
}

TablePtr build() {
    Value configNK = nk::rt().global("configNK");
    std::string lib = nk::get(configNK, "libPath").asString("nkquarnlibrary.");
    Value settings = NKRequire::require(lib + "NKBuildSettingsInfo");
    std::string appName = nk::get(settings, "appName").asString("");

    auto mail = Table::record(
        {{"to", nk::get(settings, kFeedbackAddressSetting).asString("")},
         {"subject", appName + " - Feedback Mail"},
         {"body", NKMail::systemInfoBody("Write below your comments, critics and suggestions about this app. "
                                         "Your feedback is very important to us!")},
         {"isBodyHtml", true}});
    // The rating config is required here and handed over as `rateAlert`; since the rating content
    // fills in absent keys only, an alert given here takes the place of its default one.
    Value rateAction = Table::record(
        {{"config", lib + "NKContents.NKContentRating.NKContentRating"},
         {"params", Table::record({{"rateAlert", NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") +
                                                                     "NKRatingConfig")}})},
         {"passContentStack", true}});
    Value lowAction;
    if (nk::get(configNK, "forKids").truthy()) {
        // `config` holds a function here instead of a module path. Ok and cancel share it, so
        // either way out of the alert posts "refusedFeedback".
        auto thanks = nk::makeFunction([](const nk::Values&) {
            NKInteractionManager::notify("refusedFeedback");
            return nk::Values{};
        }, "refusedFeedback");
        auto actions = Table::list({Table::record({{"buttonLabel", "Ok"}, {"config", thanks}})});
        actions->set("cancel", Table::record({{"config", thanks}}));
        lowAction = Table::record(
            {{"config", lib + "NKFeedbackDialogue"},
             {"params", Table::record({{"title", "Thank You!"},
                                       {"message", "Thanks for your feedback on " + appName + "!"},
                                       {"actions", actions}})}});
    } else {
        lowAction = mailAction(Value(mail), "Would you help us improve by sending some feedback?");
    }
    auto stars = Table::make();
    auto labels = starLabels();
    // Keys start at 1, hence the loop bounds. Star 3 is the last with the low action: i = 3 passes
    // the test, i = 4 gets the rating action.
    for (std::size_t i = 1; i <= 5; ++i) {
        stars->append(Table::record({{"label", labels->get(static_cast<double>(i))},
                                     {"action", i <= 3 ? lowAction : rateAction}}));
    }
    return Table::record({{"stylesheet", NKRequire::require(lib + "NKContents.NKContentFeedback.NKContentFeedbackStylesheet")},
                          {"title", "Hi! How would you rate your experience in this game so far?"},
                          {"stars", stars}});
}

}  // namespace NKContentFeedbackDefaultData
