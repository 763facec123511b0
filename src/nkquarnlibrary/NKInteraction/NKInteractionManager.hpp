#pragma once
// NKInteractionManager: the interaction rules of the app, one manager per
// runtime, built and initialised when the module is first required: it reads
// the usage data, makes the rules' private center and adds every rule of
// `NKConfig.NKInteractionConfig` (`interactions`: rule id -> configuration;
// no configuration module counts as no rules). Screens and prompts announce
// events on `notificationCenter()`; `perform` runs a rule whose criteria hold.
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteraction.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKInteractionManager {

// Load-time work: the manager and its rules.
void init();
const NKNotification::CenterPtr& notificationCenter();
// Announces `event` (with its value, if any) on the rules' center.
void notify(const std::string& event, const nk::Value& value = {});

NKInteraction::InteractionPtr addInteraction(const std::string& id, const nk::TablePtr& config);
NKInteraction::InteractionPtr interaction(const std::string& id);
// Runs the rule when all its criteria hold: true; false otherwise, and for an
// id that names no rule (with a warning). `params` is completed in place.
bool perform(const std::string& id, const nk::TablePtr& params = nullptr);
void reset(const std::string& id);

// {perform, reset, addInteraction, notificationCenter, interactions}.
nk::Value moduleValue();

}  // namespace NKInteractionManager
