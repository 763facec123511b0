/*
 * Keeps the runtime's rules by id and connects them to one shared center. addInteraction() ties a
 * rule to its usage record and to the center; notify() then feeds the rules' updates, and
 * perform() checks the criteria built on those records before it runs an action. init() adds the
 * configured rules, and others can be added later in the same way.
 */
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"

#include <map>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCenter.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionUsageData.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKInteractionManager {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {
// `rules` and `interactions` hold the same objects, and addInteraction() must write both. Lookups
// here use only `rules`, so an entry put straight into `interactions` is not seen by perform().
struct State {
    NKNotification::CenterPtr center = NKInteractionCenter::newCenter();
    // Rules by id; the record form for callers that reach them by path.
    std::map<std::string, NKInteraction::InteractionPtr> rules;
    TablePtr interactions = Table::make();
};
State& state() { return nk::rt().service<State>(); }

void warnNoSuchInteraction(const std::string& id) {
    nk::rt().console().print("NKInteractionManager :: WARNING :: no such interaction \"" + id + "\".");
}
}  // namespace

// The usage data is fetched first, so it is loaded even when no rules are configured.
void init() {
    (void)NKInteractionUsageData::data();
    Value configNK = nk::rt().global("configNK");
    // The prefix is joined as it stands, so it must bring its own final dot: "NKConfig." gives
    // "NKConfig.NKInteractionConfig".
    Value config = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKInteractionConfig");
    Value rules = nk::get(config, "interactions");
    if (!rules.isTable()) return;
    for (const auto& [id, rule] : rules.asTable()->entries()) {
        if (id.isString() && rule.isTable()) addInteraction(id.asString(), rule.asTable());
    }
}

const NKNotification::CenterPtr& notificationCenter() { return state().center; }

void notify(const std::string& event, const Value& value) {
    // A nil value is sent as no argument at all.
    notificationCenter()->notify(event, value.isNil() ? nk::Values{} : nk::Values{value});
}

NKInteraction::InteractionPtr addInteraction(const std::string& id, const TablePtr& config) {
    auto& st = state();
    // Adding an id again replaces the rule but continues with the same usage record, so earlier
    // counts and flags carry over.
    auto rule = std::make_shared<NKInteraction::Interaction>(id, config, NKInteractionUsageData::recordOf(id));
    rule->init(st.center);
    st.rules[id] = rule;
    st.interactions->set(id, rule);
    return rule;
}

NKInteraction::InteractionPtr interaction(const std::string& id) {
    auto& rules = state().rules;
    auto it = rules.find(id);
    return it == rules.end() ? nullptr : it->second;
}

bool perform(const std::string& id, const TablePtr& params) {
    // This shared pointer keeps the rule alive through its action, even if the action replaces the
    // rule under the same id.
    auto rule = interaction(id);
    if (!rule) {
        warnNoSuchInteraction(id);
        return false;
    }
    // Unmet criteria are an ordinary outcome, so this false comes without a warning.
    if (!rule->criteriaAreMet()) return false;
    rule->performAction(params ? params : Table::make());
    // True means the criteria held; a rule without an action table also gets here.
    return true;
}

void reset(const std::string& id) {
    if (auto rule = interaction(id)) {
        rule->reset();
    } else {
        warnNoSuchInteraction(id);
    }
}

Value moduleValue() {
    auto idOf = [](const nk::Values& a) {
        // Called as a method or as a plain function: the id is the first text.
        return nk::arg(a, 0).isString() ? nk::arg(a, 0).asString() : nk::arg(a, 1).toString();
    };
    auto paramsOf = [](const nk::Values& a) {
        // The position follows the id: perform("rate", p) has the params at 1, and
        // manager:perform("rate", p) has them at 2.
        const Value& p = nk::arg(a, 0).isString() ? nk::arg(a, 1) : nk::arg(a, 2);
        return p.isTable() ? p.asTable() : nullptr;
    };
    return Table::record(
        {{"perform", nk::makeFunction1([=](const nk::Values& a) { return Value(perform(idOf(a), paramsOf(a))); },
                                       "NKInteractionManager.perform")},
         {"reset", nk::makeFunction([=](const nk::Values& a) {
              reset(idOf(a));
              return nk::Values{};
          }, "NKInteractionManager.reset")},
         {"addInteraction", nk::makeFunction1([=](const nk::Values& a) {
              return Value(addInteraction(idOf(a), paramsOf(a)));
          }, "NKInteractionManager.addInteraction")},
         {"notificationCenter", Value(notificationCenter())},
         {"interactions", state().interactions}});
}

}  // namespace NKInteractionManager
