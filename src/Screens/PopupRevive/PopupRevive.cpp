/*
 * Offers to continue a run for gems and reports the answer to the game through last-popup hooks.
 * Opening it pauses the run, starts a looping sound and listens for purchases. Accepting only
 * starts the purchase; the popup closes when the bought notice reaches didBuy. Without enough
 * gems, the missing-credit popup is pushed on top and this one stays, so the player can try again.
 * Both outcomes send the same resume notice, told apart by a boolean.
 */
#include "Screens/PopupRevive/PopupRevive.hpp"

#include <cmath>

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "Screens/PopupRevive/PopupReviveStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace PopupRevive {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;

namespace {

constexpr const char* kHardCurrency = "kCreditHardCurrency";
constexpr double kButtonWidth = 160;

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// Counts digits without the sign: 0 gives 1, and both 25 and -25 give 2.
int digits(long long n) { return static_cast<int>(std::to_string(n < 0 ? -n : n).size()); }

// The gem's x in `popup`: halfway between the accept label's two words, so it
// stands in the run of blanks whatever the font's widths. A label that is not
// one line of two bitmap words keeps the offset the price's digits give.
double gemX(const nk::DisplayObject& popup, const widget::WidgetPtr& button, long long price) {
    // The fallback moves 13 points left for each digit: one digit gives x = 10, two give -3, three
    // give -16.
    double byDigits = kButtonWidth / 2 - 57 - 13 * digits(price);
    auto push = widget_button::asButton(button);
    auto label = push ? std::dynamic_pointer_cast<glyphkiln::BitmapString>(push->label()) : nullptr;
    // The child lookups below rely on exactly one line of two words, so any other layout must
    // leave here.
    if (!label || label->layout().lines.size() != 1 || label->layout().lines[0].wordCount != 2) return byDigits;
    auto line = std::static_pointer_cast<nk::Group>(label->childAt(1));  // its strut, then the words
    // Children are counted from 1: the strut is 1, "YES!" is 2 and the price is 3. The middle of
    // the gap lies between the right edge of one word and the left edge of the other.
    nk::Bounds yes = line->childAt(2)->contentBounds(), amount = line->childAt(3)->contentBounds();
    // The word bounds are in content coordinates, so the point is converted to the popup's own
    // before it can serve as the icon's x.
    return popup.contentToLocal((yes.xMax + amount.xMin) / 2, yes.yMin).x;
}

}  // namespace

std::string acceptLabel(long long price) {
    // Longer prices get fewer blanks: one digit gives floor(7.0) = 7, two give floor(5.6) = 5,
    // five give 1. From six digits on there are none, the label is no longer two words, and gemX
    // uses its fallback.
    int blanks = static_cast<int>(std::floor(1.4 * (6 - digits(price))));
    return "YES!" + std::string(blanks > 0 ? blanks : 0, ' ') + "X" + std::to_string(price);
}

std::shared_ptr<Revive> Revive::create(const Value& params) {
    Value product = params["product"];
    // Checked before the popup is made, because build reads the price from the product.
    if (!product.isTable()) nk::stop("PopupRevive", "new", "params.product is required");
    auto r = std::make_shared<Revive>();
    r->product = product.asTable();
    r->buildBase();
    r->build();
    return r;
}

void Revive::build() {
    // The popup's own controls go with it: they call it plainly.
    auto on = [this](void (Revive::*event)()) { return [this, event] { (this->*event)(); }; };
    auto looks = PopupReviveStylesheet::sheet();
    box = NKStyle::newBox(Table::record({{"style", looks->get("box")["Panel"]}, {"width", 260}, {"height", 220},
                                         {"x", 0}, {"y", -28}}));
    insert(box);
    insert(ScreenParts::text({"Revive?", 40, "Cream", 0, -90, true}));
    auto price = static_cast<long long>(NKProducts::chargedCreditsOfType(product, kHardCurrency));
    acceptButton = ScreenParts::generalButton("Green", acceptLabel(price), on(&Revive::acceptButtonEvent), 0, -6);
    // The button must be in the popup before gemX measures its label, and before the gem, so that
    // the gem draws over it.
    insert(acceptButton);
    gemIcon = NKStyle::newImage(looks->get("image")["Gem"]);
    gemIcon->setPosition(gemX(*this, acceptButton, price), -6);
    insert(gemIcon);
    declineButton = ScreenParts::generalButton("Red", "NO THANKS", on(&Revive::declineButtonEvent), 0, 122);
    insert(declineButton);
}

void Revive::opened() {
    // Pauses the run for as long as the offer stands; each way out of the popup sends kResumeGame.
    NKNotification::defaultCenter().notify(Value(Table::list({"kPauseGame"})), {Value(stack()), Value(true)});
    // Through the popup's scope: the listener ends when the popup stops.
    didBuyListener = NKNotification::listen(gameObject().scope(), NKNotification::defaultCenterPtr(),
                                            NKShop::kNotificationDidBuy, [this](const nk::Values& a) {
                                                // The bought product is the notice's second
                                                // argument.
                                                didBuy(nk::arg(a, 1));
                                                return nk::Values{};
                                            });
    play("PopupOpen");
    play("ReviveLoop");
}

// Stops the loop started in opened, whether the popup was accepted or declined.
void Revive::closed(const nk::Values&) { NKAudio::stopSound(NKAudioConfig::sound("ReviveLoop")); }

void Revive::acceptButtonEvent() {
    if (closing() || !stack()) return;
    if (NKProducts::canBuyProductWithCredits(product)) {
        play("Revive");
        // Nothing is closed here: finishing now would resume the run before the purchase is
        // confirmed.
        NKShop::buy(product, false, Value(true));
        return;
    }
    Value notifications = NKRequire::require(ScreenGameConstants::kModulePath)["kGameObjectNotifications"];
    stack()->pushContentAndStart(
        Value(Constants::popupMissingCreditScriptFile),
        {Value(Table::record({{"missingCredit", kHardCurrency}, {"gameObjectNotifications", notifications}}))});
}

void Revive::declineButtonEvent() {
    if (closing()) return;
    play("PopupClose");
    finish({}, {onStopLastPopupFinish()});
}

void Revive::didBuy(const Value& bought) {
    // Other purchases can be announced while the offer is open, such as one made in a shop reached
    // from the missing-credit popup; they must not revive the player.
    if (bought["name"].asString("") != kProductRevive) return;
    finish({}, {onStopLastPopupRevive()});
}

// The second value carries the answer: true after a purchase, false after NO THANKS.
nk::FunctionPtr onStopLastPopupRevive() { return PopupBase::notifyHook("kResumeGame", {Value(), Value(true)}); }
nk::FunctionPtr onStopLastPopupFinish() { return PopupBase::notifyHook("kResumeGame", {Value(), Value(false)}); }

nk::Value moduleValue() {
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Revive::create(nk::arg(args, 0));
    });
}

}  // namespace PopupRevive
