/*
 * Splits a web address into its parts, refusing doubtful text instead of repairing it.
 * parseAddress works from left to right: scheme, authority, then the tail, from which the fragment
 * is cut before the query. Scheme and host are lowered there, so sameEndpoint and
 * secureAddressFault can compare them directly. Path and query stay as written and are decoded
 * only when segments or queryItems is called, which relies on the escapes having been checked
 * during parsing.
 */
#include "engine/net/Address.hpp"

#include <algorithm>
#include <cctype>

namespace nk {

namespace {

// Plain ASCII ranges, so the result does not depend on the locale as std::isalpha would.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

std::string lower(std::string_view s) {
    std::string out(s);
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Characters of `s` are each allowed, or a percent sign with two hex digits.
template <class Allowed>
bool wellFormed(std::string_view s, Allowed allowed) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            // Both digits have to lie inside the text: "%4" at the end is refused, while in
            // "a%2Fb" the loop jumps from the percent sign to "b".
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
            i += 2;
        } else if (!allowed(s[i])) {
            return false;
        }
    }
    return true;
}

bool validScheme(std::string_view s) {
    return !s.empty() && isAlpha(s[0]) && std::all_of(s.begin(), s.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// A host name of letters, digits, "-", "_" and dots, or an IPv6 literal in
// brackets; no percent escapes, which the other parser would decode.
bool validHost(std::string_view h) {
    if (h.empty()) return false;
    if (h.front() == '[') {
        // Four characters is the length of the shortest literal, "[::]".
        if (h.size() < 4 || h.back() != ']') return false;
        return std::all_of(h.begin() + 1, h.end() - 1, [](char c) { return isHex(c) || c == ':' || c == '.'; });
    }
    return std::all_of(h.begin(), h.end(), [](char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '_' || c == '.'; });
}

std::optional<int> parsePort(std::string_view p) {
    // The limit of five digits keeps the sum at 99999 or less, so it cannot overflow before the
    // range check. An empty port, as in "host:", is refused.
    if (p.empty() || p.size() > 5 || !std::all_of(p.begin(), p.end(), isDigit)) return std::nullopt;
    int port = 0;
    for (char c : p) port = port * 10 + (c - '0');
    if (port > 65535) return std::nullopt;
    return port;
}

}  // namespace

std::optional<Address> parseAddress(std::string_view text) {
    Address a;
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !validScheme(text.substr(0, colon))) return std::nullopt;
    a.scheme = lower(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return std::nullopt;
    rest.remove_prefix(2);
    std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);

    // The split is at the first "@"; a second one ends up in the host, where validHost refuses it.
    if (std::size_t at = authority.find('@'); at != std::string_view::npos) {
        std::string_view info = authority.substr(0, at);
        if (!wellFormed(info, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; })) return std::nullopt;
        a.hasUserInfo = true;
        a.userInfo = std::string(info);
        authority.remove_prefix(at + 1);
    }
    bool literal = !authority.empty() && authority.front() == '[';
    // A literal has colons of its own, so its port is looked for after the bracket. For
    // "[::1]:8080" the match is at 4 and moves to 5, giving the host "[::1]" and the port 8080. In
    // a plain name a second colon stays in the host and is refused.
    std::size_t portColon = literal ? authority.find("]:") : authority.rfind(':');
    std::string_view host = authority;
    if (portColon != std::string_view::npos) {
        if (literal) ++portColon;
        host = authority.substr(0, portColon);
        a.port = parsePort(authority.substr(portColon + 1));
        if (!a.port) return std::nullopt;
    }
    if (!validHost(host)) return std::nullopt;
    a.host = lower(host);

    // Path, query and fragment: what RFC 3986 allows there, one "#" at most.
    if (std::count(tail.begin(), tail.end(), '#') > 1) return std::nullopt;
    if (!wellFormed(tail, [](char c) {
            return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?' || c == '#';
        })) {
        return std::nullopt;
    }
    a.rest = std::string(tail);
    std::size_t hash = tail.find('#');
    // The fragment goes first because it may contain a "?": "/a#b?c" has the fragment "b?c" and no
    // query. A bare "?" gives an empty query, which differs from none.
    if (hash != std::string_view::npos) {
        a.fragment = std::string(tail.substr(hash + 1));
        tail = tail.substr(0, hash);
    }
    std::size_t question = tail.find('?');
    if (question != std::string_view::npos) {
        a.query = std::string(tail.substr(question + 1));
        tail = tail.substr(0, question);
    }
    a.path = std::string(tail);
    return a;
}

int defaultPort(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return 0;
}

int Address::effectivePort() const { return port.value_or(defaultPort(scheme)); }

// The parser admitted only well-formed escapes, so every decode succeeds.
std::vector<std::string> Address::segments() const {
    std::vector<std::string> out;
    if (path.empty()) return out;
    // A path that is not empty begins with "/", so one character can be dropped.
    std::string_view rest = std::string_view(path).substr(1);
    while (true) {
        std::size_t slash = rest.find('/');
        // Decoding comes after the split, so "/a%2Fb" is the single segment "a/b" and not two.
        out.push_back(percentDecode(rest.substr(0, slash)).value_or(""));
        if (slash == std::string_view::npos) return out;
        rest.remove_prefix(slash + 1);
    }
}

FormItems Address::queryItems() const {
    if (!query) return {};
    return formDecode(*query).value_or(FormItems{});
}

bool sameEndpoint(const Address& a, const Address& b) {
    // Comparing decoded segments makes "/%61" equal to "/a" but keeps "/a%2Fb" apart from "/a/b".
    // The empty path is given the one empty segment that "/" has.
    auto pathOf = [](const Address& x) { return x.path.empty() ? std::vector<std::string>{""} : x.segments(); };
    return a.scheme == b.scheme && a.host == b.host && a.effectivePort() == b.effectivePort() && pathOf(a) == pathOf(b);
}

std::optional<std::string> secureAddressFault(std::string_view text) {
    auto a = parseAddress(text);
    if (!a) return std::string("is not a web address");
    // Tested before the scheme, so user info is refused even with https or a loopback host.
    if (a->hasUserInfo) return std::string("carries user info");
    if (a->scheme == "https") return std::nullopt;
    bool loopback = a->host == "localhost" || a->host == "127.0.0.1" || a->host == "[::1]";
    if (a->scheme == "http" && loopback) return std::nullopt;
    return std::string("is not an https address");
}

}  // namespace nk
