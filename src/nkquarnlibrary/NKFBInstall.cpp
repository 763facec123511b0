#include "nkquarnlibrary/NKFBInstall.hpp"

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKFB.hpp"

namespace NKFBInstall {

nk::Value plugin() {
    auto& loader = nk::rt().service<nk::ModuleLoader>();
    if (!loader.isRegistered(kPlugin) && !loader.isLoaded(kPlugin)) return {};
    auto loaded = loader.load(kPlugin);
    return loaded.found ? loaded.value : nk::Value();
}

void publish() {
    auto p = plugin();
    auto id = NKFB::readConfig()->rawGet("appId");
    auto call = nk::get(p, "publishInstall");
    if (call.isFunction() && id.isString()) call.call({id});
}

void registerInstall() { publish(); }

nk::Value moduleValue() {
    if (plugin().isNil()) nk::rt().console().print(kMissingMessage);
    return nk::Table::record({{"registerInstall", nk::makeFunction([](const nk::Values&) {
                                   registerInstall();
                                   return nk::Values{};
                               }, "NKFBInstall.registerInstall")}});
}

}  // namespace NKFBInstall
