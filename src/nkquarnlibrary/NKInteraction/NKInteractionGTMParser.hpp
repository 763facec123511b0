#pragma once
// NKInteractionGTMParser: interaction rules kept in the tag manager.
// `newInteractionsConfig(params)`: `params.gtmMacros` maps a rule id to a rule
// record, or to any other value standing for the tag-manager table of that id;
// `params.actions` (a record, or absent) is searched for functions named by
// the rules before NKInteractionCommonActions. The result is a plain, writable
// copy: rule id -> configuration, with `update` and `condition` names turned
// into functions (a name found nowhere removes the field).
#include "engine/core/Value.hpp"

namespace NKInteractionGTMParser {

nk::TablePtr newInteractionsConfig(const nk::TablePtr& params);

nk::Value moduleValue();

}  // namespace NKInteractionGTMParser
