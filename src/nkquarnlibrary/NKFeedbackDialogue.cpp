/*
 * Shows a native alert described by a table and runs the entry belonging to the player's choice.
 * Button labels are taken from `actions` in order from 1, and the answer's index looks up the same
 * list, so the two must keep the same order.
 */
#include "nkquarnlibrary/NKFeedbackDialogue.hpp"

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKFeedbackDialogue {

using nk::Value;

void runEntry(const Value& entry) {
    Value config = entry["config"];
    // A function is called directly; a string names a module whose `new` is called with the same
    // `params`.
    if (config.isFunction()) {
        config.call({entry["params"]});
    } else if (config.isString()) {
        Value constructor = nk::get(NKRequire::require(config.asString()), "new");
        if (constructor.isFunction()) constructor.call({entry["params"]});
    }
}

bool newDialogue(const Value& config) {
    Value actions = config["actions"];
    std::vector<std::string> labels;
    std::size_t count = actions.isTable() ? actions.asTable()->length() : 0;
    for (std::size_t i = 1; i <= count; ++i) labels.push_back(actions[static_cast<double>(i)]["buttonLabel"].toString());
    // The answer comes through a callback, which holds `actions` itself. Pressing the second
    // button gives index 2 and runs `actions[2]`.
    nk::rt().service<nk::NativeAlerts>().showAlert(
        config["title"].asString(""), config["message"].asString(""), std::move(labels), [actions](const nk::AlertEvent& e) {
            if (e.action == nk::AlertEvent::Action::Cancelled) {
                runEntry(actions["cancel"]);
            } else {
                runEntry(actions[static_cast<double>(e.index)]);
            }
        });
    return true;
}

Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return Value(newDialogue(nk::arg(a, 0)));
                               }, "NKFeedbackDialogue.new")}});
}

}  // namespace NKFeedbackDialogue
