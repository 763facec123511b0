#include "Screens/ContentGame/RunGroup.hpp"

#include <map>

#include "Screens/ContentGame/RunObject.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace ContentGame {

namespace {

// The run's signal paths: a notify in the frame builds none.
struct RunSignals {
    std::map<std::string, nk::Value, std::less<>> ingame;
    nk::Value hudEffect{nk::Table::list({"kHudEffect"})};
};

}  // namespace

nk::Value ingameSignal(std::string_view phase) {
    auto& paths = nk::rt().service<RunSignals>().ingame;
    auto it = paths.find(phase);
    if (it == paths.end())
        it = paths.emplace(std::string(phase), nk::Value(nk::Table::list({"kIngame", nk::Value(phase)}))).first;
    return it->second;
}

nk::Values notifyIngame(std::string_view phase, const nk::Values& args) {
    return NKNotification::defaultCenter().notify(ingameSignal(phase), args);
}

const nk::Value& hudEffectSignal() { return nk::rt().service<RunSignals>().hudEffect; }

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

}  // namespace ContentGame
