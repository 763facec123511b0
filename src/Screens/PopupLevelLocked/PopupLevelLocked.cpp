/*
 * Builds a small popup around one number and closes it from a single handler. The module's factory
 * passes its first argument to create, which turns the amount into a displayable count before
 * build lays out the box, texts, star and button. OK and the back key share okButtonEvent, which
 * acts only while the popup is not already closing.
 */
#include "Screens/PopupLevelLocked/PopupLevelLocked.hpp"

#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/PopupLevelLocked/PopupLevelLockedStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKAudio.hpp"

namespace PopupLevelLocked {

using nk::Value;
using NKContentStack::ContentStack;

long long medalsOf(const Value& amount) {
    if (!amount.isNumber()) {
        nk::warn("PopupLevelLocked", "new", "amount is " + amount.toString() + ", not a number of medals; 0 is shown");
        return 0;
    }
    // Keeps the number within 0 to 999999: -5 shows as 0 and 1000000 as 999999.
    return nk::clampedInteger<long long>(amount.asNumber(), 0, 999999);
}

std::shared_ptr<LevelLocked> LevelLocked::create(const Value& params) {
    auto popup = std::make_shared<LevelLocked>();
    // Set before build, which turns it into text once. Params that are no table count as a missing
    // amount, giving the warning and 0.
    popup->amount = medalsOf(params.isTable() ? params["amount"] : Value());
    popup->buildBase();
    popup->build();
    return popup;
}

void LevelLocked::build() {
    // Places as fractions of the box height from its centre.
    auto at = [](double fraction) { return fraction * kBoxHeight; };
    auto ok = [this] { okButtonEvent(); };
    insert(ScreenParts::generalBox(kBoxWidth, kBoxHeight, 0, 0));
    insert(PopupLevelLockedStylesheet::text("Title", "Needed to unlock:", 0, at(-0.35)));
    // The star goes in before the number because both sit at -0.10 of the height (-27 points) and
    // later inserts draw on top. Without the frame, the number still shows.
    if (auto icon = PopupLevelLockedStylesheet::image("locked_star", 0, at(-0.10))) insert(icon);
    amountText = PopupLevelLockedStylesheet::text("Amount", std::to_string(amount), 0, at(-0.10));
    insert(amountText);
    insert(PopupLevelLockedStylesheet::text(
        "Description", "Achieve more objectives in previous levels to gain medals.", 0, at(0.13)));
    okButton = ScreenParts::generalButton("Green", "OK", ok, 0, at(0.33));
    insert(okButton);
    setBackKeyListener(ok);
}

void LevelLocked::okButtonEvent() {
    // A second press during closing would otherwise repeat the sound and finish again.
    if (closing()) return;
    deactivate();
    NKAudio::playSound(NKAudioConfig::sound("PopupClose"));
    finish();
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return LevelLocked::create(nk::arg(args, 0));
    });
}

}  // namespace PopupLevelLocked
