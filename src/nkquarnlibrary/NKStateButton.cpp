/*
 * Builds toggling button groups in two forms. In the first, each entry of a states list becomes a
 * push button inside one StateButton, and state changes run through show, which makes one button
 * visible and records its state and position together. Callers may name a state by position or
 * value, and positionOf turns either into a 1-based position, with 0 for no match. The second form
 * is a plain group of image buttons whose release callbacks advance the visible one themselves.
 * The module record exposes both builders.
 */
#include "nkquarnlibrary/NKStateButton.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUI.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace NKStateButton {

namespace {

// The default parameters; their empty `states` list is shared by all calls.
struct Defaults {
    nk::TablePtr params = nk::Table::record({{"states", nk::Table::make()}, {"initialState", 1}});
};

}  // namespace

// Numbers are taken as positions, anything else is looked up in states_. With three buttons, 2
// gives 2, while 4, 0 and 2.5 give 0. The range test comes before the cast because converting a
// negative or too large double to an unsigned integer is undefined.
std::size_t StateButton::positionOf(const nk::Value& indexOrState) const {
    nk::Value position = indexOrState.isNumber() ? indexOrState : states_->get(indexOrState);
    if (!position.isNumber()) return 0;
    double p = position.asNumber();
    if (p < 1 || p > static_cast<double>(buttons_.size()) || p != static_cast<double>(static_cast<std::size_t>(p))) return 0;
    return static_cast<std::size_t>(p);
}

// A position out of range returns before any button is touched, so the 0 from positionOf leaves
// the visible button and the recorded state as they were.
void StateButton::show(std::size_t position) {
    if (position < 1 || position > buttons_.size()) return;
    for (std::size_t i = 1; i <= buttons_.size(); ++i) {
        const auto& b = buttons_[i - 1];
        b->setVisible(i == position);
        if (i == position) {
            currentState_ = b->record().get("state");
            currentStateIndex_ = static_cast<double>(position);
        }
    }
}

void StateButton::setState(const nk::Value& indexOrState) {
    if (indexOrState.isNil()) return;
    show(positionOf(indexOrState));
}

void StateButton::goToNextState() {
    if (buttons_.empty()) return;
    // Before any state was shown the index is nil and reads as 0, so the step leads to 1. With
    // three buttons, 2 goes to 3 and 3 wraps to 1.
    std::size_t current = static_cast<std::size_t>(currentStateIndex_.asNumber(0));
    show(current >= buttons_.size() ? 1 : current + 1);
}

void StateButton::goToPreviousState() {
    if (buttons_.empty()) return;
    std::size_t current = static_cast<std::size_t>(currentStateIndex_.asNumber(0));
    // Testing for 0 and 1 together also keeps the unsigned subtraction from wrapping below zero.
    // With three buttons, 0 and 1 both lead to 3.
    show(current <= 1 ? buttons_.size() : current - 1);
}

widget::WidgetPtr StateButton::getButtonForState(const nk::Value& indexOrState) const {
    if (indexOrState.isNil()) return nullptr;
    std::size_t p = positionOf(indexOrState);
    return p ? buttons_[p - 1] : nullptr;
}

widget::WidgetPtr StateButton::currentStateButton() const { return getButtonForState(currentStateIndex_); }

void StateButton::removeTouchListeners() {
    for (const auto& b : buttons_) {
        if (auto button = widget_button::asButton(b)) button->withdrawCallbacks();
    }
}

StateButtonPtr newButton(const nk::TablePtr& given) {
    nk::TablePtr params = NKTable::insertDefaultKeys(given, nk::rt().service<Defaults>().params);
    auto sb = std::make_shared<StateButton>();
    nk::TablePtr states = params->get("states").isTable() ? params->get("states").asTable() : nk::Table::make();
    // The list ends at its first nil entry; entries after a gap get no button. Writes to the list
    // happen only for entries found, so this loop leaves the shared default list empty.
    for (std::size_t p = 1;; ++p) {
        nk::Value entry = states->get(static_cast<double>(p));
        if (entry.isNil()) break;
        auto button = widget::newButton(entry.isTable() ? entry.asTable() : nullptr);
        sb->content().insert(button);
        sb->buttons_.push_back(button);
        nk::Value state = entry["state"];
        if (!state.isNil()) {
            // This entry is what lets positionOf resolve a state value: a state "on" in the second
            // record stores 2 under "on". If two records carry the same value, the later position
            // wins.
            states->set(state, static_cast<double>(p));
            button->record().set("state", state);
        }
    }
    sb->anchorContent();
    sb->initialState_ = params->get("initialState");
    sb->states_ = states;
    // Must come last: positionOf needs the filled buttons_ for its range check and states_ for a
    // lookup by value. An initial state that matches nothing leaves the current state nil.
    sb->setState(sb->initialState_);
    return sb;
}

nk::GroupPtr newImageListButton(const nk::TablePtr& given) {
    nk::TablePtr params = given ? given : nk::Table::make();
    nk::Value images = params->get("buttons"), overs = params->get("buttonsOver");
    nk::Value onPress = params->get("onPressArray"), onRelease = params->get("onReleaseArray");
    if (!images.isTable() || images.asTable()->length() < 2) nk::stop("NKStateButton", "new", "at least two buttons expected");
    if (!onPress.isTable() || !onRelease.isTable()) {
        nk::stop("NKStateButton", "new", "onPressArray and onReleaseArray expected");
    }
    auto group = nk::Group::create();
    // The release callbacks go to buttons inside this group, so a strong pointer in them would let
    // the group keep itself alive.
    std::weak_ptr<nk::Group> weakGroup = group;
    std::size_t count = images.asTable()->length();
    auto callAt = [](const nk::Value& list, std::size_t i) {
        // The entry is read when the callback fires, not when the button is built.
        nk::Value f = list[static_cast<double>(i)];
        if (f.isFunction()) f.call({});
    };
    for (std::size_t i = 1; i <= count; ++i) {
        auto press = nk::makeFunction([onPress, i, callAt](const nk::Values&) {
            callAt(onPress, i);
            return nk::Values{};
        });
        auto release = nk::makeFunction([weakGroup, onRelease, i, count, callAt](const nk::Values&) {
            if (auto g = weakGroup.lock()) {
                g->childAt(i)->setVisible(false);
                // Child positions equal image positions because each pass of the loop inserts
                // exactly one button; another child inserted before them would shift the pairing.
                // With three images, 1 leads to 2 and 3 % 3 + 1 leads back to 1.
                g->childAt(i % count + 1)->setVisible(true);
            }
            callAt(onRelease, i);
            return nk::Values{};
        });
        auto button = NKUI::newButton(nk::Table::record({{"defaultSrc", images[static_cast<double>(i)]},
                                                         {"overSrc", overs[static_cast<double>(i)]},
                                                         {"onPress", nk::Value(press)},
                                                         {"onRelease", nk::Value(release)}}));
        // Without defaultVisible, or with a value that matches no position, every button starts
        // hidden.
        button->setVisible(params->get("defaultVisible") == nk::Value(static_cast<double>(i)));
        group->insert(button);
    }
    return group;
}

StateButtonPtr stateButtonOf(const nk::DisplayObject& pushButton) {
    nk::Group* content = pushButton.parent();
    if (!content || !content->parent()) return nullptr;
    auto sb = std::dynamic_pointer_cast<StateButton>(content->parent()->self());
    // Being inside a StateButton is not enough: the button's parent must be the very content group
    // that newButton fills.
    return sb && sb->contentPtr().get() == content ? sb : nullptr;
}

nk::Value moduleValue() {
    auto m = nk::Table::make();
    m->set("newButton", nk::makeFunction1([](const nk::Values& a) -> nk::Value {
               return nk::Value(newButton(arg(a, 0).isTable() ? arg(a, 0).asTable() : nullptr));
           }, "newButton"));
    m->set("new", nk::makeFunction1([](const nk::Values& a) -> nk::Value {
               return nk::Value(newImageListButton(arg(a, 0).isTable() ? arg(a, 0).asTable() : nullptr));
           }, "new"));
    return m;
}

}  // namespace NKStateButton
