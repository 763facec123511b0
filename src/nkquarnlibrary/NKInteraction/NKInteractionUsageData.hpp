#pragma once
// NKInteractionUsageData: what the interaction rules have recorded, rule id ->
// that rule's record, kept in "NKInteractionsUsageDataFileName.json" in the
// documents directory. Read once, on first use: a missing file gives an empty
// record, a file that does not hold a record is kept aside and the rules start
// empty. Every change is written back once per event (the runtime's save
// batch), so a run that is killed keeps what it recorded.
#include <string>

#include "engine/core/Value.hpp"

namespace NKInteractionUsageData {

inline constexpr const char* kFileName = "NKInteractionsUsageDataFileName.json";

// The whole record (rule id -> rule record).
const nk::TablePtr& data();
// The record of one rule, created empty and attached when absent.
nk::TablePtr recordOf(const std::string& id);
// Asks for the record to be written (at once outside an event, else once when the event ends).
void changed();

nk::Value moduleValue();

}  // namespace NKInteractionUsageData
