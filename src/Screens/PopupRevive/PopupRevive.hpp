#pragma once
// PopupRevive (module "Screens.PopupRevive.PopupRevive", `popupReviveScriptFile`):
// the offer to buy a revive with gems after the player's helicopter was
// destroyed. `params.product` is the revive product, its gem price in its
// charge. YES! buys it with gems through the shop, or, short of gems, opens
// the missing-credit popup over itself; the shop's purchase notification for
// "kProductRevive" closes it with the revive hook. NO THANKS closes it with
// the hook that ends the level as lost. It has no back-key action.
#include <memory>
#include <string>

#include "Screens/PopupBase.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace PopupRevive {

inline constexpr const char* kProductRevive = "kProductRevive";

class Revive : public PopupBase::Popup {
public:
    // A missing or non-record `product` stops with a message naming it.
    static std::shared_ptr<Revive> create(const nk::Value& params);
    std::string typeName() const override { return "popupRevive"; }

    void acceptButtonEvent();
    void declineButtonEvent();

    nk::TablePtr product;
    nk::DisplayObjectPtr box, gemIcon;
    widget::WidgetPtr acceptButton, declineButton;
    // The purchase listener, registered from start to stop.
    nk::FunctionPtr didBuyListener;

protected:
    void opened() override;
    void closed(const nk::Values& popArgs) override;

private:
    void build();
    void didBuy(const nk::Value& bought);
};

// "YES!", floor(1.4 x (6 - digits)) blanks, "X" and the price.
std::string acceptLabel(long long price);

// Sends {"kResumeGame"} (nil, true) and (nil, false).
nk::FunctionPtr onStopLastPopupRevive();
nk::FunctionPtr onStopLastPopupFinish();

nk::Value moduleValue();

}  // namespace PopupRevive
