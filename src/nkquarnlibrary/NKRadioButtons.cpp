/*
 * Builds a row of two-state buttons and keeps the selection exclusive. newRadioButtons wraps the
 * release handler of each look so that a release calls selectButton or deselectButton on the
 * group, and these switch the button's state and then call the listener. There is no separate
 * record of the selection: selectedButtonsCount and the deselect path read it from the buttons'
 * current states.
 */
#include "nkquarnlibrary/NKRadioButtons.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKRadioButtons {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kModule = "NKRadioButtons";

// Holds the default parameters, built on first use and then reused for later groups of the same
// runtime.
struct Defaults {
    nk::TablePtr record;
};
nk::TablePtr defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (!d.record) {
        d.record = Table::record({{"buttonsParams", Table::make()},
                                  {"buttonOffset", Table::record({{"x", 100}, {"y", 0}})},
                                  {"initialIndex", 1}});
    }
    return d.record;
}

bool isSelected(const NKStateButton::StateButton& b) { return b.currentStateIndex() == Value(kSelected); }

// Replaces the look's `onRelease` by `first` followed by the former one.
void wrapRelease(const nk::TablePtr& look, std::function<void()> first) {
    // The former handler is fetched before the new one is set; read afterwards, it would be the
    // wrapper itself and call itself without end.
    Value former = look->get("onRelease");
    look->set("onRelease", Value(nk::makeFunction([first = std::move(first), former](const nk::Values& a) {
                  first();
                  // The look's own handler runs after the switch, so it sees the new selection,
                  // and its results are passed on.
                  return former.isFunction() ? former.call(a) : nk::Values{};
              })));
}

}  // namespace

std::pair<NKStateButton::StateButtonPtr, Value> RadioButtons::resolve(const Value& buttonOrIndex,
                                                                      const char* operation) const {
    if (buttonOrIndex.isNumber()) {
        double i = buttonOrIndex.asNumber();
        // The range is tested before the cast, so the cast value fits. 2.5 is cut to 2, differs
        // from it and stops; a valid position 1 maps to element 0.
        if (i < 1 || i > static_cast<double>(buttons_.size()) || i != static_cast<double>(static_cast<long long>(i))) {
            nk::stop(kModule, operation,
                     "position " + NKUtil::injectiveToString(buttonOrIndex) + " is outside 1.." +
                         std::to_string(buttons_.size()));
        }
        return {buttons_[static_cast<std::size_t>(i) - 1], buttonOrIndex};
    }
    auto button = buttonOrIndex.as<NKStateButton::StateButton>();
    if (!button) {
        nk::stop(kModule, operation, "expected a position or a state button, got " +
                                         NKUtil::injectiveToString(buttonOrIndex));
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] == button) return {button, Value(i + 1)};
    }
    // A button outside the group is returned with a nil position, which the listeners then receive
    // as their index.
    return {button, Value()};
}

// Resolving first means a bad position stops before the selection changes. The others are
// unselected before the new one is selected, so the deselect listener is heard first and sees no
// button of the group selected once the last is cleared. Selecting the selected button again also
// triggers both listeners.
void RadioButtons::selectButton(const Value& buttonOrIndex) {
    auto [button, index] = resolve(buttonOrIndex, "selectButton");
    deselectAllButtons();
    button->setState(kSelected);
    if (onSelectButton_.isFunction()) onSelectButton_.call({Value(button), index});
}

void RadioButtons::deselectButton(const Value& buttonOrIndex, bool force) {
    auto [button, index] = resolve(buttonOrIndex, "deselectButton");
    if (!isSelected(*button)) return;
    // With one button selected the count is 1 and the call returns without a change or a callback;
    // this is what keeps a selected button on when it is released.
    if (!force && selectedButtonsCount() < 2) return;
    button->setState(kUnselected);
    if (onDeselectButton_.isFunction()) onDeselectButton_.call({Value(button), index});
}

void RadioButtons::deselectAllButtons() {
    // A callback may rebuild the list: walk a copy.
    auto buttons = buttons_;
    // Passing the button and not its position makes resolve look it up in the current list, even
    // if a callback has changed that list. `force` is needed to clear the last selected one.
    for (const auto& b : buttons) deselectButton(Value(b), true);
}

std::size_t RadioButtons::selectedButtonsCount() const {
    std::size_t n = 0;
    for (const auto& b : buttons_) n += isSelected(*b) ? 1 : 0;
    return n;
}

RadioButtonsPtr newRadioButtons(nk::TablePtr params) {
    if (!params) params = Table::make();
    NKTable::insertDefaultKeys(params, defaults());
    auto group = std::make_shared<RadioButtons>();
    group->onSelectButton_ = params->get("onSelectButton");
    group->onDeselectButton_ = params->get("onDeselectButton");
    // The handlers belong to looks held by the group's own buttons, so a shared pointer in them
    // would form a cycle and the group would never be freed.
    std::weak_ptr<RadioButtons> weak = group;
    Value list = params->get("buttonsParams"), offset = params->get("buttonOffset");
    double initial = params->get("initialIndex").asNumber(0);
    // The loop ends at the first nil entry: with entries 1, 2 and 4, just two buttons are made.
    for (std::size_t i = 1; !list[Value(i)].isNil(); ++i) {
        Value pair = list[Value(i)];
        if (!pair[1].isTable() || !pair[2].isTable()) {
            nk::stop(kModule, "new", "params.buttonsParams[" + std::to_string(i) +
                                         "] must hold the selected and the unselected look's records");
        }
        wrapRelease(pair[1].asTable(), [weak, i] {
            if (auto g = weak.lock()) g->deselectButton(Value(i));
        });
        wrapRelease(pair[2].asTable(), [weak, i] {
            if (auto g = weak.lock()) g->selectButton(Value(i));
        });
        double step = static_cast<double>(i - 1);
        // The order of `states` must match kSelected and kUnselected. With an offset of 100 the
        // third button has step 2 and stands at x 200. An `initialIndex` that matches no position
        // leaves all unselected, and the initial choice calls no listener here.
        auto button = NKStyle::newStateButton(Table::record({{"states", Table::list({pair[1], pair[2]})},
                                                             {"initialState", initial == static_cast<double>(i) ? kSelected : kUnselected},
                                                             {"x", step * offset["x"].asNumber()},
                                                             {"y", step * offset["y"].asNumber()}}));
        group->insert(button);
        group->buttons_.push_back(button);
    }
    return group;
}

nk::Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     return Value(newRadioButtons(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKRadioButtons
