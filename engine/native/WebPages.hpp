#pragma once
// The web pages open on the screen (a service), so that what a page hears from
// outside reaches whichever one is open: a script's `webview` line today, the
// platform's own navigation tomorrow. A native page (the web view, the web
// popup) implements `WebPageReceiver` and registers while it shows; the newest
// open page is in front and receives.
#include <memory>
#include <string>
#include <vector>

namespace nk {

class WebPageReceiver {
public:
    virtual ~WebPageReceiver() = default;
    // The page asks to load this address (a link followed, a redirect).
    virtual void navigate(const std::string& url) = 0;
    // The page's load failed with this platform error code (-1009: offline,
    // -999: cancelled) and message (may be empty).
    virtual void fail(int code, const std::string& message) = 0;
};

class WebPages {
public:
    // A page that is open already moves to the front.
    void open(const std::shared_ptr<WebPageReceiver>& page);
    void close(const WebPageReceiver* page);
    // The newest page still open, or null.
    std::shared_ptr<WebPageReceiver> front() const;

private:
    // Weak: the registry only finds pages; a page dropped without closing
    // must go, not stay alive here.
    std::vector<std::weak_ptr<WebPageReceiver>> pages_;
};

}  // namespace nk
