#pragma once
// The sections a services scenario may hold, one per stand-in, each with the
// keys it may carry and the kind of each value. A stand-in that reads the
// scenario adds its row in ScenarioSections.cpp and reads its settings from
// `ServiceScenario::section(name)`, which holds only what was checked here.
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

struct ScenarioField {
    std::string key;
    Value::Type type;
    std::string meaning;  // what the value says, for the refusal's message
    // A number: a whole one from `least` to `most` when `most` > `least`.
    int least = 0, most = 0;
    // A text: one of these when any are given.
    std::vector<std::string> choices = {};
};

struct ScenarioSection {
    std::string name;
    std::vector<ScenarioField> fields;
};

const std::vector<ScenarioSection>& scenarioSections();

// The sections of the ad plugins (engine/ads), one per plugin name.
std::vector<ScenarioSection> adPluginSections();

}  // namespace nk
