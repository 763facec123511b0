#pragma once
// InputManager (module "Screens.ContentGame.InputManager"): the one-touch
// input of a run. Any number of fingers count as one press: the first finger
// down sets `currentInput.input` to "isPressed" and sends {"kInput", "began"},
// the last one up sets "isReleased" and sends {"kInput", "ended"}. An
// invisible rectangle a little larger than the screen, at the bottom of the
// game content, takes every touch that no control above takes; each touch
// then moves to a small catcher that holds the touch's focus until it ends.
#include <map>
#include <memory>
#include <set>

#include "Screens/ContentGame/RunGroup.hpp"
#include "engine/display/Event.hpp"
#include "engine/display/Shapes.hpp"

namespace ContentGame {

class InputManager : public RunGroup {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.InputManager";
    static constexpr const char* kPressed = "isPressed";
    static constexpr const char* kReleased = "isReleased";
    static constexpr double kMargin = 8;        // of the touch rectangle beyond each edge of the screen
    static constexpr double kCatcherSize = 10;

    // Not started: the game content starts it when input goes on.
    static std::shared_ptr<InputManager> create();
    static nk::Value moduleValue();

    // The input state shared with the controllers: its field `input` is
    // "isPressed", "isReleased", or nil while the manager is stopped.
    const nk::TablePtr& currentInput() const { return currentInput_; }
    bool active() const { return active_; }
    const std::shared_ptr<nk::Rect>& touchRect() const { return touchRect_; }
    // The catcher of each touch being followed.
    const std::map<nk::TouchId, std::shared_ptr<nk::Rect>>& touchIds() const { return touchIds_; }

    // The handler of the rectangle and of every catcher; takes every touch.
    bool touch(const nk::DisplayEvent& event);

private:
    void onStart() override;
    void onStop() override;
    void onPause() override;
    void onResume() override;
    void listen();
    void stopListening();
    void track(nk::TouchId id);
    void release(nk::TouchId id);

    std::shared_ptr<nk::Rect> touchRect_;
    nk::TablePtr currentInput_ = nk::Table::make();
    std::map<nk::TouchId, std::shared_ptr<nk::Rect>> touchIds_;
    // Touches a pause already released: their lift is theirs to ignore.
    std::set<nk::TouchId> releasedByPause_;
    nk::ListenerId listener_ = 0;
    bool active_ = false;
};

}  // namespace ContentGame
