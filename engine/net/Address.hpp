#pragma once
// Web addresses as RFC 3986 writes them: scheme "://" authority, then path,
// query and fragment, the authority being [user info "@"] host [":" port].
// The requests go out through a library with a parser of its own, so an
// address is read strictly: anything the two could read differently (a
// backslash, a space, a percent sign or an "@" in the host part) makes it no
// address at all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/PercentEncoding.hpp"

namespace nk {

struct Address {
    std::string scheme;    // lower case
    bool hasUserInfo = false;
    std::string userInfo;  // what comes before the "@" of the authority
    std::string host;      // lower case; an IPv6 literal keeps its brackets
    std::optional<int> port;
    std::string rest;      // path, query and fragment as written
    std::string path;      // as written: empty, or beginning with "/"
    std::optional<std::string> query;     // after the "?", as written
    std::optional<std::string> fragment;  // after the "#", as written

    // The port written, else the scheme's own (defaultPort).
    int effectivePort() const;
    // The path's segments, decoded: "" has none, "/" one empty segment, "/a/b" two.
    std::vector<std::string> segments() const;
    // The query's name/value pairs in order, decoded as a form; none without a query.
    FormItems queryItems() const;
};

// The port a scheme uses when none is written: 80 for http, 443 for https, 0 otherwise.
int defaultPort(std::string_view scheme);

// Scheme, host, port (written or the scheme's own) and path (an empty one
// being "/") equal: both name the same resource, whatever the query.
bool sameEndpoint(const Address& a, const Address& b);

// Nothing when `text` is not an absolute address with a host.
std::optional<Address> parseAddress(std::string_view text);

// Why the address may not carry a request that must stay private ("is not
// an https address"), or nothing when it may: https to any host, or http to
// the loopback interface (localhost, 127.0.0.1, [::1]), for tests; an
// address with user info never.
std::optional<std::string> secureAddressFault(std::string_view text);

}  // namespace nk
