#pragma once
// PopupShop (module "Screens.PopupShop.PopupShop", `popupShopScriptFile`): the
// four store packs of one currency, each row with its icon, what it grants
// ("6000 coins"), its promotion, the store's localized price and BUY. Opened
// with the pack data of PopupShopSoftCurrencyData or PopupShopHardCurrencyData.
// Starting it pauses a running game without the game's pause popup; BUY asks
// the store and leaves the shop open; prices the store has not given yet show
// empty and fill in when its product list arrives. Its close button and the
// back key close it.
#include <memory>
#include <string>
#include <vector>

#include "Screens/PopupBase.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace PopupShop {

class Shop : public PopupBase::Popup {
public:
    // `params`: {credit, cells}; a cell whose product does not exist stops naming its productName.
    static std::shared_ptr<Shop> create(const nk::Value& params);
    std::string typeName() const override { return "popupShop"; }

    void buyButtonEvent(std::size_t cell);
    void closeButtonEvent();
    void onlineProductsLoadedListener();

    std::string credit;
    struct CellPrice {
        std::string storeId;
        nk::DisplayObjectPtr text;
    };
    std::vector<CellPrice> cellPrices;
    std::vector<nk::TablePtr> products;
    std::vector<nk::DisplayObjectPtr> descriptions, promos;
    std::vector<widget::WidgetPtr> buyButtons;
    nk::DisplayObjectPtr box;
    widget::WidgetPtr closeButton;

protected:
    void opened() override;

private:
    void build(const nk::Value& params);
    void addCell(std::size_t index, const nk::Value& cell);
};

// The store's localized price of `storeId`, or "" while the store has not given it.
std::string priceText(const std::string& storeId);

nk::Value moduleValue();

}  // namespace PopupShop
