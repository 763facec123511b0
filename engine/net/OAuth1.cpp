/*
 * Signs a request in one pass through signedRequest: it gathers the protocol parameters, joins
 * them with the caller's parameters and the address's query items into the base string, and signs
 * that. The signature then joins the protocol parameters in the Authorization header, while the
 * caller's parameters go into the body or the query. The parameters sent must be the ones signed,
 * or the server computes a different signature.
 */
#include "engine/net/OAuth1.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/Digest.hpp"

namespace nk::oauth1 {

std::string normalizedParameters(const FormItems& parameters) {
    FormItems encoded;
    encoded.reserve(parameters.size());
    for (const auto& [name, value] : parameters) encoded.emplace_back(percentEncode(name), percentEncode(value));
    // Sorting comes after encoding because the order is that of the encoded bytes. The pairs b=2
    // and a="x y" become "a=x%20y&b=2"; repeated names are kept, ordered by value.
    std::sort(encoded.begin(), encoded.end());
    std::string out;
    for (const auto& [name, value] : encoded) {
        if (!out.empty()) out += '&';
        out += name + "=" + value;
    }
    return out;
}

std::string baseString(std::string_view method, const Address& address, const FormItems& parameters) {
    std::string uri = address.scheme + "://" + address.host;
    // A port is written only when it differs from the scheme's default, so an address with the
    // default port spelled out signs the same as one without it.
    if (address.port && *address.port != defaultPort(address.scheme)) uri += ":" + std::to_string(*address.port);
    uri += address.path.empty() ? "/" : address.path;
    FormItems all = address.queryItems();
    all.insert(all.end(), parameters.begin(), parameters.end());
    std::string upper(method);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // The parameters are encoded a second time here: "a=x%20y" enters the base string as
    // "a%3Dx%2520y".
    return upper + "&" + percentEncode(uri) + "&" + percentEncode(normalizedParameters(all));
}

std::string signature(std::string_view baseString, std::string_view consumerSecret, std::string_view tokenSecret) {
    // The "&" stays even when the token secret is empty, giving a key such as "secret&".
    std::string key = percentEncode(consumerSecret) + "&" + percentEncode(tokenSecret);
    return digest::base64(digest::hmacSha1(key, baseString));
}

std::string authorizationHeader(const FormItems& protocolParameters) {
    std::string out = "OAuth ";
    for (std::size_t i = 0; i < protocolParameters.size(); ++i) {
        if (i > 0) out += ", ";
        out += percentEncode(protocolParameters[i].first) + "=\"" + percentEncode(protocolParameters[i].second) + "\"";
    }
    return out;
}

std::string makeNonce() { return digest::hex(digest::secureRandomBytes(16)); }

std::optional<HttpRequest> signedRequest(const std::string& method, const std::string& url, const FormItems& parameters,
                                         const Credentials& credentials, const Signing& signing) {
    auto address = parseAddress(url);
    if (!address) return std::nullopt;
    FormItems protocol = signing.extra;
    protocol.emplace_back("oauth_consumer_key", credentials.consumerKey);
    protocol.emplace_back("oauth_nonce", signing.nonce);
    protocol.emplace_back("oauth_signature_method", "HMAC-SHA1");
    protocol.emplace_back("oauth_timestamp", std::to_string(signing.timestamp));
    if (!credentials.token.empty()) protocol.emplace_back("oauth_token", credentials.token);
    protocol.emplace_back("oauth_version", "1.0");

    FormItems signedParameters = protocol;
    signedParameters.insert(signedParameters.end(), parameters.begin(), parameters.end());
    std::string base = baseString(method, *address, signedParameters);
    // Computed before it is added, since the signature cannot cover itself.
    protocol.emplace_back("oauth_signature", signature(base, credentials.consumerSecret, credentials.tokenSecret));

    HttpRequest request;
    request.method = method;
    request.url = url;
    if (method == "POST") {
        request.body = formEncode(parameters);
        request.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    } else if (!parameters.empty()) {
        // formEncode uses the same percent-encoding as the base string. With b=2, an address
        // ending in "?a=1" gains "&b=2", one without a query "?b=2".
        request.url += (address->query ? "&" : "?") + formEncode(parameters);
    }
    request.headers.push_back({"Authorization", authorizationHeader(protocol)});
    return request;
}

}  // namespace nk::oauth1
