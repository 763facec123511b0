#pragma once
// The platform's social-network interface, as a scripted stand-in (a runtime
// service, registered as the native plugin "NKNFacebook"). Its module record:
//     login(appId, listener, permissions)   logout()
//     request({path, method, params, accessToken, tag})
//     showDialog({action, params, tag})     publishInstall(appId)
// Every outcome reaches the listener given at the last log-in as an event
// record: "session" (phase "login" with `token` and `expiration`, "logout",
// "loginFailed", "loginCancelled"), or "request" / "dialog" with `isError`,
// `response` (a text) and the request's `tag`.
//
// A services scenario's section "NKNFacebook" scripts it: `player` {id, name,
// friends, appRequests}, `granted` (the permissions a log-in grants; absent:
// all that were asked), `login` ("accept", "cancel", "fail", "never"),
// `answers` by Graph path {body, error, silent, delayMs}, `dialogs` by action
// (the response text), `pageSize` (friends per page) and `delayMs`. Without a
// section a log-in asks on a drawn panel ("Allow" / "Cancel") and the Graph
// answers from a default player. The access token never enters the trace.
#include <set>
#include <string>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class SocialNetwork {
public:
    static constexpr const char* kName = "NKNFacebook";
    // Where the stand-in's next-page addresses point.
    static constexpr const char* kGraphAddress = "https://graph.facebook.com/v2.0/";

    explicit SocialNetwork(Runtime& runtime);
    SocialNetwork(const SocialNetwork&) = delete;
    SocialNetwork& operator=(const SocialNetwork&) = delete;

    Value moduleValue();

    int installsPublished() const { return installs_; }
    bool loggedIn() const { return !token_.empty(); }

private:
    void login(const std::string& appId, const FunctionPtr& listener, const Value& permissions);
    void logout();
    void request(const TablePtr& request);
    void showDialog(const TablePtr& dialog);
    void publishInstall(const std::string& appId);

    void endLogin(const std::string& phase, const std::set<std::string>& asked);
    // The Graph's answer to a request: its text, whether it is an error, and whether it comes at all.
    struct Answer {
        std::string body;
        bool error = false;
        bool silent = false;
        double delayMs = 0;
    };
    Answer graph(const std::string& path, const std::string& method, const std::string& token);
    Answer friendsPage(const std::string& query);
    void deliver(TablePtr event, double delayMs);
    std::string setting(const char* key) const;

    Runtime& runtime_;
    Value section_;  // the scenario's section, or nil
    TablePtr player_;
    FunctionPtr listener_;
    std::string token_;
    std::set<std::string> granted_;
    int logins_ = 0;
    int installs_ = 0;
};

}  // namespace nk
