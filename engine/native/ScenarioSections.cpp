/*
 * Builds the table of scenario sections with their keys, value kinds and meanings: fixed rows
 * first, then those of the ad plugins.
 */
#include "engine/native/ScenarioSections.hpp"

namespace nk {

const std::vector<ScenarioSection>& scenarioSections() {
    using T = Value::Type;
    // The lambda runs once, at the first call, and later calls return the same vector, so
    // references to it stay good. The rows here give no range or choices; pageSize, with least and
    // most both 0, has no limits set.
    static const std::vector<ScenarioSection> sections = [] {
    std::vector<ScenarioSection> sections{
        {"NKNGoogleAnalytics", {{"dryRun", T::Boolean, "what isDryRunEnabled answers"}}},
        {"NKNAppTracker", {{"logPurchase", T::Boolean, "what logPurchase answers"}}},
        {"NKNFacebook",
         {{"player", T::Table, "the player: id, name, friends, appRequests"},
          {"granted", T::Table, "the permissions a log-in grants"},
          {"login", T::String, "how a log-in ends: accept, cancel, fail or never"},
          {"answers", T::Table, "Graph answers by path: body, error, silent, delayMs"},
          {"dialogs", T::Table, "dialog responses by action"},
          {"pageSize", T::Number, "friends per page"},
          {"delayMs", T::Number, "the delay of every Graph answer"}}},
        {"mailComposer", {{"canShowMail", T::Boolean, "whether a mail account is set up"}}},
        {"rateApp", {{"available", T::Boolean, "whether the platform offers its rating pop-up"},
                     {"shown", T::Boolean, "whether a request shows the pop-up"}}},
        {"webView", {{"pages", T::Table, "what each address holds: title, links, error, message"}}},
    };
    // The loop owns the returned vector, so its rows can be moved out instead of copied.
    for (auto& ads : adPluginSections()) sections.push_back(std::move(ads));
    return sections;
    }();
    return sections;
}

}  // namespace nk
