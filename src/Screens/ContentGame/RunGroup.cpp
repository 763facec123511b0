/*
 * Gives a display group a game object's lifecycle and lets it listen to the run's signals. A
 * handler is parsed once into a definition that the group keeps for life; after that only its
 * registration with the notification center comes and goes. Removal from the display and
 * destruction both end the listening, while the stop callback here calls only onStop. Signal paths
 * and the argument list are kept per runtime, so that frequent notifies reuse them.
 */
#include "Screens/ContentGame/RunGroup.hpp"

#include <algorithm>
#include <map>

#include "Screens/ContentGame/RunObject.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/ArgumentRoom.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace ContentGame {

namespace {

const std::string kIngame = "kIngame";

// The run's signal paths: a notify in the frame builds none.
struct RunSignals {
    // The transparent comparison lets a string_view be looked up without making a string; one is
    // made only at a phase's first use.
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

namespace {

// The list form's arguments keep their room for the run; a notify copies them at once.
struct IngameArguments {
    nk::Values room;
};

}  // namespace

nk::Values notifyIngame(std::string_view phase, std::initializer_list<nk::Value> args) {
    auto& room = nk::rt().service<IngameArguments>().room;
    // A handler may send another signal and refill this same room during the notify; that works
    // only because the arguments were copied first.
    room.assign(args.begin(), args.end());
    nk::Values results = notifyIngame(phase, room);
    NKArgumentRoom::release(room);
    return results;
}

const nk::Value& hudEffectSignal() { return nk::rt().service<RunSignals>().hudEffect; }

RunGroup::~RunGroup() {
    // Without a current runtime there is no notification center to deregister from, so nothing is
    // done.
    if (!nk::Runtime::hasCurrent()) return;
    stopListening();
    // Null when the group was never installed as a game object.
    if (gameObject_) gameObject_->fallSilent();
}

void RunGroup::installGameObject() {
    using NKGameObject::GameObject;
    // The callbacks find the group through the game object's owner instead of capturing it, and do
    // nothing when the owner is no RunGroup.
    auto of = [](GameObject& o) { return o.owner().as<RunGroup>(); };
    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [of](GameObject& o, const nk::Values&) {
        if (auto g = of(o)) {
            // Counted before onStart, so code run by the start already sees the new generation.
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

// Finds or makes the phase's definition; when one exists, the handler passed in is dropped. The
// reference points into a vector, so use it before another phase is defined.
RunGroup::Definition& RunGroup::definition(const std::string& phase, std::function<void(const nk::Values&)> handler) {
    auto known = std::find_if(definitions_.begin(), definitions_.end(),
                              [&](const Definition& d) { return d.phase == phase; });
    if (known != definitions_.end()) return *known;
    // Plain handlers of a definition are called (center, args...).
    // Deregistered by `stopListening`, at the latest by the removal or the destruction: it holds the object plainly.
    auto fn = nk::makeFunction([handler = std::move(handler)](const nk::Values& args) {
        // Skips the leading center: (center, 5, 7) reaches the handler as (5, 7). The min keeps
        // the range valid when the list is empty.
        handler(nk::Values(args.begin() + std::min<std::size_t>(1, args.size()), args.end()));
        return nk::Values{};
    });
    auto phases = NKNotification::defaultCenter().parsePhases(nk::Table::record({{nk::Value(phase), fn}}));
    return definitions_.emplace_back(Definition{phase, std::move(phases)});
}

void RunGroup::defineIngame(const std::string& phase, std::function<void(const nk::Values&)> handler) {
    definition(phase, std::move(handler));
}

void RunGroup::listenIngame(const std::string& phase, std::function<void(const nk::Values&)> handler) {
    Definition& d = definition(phase, std::move(handler));
    // A second registration would overwrite the id needed to deregister the first.
    if (d.listening) return;
    d.id = NKNotification::defaultCenter().registerPhases(kIngame, d.phases);
    d.listening = true;
}

// Can be called repeatedly, since phases not listening are skipped. The definitions stay, ready
// for the next listenIngame.
void RunGroup::stopListening() {
    for (auto& d : definitions_) {
        if (!d.listening) continue;
        NKNotification::defaultCenter().deregisterPhases(kIngame, d.id, d.phases);
        d.listening = false;
    }
}

void RunGroup::stopAndRemove() {
    gameObject_stop();
    // The stop runs onStop, which may already have removed the group.
    if (!removed()) removeSelf();
}

}  // namespace ContentGame
