#pragma once
// NKInteractionCommonActions: the functions the interaction rules name, in
// four dictionaries (records of function values):
//   update      (data, name, value)   records an event in the rule's record
//   condition   (data, name, target)  truthy when the criterion holds
//   reset       (data, name)          forgets the criterion's record
//   afterAction (rule)                runs after a rule's action
// `data` is the rule's record, `name` the criterion's. The current version is
// `versionCode` of the build settings (0 without one); a per-version record
// keys its entries by the version code's decimal text.
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKInteractionCommonActions {

const nk::TablePtr& update();
const nk::TablePtr& condition();
const nk::TablePtr& reset();
const nk::TablePtr& afterAction();

// The build's version code, and the key of its entry in a per-version record.
double currentVersion();
std::string versionKey(double version);
// The version a key stands for; none for a key that is not a whole decimal number.
std::optional<double> versionOfKey(const nk::Value& key);

// {update, condition, reset, afterAction}.
nk::Value moduleValue();

}  // namespace NKInteractionCommonActions
