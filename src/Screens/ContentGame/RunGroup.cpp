#include "Screens/ContentGame/RunGroup.hpp"

#include "Screens/ContentGame/RunObject.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace ContentGame {

nk::Value ingameSignal(const std::string& phase) { return nk::Value(nk::Table::list({"kIngame", nk::Value(phase)})); }

nk::Values notifyIngame(const std::string& phase, const nk::Values& args) {
    return NKNotification::defaultCenter().notify(ingameSignal(phase), args);
}

void RunGroup::installGameObject() {
    using NKGameObject::GameObject;
    auto of = [](GameObject& o) { return o.owner().as<RunGroup>(); };
    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [of](GameObject& o, const nk::Values&) {
        if (auto g = of(o)) {
            ++g->starts_;
            g->onStart();
        }
    };
    callbacks.onStop = [of](GameObject& o, const nk::Values&) { if (auto g = of(o)) g->onStop(); };
    callbacks.onPause = [of](GameObject& o, const nk::Values&) { if (auto g = of(o)) g->onPause(); };
    callbacks.onResume = [of](GameObject& o, const nk::Values&) { if (auto g = of(o)) g->onResume(); };
    gameObject_ = NKGameObject::addFeaturesTo(nk::Value(self()), std::move(callbacks), runObjectNotifications());
    onRemoved([](nk::DisplayObject& o) { static_cast<RunGroup&>(o).stopListening(); });
}

void RunGroup::listenIngame(const std::string& phase, std::function<void(const nk::Values&)> handler) {
    // Plain handlers of a definition are called (center, args...).
    auto fn = nk::makeFunction([weak = std::weak_ptr<nk::DisplayObject>(self()),
                                handler = std::move(handler)](const nk::Values& args) {
        if (weak.expired()) return nk::Values{};
        handler(nk::Values(args.begin() + std::min<std::size_t>(1, args.size()), args.end()));
        return nk::Values{};
    });
    auto definition = nk::Table::record({{"kIngame", nk::Table::record({{nk::Value(phase), fn}})}});
    NKNotification::defaultCenter().registerDefinition(definition);
    definitions_.push_back(definition);
}

void RunGroup::stopListening() {
    for (const auto& d : definitions_) NKNotification::defaultCenter().deregisterDefinition(d);
    definitions_.clear();
}

void RunGroup::stopAndRemove() {
    gameObject_stop();
    if (!removed()) removeSelf();
}

void RunGroup::soon(std::function<void()> effect) {
    gameObject_->startTimer(0, [effect = std::move(effect)](const NKPausableTimer::TimerEvent&) { effect(); });
}

}  // namespace ContentGame
