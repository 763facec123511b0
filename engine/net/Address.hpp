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

namespace nk {

struct Address {
    std::string scheme;    // lower case
    bool hasUserInfo = false;
    std::string userInfo;  // what comes before the "@" of the authority
    std::string host;      // lower case; an IPv6 literal keeps its brackets
    std::optional<int> port;
    std::string rest;      // path, query and fragment as written
};

// Nothing when `text` is not an absolute address with a host.
std::optional<Address> parseAddress(std::string_view text);

// Why the address may not carry a request that must stay private ("is not
// an https address"), or nothing when it may: https to any host, or http to
// the loopback interface (localhost, 127.0.0.1, [::1]), for tests; an
// address with user info never.
std::optional<std::string> secureAddressFault(std::string_view text);

}  // namespace nk
