#pragma once
// NKFB: the client of the platform's social-network interface (the plugin
// "NKNFacebook"). It adds what the interface lacks: one request at a time
// with a queue (a `queuePush` request runs right after the current one, plain
// ones in the order they came), a log-in made on demand before any request,
// one more log-in when a request needs permissions not granted, a time-out
// per request, paged Graph lists gathered into one answer, the permissions
// re-read after every log-in, and analytics hits for failures.
//
// Every request's callback is called exactly once with an event record: the
// platform's event after the request's processing, or {isError = true} when
// it timed out, its log-in failed, or a log-out ended it while it waited.
// The access token stays inside the client: it travels in a field of each
// Graph request, never in a path, a log line or a hit. Each request carries a
// tag, so an answer that arrives after its request timed out is dropped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/time/TimerService.hpp"

namespace NKFB {

inline constexpr const char* kDidLoginKey = "kNKFBDidLogin";
inline constexpr const char* kDataKey = "kNKFBData";
inline constexpr double kDefaultTimeoutMs = 30000;
// The network's name in user texts and hits, unless the configuration's `networkName` says otherwise.
inline constexpr const char* kDefaultNetworkName = "Social";

using Callback = std::function<void(const nk::Value& event)>;
using Names = std::vector<std::string>;

// A callback that calls a record-level function with the result; null for anything else.
Callback callbackOf(const nk::Value& fn);

enum class Processing { Raw, Json, Data, PostToWall };

// A request's time-out: a timer held by the request, cancelled when the
// request ends, is armed again, or goes.
class RequestTimeout {
public:
    RequestTimeout() = default;
    RequestTimeout(const RequestTimeout&) = delete;
    RequestTimeout& operator=(const RequestTimeout&) = delete;
    ~RequestTimeout();
    void arm(double ms, std::function<void()> onFire);
    void cancel();
    bool armed() const { return id_ != 0; }

private:
    nk::TimerId id_ = 0;
};

// One request of the queue, built by the operations.
struct Request {
    enum class Type { Login = 1, Logout = 2, Graph = 3, Dialog = 4 };
    Type type = Type::Graph;
    Names permissions;  // a log-in: asked for; a request or dialog: needed
    std::string path, httpMethod, action;
    nk::Value params;
    Callback callback;
    Processing processing = Processing::Raw;
    nk::TablePtr filters;  // of a list (Processing::Data)
    bool cleanbuffer = false, queuePush = false, blockInterface = false;
    std::string analytics;  // label of the hits; empty: none
    bool requestedPermissions = false;
    RequestTimeout timeout;
};
using RequestPtr = std::shared_ptr<Request>;

const Names& basicPermissions();
// The permission set of an operation of the Graph table, by name.
Names getPermissionsForRequest(const std::string& operation);
bool hasPermissions(const Names& names);
bool hasPermissionsForRequest(const std::string& operation);

// Submits a request (a record may be submitted again).
void makeRequest(const RequestPtr& request);
void login(const Names& permissions, Callback callback, bool blockInterface = false);
void logout(Callback callback);
// The user's granted permissions; cached per user unless `invalidateCache`.
void getPermissions(const std::string& userId, bool invalidateCache, bool queuePush, Callback callback);
bool isLoggedIn();
// Whether a log-in's callback event tells of success (no error, no other phase).
bool loginSucceeded(const nk::Value& event);
bool didLogin();
// True while an access token is known (for the operations that need one).
bool hasAccessToken();

// The configuration (NKFBConfig), read at load.
const nk::TablePtr& config();
// Looks the configuration up: the module NKFBConfig of the configuration
// folder, else the global `configNKFB`, else an empty record.
nk::TablePtr readConfig();

// The queue's state, for tests: a request at the platform, and how many wait.
bool busy();
std::size_t waiting();

// Load-time work (the module's load); returns moduleValue().
nk::Value load();
// The module record: the client's operations and the Graph operations, each
// taking a parameter record whose `callback` field is called once.
nk::Value moduleValue();

}  // namespace NKFB
