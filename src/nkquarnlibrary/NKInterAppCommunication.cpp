/*
 * Turns a target id into a signed URL, asks the platform to open it, and falls back to the
 * target's store page when nothing accepts it. moduleValue() puts the configuration table into a
 * per-runtime state that redirectTo() reads on each call, so a call made before that load finds no
 * target and does nothing. The instance it returns wraps redirectTo() for callers that pass
 * dynamic values.
 */
#include "nkquarnlibrary/NKInterAppCommunication.hpp"

#include <exception>

#include "engine/core/Runtime.hpp"
#include "engine/native/UrlOpener.hpp"
#include "nkquarnlibrary/NKDataAuth.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStoreRedirector.hpp"
#include "nkquarnlibrary/NKURLSchemeHandler.hpp"

namespace NKInterAppCommunication {

namespace {

struct InterAppState {
    nk::TablePtr config = nk::Table::make();  // an empty configuration stands in for a missing one
};

}  // namespace

void redirectTo(const std::string& id, const nk::Value& data) {
    nk::Value target = nk::rt().service<InterAppState>().config->get(id);
    if (!target.isTable()) return;
    // Nothing in this system supplies the calling app's bundle identifier.
    auto payload = nk::Table::record({{"bundleId", ""}, {"data", data}});
    auto signedRecord = NKDataAuth::secureData(nk::Value(payload),
                                               nk::Value(nk::Table::record({{"types", nk::Table::make()}})));
    std::string url = NKURLSchemeHandler::buildURL(nk::get(target, "scheme").asString(""), nk::Value(signedRecord));
    bool opened = false;
    // An exception and a plain false end differently: the exception returns at once, and only a
    // false reaches the store page below.
    try {
        opened = nk::rt().service<nk::UrlOpener>().open(url);
    } catch (const std::exception&) {
        return;
    }
    if (!opened) NKStoreRedirector::redirect(target);
}

nk::Value moduleValue() {
    NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    NKRequire::require("nkquarnlibrary.NKDataAuth");
    NKRequire::require("nkquarnlibrary.NKURLSchemeHandler");
    NKRequire::require("nkquarnlibrary.NKStoreRedirector");
    nk::Value config = NKRequire::require(kConfigPath);
    // Anything but a table leaves the empty configuration in place, so each later lookup finds no
    // target.
    if (config.isTable()) nk::rt().service<InterAppState>().config = config.asTable();
    auto instance = nk::Table::make();
    instance->set("redirectTo", nk::makeFunction([](const nk::Values& a) {
        // Called as a function or as a method of the instance.
        std::size_t first = nk::arg(a, 0).isTable() && a.size() > 1 ? 1 : 0;
        // For f("shop", d) first is 0; for instance:f("shop", d) argument 0 is the instance table,
        // so first is 1.
        redirectTo(nk::arg(a, first).toString(), nk::arg(a, first + 1));
        return nk::Values{};
    }, "redirectTo"));
    instance->set("notifications",
                  nk::Table::record({{NKURLSchemeHandler::kApplicationOpenedFromURL, NKURLSchemeHandler::kApplicationOpenedFromURL}}));
    return instance;
}

}  // namespace NKInterAppCommunication
