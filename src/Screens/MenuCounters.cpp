/*
 * Turns each tap handler into a script function, places it in a button record and inserts the
 * counter made from that into the screen. The counters are returned without being started: start()
 * and stop() pass the screen's own lifecycle on to both.
 */
#include "Screens/MenuCounters.hpp"

#include <string>

#include "GeneralStylesheet.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace MenuCounters {

using nk::Table;
using nk::Value;

namespace {

std::shared_ptr<CreditButton::Counter> counter(nk::Group& screen, const nk::TablePtr& broadcasts, const char* credit,
                                               const char* style, std::function<void()> onTap, double x) {
    // The handler moves into the closure and so lives as long as the function does. The release
    // answers true whatever the handler did.
    auto release = nk::makeFunction1([onTap = std::move(onTap)](const nk::Values&) {
        onTap();
        return Value(true);
    }, std::string(style) + "Counter");
    auto button = Table::record({{"style", GeneralStylesheet::sheet()->get("button")[style]},
                                 {"onRelease", release},
                                 {"x", x},
                                 {"y", NKScreenDimensions::screen().screenTop + 16}});
    auto made = CreditButton::Counter::create(
        Value(Table::record({{"button", button}, {"credit", credit}, {"gameObjectNotifications", broadcasts}})));
    screen.insert(made);
    return made;
}

}  // namespace

void Counters::start() const {
    soft->gameObject_start();
    hard->gameObject_start();
}

void Counters::stop() const {
    soft->gameObject_stop();
    hard->gameObject_stop();
}

Counters insert(nk::Group& screen, const nk::TablePtr& broadcasts, std::function<void()> onSoftTap,
                std::function<void()> onHardTap) {
    // Both are placed from the right edge: with screenRight at 480, coins stand at x 320 and gems
    // at 420.
    double right = NKScreenDimensions::screen().screenRight;
    return {counter(screen, broadcasts, "kCreditSoftCurrency", "SoftCurrency", std::move(onSoftTap), right - 160),
            counter(screen, broadcasts, "kCreditHardCurrency", "HardCurrency", std::move(onHardTap), right - 60)};
}

}  // namespace MenuCounters
