/*
 * Packs a parameter record into a URL as percent-encoded JSON and unpacks it again on the
 * receiving side. Once load has run, an application-open event goes through parametersOf and on to
 * the default notification center, with an empty record standing in when the URL does not decode.
 * Each call of load adds one more listener.
 */
#include "nkquarnlibrary/NKURLSchemeHandler.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKURLSchemeHandler {

std::string buildURL(const std::string& scheme, const nk::Value& params) {
    nk::Value record = params.isTable() ? params : nk::Value(nk::Table::make());
    return scheme + "://" + kAuthority + "/json;" + nk::percentEncode(nk::json::encode(record));
}

nk::Value parametersOf(const std::string& url) {
    auto semicolon = url.find(';');
    if (semicolon != std::string::npos) {
        if (auto text = nk::percentDecode(std::string_view(url).substr(semicolon + 1))) {
            if (auto decoded = nk::json::decode(*text)) return *decoded;
        }
    }
    return nk::Table::make();
}

void load() {
    nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
        if (e.type != nk::SystemEventType::ApplicationOpen) return;
        NKNotification::defaultCenter().notify(nk::Value(kApplicationOpenedFromURL), {parametersOf(e.url)});
    });
}

nk::Value moduleValue() {
    return nk::Table::record(
        {{"notifications", nk::Table::record({{kApplicationOpenedFromURL, kApplicationOpenedFromURL}})},
         {"buildURL", nk::makeFunction1([](const nk::Values& a) {
              return nk::Value(buildURL(nk::arg(a, 0).asString(""), nk::arg(a, 1)));
          }, "buildURL")}});
}

}  // namespace NKURLSchemeHandler
