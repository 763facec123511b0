/*
 * Logs a user in to Twitter, keeps the access token in the credential store and posts messages
 * once the user agrees. Login first has the API confirm a saved token and falls back to the web
 * login; either way the token and user info land in a per-runtime state that posting reads. A post
 * without a login starts one, then asks in an alert, sends the message and sorts the API's errors.
 * Outcomes go to the caller's callback as a record, where a true `isError` means failure.
 */
#include "nkquarnlibrary/old/NKTwitterV1.hpp"

#include <optional>
#include <vector>

#include "engine/core/Json.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/ActivityIndicator.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/CredentialStore.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/old/ExternalLibraries/TwitterV1.hpp"

namespace NKTwitterV1 {

using nk::Table;
using nk::Value;
using nk::Values;

namespace {

struct Token {
    std::string token, secret;
};

struct State {
    // Set together with the user info by a confirmed restore or a web login, and cleared together
    // with it by logout. Its presence alone decides isLoggedIn.
    std::optional<Token> currentAccessToken;
    Value currentUserInfo;  // {screen_name, id}
};

State& state() { return nk::rt().service<State>(); }

struct Settings {
    TwitterV1::Configuration oauth;
    std::string serviceName, postActionName;
};

std::string text(const Value& record, const char* field) { return nk::get(record, field).asString(""); }

// The configuration, or nothing when it lacks a field or its API base is not https.
std::optional<Settings> settings() {
    Value configNK = nk::rt().global("configNK");
    // The configuration is a module found by path: without a `libConfigPath` string the name is
    // "NKConfig.NKTwitterConfig".
    Value c = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKTwitterConfig");
    Settings s;
    s.oauth.key = text(c, "key");
    s.oauth.secret = text(c, "secret");
    s.oauth.webURL = text(c, "webURL");
    s.oauth.apiBase = text(c, "apiBase");
    // These fields have no usable default, so lacking one means no settings at all; the two
    // display names below fall back to constants instead.
    if (s.oauth.key.empty() || s.oauth.secret.empty() || s.oauth.webURL.empty() ||
        TwitterV1::apiBaseFault(s.oauth.apiBase))
        return std::nullopt;
    s.serviceName = text(c, "serviceName");
    if (s.serviceName.empty()) s.serviceName = kDefaultServiceName;
    s.postActionName = text(c, "postActionName");
    if (s.postActionName.empty()) s.postActionName = kDefaultPostActionName;
    return s;
}

Value result(bool isError) { return Table::record({{"isError", isError}}); }
Value failure(const std::string& message) { return Table::record({{"isError", true}, {"message", message}}); }

// Delivered from a 0 ms timer, never before the caller's call returns.
void later(Callback callback, Value r) {
    nk::rt().service<nk::TimerService>().performWithDelay(0, [callback = std::move(callback), r](const nk::TimerEvent&) {
        callback(r);
    });
}

nk::ActivityIndicator& indicator() { return nk::rt().service<nk::ActivityIndicator>(); }

// ---- the saved token ----

// An older build's clear file goes into the credential store once and is deleted.
void migrateClearFile(nk::CredentialStore& store) {
    auto path = nk::rt().pathForFile(kTokenName, nk::Directory::Documents);
    if (!nk::files::fileExists(path)) return;
    nk::TablePtr clear = NKTableToFile::readRecord(kTokenName);
    // A token already in the store wins over the one in the file, so an old file cannot undo a
    // newer login.
    if (clear && !store.get(kTokenName)) {
        Value token = clear->get("token"), secret = clear->get("secret");
        if (token.isString() && secret.isString())
            store.put(kTokenName, nk::json::encode(Value(Table::record({{"token", token}, {"secret", secret}}))));
    }
    // The file goes even when its token was not taken over, because the store already had one or a
    // field was not a string.
    nk::files::removeFile(path);
}

std::optional<Token> savedToken() {
    auto& store = nk::rt().service<nk::CredentialStore>();
    // Runs before the store is read, so a token still in the old file is found by this same call.
    migrateClearFile(store);
    auto saved = store.get(kTokenName);
    auto record = saved ? nk::json::decode(*saved) : std::nullopt;
    // No entry, text that does not decode and a record with an empty field all count as having no
    // saved token, which leads login on to the web page.
    if (!record || !record->isTable()) return std::nullopt;
    std::string token = text(*record, "token"), secret = text(*record, "secret");
    if (token.empty() || secret.empty()) return std::nullopt;
    return Token{token, secret};
}

void saveToken(const Token& t) {
    // The field names and JSON form must match what savedToken reads and what migrateClearFile
    // writes.
    nk::rt().service<nk::CredentialStore>().put(
        kTokenName, nk::json::encode(Value(Table::record({{"token", t.token}, {"secret", t.secret}}))));
}

// ---- requests ----

using Answer = std::function<void(const Value& answer, bool failed, const std::string& text)>;

void send(const Settings& s, const Token& t, const std::string& path, const std::string& method,
          nk::FormItems parameters, Answer answer) {
    TwitterV1::Request r;
    r.configuration = s.oauth;
    r.accessToken = t.token;
    r.accessTokenSecret = t.secret;
    r.path = path;
    r.method = method;
    r.parameters = std::move(parameters);
    r.callback = [answer = std::move(answer)](const Value& a, bool failed, const std::string& text) {
        // Only failures flagged by the request layer are reported here. An answer can arrive
        // without that flag and still list API errors, so the receivers look at `errors`
        // themselves.
        if (failed) NKAnalytics::sendErrorHit("NKTwitter - send_request failed: " + text);
        answer(a, failed, text);
    };
    TwitterV1::sendRequest(std::move(r));
}

bool holdsErrors(const Value& answer) {
    Value errors = nk::get(answer, "errors");
    // An empty `errors` list counts as no error.
    return errors.isTable() && errors.asTable()->rawLength() > 0;
}

// Has the API confirm a token: {isError, screen_name, id}.
void checkToken(const std::optional<Token>& token, Callback callback) {
    auto s = settings();
    // Having no saved token is an ordinary case and gives a plain error without a message, even if
    // the configuration is missing too; only a token without a configuration gives the
    // configuration message.
    if (!token || !s) return later(std::move(callback), token ? failure(kInvalidConfiguration) : result(true));
    send(*s, *token, "account/verify_credentials.json", "GET", {{"skip_status", "true"}},
         [callback = std::move(callback)](const Value& answer, bool failed, const std::string&) {
             auto r = Table::record({{"isError", failed || holdsErrors(answer)}});
             r->rawSet("screen_name", nk::get(answer, "screen_name"));
             r->rawSet("id", nk::get(answer, "id"));
             callback(Value(r));
         });
}

void webLogin(Callback callback) {
    auto s = settings();
    if (!s) return later(std::move(callback), failure(kInvalidConfiguration));
    TwitterV1::login(
        s->oauth,
        {[callback](const Value& answer) {
             // The state is filled and the token saved before the callback runs, so a caller such
             // as tweet can go on at once as logged in.
             Token t{text(answer, "oauth_token"), text(answer, "oauth_token_secret")};
             auto& st = state();
             st.currentAccessToken = t;
             // The web login calls the user's id `user_id`, while checkToken reads it as `id`;
             // both are stored as `id`.
             st.currentUserInfo =
                 Table::record({{"id", nk::get(answer, "user_id")}, {"screen_name", nk::get(answer, "screen_name")}});
             saveToken(t);
             // Success is an empty record: without `isError` it is not truthy, and chain stops
             // there.
             callback(Value(Table::make()));
         },
         [callback](const std::string& message) {
             NKAnalytics::sendErrorHit("NKTwitter - requestAccessToken onError: " + message);
             callback(failure(message));
         },
         [callback] { callback(failure(kUserCancelled)); }});
}

using Method = std::function<void(Callback)>;

// Tries each method in turn until one answers without isError.
void chain(std::shared_ptr<std::vector<Method>> methods, std::size_t next, Callback done, Value lastError) {
    // When every method has failed, the caller gets the last one's error. If the restore fails and
    // the user then closes the web login, the cancel message arrives, not the restore's.
    if (next >= methods->size()) return done(lastError);
    (*methods)[next]([methods, next, done](const Value& r) {
        // The list is held by a shared pointer in this callback, so it lives on after login has
        // returned.
        if (nk::get(r, "isError").truthy()) return chain(methods, next + 1, done, r);
        done(r);
    });
}

// ---- posting ----

struct KnownError {
    int code;
    const char* message;  // %s: the service's name
};

// The errors that are explained to the user in an alert; codes not listed here only go to
// analytics.
constexpr KnownError kKnownErrors[] = {
    {64, "Your %s account is suspended and is not permitted to access this feature."},
    {88, "Rate limit exceeded. Try again later."},
    {130, "%s is over capacity. Try again later."},
    {187, "You've already recently shared this message."},
};

std::string filled(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    // Replaces the first %s only, and a message without one comes back unchanged.
    if (auto at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

std::optional<std::string> knownMessage(const Value& code, const Settings& s) {
    // The code must be a whole number: 88 matches the second entry, while 88.5 or a code given as
    // text yields nothing, and an empty optional equals no code.
    auto n = code.isNumber() ? nk::toInteger<int>(code.asNumber(), nk::Fraction::Refuse) : std::nullopt;
    for (const auto& known : kKnownErrors) {
        if (n == known.code) return filled(known.message, s.serviceName);
    }
    return std::nullopt;
}

// Each path calls the callback exactly once. The first known error ends the loop with its alert
// and a result marked `expected`; unknown ones before it have already gone to analytics, and those
// after it are not looked at.
void answered(const Settings& s, const Value& answer, bool failed, const Callback& callback) {
    Value errors = nk::get(answer, "errors");
    std::size_t count = errors.isTable() ? errors.asTable()->rawLength() : 0;
    for (std::size_t i = 1; i <= count; ++i) {
        Value entry = errors.asTable()->rawGet(static_cast<double>(i));
        if (auto message = knownMessage(nk::get(entry, "code"), s)) {
            nk::rt().service<nk::NativeAlerts>().showAlert(s.serviceName, "Failed to post message: " + *message, {"Ok"});
            callback(Value(Table::record({{"isError", true}, {"message", *message}, {"expected", true}})));
            return;
        }
        NKAnalytics::sendErrorHit("Twitter-Error: " + nk::get(entry, "code").toString() + " -- " +
                                  nk::get(entry, "message").toString());
    }
    // Reached when no code was known: any listed error makes the post a failure, even if the
    // request itself went through.
    callback(result(failed || count > 0));
}

void publish(const Settings& s, const std::string& message, Callback callback) {
    NKAnalytics::sendSocialHit("Twitter", "NK-Send Tweet");
    indicator().show();
    // Reads the current token without testing it, so the user must be logged in here; tweet tests
    // that before it shows the alert.
    send(s, *state().currentAccessToken, "statuses/update.json", "POST", {{"status", message}},
         [s, callback = std::move(callback)](const Value& answer, bool failed, const std::string&) {
             // Hidden before the answer is sorted, so the indicator is not left over the error
             // alert.
             indicator().hide();
             answered(s, answer, failed, callback);
         });
}

// Replaces an empty callback with one that does nothing, so the code after it can call without a
// test.
Callback orNothing(Callback c) { return c ? std::move(c) : [](const Value&) {}; }

}  // namespace

void restoreSavedAccessToken(Callback callback, bool backgroundRequest) {
    callback = orNothing(std::move(callback));
    // Remembered so that hide runs only if show did. A background request or a missing
    // configuration shows no indicator.
    bool shown = !backgroundRequest && settings();
    if (shown) indicator().show();
    std::optional<Token> saved = savedToken();
    checkToken(saved, [saved, shown, callback](const Value& check) {
        if (shown) indicator().hide();
        bool isError = nk::get(check, "isError").truthy();
        // The saved token becomes current only once the API has confirmed it. On an error the
        // state stays as it was and the stored token is not erased, so a later call can try it
        // again.
        if (!isError) {
            auto& s = state();
            s.currentAccessToken = saved;
            s.currentUserInfo =
                Table::record({{"screen_name", nk::get(check, "screen_name")}, {"id", nk::get(check, "id")}});
        }
        Value r = result(isError);
        // Only the configuration failure carries a message, which is passed on; other errors give
        // `isError` alone.
        if (Value message = nk::get(check, "message"); !message.isNil()) r.asTable()->rawSet("message", message);
        callback(r);
    });
}

void login(Callback callback, bool skipRestore) {
    auto methods = std::make_shared<std::vector<Method>>();
    // With skipRestore the list holds only the web login, so a saved token is not tried.
    if (!skipRestore) methods->push_back([](Callback c) { restoreSavedAccessToken(std::move(c)); });
    methods->push_back([](Callback c) { webLogin(std::move(c)); });
    chain(methods, 0, orNothing(std::move(callback)), result(true));
}

void logout(Callback callback) {
    auto& s = state();
    s.currentAccessToken.reset();
    s.currentUserInfo = Value();
    // Without this the next login would restore the same token. Nothing is sent to the service,
    // and the callback runs before logout returns, unlike those sent through the timer.
    nk::rt().service<nk::CredentialStore>().erase(kTokenName);
    orNothing(std::move(callback))(Value(Table::make()));
}

bool isLoggedIn() { return state().currentAccessToken.has_value(); }

Value getScreenName() { return nk::get(state().currentUserInfo, "screen_name"); }

void tweet(const std::string& message, Callback callback) {
    callback = orNothing(std::move(callback));
    if (!isLoggedIn()) {
        // After a successful login the token is set, so the second call of tweet passes this test
        // and goes on to the alert instead of logging in again.
        return login([message, callback](const Value& r) {
            if (nk::get(r, "isError").truthy()) return callback(r);
            tweet(message, callback);
        });
    }
    auto s = settings();
    if (!s) return later(callback, failure(kInvalidConfiguration));
    std::string text = "The following message will be posted to " + getScreenName().toString() + "'s timeline:\n" + message;
    nk::rt().service<nk::NativeAlerts>().showAlert(
        s->serviceName, text, {"Cancel", s->postActionName}, [s = *s, message, callback](const nk::AlertEvent& e) {
            // Button indices start at 1, so 2 is the post button; Cancel, or closing the alert in
            // another way, ends with the refusal message.
            if (e.action == nk::AlertEvent::Action::Clicked && e.index == 2) return publish(s, message, callback);
            callback(failure(kUserRefused));
        });
}

namespace {

Callback callbackOf(const Value& params) {
    Value f = nk::get(params, "callback");
    // A missing or unsuitable `callback` gives an empty one, which orNothing later fills in.
    if (!f.isFunction()) return {};
    return [f](const Value& r) { f.call({r}); };
}

// Adapts an operation to the module's calling form: one table of named parameters and no return
// value, with the outcome going to that table's `callback`.
Value operation(const char* name, std::function<void(const Value& params)> run) {
    return Value(nk::makeFunction([run = std::move(run)](const Values& a) {
        run(nk::arg(a, 0));
        return Values{};
    }, name));
}

}  // namespace

Value moduleValue() {
    return Table::record(
        {{"restoreSavedAccessToken", operation("restoreSavedAccessToken", [](const Value& p) {
              restoreSavedAccessToken(callbackOf(p), nk::get(p, "backgroundRequest").truthy());
          })},
         {"login", operation("login", [](const Value& p) { login(callbackOf(p), nk::get(p, "skipRestore").truthy()); })},
         {"logout", operation("logout", [](const Value& p) { logout(callbackOf(p)); })},
         {"tweet", operation("tweet", [](const Value& p) {
              // The message sits one level down, in `requestParams`; when it is not a string, an
              // empty text is used.
              tweet(nk::get(nk::get(p, "requestParams"), "message").asString(""), callbackOf(p));
          })},
         {"isLoggedIn", nk::makeFunction1([](const Values&) { return Value(isLoggedIn()); }, "isLoggedIn")},
         {"getScreenName", nk::makeFunction1([](const Values&) { return getScreenName(); }, "getScreenName")}});
}

}  // namespace NKTwitterV1
