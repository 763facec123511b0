#include "engine/native/ScenarioSections.hpp"

namespace nk {

const std::vector<ScenarioSection>& scenarioSections() {
    using T = Value::Type;
    static const std::vector<ScenarioSection> sections{
        {"NKNGoogleAnalytics", {{"dryRun", T::Boolean, "what isDryRunEnabled answers"}}},
        {"NKNAppTracker", {{"logPurchase", T::Boolean, "what logPurchase answers"}}},
        {"mailComposer", {{"canShowMail", T::Boolean, "whether a mail account is set up"}}},
        {"rateApp", {{"available", T::Boolean, "whether the platform offers its rating pop-up"},
                     {"shown", T::Boolean, "whether a request shows the pop-up"}}},
    };
    return sections;
}

}  // namespace nk
