#pragma once
// The platform's sharing sheet, as a stand-in ("sharingSheet"): `show` keeps
// the post {service, message, url, hashtags} and shows it as a native alert
// titled after the service with the buttons "Cancel" and "Send"; when it
// ends, the completion gets the sheet's action, "sent" or "cancelled". A
// services scenario's section "sharingSheet" may set `answer` ("sent" or
// "cancelled"): the sheet then ends so by itself, without an alert. Shown
// sheets and their ends are traced as "sharingSheet".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class SharingSheet {
public:
    static constexpr const char* kName = "sharingSheet";
    static constexpr const char* kSendButton = "Send";
    using Completion = std::function<void(const std::string& action)>;

    explicit SharingSheet(Runtime& runtime);
    void show(const Value& post, Completion completion);
    const std::vector<Value>& shown() const { return shown_; }

private:
    void end(const std::string& action, const Completion& completion);

    Runtime& runtime_;
    std::string answer_;
    std::vector<Value> shown_;
};

}  // namespace nk
