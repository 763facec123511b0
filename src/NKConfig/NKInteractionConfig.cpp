/*
 * Builds three interaction rules as tables, each pairing a set of criteria with an action that
 * names a config module and its params. A criterion joins a target to the names of an update and a
 * condition, so the rules are almost pure data; the exception is acceptedRating in the on-update
 * rule, which carries a function. The rating texts and the Feedback mail record are required first
 * because the actions embed them.
 */
#include "NKConfig/NKInteractionConfig.hpp"

#include "NKConfig/NKMailConfig.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackDefaultData.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCommonActions.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKInteractionConfig {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// Update and condition go in as names, not functions: criterion(5, "value", "multiple") gives
// {target = 5, update = "value", condition = "multiple"}.
Value criterion(Value target, const char* update, const char* condition) {
    return Value(Table::record({{"target", std::move(target)}, {"update", update}, {"condition", condition}}));
}

// The caller chooses the texts of the rating alert, while the error alert is the same for every
// rule.
TablePtr rateAction(const Value& rateAlert) {
    auto errorAlert = Table::record(
        {{"title", "Rate Alert"}, {"message", "Rate is unavailable at the moment."}, {"button", "Close"}});
    return Table::record({{"config", "nkquarnlibrary.NKRateDialogue"},
                          {"params", Table::record({{"rateAlert", rateAlert}, {"errorAlert", errorAlert}})}});
}

// The event's value kept unchanged under the current build's version code.
Value valueUnderVersion() {
    // Takes (data, key, value), and data must be a table. With data {}, key "acceptedRating" and
    // value true, data becomes {acceptedRating = {[version key] = true}}.
    return Value(nk::makeFunction([](const nk::Values& a) {
        auto data = nk::arg(a, 0).asTable();
        Value r = data->get(nk::arg(a, 1));
        // A plain value stored under the key, such as false, is replaced by an empty table and so
        // lost.
        if (!r.isTable()) {
            r = Value(Table::make());
            data->set(nk::arg(a, 1), r);
        }
        // Only the current version's entry is written; entries under other version keys stay
        // beside it.
        r.asTable()->set(NKInteractionCommonActions::versionKey(NKInteractionCommonActions::currentVersion()),
                         nk::arg(a, 2));
        return nk::Values{};
    }, "valueUnderVersion"));
}

}  // namespace

Value build() {
    Value ratingTexts = NKRequire::require("NKConfig.NKRatingConfig");
    Value mail = NKRequire::require(NKMailConfig::kModulePath)["Feedback"];

    auto stars = Table::make();
    auto labels = NKContentFeedbackDefaultData::starLabels();
    auto mailAction = NKContentFeedbackDefaultData::mailAction(mail, "Would you help us to improve by sending some feedback?");
    auto rate = rateAction(ratingTexts);
    // Counts from 1 because the star labels are indexed from 1. Stars 1 to 3 lead to the feedback
    // mail, stars 4 and 5 to the rating panel.
    for (std::size_t i = 1; i <= 5; ++i) {
        stars->append(Table::record({{"label", labels->get(static_cast<double>(i))},
                                     {"action", i <= 3 ? mailAction : rate}}));
    }
    auto feedback = Table::record(
        {{"criteria", Table::record({{"displayedFeedbackContent", criterion(1, "value", "timeDiffInDays")},
                                     {"acceptedRating", criterion(false, "flag", "flag")},
                                     {"refusedRating", criterion(false, "flag", "flag")},
                                     {"acceptedMail", criterion(false, "flag", "flag")},
                                     {"refusedMail", criterion(false, "flag", "flag")},
                                     {"playCount", criterion(5, "value", "multiple")}})},
         {"action", Table::record({{"config", "nkquarnlibrary.NKContents.NKContentFeedback.NKContentFeedback"},
                                   {"params", Table::record({{"title", "Hi! How would you rate your experience in this game so far?"},
                                                             {"stars", stars}})}})}});

    // This rule has acceptedFeedback with target true, a criterion the feedback rule lacks, and
    // uses the general rating texts.
    auto rateRule = Table::record(
        {{"criteria", Table::record({{"acceptedFeedback", criterion(true, "flag", "flag")},
                                     {"displayedMailDialogue", criterion(false, "flag", "flag")},
                                     {"acceptedRating", criterion(false, "flag", "flag")},
                                     {"refusedRating", criterion(false, "flag", "flag")},
                                     {"displayedRateDialogue", criterion(1, "value", "timeDiffInDays")},
                                     {"playCount", criterion(5, "value", "multiple")}})},
         {"action", rateAction(ratingTexts)}});

    auto onUpdateTexts = Table::record(
        {{"title", "Rate Plumes of Dorvane!"},
         {"message", "We need your support to keep updates coming! Help us and rate Plumes of Dorvane!"},
         {"rateButton", "Lets do it!"},
         {"rateCancelButton", "No, Thanks."},
         {"rateLaterButton", "Not now."}});
    // Written out by hand because criterion() takes its update as a name and this one is a
    // function. Its condition differs too, since the stored value is a table by version and not a
    // plain flag.
    auto accepted = Table::record({{"target", false}, {"update", valueUnderVersion()}, {"condition", "flagVersion"}});
    auto onUpdate = Table::record(
        {{"criteria", Table::record({{"acceptedRating", accepted},
                                     {"refusedRating", criterion(false, "flag", "flag")},
                                     {"displayedRateDialogue", criterion(1, "value", "timeDiffInDays")},
                                     {"playCount", criterion(5, "value", "multiple")}})},
         {"action", rateAction(Value(onUpdateTexts))}});

    return Table::record({{"interactions", Table::record({{"feedbackInteraction", feedback},
                                                          {"rateInteraction", rateRule},
                                                          {"rateOnUpdateInteraction", onUpdate}})}});
}

}  // namespace NKInteractionConfig
