#pragma once
// Twitter-v1 (module "nkquarnlibrary.old.ExternalLibraries.Twitter-v1",
// registered under that full path only): a small OAuth 1.0a client of the
// micro-post service. `login` runs the three-legged log-in (request token,
// the user's approval in the web popup, access token); `sendRequest` sends
// one signed API request with the user's access token.
//
// Every request is signed by nk::oauth1 with its protocol parameters in the
// Authorization header; the secrets only sign. Success is a 2xx answer that
// decodes; an error status, a transport failure or a time-out (`timeoutMs`)
// is a failure.
// The callback address is compared parsed: the popup's address counts as the
// callback when its scheme, host, port and path are `webURL`'s, and as the
// approval when its `oauth_token` is the request token as well; an address on
// the API's own "/oauth" pages keeps the popup open; anything else (an
// address that does not parse included) closes it and cancels, once.
#include <functional>
#include <string>

#include "engine/core/Value.hpp"
#include "engine/net/PercentEncoding.hpp"

namespace TwitterV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.ExternalLibraries.Twitter-v1";
inline constexpr const char* kMissingKeys = "Missing API keys";
inline constexpr long kDefaultTimeoutMs = 15000;

struct Configuration {
    std::string key, secret;  // the application's consumer key and secret
    std::string webURL;       // the OAuth callback address
    std::string apiBase;      // scheme, host and closing slash; https (loopback http for tests)
    long timeoutMs = kDefaultTimeoutMs;
};

struct LoginCallbacks {
    std::function<void(const nk::Value& answer)> onSuccess;  // the access-token answer as a record
    std::function<void(const std::string& message)> onError;
    std::function<void()> onCancel;
};

// Why the API base may not carry the requests, or nothing when it may.
std::optional<std::string> apiBaseFault(const std::string& apiBase);

void login(const Configuration& configuration, LoginCallbacks callbacks);

struct Request {
    Configuration configuration;  // key, secret, apiBase, timeoutMs
    std::string accessToken, accessTokenSecret;
    std::string path;    // after "1.1/"
    std::string method;  // "GET" or "POST"
    nk::FormItems parameters;
    // (the decoded answer, false) on success; (the decoded answer, true, its
    // text) for an error status; (an empty record, true, the answer's text or
    // the failure's message) when nothing decodes (a time-out included).
    std::function<void(const nk::Value& answer, bool failed, const std::string& text)> callback;
};

void sendRequest(Request request);

// The module's record: `login(configuration, callbacks)` and `send_request(input_params)`.
nk::Value moduleValue();

}  // namespace TwitterV1
