/*
 * Shows pages described by the services scenario in a drawn frame. A requested address, a tapped
 * link and an outside call all meet in navigate, where the listener decides; load then looks the
 * page up and drawPage rebuilds the area below the bar. For a page with an error, load draws a
 * waiting note and posts a later call to fail. Views need to be made with create, which sets the
 * weak self pointer that the posted call depends on and keeps the view registered with WebPages
 * until its removal.
 */
#include "engine/native/WebView.hpp"

#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

namespace {

constexpr double kBarHeight = 24;
constexpr double kMargin = 10;
constexpr double kLinkPitch = 26;
constexpr Color kPaper{1, 1, 1, 1};
constexpr Color kBar{0.88f, 0.89f, 0.91f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.14f, 1};
constexpr Color kFaint{0.35f, 0.36f, 0.4f, 1};
constexpr Color kLink{0.1f, 0.3f, 0.85f, 1};

// Anchored at 0, 0, so a label is positioned by its top left corner, while the rectangles in the
// constructor are placed by their centre.
std::shared_ptr<Text> label(const std::string& s, double size, double width, Color color) {
    TextOptions o;
    o.text = s;
    o.fontSize = size;
    o.width = width;
    auto t = Text::create(o);
    t->setFillColor(color);
    t->setAnchor(0, 0);
    return t;
}

std::string text(const Value& v) { return v.isString() ? v.asString() : std::string(); }

// What the scenario says this address holds: a record, or nil.
Value scenarioPage(Runtime& runtime, const std::string& url) {
    // Each level is checked before it is read, so a scenario without the section, the pages or
    // this address gives nil, which load draws as an empty page.
    Value section = runtime.service<ServiceScenario>().section(WebView::kSection);
    Value pages = section.isTable() ? section.asTable()->rawGet("pages") : Value();
    Value page = pages.isTable() ? pages.asTable()->rawGet(url) : Value();
    return page.isTable() ? page : Value();
}

bool swallow(DisplayEvent&) { return true; }

}  // namespace

std::shared_ptr<WebView> WebView::create(Runtime& runtime, double left, double top, double width, double height) {
    auto view = std::make_shared<WebView>(runtime, left, top, width, height);
    // This cannot happen in the constructor, because no shared pointer owns the view yet at that
    // point.
    view->weakSelf_ = view;
    runtime.service<WebPages>().open(view);
    view->onRemoved([&runtime](DisplayObject& self) {
        // WebPages compares WebPageReceiver pointers, so the display object is first cast to the
        // view, which has both bases.
        runtime.service<WebPages>().close(static_cast<WebView*>(&self));
        static_cast<WebView&>(self).listener_ = nullptr;
    });
    return view;
}

WebView::WebView(Runtime& runtime, double left, double top, double width, double height)
    : runtime_(runtime), left_(left), top_(top), width_(width), height_(height) {
    // The paper goes in first, so it lies under everything else, and it takes touches and taps
    // that hit no link.
    auto paper = Rect::create(width, height);
    paper->setPosition(left + width / 2, top + height / 2);
    paper->setFillColor(kPaper);
    paper->setHitTestable(true);
    paper->addEventListener("touch", swallow);
    paper->addEventListener("tap", swallow);
    insert(paper);
    auto bar = Rect::create(width, kBarHeight);
    bar->setPosition(left + width / 2, top + kBarHeight / 2);
    bar->setFillColor(kBar);
    insert(bar);
    addressText_ = label("", 11, width - 2 * kMargin, kFaint);
    addressText_->setPosition(left + kMargin, top + 6);
    insert(addressText_);
    // The page has a group of its own, so drawPage can clear it and leave the paper, bar and
    // address in place.
    page_ = Group::create();
    insert(page_);
}

void WebView::request(const std::string& url) {
    runtime_.service<ServiceTrace>().call(kName, "request", {Value(ServiceTrace::address(url))});
    navigate(url);
}

void WebView::navigate(const std::string& url) {
    runtime_.service<ServiceTrace>().report(kName, "urlRequest", Table::record({{"url", ServiceTrace::address(url)}}));
    // Without a listener every address loads. On a refusal the old address and page stay as they
    // are.
    bool wanted = listener_ ? listener_(WebViewEvent{url, std::nullopt, {}}) : true;
    if (wanted) load(url);
}

void WebView::fail(int code, const std::string& message) {
    runtime_.service<ServiceTrace>().report(
        kName, "urlRequest", Table::record({{"url", ServiceTrace::address(address_)}, {"errorCode", code}, {"errorMessage", message}}));
    links_.clear();
    drawPage("", "This page could not be loaded (" + std::to_string(code) + ").");
    // A copy: the listener may close this view.
    if (auto listener = listener_) listener(WebViewEvent{address_, code, message});
}

void WebView::load(const std::string& url) {
    address_ = url;
    addressText_->setText(url);
    // Cleared before the error branch, so the previous page's links are not offered while the
    // failure is pending.
    links_.clear();
    Value page = scenarioPage(runtime_, url);
    if (page.isTable()) {
        Value error = page.asTable()->rawGet("error");
        if (error.isNumber()) {
            // A number that does not convert to an int is reported as code 0.
            auto code = toInteger<int>(error.asNumber());
            std::string message = text(page.asTable()->rawGet("message"));
            // The platform reports a failed load later, never inside the request.
            runtime_.post([weak = weakSelf_, code = code.value_or(0), message] {
                // Nothing happens if the view is gone by then, or is still held somewhere but has
                // left its parent.
                if (auto view = weak.lock(); view && view->parent()) view->fail(code, message);
            });
            drawPage("", "Loading...");
            return;
        }
        Value links = page.asTable()->rawGet("links");
        if (links.isTable()) {
            links.asTable()->forEach([&](const Value&, const Value& v) {
                // Entries that are not strings are skipped and do not count towards the limit.
                if (v.isString() && links_.size() < kMaxLinks) links_.push_back(v.asString());
            });
        }
    }
    drawPage(page.isTable() ? text(page.asTable()->rawGet("title")) : "", "");
}

void WebView::drawPage(const std::string& title, const std::string& note) {
    page_->clear();
    double inner = width_ - 2 * kMargin;
    double y = top_ + kBarHeight + kMargin;
    if (!title.empty() || !note.empty()) {
        // A title wins over a note; the note, used for loading and failure, is smaller and
        // fainter.
        auto heading = label(title.empty() ? note : title, title.empty() ? 13 : 17, inner, title.empty() ? kFaint : kInk);
        heading->setPosition(left_ + kMargin, y);
        page_->insert(heading);
        y += heading->height() + kMargin;
    }
    for (const std::string& link : links_) {
        // A row is drawn only if it fits whole. With top 0, height 100 and no heading, rows start
        // at 34 and 60; the next would end at 112, so drawing stops, though links_ still holds the
        // rest.
        if (y + kLinkPitch > top_ + height_) break;
        auto row = label(link, 13, inner, kLink);
        row->setPosition(left_ + kMargin, y);
        row->setHitTestable(true);
        row->addEventListener("touch", swallow);
        // The link is captured by value, since load clears links_ while following it.
        row->addEventListener("tap", [this, link](DisplayEvent&) {
            navigate(link);
            return true;
        });
        page_->insert(row);
        y += kLinkPitch;
    }
}

}  // namespace nk
