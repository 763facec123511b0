/*
 * Lays out the currency shop from a pack record and runs its purchases and closing. Creating a
 * shop builds the hidden box, one row per cell and the close button; opening shows it, asks the
 * game to pause and starts listening for the store's product list. Each row adds one entry to five
 * parallel vectors, so a row's BUY button needs only its zero-based position to find its product.
 * When the product list arrives, the store ids kept with the price texts are used to ask for each
 * price again.
 */
#include "Screens/PopupShop/PopupShop.hpp"

#include "Configs/ConfigTexts.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/PopupShop/PopupShopStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace PopupShop {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;

namespace {

constexpr double kBoxWidth = 450, kBoxHeight = 250, kRowSpacing = 50;
// Where a row's parts stand, from the left: icon, description (left-aligned), promotion, price, BUY.
constexpr double kIconX = -166, kDescriptionX = -88, kDescriptionWidth = 90, kPromoX = 14, kPriceX = 92, kBuyX = 152;

constexpr const char* kNotificationLoadedOnlineProducts = "NotificationLoadedOnlineProducts";

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

nk::DisplayObjectPtr rowText(const nk::TablePtr& sheet, const char* style, const std::string& label, double x,
                             double y, double width = 0) {
    auto params = Table::record({{"style", sheet->get("text")[style]}, {"label", label}, {"x", x}, {"y", y}});
    // Without a width neither entry is set; of the row's texts only the description passes one.
    if (width > 0) {
        params->set("width", width);
        params->set("align", "left");
    }
    return NKStyle::newText(params);
}

nk::DisplayObjectPtr sheetFrame(const nk::TablePtr& sheet, const Value& name, double x, double y) {
    auto image = NKStyle::newImage(Value(Table::record(
        {{"name", name}, {"imageSheet", sheet->get("imageSheet")}, {"sheetInfo", sheet->get("sheetInfo")}})));
    if (image) image->setPosition(x, y);
    return image;
}

}  // namespace

// Anything but a string from the store reads as an empty price, so a row can be built before
// prices are known and refreshed later.
std::string priceText(const std::string& storeId) {
    Value price = NKShop::getLocalizedIAPPrice(Value(storeId));
    return price.isString() ? price.asString() : "";
}

std::shared_ptr<Shop> Shop::create(const Value& params) {
    auto shop = std::make_shared<Shop>();
    shop->buildBase();
    shop->build(params);
    return shop;
}

void Shop::build(const Value& params) {
    // The currency is set before the rows are added, because addCell reads it for the quantity and
    // its name.
    credit = params["credit"].asString("kCreditSoftCurrency");
    setVisible(false);
    box = ScreenParts::generalBox(kBoxWidth, kBoxHeight, 0, 0);
    insert(box);
    Value cells = params["cells"];
    // Cells are numbered from 1; a `cells` that is not a table gives a shop with no rows.
    std::size_t count = cells.isTable() ? cells.asTable()->rawLength() : 0;
    for (std::size_t i = 1; i <= count; ++i) addCell(i, cells[Value(static_cast<double>(i))]);

    // The popup's own buttons and back-key handler go with it: they call it plainly.
    auto close = [this] { closeButtonEvent(); };
    // Stands at (217, -117), 8 points in from the box's top right corner.
    closeButton = ScreenParts::generalButton("Close", "", close, kBoxWidth / 2 - 8, -kBoxHeight / 2 + 8);
    insert(closeButton);
    setBackKeyListener(close);
}

void Shop::addCell(std::size_t index, const Value& cell) {
    std::string name = cell["productName"].asString("");
    nk::TablePtr product = NKProducts::getProduct(name);
    if (!product) nk::stop("PopupShop", "new", "no product named '" + name + "' (productName of cell " +
                                                   std::to_string(index) + ")");
    auto sheet = PopupShopStylesheet::sheet();
    // Four rows are centred on the popup: cells 1 to 4 stand at y = -75, -25, 25 and 75. Another
    // count would sit off centre.
    double y = (static_cast<double>(index) - 2.5) * kRowSpacing;
    insert(sheetFrame(sheet, Value("list_box"), 0, y));
    insert(sheetFrame(sheet, cell["imageName"], kIconX + cell["imageOffsetX"].asNumber(0),
                      y + cell["imageOffsetY"].asNumber(0)));
    auto quantity = nk::clampedInteger<long long>(NKProducts::purchasedCreditsOfType(product, credit));
    // A currency without an entry in creditNames shows its own key instead.
    Value creditName = NKRequire::require(ConfigTexts::kModulePath)["creditNames"][credit];
    auto description = rowText(sheet, "Description", std::to_string(quantity) + " " + creditName.asString(credit),
                               kDescriptionX, y, kDescriptionWidth);
    insert(description);
    auto promo = rowText(sheet, "Promo", cell["promo"].asString(""), kPromoX, y);
    insert(promo);
    std::string storeId = product->get("productId").asString("");
    auto price = rowText(sheet, "Price", priceText(storeId), kPriceX, y);
    insert(price);

    // Taken before the pushes below, so cell 1 gets row 0. The five vectors must grow together, or
    // a button would buy another row's product.
    std::size_t row = products.size();
    auto release = nk::makeFunction1([this, row](const nk::Values&) {
        buyButtonEvent(row);
        return Value(true);
    }, "PopupShop.buy");
    auto buy = NKStyle::newButton(Table::record(
        {{"style", sheet->get("button")["Buy"]}, {"label", "BUY"}, {"onRelease", release}, {"x", kBuyX}, {"y", y}}));
    insert(buy);

    products.push_back(product);
    descriptions.push_back(description);
    promos.push_back(promo);
    cellPrices.push_back({storeId, price});
    buyButtons.push_back(buy);
}

void Shop::opened() {
    setVisible(true);
    NKNotification::defaultCenter().notify(Value(Table::list({"kPauseGame"})), {Value(stack()), Value(true)});
    // Through the popup's scope: the listener ends when the popup stops.
    NKNotification::listen(gameObject().scope(), NKNotification::defaultCenterPtr(), kNotificationLoadedOnlineProducts,
                           [this](const nk::Values&) {
                               onlineProductsLoadedListener();
                               return nk::Values{};
                           });
}

void Shop::onlineProductsLoadedListener() {
    for (const auto& cell : cellPrices) NKText::setTextOf(*cell.text, priceText(cell.storeId));
}

void Shop::buyButtonEvent(std::size_t cell) {
    // A tap while the popup is closing, or a position past the last row, buys nothing.
    if (closing() || cell >= products.size()) return;
    play(credit == "kCreditSoftCurrency" ? "BuyCoins" : "BuyGems");
    NKShop::buy(products[cell], true);
}

void Shop::closeButtonEvent() {
    // While the popup is closing, another close request is dropped here, before the sound and
    // finish().
    if (closing()) return;
    deactivate();
    play("PopupClose");
    finish();
}

nk::Value moduleValue() {
    // The sound group loads when the module value is made, not for each shop opened.
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Shop::create(nk::arg(args, 0));
    });
}

}  // namespace PopupShop
