#include "nkquarnlibrary/NKURLSchemeHandler.hpp"

#include <cctype>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/net/PercentEncoding.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace NKURLSchemeHandler {

std::optional<std::string> unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

std::string buildURL(const std::string& scheme, const nk::Value& params) {
    nk::Value record = params.isTable() ? params : nk::Value(nk::Table::make());
    return scheme + "://" + kAuthority + "/json;" + nk::percentEncode(nk::json::encode(record));
}

nk::Value parametersOf(const std::string& url) {
    auto semicolon = url.find(';');
    if (semicolon != std::string::npos) {
        if (auto text = unescape(url.substr(semicolon + 1))) {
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
