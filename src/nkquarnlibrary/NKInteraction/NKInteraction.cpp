/*
 * Carries one rule from events to action. The constructor turns function names into functions
 * once; init() then lets events change the rule's usage record, criteriaAreMet() judges that same
 * record, and performAction() runs the action between its two hooks. performAction() does not test
 * the criteria itself, so the caller must ask first. Updates, hooks and resets are each followed
 * by a request to save the usage data.
 */
#include "nkquarnlibrary/NKInteraction/NKInteraction.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionCommonActions.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionUsageData.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKInteraction {

using nk::Table;
using nk::TablePtr;
using nk::Value;

Interaction::Interaction(std::string id, TablePtr config, TablePtr data)
    : id_(std::move(id)), config_(config ? std::move(config) : Table::make()), data_(std::move(data)) {
    // Both hooks are looked up in the afterAction dictionary, as both are called with the rule as
    // their one argument.
    beforeAction_ = resolve(config_->get("beforeAction"), NKInteractionCommonActions::afterAction(), "beforeAction", "-");
    afterAction_ = resolve(config_->get("afterAction"), NKInteractionCommonActions::afterAction(), "afterAction", "-");
    Value criteria = config_->get("criteria");
    // The hooks are already resolved here, so a rule without criteria still has them, and its
    // criteria count as met.
    if (!criteria.isTable()) return;
    for (const auto& [name, c] : criteria.asTable()->entries()) {
        Criterion criterion{name, nk::get(c, "target"), {}, {}, {}};
        std::string text = name.toString();
        criterion.update = resolve(nk::get(c, "update"), NKInteractionCommonActions::update(), "update", text);
        criterion.condition = resolve(nk::get(c, "condition"), NKInteractionCommonActions::condition(), "condition", text);
        criterion.reset = resolve(nk::get(c, "reset"), NKInteractionCommonActions::reset(), "reset", text);
        criteria_.push_back(std::move(criterion));
    }
}

// Functions and nil pass through unchanged. Text is looked up, and a failed lookup or a value of
// another type gives the warning and nil, which callers treat as "no function".
Value Interaction::resolve(const Value& field, const TablePtr& dictionary, const char* what,
                           const std::string& criterion) const {
    if (field.isFunction() || field.isNil()) return field;
    Value found = field.isString() ? dictionary->get(field) : Value();
    if (found.isFunction()) return found;
    nk::rt().console().print(nk::warningText(
        "NKInteraction", "new",
        "rule \"" + id_ + "\", criterion \"" + criterion + "\": no " + what + " function named \"" + field.toString() +
            "\"; the criterion goes without one"));
    return {};
}

void Interaction::init(const NKNotification::CenterPtr& center) {
    for (const Criterion& c : criteria_) {
        if (!c.name.isString()) continue;
        // The listener keeps a bare `this` and a reference into criteria_. Both hold only while
        // the rule lives and the vector is not changed, so nothing may be added to criteria_ after
        // the constructor.
        NKNotification::listen(scope_, center, c.name.asString(), [this, &c](const nk::Values& a) {
            // The center comes first; the event's value after it.
            if (c.update.isFunction()) {
                c.update.call({Value(data_), c.name, nk::arg(a, 1)});
                NKInteractionUsageData::changed();
            }
            return nk::Values{};
        });
    }
}

bool Interaction::criteriaAreMet() const {
    for (const Criterion& c : criteria_) {
        // A criterion without a condition counts as met, and the first one that fails ends the
        // check, so later conditions may not run.
        if (c.condition.isFunction() && !c.condition.call1({Value(data_), c.name, c.target}).truthy()) return false;
    }
    return true;
}

void Interaction::runHook(const Value& hook) {
    if (hook.isFunction()) {
        // shared_from_this() needs the rule to be owned by a shared_ptr; a rule on the stack would
        // throw here.
        hook.call({Value(std::static_pointer_cast<Interaction>(shared_from_this()))});
        NKInteractionUsageData::changed();
    }
}

void Interaction::performAction(const TablePtr& params) {
    Value action = config_->get("action");
    // Without an action table neither hook runs.
    if (!action.isTable()) return;
    runHook(beforeAction_);
    TablePtr completed = params ? params : Table::make();
    Value defaults = action["params"];
    // The defaults go in before contentStack is read below, so the action's own params can supply
    // the stack as well.
    if (defaults.isTable()) NKTable::insertDefaultKeys(completed, defaults.asTable());
    Value module = action["config"];
    if (auto stack = NKContentStack::stackOf(completed->get("contentStack"))) {
        stack->pushContentAndStart(module, {Value(completed)});
    } else {
        // Without a stack, text names a module to load, while any other value is taken as the
        // module record itself. If it has no `new` function, nothing is built but afterAction
        // still runs.
        Value record = module.isString() ? NKRequire::require(module.asString()) : module;
        Value constructor = nk::get(record, "new");
        if (constructor.isFunction()) constructor.call({Value(completed)});
    }
    runHook(afterAction_);
}

bool Interaction::reset() {
    for (const Criterion& c : criteria_) {
        // A criterion without a reset function keeps what it has recorded.
        if (c.reset.isFunction()) c.reset.call({Value(data_), c.name});
    }
    NKInteractionUsageData::changed();
    return true;
}

}  // namespace NKInteraction
