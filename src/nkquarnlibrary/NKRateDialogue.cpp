/*
 * Opens the rating content on a content stack, or explains in an alert that rating is not
 * possible. A stack given in the configuration is preferred; otherwise a shared one is created on
 * first need and reused by later dialogues.
 */
#include "nkquarnlibrary/NKRateDialogue.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/Alert.hpp"
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRating.hpp"
#include "nkquarnlibrary/NKRate.hpp"

namespace NKRateDialogue {

using nk::Value;

namespace {
struct State {
    NKContentStack::ContentStackPtr stack;
    // Empties the shared stack when the state ends; a stack supplied by a caller is not held here
    // and is left alone.
    ~State() {
        if (stack) stack->popAllContents();
    }
};
State& state() { return nk::rt().service<State>(); }
}  // namespace

const NKContentStack::ContentStackPtr& contentStack() { return state().stack; }

bool newDialogue(const Value& config) {
    if (!NKRate::canRate()) {
        // Without an `errorAlert` table the refusal is silent and only the false result tells the
        // caller.
        if (Value error = config["errorAlert"]; error.isTable()) {
            nk::rt().service<nk::NativeAlerts>().showAlert(error["title"].asString(""), error["message"].asString(""),
                                                           {error["button"].asString("Close")});
        }
        return false;
    }
    auto stack = NKContentStack::stackOf(config["contentStack"]);
    if (!stack) {
        auto& st = state();
        // A new stack is placed and started before it receives content, and later calls skip these
        // steps.
        if (!st.stack) {
            st.stack = NKContentStack::ContentStack::create();
            nk::place(nullptr, st.stack);
            st.stack->gameObject_start();
        }
        stack = st.stack;
    }
    stack->pushContentAndStart(NKContentRating::kModulePath,
                               {Value(nk::Table::record({{"rateAlert", config["rateAlert"]},
                                                         {"stylesheet", config["stylesheet"]}}))});
    // True means the dialogue was pushed, not that the player has rated.
    return true;
}

Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return Value(newDialogue(nk::arg(a, 0)));
                               }, "NKRateDialogue.new")}});
}

}  // namespace NKRateDialogue
