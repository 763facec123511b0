#pragma once
// NKFBService: the social-network data service, an async-data store (file
// "nkfbservice.json", notification prefix "kFacebookService", data keys
// userInfo, inboundRequests, pictures, friendsList) that is active once
// started. The bootstrap keeps the started service in the global `fbService`.
#include <memory>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAsyncData.hpp"

class NKFBService : public nk::Object {
public:
    // `config` completes the defaults above (absent: the defaults alone).
    static std::shared_ptr<NKFBService> create(const nk::Value& config = {});
    std::string typeName() const override { return "NKFBService"; }

    // Marks the service active and restores its saved data from its file.
    void start();
    bool active() const { return active_; }
    NKAsyncData& data() const { return *data_; }

    // {new}
    static nk::Value moduleValue();

private:
    std::shared_ptr<NKAsyncData> data_;
    bool active_ = false;
};
