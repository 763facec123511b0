/*
 * Keeps one connectivity answer per runtime and serves callers from it. Building the module value
 * registers the global function, wraps the web popup and sends the request; its response ends in
 * answered(), which stores the result and drains the queue. Until then executeIfInternet() only
 * queues pairs of callbacks, and afterwards it runs the matching one at once without touching the
 * queue. The same state object also holds the rectangle that stands in for a popup on a simulator,
 * so showing and cancelling agree on what is on screen.
 */
#include "nkquarnlibrary/NKInternet.hpp"

#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/WebPopup.hpp"
#include "engine/net/Http.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKOldFunctions.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKInternet {

namespace {

struct InternetState {
    std::optional<bool> answer;
    std::vector<std::pair<Callback, Callback>> waiting;
    nk::DisplayObjectPtr placeholder;
};

InternetState& state() { return nk::rt().service<InternetState>(); }

void answered(bool reachable) {
    auto& s = state();
    // The answer and the global are set before the callbacks run, so a callback that calls
    // executeIfInternet() again is served at once.
    s.answer = reachable;
    nk::rt().setGlobal("internet", reachable);
    // Most recently queued first; a callback may queue nothing more, since the answer is known.
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
        const Callback& run = reachable ? it->first : it->second;
        if (run) run();
    }
}

void wrapWebPopup() {
    auto& popup = nk::rt().service<nk::WebPopup>();
    // The platform's operations are fetched before replace() below; fetched later, the wrappers
    // would call themselves without end.
    nk::WebPopup::Show platformShow = popup.showOperation();
    nk::WebPopup::Cancel platformCancel = popup.cancelOperation();
    auto old = NKOldFunctions::record();
    old->set("showWebPopup", nk::makeFunction([platformShow](const nk::Values& a) {
        platformShow({nk::arg(a, 0).asNumber(), nk::arg(a, 1).asNumber(), nk::arg(a, 2).asNumber(),
                      nk::arg(a, 3).asNumber(), nk::arg(a, 4).asString(""), nk::arg(a, 5)});
        return nk::Values{};
    }, "showWebPopup"));
    old->set("cancelWebPopup", nk::makeFunction([platformCancel](const nk::Values&) {
        platformCancel();
        return nk::Values{};
    }, "cancelWebPopup"));
    popup.replace(
        [platformShow](const nk::WebPopupRequest& r) {
            if (!NKDevices::platform().simulator) return platformShow(r);
            auto& s = state();
            // There is at most one placeholder: showing a second popup takes away the first
            // rectangle.
            if (s.placeholder) s.placeholder->removeSelf();
            auto rect = nk::Rect::create(r.width, r.height);
            rect->setAnchor(0, 0);
            rect->setPosition(r.x, r.y);
            s.placeholder = nk::place(nullptr, nk::DisplayObjectPtr(rect));
        },
        [platformCancel] {
            auto& s = state();
            // A placeholder means that the platform was not asked to show anything, so the cancel
            // stops here and does not reach it.
            if (s.placeholder) {
                s.placeholder->removeSelf();
                s.placeholder = nullptr;
                return;
            }
            platformCancel();
        });
}

}  // namespace

std::string probeAddress() {
    nk::Value address = nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), kProbeSetting);
    return address.isString() ? address.asString() : kDefaultProbeAddress;
}

std::optional<bool> executeIfInternet(Callback yes, Callback no) {
    auto& s = state();
    if (!s.answer) {
        s.waiting.emplace_back(std::move(yes), std::move(no));
        return std::nullopt;
    }
    const Callback& run = *s.answer ? yes : no;
    if (run) run();
    return s.answer;
}

std::optional<bool> internet() { return state().answer; }

nk::Value moduleValue() {
    auto& runtime = nk::rt();
    runtime.setGlobal("executeIfInternet", nk::makeFunction([](const nk::Values& a) {
        auto wrap = [](const nk::Value& f) -> Callback {
            // An argument that is not a function becomes an empty Callback, which is skipped when
            // its turn comes.
            if (!f.isFunction()) return {};
            return [f] { f.call(); };
        };
        auto result = executeIfInternet(wrap(nk::arg(a, 0)), wrap(nk::arg(a, 1)));
        // An unknown answer returns no value at all, so the caller can tell it from false.
        return result ? nk::Values{*result} : nk::Values{};
    }, "executeIfInternet"));
    wrapWebPopup();
    runtime.service<nk::Http>().request(probeAddress(), "GET",
                                        [](const nk::HttpResponse& answer) { answered(!answer.isError); });
    return nk::Table::make();
}

}  // namespace NKInternet
