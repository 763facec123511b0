#pragma once
// NKUpgradables: things with levels 1 to n, each level bought with credits one
// step at a time. An upgrade owns a consumable product of its own name; its
// level is that product's purchase count plus 1, so the levels live in the
// products' counts file and two upgrades of one name share their level.
//
// Configuration {maxLevel, disableAnalytics, chargeCredits, info, [1..n] =
// {chargeCredits, info}}: `chargeCredits` maps a currency key (one way of
// paying) to a price record {credit name = quantity}; the top-level
// `chargeCredits` and `info` serve every level and may be functions of
// (upgrade, currency, level) and (upgrade, level).
#include <memory>
#include <string>

#include "engine/core/Value.hpp"

namespace NKUpgradables {

// Sent on the default center with the upgrade once its level was bought.
inline constexpr const char* didUpgradeNotification = "kNKUpgradableDidUpgradeNotification";

class Upgradable : public nk::Object {
public:
    // Listens for the shop's purchases as long as it lives.
    static std::shared_ptr<Upgradable> create(const std::string& name, const nk::TablePtr& configuration);
    std::string typeName() const override { return "NKUpgradable"; }

    const std::string& name() const { return name_; }
    const nk::TablePtr& configuration() const { return configuration_; }
    // {name, consumable, disableAnalytics} with the product operations; its
    // charge is set before every check and purchase.
    const nk::TablePtr& product() const { return product_; }
    // The catalogue item it belongs to (held weakly: the item holds its
    // upgrade), and the fields screens keep on it.
    nk::TablePtr item() const { return item_.lock(); }
    void setItem(const nk::TablePtr& item) { item_ = item; }
    const nk::TablePtr& fields() const { return fields_; }

    int getLevel() const;
    int getMaxLevel() const { return maxLevel_; }
    // Back to level 1, silently.
    void resetLevel();
    // Straight to `level` (kept within 1 and the highest level), silently.
    void setLevel(int level);

    // Nil above the highest level; the configuration's own record, not a copy
    // (an empty record when the level has none).
    nk::Value getInfoForLevel(int level);
    nk::Value getLevelInfo() { return getInfoForLevel(getLevel()); }
    nk::Value getNextLevelInfo() { return getInfoForLevel(getLevel() + 1); }
    // The price record of the level for the currency key; nil when it has none.
    nk::Value getPriceForLevel(int level, const std::string& currency);
    nk::Value getNextLevelPrice(const std::string& currency) { return getPriceForLevel(getLevel() + 1, currency); }

    bool canUpgradeWithCurrency(const std::string& currency);
    // False at the highest level; otherwise buys the next level with credits
    // through the shop and answers true whatever the purchase's outcome.
    bool upgrade(const std::string& currency, const nk::Value& offerIAP = {}, const nk::Value& offerMSG = {});

private:
    Upgradable(std::string name, nk::TablePtr configuration);
    void setChargeForLevel(int level, const std::string& currency);
    nk::Value self() { return nk::Value(shared_from_this()); }

    std::string name_;
    nk::TablePtr configuration_, product_, fields_;
    int maxLevel_ = 0;
    nk::FunctionPtr onPurchase_;
    std::weak_ptr<nk::Table> item_;
};
using UpgradablePtr = std::shared_ptr<Upgradable>;

// The module's `new`.
inline UpgradablePtr newUpgradable(const std::string& name, const nk::TablePtr& configuration) {
    return Upgradable::create(name, configuration);
}

// {new, didUpgradeNotification}
nk::Value moduleValue();

}  // namespace NKUpgradables
