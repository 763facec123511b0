#pragma once
// The platform's native web view, as a stand-in drawn by the engine: a page
// frame showing the address it holds, the page's title and its links. It
// loads nothing from the network: a services scenario's section "webView"
// says what each address holds,
//     "pages": {address: {"title": text, "links": [addresses],
//                         "error": code, "message": text}}
// (an address not listed is an empty page; one with an "error" fails to load
// with that platform code, -1009 offline, -999 cancelled). A tap on a link
// follows it.
//
// Every address the view is asked to load (by `request`, a followed link or a
// script's `webview` line) first reaches the listener as a `urlRequest` event,
// whose answer says whether the view loads it; a load error reaches the
// listener as a `urlRequest` event with the error's code and message (its
// answer is not asked for). While it shows, the view is the front of the
// open web pages (WebPages). Traced as "WebView".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Group.hpp"
#include "engine/native/WebPages.hpp"

namespace nk {

class Runtime;
class Text;

struct WebViewEvent {
    std::string url;
    std::optional<int> errorCode;
    std::string errorMessage;
};

class WebView : public Group, public WebPageReceiver {
public:
    static constexpr const char* kName = "WebView";       // in the trace
    static constexpr const char* kSection = "webView";    // of the services scenario
    static constexpr std::size_t kMaxLinks = 12;  // drawn of one page; the rest are not shown
    // True: load the address. Not asked for an error event's answer.
    using Listener = std::function<bool(const WebViewEvent&)>;

    // A view of this frame (content points), open and empty.
    static std::shared_ptr<WebView> create(Runtime& runtime, double left, double top, double width, double height);
    WebView(Runtime& runtime, double left, double top, double width, double height);
    std::string typeName() const override { return "WebView"; }

    void setListener(Listener listener) { listener_ = std::move(listener); }
    // Asks the view to load an address (the caller's request, traced as a call).
    void request(const std::string& url);
    // The address the view holds (empty before the first load).
    const std::string& address() const { return address_; }
    // The links the shown page offers.
    const std::vector<std::string>& links() const { return links_; }

    void navigate(const std::string& url) override;
    void fail(int code, const std::string& message) override;

private:
    void load(const std::string& url);
    void drawPage(const std::string& title, const std::string& note);

    Runtime& runtime_;
    double left_, top_, width_, height_;
    Listener listener_;
    std::string address_;
    std::vector<std::string> links_;
    GroupPtr page_;  // what the frame shows below the address bar
    std::shared_ptr<Text> addressText_;
    std::weak_ptr<WebView> weakSelf_;  // weak: a load error due later must not keep a closed view
};

}  // namespace nk
