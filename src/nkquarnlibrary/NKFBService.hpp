#pragma once
// NKFBService: what the game knows of the player's social-network account
// (profile, app requests received, profile pictures, friends who play) in an
// async-data store (file "nkfbservice.json", notification prefix
// "kFacebookService", data keys userInfo, inboundRequests, pictures,
// friendsList), re-sent as notifications so a screen shows the name at once
// and refreshes it when the network answers; and the connect and disconnect
// actions. Every operation but `start` does nothing while it is not active.
// The bootstrap keeps the started service in the global `fbService`.
#include <memory>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAsyncData.hpp"
#include "nkquarnlibrary/NKFB.hpp"

class NKFBService : public nk::Object {
public:
    static constexpr const char* kAnalyticsCategory = "NK-FacebookService";

    // `config` completes the defaults above (absent: the defaults alone).
    static std::shared_ptr<NKFBService> create(const nk::Value& config = {});
    std::string typeName() const override { return "NKFBService"; }

    // Marks the service active and restores its saved data from its file.
    void start();
    // Writes the file, clears the data (notifying each key) and goes inactive.
    void stop();
    bool active() const { return active_; }
    NKAsyncData& data() const { return *data_; }

    void connect();
    void disconnect();
    void broadcastCurrentState();
    void fetchUserInfo();
    void fetchInboundRequests(bool filterDuplicatedRequests);
    void fetchPicture(const nk::Value& userId, double width = 40, double height = 40);
    void fetchUserFriendsList(const nk::Value& fields);
    void sendRequest(const nk::Value& params, NKFB::Callback callback);
    // `request` must be the very record stored under inboundRequests to be taken out locally.
    void deleteRequest(const nk::Value& request, NKFB::Callback callback, bool doNotDeleteLocal = false);
    void deleteAllInboundRequests();

    // {new}; the instance's operations are called with the instance first.
    static nk::Value moduleValue();

private:
    // Stores an answer as the key's reading gives it, while active and when worth keeping.
    void store(const char* key, const nk::Value& value);
    nk::Value readRequests(const nk::Value& answer);
    void postLoggedIn(bool loggedIn);

    std::shared_ptr<NKAsyncData> data_;
    bool active_ = false;
};
