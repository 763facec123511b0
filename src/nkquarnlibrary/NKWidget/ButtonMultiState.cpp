#include "nkquarnlibrary/NKWidget/ButtonMultiState.hpp"

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKUtil.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBaseBasic.hpp"
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"

namespace ButtonMultiState {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kModule = "NKWidget.ButtonMultiState";

// A record without entries whose every read is resolved against the current
// state's configuration under `part` ("graphics" or "action"), then the core's
// defaults. A found function comes back wrapped: the look gets the state's
// button as first argument, the action the multi-state button.
class Forwarder : public nk::TableBehaviour {
public:
    // The button owns its forwarders, so they hold it weakly to avoid an ownership cycle. The part
    // pointer is kept uncopied and must outlive the forwarder, as a literal does.
    Forwarder(std::weak_ptr<MultiStateButton> button, const char* part, bool toState)
        : button_(std::move(button)), part_(part), toState_(toState) {}

    Value index(nk::Table&, const Value& key) override {
        auto button = button_.lock();
        if (!button || !button->current()) return {};
        Value found;
        if (auto config = NKButton::touchConfigOf(*button->current())) found = config->get(part_)[key];
        if (!found.isFunction()) found = NKButton::defaults()->get(part_)[key];
        if (!found.isFunction()) return {};
        Value first = toState_ ? Value(button->current()) : Value(button);
        // The function and its first argument are fixed at the read, so an action that swaps the
        // state still finishes as the old state's action.
        return Value(nk::makeFunction([found, first](const nk::Values& a) {
            nk::Values args = a;
            if (args.empty()) args.emplace_back();
            args[0] = first;
            return found.call(args);
        }));
    }

private:
    std::weak_ptr<MultiStateButton> button_;
    const char* part_;
    bool toState_;
};

nk::TablePtr forwarder(const std::weak_ptr<MultiStateButton>& button, const char* part, bool toState) {
    auto t = Table::make();
    t->setBehaviour(std::make_shared<Forwarder>(button, part, toState));
    return t;
}

// A missing key reads as nil and stops here too, before any display object is made.
void requireNumber(const nk::TablePtr& config, const char* key) {
    if (!config->get(key).isNumber()) {
        nk::stop(kModule, "new",
                 std::string("config.") + key + " must be a number, got " + NKUtil::injectiveToString(config->get(key)));
    }
}

}  // namespace

void MultiStateButton::setState(const Value& stateName) {
    // The touch state is read before the swap, because it decides at the end whether the new
    // button appears pressed or released.
    auto core = NKButton::coreOf(*this);
    std::optional<bool> touch = core ? core->getTouchState() : std::nullopt;

    if (current_) {
        // The old button leaves the parent game object before it is stopped, so the parent no
        // longer passes its notifications on to it.
        if (auto child = NKGameObject::of(Value(current_))) {
            gameObject_->gameObject_remove(child);
            child->gameObject_stop();
        }
        current_->removeSelf();
        current_.reset();
    }

    currentState_ = stateName;
    Value builders = config_->get("stateBuilders");
    Value builder = builders[stateName];
    if (!builder.isFunction()) {
        nk::stop(kModule, "setState", "config.stateBuilders holds no builder for the state " +
                                          NKUtil::injectiveToString(stateName));
    }
    auto made = std::dynamic_pointer_cast<nk::Group>(NKStyle::displayObjectOf(builder.call1()));
    if (!made) {
        nk::stop(kModule, "setState",
                 "the builder of the state " + NKUtil::injectiveToString(stateName) + " built no display group");
    }
    if (!made->record().get("nkbutton").isNil()) {
        nk::stopWith("ERROR : NKWidget.ButtonMultiState : button state " + NKUtil::injectiveToString(stateName) +
                     " has a nkbutton field. Did you call i.e. ButtonSkeleton.new() instead of "
                     "ButtonBaseSkeleton.new() ?");
    }

    // The stand-in touch record leads the core's default looks to the state's own.
    made->record().set("nkbutton", Value(Table::record({{"config", Value(ButtonBaseBasic::configOf(*made))}})));
    current_ = made;
    contentGroup_->insert(made);
    if (auto child = NKGameObject::of(Value(made))) gameObject_->gameObject_insert(child);

    // A touch held outside counts as released, as does no touch. The forwarder replaces the
    // argument given here with the state's button.
    Value show = looks_->get(touch.value_or(false) ? "pressed" : "released");
    if (show.isFunction()) show.call({Value(self())});
}

MultiStateButtonPtr newButton(const nk::TablePtr& config) {
    NKRequire::require(NKUtil::relativePath("Core.NKButton", kModulePath));
    requireNumber(config, "width");
    requireNumber(config, "height");

    auto b = std::make_shared<MultiStateButton>();
    b->config_ = config;
    b->gameObject_ = NKGameObject::addFeaturesTo(Value(b), Value(), config->get("gameObjectNotifications"));
    b->contentGroup_ = nk::Group::create();
    b->insert(b->contentGroup_);
    b->looks_ = forwarder(b, "graphics", true);
    // Width and height are copied into this separate record, so changing them later in the
    // caller's config does not resize the touch area.
    auto touch = Table::record({{"width", config->get("width")},
                                {"height", config->get("height")},
                                {"graphics", Value(b->looks_)},
                                {"action", Value(forwarder(b, "action", false))}});
    b->record().set("config", Value(config));
    NKButton::addFeaturesTo(b, touch);
    // At this first call no touch is held, so the initial state shows its released look.
    b->setState(config->get("initialState"));
    return b;
}

nk::Value moduleValue() {
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value config = nk::arg(a, 0);
                                     return Value(newButton(config.isTable() ? config.asTable() : Table::make()));
                                 }))}}));
}

}  // namespace ButtonMultiState
