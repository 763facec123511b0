/*
 * Turns each raw request into a record with a signature verdict and answers it from a table of
 * handlers keyed by method and path. A request goes through parsing first; then, under one mutex,
 * its record is stored and its handler copied, and the handler runs after the lock is released.
 * Tests read the stored records back as copies taken under the same mutex and may swap handlers
 * between requests. The fixture loads the configuration module before it replaces the record that
 * holds the service's address and keys.
 */
#pragma once
// The micro-post service as a local HTTP server for the OAuth client and the
// micro-post module, reached with real libcurl: it answers the four API
// addresses, checks every request's HMAC-SHA1 signature against the secrets
// it knows and keeps what it saw. The runtime has every module registered and
// a configuration pointing at the server.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/OAuth1.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/StartupFixture.hpp"
#include "support/FrameUntil.hpp"
#include "support/LocalHttpServer.hpp"

namespace micropost_test {

using test_support::LocalHttpServer;

constexpr const char* kKey = "consumer-key";
constexpr const char* kSecret = "consumer-secret";
constexpr const char* kCallback = "https://cb.example/done";
constexpr const char* kRequestToken = "req-token";
constexpr const char* kRequestSecret = "req-secret";
constexpr const char* kUserToken = "user-token";
constexpr const char* kUserSecret = "user-secret";
// Repeats kUserToken and kUserSecret by hand. If only one side changed, a client would sign with a
// secret that tokenSecret does not return, and signatureValid would turn false.
constexpr const char* kAccessAnswer = "oauth_token=user-token&oauth_token_secret=user-secret&user_id=42&screen_name=demo";

// One request as the server read it.
struct Seen {
    std::string method, target, body;  // target: path and query
    std::map<std::string, std::string> headers;
    nk::FormItems oauth;  // the Authorization header's parameters, decoded
    // Recorded, not enforced: answer runs the route whether this is true or false, so a test has
    // to check it.
    bool signatureValid = false;

    // Gives the first match; a parameter that is absent and one that is empty both come back as
    // "".
    std::string oauthParameter(const std::string& name) const {
        for (const auto& [n, v] : oauth) {
            if (n == name) return v;
        }
        return "";
    }
};

// Reads a header such as OAuth a="1", b="2" into the items (a, 1) and (b, 2), in header order. A
// header without the OAuth prefix, or an absent one, gives an empty list, and a broken tail ends
// the list at the last whole item.
inline nk::FormItems authorizationParameters(const std::string& header) {
    nk::FormItems out;
    if (header.rfind("OAuth ", 0) != 0) return out;
    std::string rest = header.substr(6);
    std::size_t at = 0;
    while (at < rest.size()) {
        std::size_t eq = rest.find("=\"", at), close = rest.find('"', eq + 2);
        if (eq == std::string::npos || close == std::string::npos) break;
        auto name = nk::percentDecode(rest.substr(at, eq - at));
        auto value = nk::percentDecode(rest.substr(eq + 2, close - eq - 2));
        // An item that cannot be decoded stays in the list as "?" instead of vanishing.
        out.emplace_back(name.value_or("?"), value.value_or("?"));
        // Skips the comma and blank between items; after the last item nothing is left and the
        // loop ends.
        at = rest.find_first_not_of(", ", close + 1);
        if (at == std::string::npos) break;
    }
    return out;
}

class Service {
public:
    using Route = std::function<std::string(const Seen&)>;

    // The handler uses the mutex, the routes and the list, which are declared before server_ and
    // so exist before it starts.
    Service() : server_([this](const std::string& request) { return answer(request); }) {
        routes_["POST /oauth/request_token"] = [](const Seen&) {
            return LocalHttpServer::ok(std::string("oauth_token=") + kRequestToken + "&oauth_token_secret=" +
                                       kRequestSecret + "&oauth_callback_confirmed=true");
        };
        routes_["POST /oauth/access_token"] = [](const Seen&) { return LocalHttpServer::ok(kAccessAnswer); };
        routes_["GET /1.1/account/verify_credentials.json"] = [](const Seen& s) {
            // A request without oauth_token yields "" here and so gets the 401 as well.
            if (s.oauthParameter("oauth_token") != kUserToken)
                return LocalHttpServer::reply(401, R"({"errors":[{"code":89,"message":"Invalid or expired token."}]})");
            return LocalHttpServer::ok(R"({"screen_name":"demo","id":42})");
        };
        routes_["POST /1.1/statuses/update.json"] = [](const Seen&) { return LocalHttpServer::ok(R"({"id":7})"); };
    }

    std::string base() const { return server_.url("/"); }
    // Replaces a default answer or adds a new one. The key is the method, one blank and the path
    // without its query.
    void route(const std::string& methodAndPath, Route r) {
        std::lock_guard lock(mutex_);
        routes_[methodAndPath] = std::move(r);
    }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Counts by path alone: "GET /a?x=1" counts under "GET /a". It works on the copy from seen(),
    // which does its own locking, so the mutex must not be held here.
    std::size_t count(const std::string& methodAndPath) {
        std::size_t n = 0;
        for (const auto& s : seen()) {
            if (s.method + " " + s.target.substr(0, s.target.find('?')) == methodAndPath) ++n;
        }
        return n;
    }

private:
    // The secret of a token the service handed out.
    static std::string tokenSecret(const std::string& token) {
        if (token == kRequestToken) return kRequestSecret;
        if (token == kUserToken) return kUserSecret;
        // A request that carries no known token, such as the one asking for a request token, is
        // signed with an empty token secret.
        return "";
    }

    Seen read(const std::string& request) const {
        Seen s;
        std::size_t lineEnd = request.find("\r\n");
        std::string line = request.substr(0, lineEnd);
        // The target lies between the first and the last blank, as in "POST /a HTTP/1.1".
        std::size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
        s.method = line.substr(0, sp1);
        s.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        std::size_t headEnd = request.find("\r\n\r\n");
        // The line break of the last header sits at headEnd itself, so the step past it ends the
        // loop.
        for (std::size_t at = lineEnd + 2; at < headEnd;) {
            std::size_t end = request.find("\r\n", at);
            std::string h = request.substr(at, end - at);
            std::size_t colon = h.find(": ");
            if (colon != std::string::npos) s.headers[h.substr(0, colon)] = h.substr(colon + 2);
            at = end + 2;
        }
        s.body = LocalHttpServer::bodyOf(request);
        // Header names are matched exactly as sent. The lookup with [] adds an empty entry when
        // the header is absent.
        s.oauth = authorizationParameters(s.headers["Authorization"]);
        // The service's own check: the base string from what arrived, signed with the secrets it knows.
        nk::FormItems signedParameters;
        std::string signature;
        for (const auto& [n, v] : s.oauth) {
            // OAuth 1.0 leaves the signature itself out of the text that is signed.
            if (n == "oauth_signature") {
                signature = v;
            } else {
                signedParameters.emplace_back(n, v);
            }
        }
        // Form fields are part of the signed text, other bodies are not. The type must match
        // exactly: with a charset behind it the fields would be left out.
        if (s.headers["Content-Type"] == "application/x-www-form-urlencoded") {
            auto form = nk::formDecode(s.body);
            if (form) signedParameters.insert(signedParameters.end(), form->begin(), form->end());
        }
        // The request line holds only path and query, so the full address to sign is rebuilt from
        // the server's own.
        auto address = nk::parseAddress(server_.url(s.target));
        s.signatureValid =
            address && !signature.empty() &&
            nk::oauth1::signature(nk::oauth1::baseString(s.method, *address, signedParameters), kSecret,
                                  tokenSecret(s.oauthParameter("oauth_token"))) == signature;
        return s;
    }

    std::string answer(const std::string& request) {
        Seen s = read(request);
        // The route is copied under the lock and called outside it, so a route may itself call
        // seen(), count() or route() without blocking on the mutex.
        Route r;
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(s);
            auto it = routes_.find(s.method + " " + s.target.substr(0, s.target.find('?')));
            if (it != routes_.end()) r = it->second;
        }
        // An empty function stands for a path without a route.
        return r ? r(s) : LocalHttpServer::reply(404, "no such page");
    }

    std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<Seen> seen_;
    LocalHttpServer server_;  // last: it goes first, while the routes are still there
};

class MicropostFixture : public startuptest::StartupFixture {
protected:
    Service service;

    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        NKRequire::install();
        auto& http = runtime.service<nk::Http>();
        http.setNetworkEnabled(true);
        http.setTimeoutMs(20000);
        configure(nk::Table::record(
            {{"key", kKey}, {"secret", kSecret}, {"webURL", kCallback}, {"apiBase", service.base()}}));
    }
    // The configuration module's record, before anything reads it.
    void configure(nk::TablePtr record) {
        // The lambda holds the record, so a later load of the module gets the same one.
        loader().replaceModule("NKConfig.NKTwitterConfig", [record](const std::string&) { return nk::Value(record); });
    }

    template <class Done>
    bool frameUntil(Done done) {
        return test_support::frameUntil(runtime, done);
    }
};

}  // namespace micropost_test
