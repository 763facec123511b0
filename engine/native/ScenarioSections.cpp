#include "engine/native/ScenarioSections.hpp"

namespace nk {

const std::vector<ScenarioSection>& scenarioSections() {
    using T = Value::Type;
    static const std::vector<ScenarioSection> sections{
        {"NKNGoogleAnalytics", {{"dryRun", T::Boolean, "what isDryRunEnabled answers"}}},
        {"NKNAppTracker", {{"logPurchase", T::Boolean, "what logPurchase answers"}}},
    };
    return sections;
}

}  // namespace nk
