/*
 * Builds rule configurations from tag-manager data. Each source record is copied, the update and
 * condition names in the copy are replaced by functions, and the copy is filed under its rule id.
 * The order in which the dictionaries are collected decides which function wins when a name occurs
 * in more than one.
 */
#include "nkquarnlibrary/NKInteraction/NKInteractionGTMParser.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCommonActions.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace NKInteractionGTMParser {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// The first dictionary whose `kind` member of that name is a function.
Value find(const std::vector<TablePtr>& dictionaries, const char* kind, const Value& name) {
    // The caller's actions come first in the list, so a "flag" function there hides the common
    // one.
    for (const auto& d : dictionaries) {
        Value f = d->get(kind)[name];
        if (f.isFunction()) return f;
    }
    return {};
}

void resolveField(const TablePtr& criterion, const std::vector<TablePtr>& dictionaries, const char* kind) {
    Value field = criterion->get(kind);
    if (!field.isString()) return;
    // A name found nowhere becomes nil, which Interaction later accepts as "no function" without a
    // warning.
    criterion->set(kind, find(dictionaries, kind, field));
}

}  // namespace

TablePtr newInteractionsConfig(const TablePtr& params) {
    Value actions = params ? params->get("actions") : Value();
    // Absent actions are fine, but any other value that is not a table is reported as an error
    // instead of being ignored.
    if (!actions.isNil() && !actions.isTable())
        nk::stopWith("NKInteractionGTMParser :: newConfig :: ERROR : params.actions is not a table nor nil.");
    std::vector<TablePtr> dictionaries;
    if (actions.isTable()) dictionaries.push_back(actions.asTable());
    dictionaries.push_back(NKInteractionCommonActions::moduleValue().asTable());

    auto result = Table::make();
    Value macros = params ? params->get("gtmMacros") : Value();
    if (!macros.isTable()) return result;
    for (const auto& [id, macro] : macros.asTable()->entries()) {
        TablePtr source = macro.isTable() ? macro.asTable() : NKTagsManager::getTable(id.toString());
        // An id for which no table is found is left out of the result.
        if (!source) continue;
        TablePtr rule = NKTable::copy(source);
        // Gives the loop below a table to walk, even for a rule without criteria.
        if (!rule->get("criteria").isTable()) rule->set("criteria", Table::make());
        for (const auto& [name, criterion] : rule->get("criteria").asTable()->entries()) {
            if (!criterion.isTable()) continue;
            // Only these two kinds are resolved here. Names for reset, beforeAction and
            // afterAction stay text until Interaction's constructor looks them up in the common
            // dictionaries.
            resolveField(criterion.asTable(), dictionaries, "update");
            resolveField(criterion.asTable(), dictionaries, "condition");
        }
        result->set(id, rule);
    }
    return result;
}

Value moduleValue() {
    return Table::record({{"newInteractionsConfig", nk::makeFunction1([](const nk::Values& a) {
                               const Value& p = nk::arg(a, 0);
                               return Value(newInteractionsConfig(p.isTable() ? p.asTable() : nullptr));
                           }, "NKInteractionGTMParser.newInteractionsConfig")}});
}

}  // namespace NKInteractionGTMParser
