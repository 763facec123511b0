/*
 * Keeps a level as the purchase count of a product and raises it by selling that product through
 * the shop. An upgrade first writes the next level's price onto the product, then hands the
 * product to the shop. When the shop announces a purchase, the listener set up in create matches
 * the product by name and sends didUpgradeNotification. The product's charge is shared, changing
 * state, so it has to be set right before each check or purchase.
 */
#include "nkquarnlibrary/NKUpgradables.hpp"

#include <algorithm>

#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKShop.hpp"

namespace NKUpgradables {

Upgradable::Upgradable(std::string name, nk::TablePtr configuration)
    : name_(std::move(name)), configuration_(configuration ? std::move(configuration) : nk::Table::make()),
      fields_(nk::Table::make()) {
    nk::Value analytics = configuration_->get("disableAnalytics");
    product_ = nk::Table::record({{"name", name_},
                                  {"consumable", true},
                                  {"disableAnalytics", analytics.isNil() ? nk::Value(true) : analytics}});
    NKProducts::addProductFunctions(product_);
    nk::Value max = configuration_->get("maxLevel");
    // Without a numeric maxLevel the number of per-level records decides: three records give a
    // highest level of 3.
    maxLevel_ = max.isNumber() ? max.asInt() : static_cast<int>(configuration_->length());
}

UpgradablePtr Upgradable::create(const std::string& name, const nk::TablePtr& configuration) {
    // Registration waits until the shared pointer exists, because the listener is tied to that
    // pointer and the constructor has none yet.
    UpgradablePtr made(new Upgradable(name, configuration));
    // The observer is held weakly: an upgrade that is gone stops listening.
    made->onPurchase_ = NKNotification::defaultCenter().registerListener(
        NKShop::kNotificationDidBuy, nk::Value(made), [](const nk::Values& a) {
            auto upgrade = nk::arg(a, 0).as<Upgradable>();
            // The match is by name, so two living upgrades of one name both send the notification
            // for a single purchase.
            if (upgrade && nk::arg(a, 2)["name"] == nk::Value(upgrade->name_)) {
                NKNotification::defaultCenter().notify(didUpgradeNotification, {upgrade->self()});
            }
            return nk::Values{};
        });
    return made;
}

int Upgradable::getLevel() const { return NKProducts::getPurchaseCount(product_) + 1; }

void Upgradable::resetLevel() { NKProducts::resetPurchaseCount(product_); }

void Upgradable::setLevel(int level) {
    // With a highest level of 5, setLevel(9) stores a count of 4 and setLevel(0) stores 0. The
    // inner max keeps the upper bound at 1 or more, since std::clamp is undefined when its bounds
    // are reversed.
    NKProducts::setPurchaseCount(product_, std::clamp(level, 1, std::max(1, maxLevel_)) - 1);
}

nk::Value Upgradable::getInfoForLevel(int level) {
    if (level > maxLevel_) return {};
    nk::Value info = configuration_->get("info");
    // A top-level `info` wins over the level's own; the level record is read only when the top
    // level has none.
    if (info.isNil()) info = configuration_->get(level)["info"];
    if (info.isFunction()) return info.call1({self(), level});
    return info.isNil() ? nk::Value(nk::Table::make()) : info;
}

nk::Value Upgradable::getPriceForLevel(int level, const std::string& currency) {
    if (level > maxLevel_) return {};
    nk::Value prices = configuration_->get("chargeCredits");
    if (prices.isNil()) prices = configuration_->get(level)["chargeCredits"];
    if (prices.isFunction()) return prices.call1({self(), currency, level});
    return prices[currency];
}

// Rewrites the price record into the list form put on the product: {gold = 50} becomes {{name =
// "gold", quantity = 50}}.
void Upgradable::setChargeForLevel(int level, const std::string& currency) {
    nk::Value price = getPriceForLevel(level, currency);
    if (!price.isTable()) {
        // Clearing the charge stops the price of an earlier level or currency from staying on the
        // product.
        product_->set("chargeCredits", nk::Value());
        return;
    }
    auto charges = nk::Table::make();
    for (const auto& [credit, quantity] : price.asTable()->entries()) {
        charges->append(nk::Table::record({{"name", credit}, {"quantity", quantity}}));
    }
    product_->set("chargeCredits", charges);
}

bool Upgradable::canUpgradeWithCurrency(const std::string& currency) {
    if (getLevel() >= maxLevel_) return false;
    // Even this check changes the product: its charge is now that of the next level in this
    // currency.
    setChargeForLevel(getLevel() + 1, currency);
    return NKProducts::canBuyProductWithCredits(product_);
}

bool Upgradable::upgrade(const std::string& currency, const nk::Value& offerIAP, const nk::Value& offerMSG) {
    if (getLevel() >= maxLevel_) return false;
    setChargeForLevel(getLevel() + 1, currency);
    NKShop::buy(product_, false, offerIAP, offerMSG);
    return true;
}

nk::Value moduleValue() {
    return nk::Table::record({{"didUpgradeNotification", didUpgradeNotification},
                              {"new", nk::makeFunction1([](const nk::Values& a) {
                                   const nk::Value& config = nk::arg(a, 1);
                                   return nk::Value(newUpgradable(nk::arg(a, 0).asString(""),
                                                                  config.isTable() ? config.asTable() : nullptr));
                               }, "NKUpgradables.new")}});
}

}  // namespace NKUpgradables
