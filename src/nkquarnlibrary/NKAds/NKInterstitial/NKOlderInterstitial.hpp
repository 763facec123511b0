#pragma once
// The interstitial interface of the older ads design, which no mediation
// calls: `init` with click and close callbacks, `showInterstitial` telling
// whether an ad will show, and `cacheScreen` to load one ahead. Each module
// of it keeps one instance for the run (its module value); its enabling
// switch is its own.
#include <functional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKOlderInterstitial {

class Module : public nk::Object {
public:
    using Loaded = std::function<void(bool loaded)>;
    std::string typeName() const override { return "NKOlderInterstitial.Module"; }
    virtual void init(const nk::Value& networkParams, std::function<void()> didClick, std::function<void()> didClose) = 0;
    virtual void showInterstitial(const std::string& screen, Loaded loadedAdCallback) = 0;
    virtual void cacheScreen(const std::string& screen) = 0;
};

}  // namespace NKOlderInterstitial
