#pragma once
// PopupMissingCredit (module "Screens.PopupMissingCredit.PopupMissingCredit",
// `popupMissingCreditScriptFile`): tells the player that a purchase needs more
// of one currency than they hold: "Not enough %s." with the currency's name
// and image. The close button and the back key close it; a backdrop directly
// beneath goes with it, a popup beneath (the revive offer) stays. GET MORE!
// puts the shop of that currency in its place: built under it, started once
// it has gone, over the same backdrop when there is one.
#include <memory>
#include <string>

#include "Screens/PopupBase.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace PopupMissingCredit {

inline constexpr double kShopLabelSize = 26;

class MissingCredit : public PopupBase::Popup {
public:
    // `params.missingCredit`: the credit name that is short.
    static std::shared_ptr<MissingCredit> create(const nk::Value& params);
    std::string typeName() const override { return "popupMissingCredit"; }

    void backButtonEvent();
    void shopButtonEvent();

    std::string missingCredit;
    // The module path of the short credit's pack data ("" when the configuration has none).
    std::string shopDataPath;
    widget::WidgetPtr shopButton, closeButton;

protected:
    void opened() override;

private:
    void build();
};

// "Not enough %s." with the credit's display name ("coins", "gems"; else the credit name).
std::string titleFor(const std::string& credit);

nk::Value moduleValue();

}  // namespace PopupMissingCredit
