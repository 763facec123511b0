/*
 * Runs banners and interstitials for several network keys, giving each instance its own plugin
 * module. The factory is taken once, as the module value is built, and the creator function keeps
 * it to ask for a new plugin per instance. An instance's init() then reads the ids, settles the
 * banner size and starts the plugin.
 */
#include "nkquarnlibrary/NKNatives/NKAdX.hpp"

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKNatives/NKPluginNetwork.hpp"

namespace NKAdX {

namespace {

using NKPluginNetwork::Size;

class AdX : public NKPluginNetwork::IdNetwork {
public:
    AdX(nk::Value plugin, const std::string& key) : IdNetwork(std::move(plugin), key) {}

    bool init(const nk::Value& params, const NKAdNetwork::Callbacks& callbacks) override {
        // Ahead of the inited_ test, so a repeated init still hands over its callbacks.
        registerMediation(callbacks);
        if (inited_) return true;
        readIds(params, "NKAdX");
        if (!hasPlugin()) return false;
        bool tablet = NKDevices::platform().tablet;
        bannerSize_ = tablet ? nk::get(params, "tabletBannerSize").asString("smallBanner") : "phone";
        // Phones get 320x50; tablets get 480x60 for "smallBanner", the default, and 728x90 for any
        // other name.
        setExtent(!tablet ? Size{320, 50} : bannerSize_ == "smallBanner" ? Size{480, 60} : Size{728, 90});
        call("init", {bannerId_, interstitialId_});
        call("setAutorefresh", {nk::get(params, "autorefresh").truthy()});
        registerReports(true, true);
        inited_ = true;
        return true;
    }
};

// A fresh plugin module of the factory, by the name its `new()` answers.
nk::Value newPlugin(const nk::Value& factory) {
    nk::Value name = nk::get(factory, "new").isFunction() ? factory["new"].call1() : nk::Value();
    auto& loader = nk::rt().service<nk::ModuleLoader>();
    // Only a name the loader knows is loaded; otherwise the instance is built with a nil plugin.
    if (!name.isString() || !(loader.isRegistered(name.asString()) || loader.isLoaded(name.asString()))) return {};
    nk::Value plugin = loader.load(name.asString()).value;
    return plugin.isTable() ? plugin : nk::Value();
}

}  // namespace

nk::Value moduleValue() {
    nk::Value factory = NKPluginNetwork::takePlugin(kFactoryName);
    return NKAdNetwork::moduleValue(
        [factory](const std::string& key) { return std::make_shared<AdX>(newPlugin(factory), key); });
}

}  // namespace NKAdX
