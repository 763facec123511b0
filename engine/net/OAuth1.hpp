#pragma once
// OAuth 1.0a request signing (RFC 5849) with HMAC-SHA1: the signature base
// string over the normalised parameters, the signature, and the signed
// request, whose protocol parameters travel in the "Authorization" header
// only (never in the query or the body, so no address or logged body carries
// a token). Nonce and time are given, so a test can fix them.
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PercentEncoding.hpp"

namespace nk::oauth1 {

// The parameters (decoded pairs) encoded, sorted by name then value, joined
// as "name=value" with "&" (RFC 5849 3.4.1.3.2).
std::string normalizedParameters(const FormItems& parameters);

// METHOD "&" encoded base URI "&" encoded normalised parameters, where the
// base URI is the address without query and fragment, the default port left
// out, and the parameters are the address's query items with `parameters`.
std::string baseString(std::string_view method, const Address& address, const FormItems& parameters);

// The base64 HMAC-SHA1 of the base string under "consumerSecret&tokenSecret", both encoded.
std::string signature(std::string_view baseString, std::string_view consumerSecret, std::string_view tokenSecret);

// `OAuth name="value", ...` of the protocol parameters, each part encoded.
std::string authorizationHeader(const FormItems& protocolParameters);

// Thirty-two hexadecimal digits from the secure random source.
std::string makeNonce();

struct Credentials {
    std::string consumerKey, consumerSecret;
    std::string token, tokenSecret;  // empty before a token exists
};

struct Signing {
    std::string nonce;
    long long timestamp = 0;  // seconds since the epoch
    FormItems extra;          // further protocol parameters: oauth_callback, oauth_verifier
};

// The signed request: for "POST" the parameters go as a form body (with its
// Content-Type), for any other method as the address's query; the protocol
// parameters, version "1.0", in the Authorization header. Nothing when
// `url` is not an address.
std::optional<HttpRequest> signedRequest(const std::string& method, const std::string& url, const FormItems& parameters,
                                         const Credentials& credentials, const Signing& signing);

}  // namespace nk::oauth1
