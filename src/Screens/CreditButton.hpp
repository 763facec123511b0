#pragma once
// CreditButton (module "Screens.CreditButton"): a currency counter, the push
// button that shows how many coins or gems the player holds. A game object:
// started, it shows the amount and refreshes it on every purchase and every
// daily-reward notification; stopped, it no longer listens. A tap anywhere in
// the 93 x 50 points around it is the screen's, which opens the shop of its
// currency (`openShop`).
#include <memory>
#include <string>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace CreditButton {

inline constexpr const char* kModulePath = "Screens.CreditButton";
inline constexpr double kTouchWidth = 93, kTouchHeight = 50;

class Counter : public nk::Group {
public:
    // `params`: `button` (push-button parameters: style and onRelease; its
    // extraContent is written here), `credit`, `gameObjectNotifications`.
    static std::shared_ptr<Counter> create(const nk::Value& params);
    std::string typeName() const override { return "creditButton"; }

    // Shows the current amount of `credit` (0 when it was never set).
    void update();
    void gameObject_start() { gameObject_->gameObject_start(); }
    void gameObject_stop() { gameObject_->gameObject_stop(); }
    NKGameObject::GameObject& gameObject() const { return *gameObject_; }

    std::string credit;
    widget::WidgetPtr button;
    // The refresh as a notification listener, and the names it hears while the counter runs.
    nk::FunctionPtr didBuyNotificationListener;
    nk::TablePtr shopListener;

private:
    NKGameObject::GameObjectPtr gameObject_;
};

// The counters' tap, the same on every screen: plays `Shop` and opens, over
// the backdrop, the shop of `credit` with its pack data from the
// configuration's `creditShopDataPath`. Data that does not load opens nothing.
void openShop(const NKContentStack::ContentStackPtr& stack, const std::string& credit);

nk::Value moduleValue();

}  // namespace CreditButton
