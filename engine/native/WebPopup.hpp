#pragma once
// The platform's web popup (a service): a web view shown in a frame of the
// screen. This build has no web view: the stand-in keeps the request that is
// showing. Its two operations are replaceable, so the library can wrap them.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk {

struct WebPopupRequest {
    double x = 0, y = 0, width = 0, height = 0;  // the frame, content points
    std::string url;
    Value options;
};

class WebPopup {
public:
    using Show = std::function<void(const WebPopupRequest&)>;
    using Cancel = std::function<void()>;

    WebPopup();
    void show(const WebPopupRequest& request) { show_(request); }
    void cancel() { cancel_(); }

    // The operations as they stand (the platform's own until replaced).
    const Show& showOperation() const { return show_; }
    const Cancel& cancelOperation() const { return cancel_; }
    void replace(Show show, Cancel cancel) {
        show_ = std::move(show);
        cancel_ = std::move(cancel);
    }

    // What the platform's own popup shows (nothing when cancelled).
    const std::optional<WebPopupRequest>& showing() const { return showing_; }

private:
    Show show_;
    Cancel cancel_;
    std::optional<WebPopupRequest> showing_;
};

}  // namespace nk
