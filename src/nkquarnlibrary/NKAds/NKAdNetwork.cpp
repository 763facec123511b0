/*
 * Gives networks their default answers and builds or finds them through their wrapper modules.
 * `modulePathOf` turns a key into a module path, `load` requires that module, and
 * `Module::instance` returns the network kept for the key or makes it. `loadInitialised` adds the
 * init and setup steps and turns a failure into a warning and null.
 */
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"

#include <cctype>

#include "engine/core/Runtime.hpp"
#include "engine/time/TimerService.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKAdNetwork {

// The defaults that take a callback answer with failure at once, so a caller waiting for a report
// is not left waiting.
void Network::showBanner(double, double, const std::optional<Anchor>&, BannerReport report) {
    if (report) report(false, "");
}

void Network::prepareInterstitial(const std::string&, PrepareCallback callback) {
    if (callback) callback(false, nullptr);
}

void Network::displayInterstitial(const InterstitialPtr&, const std::string&) {}

InterstitialPtr Network::getPreparedInterstitial(const std::string&) { return nullptr; }

bool Network::validateCache(const InterstitialPtr&) { return true; }

void Network::showIncentivizedInterstitial(std::function<void(bool)> callback, bool) {
    if (callback) callback(false);
}

namespace {
// The networks made in a runtime. They hold timers and draw, so they go
// before the timers and the display do: this service is made after them.
struct Instances {
    Instances() { nk::rt().service<nk::TimerService>(); }
    // The module's address is part of the key, so two modules can each keep a network under
    // "adx-1".
    std::map<std::pair<const Module*, std::string>, NetworkPtr> made;
};
}  // namespace

NetworkPtr Module::instance(const std::string& key) {
    auto& made = nk::rt().service<Instances>().made;
    auto found = made.find({this, key});
    if (found != made.end()) return found->second;
    // Nothing is stored until the factory returns a network; after a throw or a null, the next
    // call tries again.
    NetworkPtr network = factory_(key);
    if (network) made.emplace(std::pair<const Module*, std::string>{this, key}, network);
    return network;
}

nk::Value moduleValue(Module::Factory factory) { return nk::Value(std::make_shared<Module>(std::move(factory))); }

NetworkPtr load(const std::string& modulePath, const std::string& key) {
    auto module = NKRequire::oldRequire(modulePath).as<Module>();
    return module ? module->instance(key) : nullptr;
}

NetworkPtr loadInitialised(const std::string& modulePath, const std::string& key, const nk::Value& info,
                           const Callbacks& callbacks, const char* where, const std::function<void(Network&)>& setup) {
    NetworkPtr network;
    bool ok = NKUtil::safeCall(
        [&] {
            network = load(modulePath, key);
            if (!network) throw nk::Error("no wrapper at " + modulePath);
            // The returned bool is not read here: only a throw counts as failure.
            network->init(nk::get(info, "networkParams"), callbacks);
            if (setup) setup(*network);
        },
        where);
    // `network` may be set although `init` or `setup` threw, so both are tested.
    if (ok && network) return network;
    nk::rt().console().print("NKAds :: Warning :: Network '" + key + "': Couldn't load module or failed to initialize.");
    return nullptr;
}

std::optional<std::string> modulePathOf(const NetworkTable& table, const std::string& key, bool numberedInstances) {
    if (auto own = table.find(key); own != table.end()) return "nkquarnlibrary." + own->second;
    if (!numberedInstances) return std::nullopt;
    // The last hyphen splits the key: "adx-2" looks up "adx", while "adx-", "-2" and "adx-b" give
    // none.
    auto hyphen = key.rfind('-');
    if (hyphen == std::string::npos || hyphen == 0 || hyphen + 1 == key.size()) return std::nullopt;
    for (std::size_t i = hyphen + 1; i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) return std::nullopt;
    }
    auto base = table.find(key.substr(0, hyphen));
    if (base == table.end()) return std::nullopt;
    return "nkquarnlibrary." + base->second;
}

}  // namespace NKAdNetwork
