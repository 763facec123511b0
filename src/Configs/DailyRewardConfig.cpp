/*
 * Holds the streak rewards as a list counted from 1 and turns a day number into one of its
 * entries. levelFor() works on whatever list it is given, so its bounds follow that list's length.
 */
#include "Configs/DailyRewardConfig.hpp"

#include <algorithm>
#include <cmath>

namespace DailyRewardConfig {

namespace {
nk::Value day(const char* currency, const char* icon, double amount) {
    return nk::Table::record({{"currency", currency}, {"icon", icon}, {"amount", amount}});
}
}  // namespace

nk::Value build() {
    return nk::Value(nk::Table::record({{"levels", nk::Table::list({day("kCreditSoftCurrency", "coin01", 100),
                                                          day("kCreditSoftCurrency", "coin01", 300),
                                                          day("kCreditSoftCurrency", "coin01", 500),
                                                          day("kCreditSoftCurrency", "coin01", 1000),
                                                          day("kCreditHardCurrency", "gem01", 5)})}}));
}

// With the five entries above, day 2.9 is floored to 2 and pays 300 coins, day 7 is clamped to 5
// and pays 5 gems, and day 0 is raised to 1. NaN and the infinities take the first entry.
nk::Value levelFor(const nk::TablePtr& levels, double dayNumber) {
    double count = static_cast<double>(levels->length());
    // Must come before the clamp, whose upper bound may not be below its lower bound of 1.
    if (count < 1) return {};
    double index = std::isfinite(dayNumber) ? std::clamp(std::floor(dayNumber), 1.0, count) : 1.0;
    return levels->get(index);
}

}  // namespace DailyRewardConfig
