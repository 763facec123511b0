#include "nkquarnlibrary/NKURLSchemeHandler.hpp"

#include <cctype>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/JsonShape.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKURLSchemeHandler {

std::string escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if ((std::isalnum(b) && b < 0x80) || c == '_') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string buildURL(const std::string& scheme, const nk::Value& params) {
    std::string url = scheme + "://" + kAuthority + "/json";
    nk::Value record = params.isTable() ? params : nk::Value(nk::Table::make());
    try {
        return url + ";" + escape(nk::json::encode(record));
    } catch (const nk::Error&) {
        return url;  // a record that cannot be encoded goes without parameters
    }
}

Parameters readParameters(const std::string& url) {
    auto semicolon = url.find(';');
    if (semicolon == std::string::npos) return {nk::Table::make(), {}};
    std::string part = url.substr(semicolon + 1);
    if (part.size() > kMaxParameterBytes)
        return {{}, "the parameters are longer than " + std::to_string(kMaxParameterBytes) + " bytes"};
    auto text = nk::percentDecode(part);
    if (!text) return {{}, "the parameters hold a malformed escape"};
    auto decoded = nk::json::decode(*text);
    if (!decoded) return {{}, "the parameters are not JSON"};
    if (auto fault = nk::json::shallowObjectFault(*decoded, *text, kMaxParameterDepth)) return {{}, "the parameters " + *fault};
    return {*decoded, {}};
}

nk::Value parametersOf(const std::string& url) {
    auto p = readParameters(url);
    return p.fault.empty() ? p.record : nk::Value(nk::Table::make());
}

void load() {
    nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
        if (e.type != nk::SystemEventType::ApplicationOpen) return;
        auto p = readParameters(e.url);
        if (!p.fault.empty()) {
            nk::rt().console().print(nk::warningText("NKURLSchemeHandler", "applicationOpen", p.fault + "; ignored"));
            return;
        }
        NKNotification::defaultCenter().notify(nk::Value(kApplicationOpenedFromURL), {p.record});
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
