/*
 * Lends the player unlimited credits and given upgrades, and later restores what was held before.
 * lend writes the holdings to the settings file and only then changes anything; end reads that
 * record, sets credits and levels from it and erases it once both are saved. The record is also
 * the sign that a loan is running, so settleOutstanding can finish one that was left open.
 */
#include "Screens/IntroLoan.hpp"

#include <cmath>
#include <map>

#include "Screens/ItemUpgrades.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace IntroLoan {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kCurrencies[] = {"kCreditSoftCurrency", "kCreditHardCurrency"};
constexpr const char* kUpgrades = "upgrades";

bool isUnlimited(double amount) { return amount >= NKCredits::kUnlimitedInFile; }

void warnField(const std::string& field, const char* what, const char* givenBack) {
    nk::warn("IntroLoan", "end",
             std::string(NKSettings::kFileName) + ": " + kSettingsKey + "." + field + " is " + what + "; given back as " + givenBack);
}

// What the player holds now. Unlimited credits are a loan that an earlier
// version of the game never took back, not the player's: they and the
// upgrades lent with them count as a fresh player's.
nk::TablePtr holdings() {
    auto record = Table::make();
    bool leftover = false;
    for (const char* currency : kCurrencies) {
        double amount = NKCredits::getCredits(currency);
        // One unlimited currency marks everything as lent: with 120 of the soft currency and
        // unlimited hard currency, both are recorded as 0 and each upgrade as level 1. The flag
        // has to be complete before the upgrades are read, hence the separate loops.
        leftover = leftover || isUnlimited(amount);
        record->set(currency, amount);
    }
    auto upgrades = Table::make();
    for (const auto& [id, level] : ItemUpgrades::levels()) upgrades->set(id, leftover ? 1 : level);
    if (leftover) {
        for (const char* currency : kCurrencies) record->set(currency, 0);
    }
    record->set(kUpgrades, upgrades);
    return record;
}

// A kept amount: finite and below the unlimited mark, else 0.
double keptAmount(const Value& record, const char* currency) {
    Value amount = record[currency];
    if (amount.isNumber() && std::isfinite(amount.asNumber()) && !isUnlimited(amount.asNumber())) return amount.asNumber();
    // A currency missing from the record gives 0 without a warning; a wrong type, NaN, infinity or
    // an unlimited amount gives 0 with one.
    if (!amount.isNil()) warnField(currency, "no amount of credits", "0");
    return 0;
}

std::map<std::string, int> keptLevels(const Value& record) {
    std::map<std::string, int> levels;
    Value upgrades = record[kUpgrades];
    if (!upgrades.isTable()) return levels;
    for (const auto& [id, level] : upgrades.asTable()->entries()) {
        std::string item = id.asString("");
        // Whole numbers from 1 up are kept: 2 passes, while 2.5, 0 and text are refused and stay
        // out of the map.
        auto whole = level.isNumber() ? nk::toInteger<int>(level.asNumber(), nk::Fraction::Refuse, 1) : std::nullopt;
        if (whole) levels[item] = *whole;
        else warnField(std::string(kUpgrades) + "." + item, "no upgrade level", "level 1");
    }
    return levels;
}

}  // namespace

// Settle an outstanding loan first: lending again would overwrite its record with the lent
// credits, which holdings counts as 0, and the player's own amounts would be lost.
void lend(const std::vector<std::pair<std::string, int>>& upgrades) {
    // The record reaches the file before any of the loan does.
    NKSettings::write(kSettingsKey, Value(holdings()), true);
    if (!NKSettings::saveAtOnce())
        nk::warn("IntroLoan", "lend", std::string(NKSettings::kFileName) + ": what the player holds could not be kept before the loan");
    for (const char* currency : kCurrencies) NKCredits::setCredits(currency, Value(NKCredits::unlimited()));
    ItemUpgrades::setUpgrades(upgrades);
}

bool outstanding() { return NKSettings::get()->get(kSettingsKey).isTable(); }

void end() {
    Value record = NKSettings::get()->get(kSettingsKey);
    for (const char* currency : kCurrencies) NKCredits::setCredits(currency, Value(keptAmount(record, currency)), true);
    // Both saves run before either result is tested, so a failure with the credits does not keep
    // the upgrades from being restored.
    bool creditsSaved = NKCredits::saveCredits();
    bool upgradesSaved = ItemUpgrades::restoreLevels(keptLevels(record));
    // After a failed save the record stays and end can run again. It sets the amounts instead of
    // adding them, so repeating it gives the same result.
    if (creditsSaved && upgradesSaved) NKSettings::write(kSettingsKey);
}

void settleOutstanding() {
    if (outstanding()) end();
}

}  // namespace IntroLoan
