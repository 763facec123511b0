/*
 * Turns any number of fingers into one pressed or released state, kept in currentInput_ and
 * announced as "kInput" broadcasts. A full-screen rectangle receives new touches; each one then
 * gets its own catcher, which takes the stage's focus for that touch, and both feed touch(). The
 * game object's start and resume attach the rectangle's listener, while pause and stop detach it
 * and let go of the touches still down.
 */
#include "Screens/ContentGame/InputManager.hpp"

#include <vector>

#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentGame {

namespace {

void notifyInput(const char* phase) {
    NKNotification::defaultCenter().notify(nk::Value(nk::Table::list({"kInput", phase})));
}

// Being invisible would normally exclude the rectangle from touches; the hit-testable flag keeps
// it receiving them.
std::shared_ptr<nk::Rect> invisibleRect(double width, double height) {
    const auto& s = NKScreenDimensions::screen();
    auto rect = nk::Rect::create(width, height);
    rect->setPosition(s.centerX, s.centerY);
    rect->setVisible(false);
    rect->setHitTestable(true);
    return rect;
}

}  // namespace

std::shared_ptr<InputManager> InputManager::create() {
    auto m = std::make_shared<InputManager>();
    m->installGameObject();
    const auto& s = NKScreenDimensions::screen();
    m->touchRect_ = invisibleRect(s.screenWidth + 2 * kMargin, s.screenHeight + 2 * kMargin);
    m->insert(m->touchRect_);
    return m;
}

bool InputManager::touch(const nk::DisplayEvent& event) {
    nk::TouchPhase phase = nk::TouchPhase::Moved;
    if (!nk::touchPhaseFromName(event.phase, phase)) return true;
    switch (phase) {
        case nk::TouchPhase::Began:
            // A new press under this id makes the note left by a pause stale; kept, it could
            // swallow the end of this press.
            releasedByPause_.erase(event.id);
            if (touchIds_.count(event.id)) return true;
            // Only the first finger signals. With two fingers, "began" goes out at the first press
            // and "ended" when the last one lifts. The state is set before the broadcast, so
            // receivers already read the new value.
            if (touchIds_.empty()) {
                currentInput_->set("input", kPressed);
                notifyInput("began");
            }
            track(event.id);
            return true;
        case nk::TouchPhase::Moved:
            return true;
        case nk::TouchPhase::Ended:
        case nk::TouchPhase::Cancelled:
            // The pause has already sent this touch's end.
            if (!touchIds_.count(event.id) && releasedByPause_.erase(event.id)) return true;
            release(event.id);
            if (touchIds_.empty()) {
                currentInput_->set("input", kReleased);
                notifyInput("ended");
            }
            return true;
    }
    return true;
}

void InputManager::track(nk::TouchId id) {
    // The catcher's place on the screen does not matter, since focus brings it the events of this
    // touch wherever the finger moves.
    auto catcher = invisibleRect(kCatcherSize, kCatcherSize);
    // The catcher is the manager's own child and goes with it: it holds the manager plainly.
    catcher->addEventListener("touch", [this](nk::DisplayEvent& e) { return touch(e); });
    insert(catcher);
    touchIds_[id] = catcher;
    nk::rt().service<nk::Stage>().setFocus(catcher, id);
}

void InputManager::release(nk::TouchId id) {
    auto it = touchIds_.find(id);
    if (it == touchIds_.end()) return;
    // This copy keeps the catcher alive once the map entry, which also owns it, is erased.
    auto catcher = it->second;
    touchIds_.erase(it);
    nk::rt().service<nk::Stage>().releaseFocus(id);
    if (!catcher->removed()) catcher->removeSelf();
}

void InputManager::listen() {
    // Start and resume both come through here; a second listener would handle each touch twice.
    if (listener_) return;
    // The touch area is the manager's own child: it holds the manager plainly.
    listener_ = touchRect_->addEventListener("touch", [this](nk::DisplayEvent& e) { return touch(e); });
}

void InputManager::stopListening() {
    if (listener_) touchRect_->removeEventListener(listener_);
    listener_ = 0;
}

void InputManager::onStart() {
    currentInput_->set("input", kReleased);
    active_ = true;
    listen();
}

void InputManager::onPause() {
    stopListening();
    active_ = false;
    // The ids are copied first because touch() erases from touchIds_, which would invalidate an
    // iterator over it.
    std::vector<nk::TouchId> down;
    for (const auto& [id, catcher] : touchIds_) down.push_back(id);
    for (nk::TouchId id : down) {
        nk::DisplayEvent cancelled;
        cancelled.name = "touch";
        cancelled.phase = "cancelled";
        cancelled.id = id;
        touch(cancelled);
        // A finger held through the pause may lift after the resume; its id is remembered so that
        // this late end sends no second "ended".
        releasedByPause_.insert(id);
    }
}

void InputManager::onResume() {
    active_ = true;
    listen();
}

void InputManager::onStop() {
    stopListening();
    active_ = false;
    // Touches still down end here without a signal: a stopped manager sends nothing.
    while (!touchIds_.empty()) release(touchIds_.begin()->first);
    releasedByPause_.clear();
    // Nil sets a stopped manager apart from a running one with no finger down, which holds
    // kReleased.
    currentInput_->set("input", nk::Value());
}

nk::Value InputManager::moduleValue() {
    return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values&) {
        return nk::Value(create());
    }, "new")}}));
}

}  // namespace ContentGame
