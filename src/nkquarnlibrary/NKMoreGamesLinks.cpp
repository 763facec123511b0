/*
 * Sorts an address into one of five decisions by plain text tests, keeping no state of its own.
 * decide() tries the close scheme first, then the store links, and last compares the host with the
 * page's, so a store link leaves for the store even if the page has the same host.
 */
#include "nkquarnlibrary/NKMoreGamesLinks.hpp"

#include <algorithm>
#include <cctype>

#include "engine/net/Address.hpp"

namespace NKMoreGamesLinks {

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// `url` begins with one of the schemes, "://", `host` and then one of `next`.
bool onHost(const std::string& url, std::initializer_list<const char*> schemes, const std::string& host,
            const char* next) {
    if (host.empty()) return false;
    for (const char* scheme : schemes) {
        std::string prefix = std::string(scheme) + "://" + host;
        // The character after the host must be in `next`, so that a longer host does not match:
        // for "shop.test" and "/", "shop.test/x" passes and "shop.test.x/" does not. The size test
        // keeps the index in range.
        if (startsWith(url, prefix) && url.size() > prefix.size() &&
            std::string_view(next).find(url[prefix.size()]) != std::string_view::npos)
            return true;
    }
    return false;
}

// Every web-scheme prefix of the address made the App Store app's.
std::string toAppStoreApp(std::string url) {
    for (const char* web : {"https://", "http://"}) {
        std::string from(web);
        for (std::size_t at = url.find(from); at != std::string::npos; at = url.find(from, at)) {
            url.replace(at, from.size(), "itms-apps://");
            at += 12;
        }
    }
    return url;
}

}  // namespace

bool validAppId(const std::string& id) {
    // Taking unsigned char keeps isalnum defined for bytes above 127.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

std::string httpsHost(const std::string& url) {
    auto address = nk::parseAddress(url);
    if (!address || address->scheme != "https" || nk::secureAddressFault(url)) return {};
    return address->host;
}

Decision decide(const std::string& url, const Hosts& hosts) {
    using Kind = Decision::Kind;
    if (startsWith(url, kCloseScheme)) return {Kind::Close, {}, {}};
    if (onHost(url, {"http", "https", "itms-apps"}, hosts.appStore, "/")) return {Kind::AppStore, toAppStoreApp(url), {}};
    if (onHost(url, {"http", "https"}, hosts.playStore, "/?") || startsWith(url, "market://")) {
        auto at = url.find("?id=");
        if (at != std::string::npos) {
            std::string id = url.substr(at + 4, url.find_first_of("&?", at + 4) - (at + 4));
            if (!validAppId(id)) return {Kind::Refuse, {}, "its app id '" + id + "' is not letters, digits, dots and underscores"};
            return {Kind::PlayStore, "market://details?id=" + id, {}};
        }
    }
    std::string host = httpsHost(url);
    if (host.empty()) return {Kind::Refuse, {}, "it is not an https address"};
    if (host != hosts.page) return {Kind::Refuse, {}, "its host is not the page's"};
    return {Kind::Load, {}, {}};
}

}  // namespace NKMoreGamesLinks
