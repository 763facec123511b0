/*
 * Shows a currency amount on a push button and opens the matching shop. create builds the button
 * and one listener, which is registered under three notification names while the game object runs;
 * each of them ends in update, which reads the amount afresh instead of taking it from the
 * notification. openShop stands apart from the counter and needs only a stack and a currency name.
 */
#include "Screens/CreditButton.hpp"

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace CreditButton {

using nk::Table;
using nk::Value;

std::shared_ptr<Counter> Counter::create(const Value& params) {
    auto c = std::make_shared<Counter>();
    c->credit = params["credit"].asString("kCreditSoftCurrency");
    // This is the caller's own table when one is given, and extraContent is written into it below.
    // Two counters therefore need separate button tables, or the second would replace the first
    // one's touch area.
    nk::TablePtr button = params["button"].isTable() ? params["button"].asTable() : Table::make();
    // An invisible area that still takes touches widens the button to 93 x 50.
    auto area = nk::Rect::create(kTouchWidth, kTouchHeight);
    area->setVisible(false);
    area->setHitTestable(true);
    auto group = nk::Group::create();
    group->insert(area);
    button->set("extraContent", Table::record({{"default", Table::record({{"group", Value(group)}})}}));
    c->button = NKStyle::newButton(button);
    c->insert(c->button);

    // Observer listeners get the counter first; the center holds it weakly.
    c->didBuyNotificationListener = nk::makeFunction([](const nk::Values& args) {
        if (auto counter = nk::arg(args, 0).as<Counter>()) counter->update();
        return nk::Values{};
    }, "CreditButton.update");
    // One function serves all three names, since update needs nothing from the notification but
    // the counter itself.
    c->shopListener = Table::record({{NKShop::kNotificationDidBuy, c->didBuyNotificationListener},
                                     {"kDailyReward", c->didBuyNotificationListener},
                                     {"kDidBuyFacebookNotification", c->didBuyNotificationListener}});

    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [](NKGameObject::GameObject& o, const nk::Values&) {
        auto counter = o.owner().as<Counter>();
        if (!counter) return;
        // Notifications sent while the counter was stopped did not reach it, so each start reads
        // the amount once before listening again.
        counter->update();
        NKNotification::defaultCenter().registerDefinition(counter->shopListener, Value(counter));
    };
    callbacks.onStop = [](NKGameObject::GameObject& o, const nk::Values&) {
        // Takes the same table and owner as the registration did; both have to match for the entry
        // to be found.
        if (auto counter = o.owner().as<Counter>())
            NKNotification::defaultCenter().deregisterDefinition(counter->shopListener, Value(counter));
    };
    Value broadcasts = params["gameObjectNotifications"];
    NKGameObject::Notifications notifications = ScreenParts::notificationsOf(broadcasts);
    c->gameObject_ = NKGameObject::addFeaturesTo(Value(c), std::move(callbacks), std::move(notifications));
    return c;
}

void Counter::update() {
    // Clamped because an unlimited or very large amount may not fit a long long, and converting
    // such a double directly is undefined. The label then shows the nearest limit.
    auto amount = nk::clampedInteger<long long>(NKCredits::getCredits(credit));
    // A button that is not a push button is left without a label.
    if (auto push = widget_button::asButton(button)) push->setLabel(Value(std::to_string(amount)));
}

void openShop(const NKContentStack::ContentStackPtr& stack, const std::string& credit) {
    if (!stack) return;
    NKAudio::playSound(NKAudioConfig::sound("Shop"));
    // The configuration maps each currency to the module path of its pack data, so a new currency
    // needs an entry there before its shop can open.
    Value path = NKRequire::require(ConfigConstants::kModulePath)["creditShopDataPath"][credit];
    if (!path.isString()) {
        nk::warn("CreditButton", "openShop", "no shop data path for the credit " + credit);
        return;
    }
    // The data is loaded before anything is pushed, so a failure does not leave the backdrop on
    // screen without a shop.
    Value data = NKRequire::require(path.asString());
    if (!data.isTable()) return;  // the registry has said why
    stack->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    // Pushed second so that the shop lies over the backdrop.
    stack->pushContentAndStart(Value(Constants::popupShopScriptFile), {data});
}

nk::Value moduleValue() {
    auto module = Table::make();
    module->set("new", nk::makeFunction1([](const nk::Values& args) { return Value(Counter::create(nk::arg(args, 0))); },
                                         "CreditButton.new"));
    return Value(module);
}

}  // namespace CreditButton
