/*
 * Runs an OAuth 1.0a log-in and single signed API calls, and offers both to scripts. Requests pass
 * through sendSigned, which signs them, refuses an unfit API base and hands the answer to a
 * listener. A log-in is a chain of such listeners around one shared LoginFlow: the request-token
 * answer fills in the token and opens the popup, the popup's addresses either continue or cancel,
 * and the access-token answer ends it. The flow's finished flag is what keeps late events from
 * firing a second callback. The script wrappers at the end turn loosely typed records into the
 * typed structures.
 */
#include "nkquarnlibrary/old/ExternalLibraries/TwitterV1.hpp"

#include <memory>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/WebPopup.hpp"
#include "engine/net/Address.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/OAuth1.hpp"

namespace TwitterV1 {

using nk::Table;
using nk::Value;
using nk::Values;

namespace {

// Both tests are needed: a transport failure is flagged by isError, while a server's refusal
// arrives as an ordinary answer with a status such as 401.
bool succeeded(const nk::HttpResponse& r) { return !r.isError && r.status >= 200 && r.status < 300; }

std::string networkError(const char* what, const nk::HttpResponse& r) {
    return std::string("Network error getting ") + what + ". Status: " + std::to_string(r.status) +
           ", Content: " + (r.body.empty() ? "nil" : r.body);
}

// Name/value text as a record, names and values decoded, a later name winning.
nk::TablePtr nameValues(const std::string& text) {
    auto record = Table::make();
    // Text that does not decode leaves the record empty. Both log-in steps rely on that: one finds
    // no oauth_token, the other finds no entries, and each reports an error.
    if (auto items = nk::formDecode(text)) {
        for (const auto& [name, value] : *items) record->rawSet(name, value);
    }
    return record;
}

// Sends one signed request; the answer arrives on the main thread.
void sendSigned(const Configuration& c, const std::string& method, const std::string& endpoint,
                const nk::FormItems& parameters, const std::string& token, const std::string& tokenSecret,
                nk::FormItems extra, nk::Http::Listener listener) {
    // The nonce and time are taken anew for each request, since OAuth servers may reject a
    // repeated pair. The extra items are protocol parameters such as oauth_verifier, kept apart
    // from the request's own parameters.
    nk::oauth1::Signing signing{nk::oauth1::makeNonce(), static_cast<long long>(nk::rt().wallTime()), std::move(extra)};
    auto request = nk::oauth1::signedRequest(method, endpoint, parameters, {c.key, c.secret, token, tokenSecret}, signing);
    auto& http = nk::rt().service<nk::Http>();
    // apiBaseFault answers text when something is wrong, so a true value here means refuse.
    // Nothing is sent in that case.
    if (!request || apiBaseFault(c.apiBase)) {
        nk::HttpResponse refused;
        refused.errorMessage = "the address of the request is not allowed";
        // Posted instead of called directly, so the listener runs after sendSigned has returned,
        // as it would for a network answer.
        nk::rt().post([listener = std::move(listener), refused] { listener(refused); });
        return;
    }
    request->timeoutMs = c.timeoutMs;
    http.send(std::move(*request), std::move(listener));
}

// One log-in from its request token to the end; exactly one callback ends it.
struct LoginFlow {
    Configuration config;
    LoginCallbacks callbacks;
    std::string requestToken, requestSecret;
    bool finished = false;

    // Claims the right to end the flow: the first caller gets true and later ones false. Code that
    // reports an outcome must ask here first and stay silent on false.
    bool finish() {
        if (finished) return false;
        finished = true;
        return true;
    }
    void error(const std::string& message) {
        if (finish()) callbacks.onError(message);
    }
    void cancel() {
        if (finish()) callbacks.onCancel();
    }
};
using FlowPtr = std::shared_ptr<LoginFlow>;

// Trades the approved request token for an access token. The request is signed with the request
// token and its secret, and the flow is still open until the answer arrives, so a failure here can
// reach onError.
void requestAccessToken(const FlowPtr& flow, const std::string& verifier) {
    const Configuration& c = flow->config;
    sendSigned(c, "POST", c.apiBase + "oauth/access_token", {}, flow->requestToken, flow->requestSecret,
               {{"oauth_verifier", verifier}}, [flow](const nk::HttpResponse& r) {
                   if (!succeeded(r)) return flow->error(networkError("Access Token", r));
                   nk::TablePtr answer = nameValues(r.body);
                   if (answer->entries().empty()) {
                       return flow->error("Request -> Access Token conversion response in unexpect format: " + r.body);
                   }
                   if (flow->finish()) flow->callbacks.onSuccess(Value(answer));
               });
}

// The popup's answer about an address: true keeps it open.
bool onAddress(const FlowPtr& flow, const std::string& url) {
    // A flow that has already ended needs no further pages, so the popup is told to close without
    // another callback.
    if (flow->finished) return false;
    auto address = nk::parseAddress(url);
    auto callback = nk::parseAddress(flow->config.webURL);
    auto api = nk::parseAddress(flow->config.apiBase);
    if (!address || !callback || !api) {
        flow->cancel();
        return false;
    }
    // The callback test comes before the test for the API's own pages, so a webURL that lay under
    // those pages would still be recognised as the callback.
    if (nk::sameEndpoint(*address, *callback)) {
        std::optional<std::string> token, verifier;
        for (const auto& [name, value] : address->queryItems()) {
            if (name == "oauth_token") token = value;
            if (name == "oauth_verifier") verifier = value;
        }
        // An absent token is an empty optional and compares unequal to the request token. With
        // request token "T", a query of oauth_token=T&oauth_verifier=V continues, while
        // oauth_token=T alone or another token cancels.
        if (token == flow->requestToken && verifier) {
            requestAccessToken(flow, *verifier);
        } else {
            flow->cancel();
        }
        // Closes the popup in both cases. After an approval the flow itself goes on, now waiting
        // for the access-token answer.
        return false;
    }
    auto segments = address->segments();
    // The effective port is compared so that an address spelling out the default port matches one
    // that omits it. The emptiness test must precede segments[0], which would otherwise read past
    // an empty list.
    bool oauthPage = address->scheme == api->scheme && address->host == api->host &&
                     address->effectivePort() == api->effectivePort() && !segments.empty() && segments[0] == "oauth";
    if (!oauthPage) flow->cancel();
    return oauthPage;
}

void openApproval(const FlowPtr& flow) {
    const auto& m = nk::rt().service<nk::Stage>().metrics();
    // The listener owns a share of the flow, which keeps it alive after the request-token listener
    // has gone.
    auto listener = nk::makeFunction([flow](const Values& a) {
        return Values{Value(onAddress(flow, nk::get(nk::arg(a, 0), "url").asString("")))};
    }, "urlRequest");
    // The token is server text and may hold characters such as "&" or "+", which would alter the
    // query if left unencoded.
    std::string url = flow->config.apiBase + "oauth/authenticate?oauth_token=" + nk::percentEncode(flow->requestToken);
    nk::rt().service<nk::WebPopup>().show({m.originX, m.originY, m.visibleWidth, m.visibleHeight, url,
                                           Value(Table::record({{"urlRequest", Value(listener)}}))});
}

}  // namespace

std::optional<std::string> apiBaseFault(const std::string& apiBase) {
    if (auto fault = nk::secureAddressFault(apiBase)) return "the API base address " + *fault;
    auto a = nk::parseAddress(apiBase);
    // Paths are appended to the base as plain text, so base + "1.1/" + path works only when the
    // base ends in a slash. A query or fragment would swallow whatever is appended.
    if (a->query || a->fragment || a->path.empty() || a->path.back() != '/')
        return std::string("the API base address must end with \"/\" and carry no query");
    return std::nullopt;
}

void login(const Configuration& configuration, LoginCallbacks callbacks) {
    // Empty callbacks become functions that do nothing, because calling an empty std::function
    // throws and the flow calls them without testing.
    if (!callbacks.onSuccess) callbacks.onSuccess = [](const Value&) {};
    if (!callbacks.onError) callbacks.onError = [](const std::string&) {};
    if (!callbacks.onCancel) callbacks.onCancel = [] {};
    // This error is delivered before login returns, and before the indicator is shown, so there is
    // nothing to undo.
    if (configuration.key.empty() || configuration.secret.empty()) return callbacks.onError(kMissingKeys);
    auto flow = std::make_shared<LoginFlow>();
    flow->config = configuration;
    flow->callbacks = std::move(callbacks);
    auto& indicator = nk::rt().service<nk::ActivityIndicator>();
    indicator.show();
    const Configuration& c = flow->config;
    sendSigned(c, "POST", c.apiBase + "oauth/request_token", {}, "", "", {{"oauth_callback", c.webURL}},
               [flow](const nk::HttpResponse& r) {
                   // Hidden before the answer is examined, so every path out of this listener
                   // leaves the indicator balanced.
                   nk::rt().service<nk::ActivityIndicator>().hide();
                   if (!succeeded(r)) return flow->error(networkError("Request Token", r));
                   nk::TablePtr answer = nameValues(r.body);
                   flow->requestToken = answer->get("oauth_token").asString("");
                   flow->requestSecret = answer->get("oauth_token_secret").asString("");
                   // An empty token must not get further: onAddress compares the callback's token
                   // with it.
                   if (flow->requestToken.empty()) {
                       return flow->error("Missing request token in oAuth request. Got: " + r.body);
                   }
                   openApproval(flow);
               });
}

// The request is taken by value so its callback can be moved into the listener, which outlives
// this call.
void sendRequest(Request request) {
    if (!request.callback) request.callback = [](const Value&, bool, const std::string&) {};
    const Configuration& c = request.configuration;
    sendSigned(c, request.method, c.apiBase + "1.1/" + request.path, request.parameters, request.accessToken,
               request.accessTokenSecret, {}, [callback = std::move(request.callback)](const nk::HttpResponse& r) {
                   std::optional<Value> decoded;
                   if (!r.isError) decoded = nk::json::decode(r.body);
                   // A body that decodes to nil counts as undecoded. So status 200 with an HTML
                   // page gives an empty record, true and the page's text, while status 403 with a
                   // JSON body gives the decoded errors, true and that body.
                   if (!decoded || decoded->isNil()) {
                       return callback(Value(Table::make()), true, r.body.empty() ? r.errorMessage : r.body);
                   }
                   // An error status keeps its decoded answer, whose errors the caller reads.
                   bool ok = succeeded(r);
                   callback(*decoded, !ok, ok ? "" : r.body);
               });
}

namespace {

std::string text(const Value& record, const char* field) { return nk::get(record, field).asString(""); }

// timeoutMs is not read from the record, so script callers get the default. A missing text field
// becomes an empty string.
Configuration configurationOf(const Value& record) {
    Configuration c;
    c.key = text(record, "key");
    c.secret = text(record, "secret");
    c.webURL = text(record, "webURL");
    c.apiBase = text(record, "apiBase");
    return c;
}

// Position `i` of a list, or nil.
Value at(const Value& list, double i) { return list.isTable() ? list.asTable()->rawGet(i) : Value(); }

// A callback of a script's record, or nothing.
Value field(const Value& record, const char* name) {
    // Turns anything that is no function into nil, so the wrappers below need just one test before
    // calling.
    Value f = nk::get(record, name);
    return f.isFunction() ? f : Value();
}

}  // namespace

Value moduleValue() {
    return Table::record(
        {{"login", nk::makeFunction([](const Values& a) {
              Value callbacks = nk::arg(a, 1);
              Value onSuccess = field(callbacks, "onSuccess"), onError = field(callbacks, "onError"),
                    onCancel = field(callbacks, "onCancel");
              login(configurationOf(nk::arg(a, 0)),
                    {[onSuccess](const Value& answer) { if (onSuccess.isFunction()) onSuccess.call({answer}); },
                     [onError](const std::string& m) { if (onError.isFunction()) onError.call({Value(m)}); },
                     [onCancel] { if (onCancel.isFunction()) onCancel.call(); }});
              return Values{};
          }, "login")},
         {"send_request", nk::makeFunction([](const Values& a) {
              Value input = nk::arg(a, 0);
              Request r;
              r.configuration = configurationOf(input);
              r.accessToken = text(input, "access_token");
              r.accessTokenSecret = text(input, "access_token_secret");
              // The values list is positional: 2 is the path, 3 the method (GET when absent), and
              // from 4 on come {name, value} pairs. Position 1 is not read.
              Value values = nk::get(input, "values");
              r.path = at(values, 2).asString("");
              r.method = at(values, 3).asString("GET");
              // With four entries, the last being {"status", "hi"}, the loop runs once and adds
              // status=hi. When values is no table, the first test ends the loop before asTable is
              // used.
              for (double i = 4; values.isTable() && i <= static_cast<double>(values.asTable()->rawLength()); ++i) {
                  Value pair = at(values, i);
                  r.parameters.emplace_back(at(pair, 1).toString(), at(pair, 2).toString());
              }
              Value callback = field(input, "callback");
              r.callback = [callback](const Value& answer, bool failed, const std::string& t) {
                  if (!callback.isFunction()) return;
                  // Scripts get two arguments on success and three on failure, the third being the
                  // error text.
                  callback.call(failed ? Values{answer, Value(true), Value(t)} : Values{answer, Value(false)});
              };
              sendRequest(std::move(r));
              return Values{};
          }, "send_request")}});
}

}  // namespace TwitterV1
