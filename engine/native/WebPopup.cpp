#include "engine/native/WebPopup.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/FrontLayers.hpp"
#include "engine/native/ServiceTrace.hpp"
#include "engine/native/WebView.hpp"

namespace nk {

WebPopup::WebPopup(Runtime& runtime)
    : runtime_(runtime), show_([this](const WebPopupRequest& r) { open(r); }), cancel_([this] { close(); }) {
    runtime.service<FrontLayers>();  // made first, so the layers outlive the frame
}

WebPopup::~WebPopup() = default;

void WebPopup::open(const WebPopupRequest& request) {
    close();
    showing_ = request;
    address_.clear();
    std::uint64_t id = ++opened_;
    runtime_.service<ServiceTrace>().call("WebPopup", "show", {ServiceTrace::address(request.url)});
    frame_ = Group::create();
    view_ = WebView::create(runtime_, request.x, request.y, request.width, request.height);
    view_->setListener([this, id](const WebViewEvent& e) { return !e.errorCode && ask(id, e.url); });
    frame_->insert(view_);
    runtime_.service<FrontLayers>().show(frame_, FrontLayers::NativeViews);
    view_->request(request.url);
}

bool WebPopup::navigate(const std::string& url) {
    if (!showing_ || !view_) return false;
    view_->navigate(url);
    return true;
}

// The listener's answer about an address of showing `id`: true loads it.
bool WebPopup::ask(std::uint64_t id, const std::string& url) {
    if (!showing_ || id != opened_) return false;
    Value listener = get(showing_->options, "urlRequest");
    bool stays = true;
    if (listener.isFunction()) {
        auto event = Table::record({{"name", "urlRequest"}, {"url", url}});
        Values answer = listener.call({Value(event)});
        stays = !answer.empty() && answer.front().isBoolean() && answer.front().asBool();
    }
    // The listener may have closed or replaced this popup itself.
    if (!showing_ || id != opened_) return false;
    runtime_.service<ServiceTrace>().report("WebPopup", "urlRequest",
                                            Table::record({{"url", ServiceTrace::address(url)}, {"open", stays}}));
    if (stays) {
        address_ = url;
    } else {
        close();
    }
    return stays;
}

// Closed at once; the frame leaves the screen after the current event, since
// the view asking may be the one going.
void WebPopup::close() {
    if (frame_) {
        runtime_.post([&layers = runtime_.service<FrontLayers>(), frame = std::move(frame_)] { layers.remove(frame); });
        frame_.reset();
    }
    view_.reset();
    if (!showing_) return;
    showing_.reset();
    runtime_.service<ServiceTrace>().report("WebPopup", "closed", Value());
}

}  // namespace nk
