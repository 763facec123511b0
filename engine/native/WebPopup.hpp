#pragma once
// The platform's web popup (a service): a web view shown in a frame of the
// screen. This build has no web view: the stand-in shows the engine's web view
// stand-in (engine/native/WebView: the address, the scenario's page and its
// links, which a tap follows) in the request's frame, above the display list.
// Its two operations are replaceable, so the library can wrap them.
//
// The address listener: the request's options may carry `urlRequest`, a
// function called with the record {name = "urlRequest", url} before each
// address loads - the first one, and each one the open page asks for (a
// followed link, a script's `webview` line, `navigate`). An answer other than
// true closes the popup, once. The trace shows the popup's addresses without
// their queries (WebPopup.show, WebPopup -> urlRequest {open, url}, -> closed).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace nk {

class Runtime;
class WebView;

struct WebPopupRequest {
    double x = 0, y = 0, width = 0, height = 0;  // the frame, content points
    std::string url;
    Value options;
};

class WebPopup {
public:
    using Show = std::function<void(const WebPopupRequest&)>;
    using Cancel = std::function<void()>;

    explicit WebPopup(Runtime& runtime);
    ~WebPopup();
    WebPopup(const WebPopup&) = delete;
    WebPopup& operator=(const WebPopup&) = delete;

    void show(const WebPopupRequest& request) { show_(request); }
    void cancel() { cancel_(); }

    // The operations as they stand (the platform's own until replaced).
    const Show& showOperation() const { return show_; }
    const Cancel& cancelOperation() const { return cancel_; }
    void replace(Show show, Cancel cancel) {
        show_ = std::move(show);
        cancel_ = std::move(cancel);
    }

    // The open page asks to load `url`, as a followed link does. False when
    // the platform's popup shows nothing.
    bool navigate(const std::string& url);

    // What the platform's own popup shows (nothing when closed).
    const std::optional<WebPopupRequest>& showing() const { return showing_; }
    // The address the open popup loaded last.
    const std::string& address() const { return address_; }

private:
    void open(const WebPopupRequest& request);
    bool ask(std::uint64_t showing, const std::string& url);
    void close();

    Runtime& runtime_;
    Show show_;
    Cancel cancel_;
    std::optional<WebPopupRequest> showing_;
    std::string address_;
    std::uint64_t opened_ = 0;  // counts the showings: an answer about an earlier one closes nothing
    GroupPtr frame_;
    std::shared_ptr<WebView> view_;
};

}  // namespace nk
