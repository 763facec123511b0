#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"

#include "Configs/ConfigConstants.hpp"
#include "Configs/ConfigTexts.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace PopupMissingCredit {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;

namespace {

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

}  // namespace

std::string titleFor(const std::string& credit) {
    Value name = NKRequire::require(ConfigTexts::kModulePath)["creditNames"][credit];
    return "Not enough " + name.asString(credit) + ".";
}

std::shared_ptr<MissingCredit> MissingCredit::create(const Value& params) {
    auto m = std::make_shared<MissingCredit>();
    m->missingCredit = params["missingCredit"].asString("kCreditHardCurrency");
    Value path = NKRequire::require(ConfigConstants::kModulePath)["creditShopDataPath"][m->missingCredit];
    m->shopDataPath = path.asString("");
    m->buildBase();
    m->build();
    return m;
}

void MissingCredit::build() {
    // The popup's own buttons and back-key handler go with it: they call it plainly.
    auto close = [this] { backButtonEvent(); };
    auto getMore = [this] { shopButtonEvent(); };
    insert(ScreenParts::generalBox(260, 220, 0, 0));
    // Between the close button on the corner above and the image below.
    insert(ScreenParts::text({titleFor(missingCredit), 29, "Cream", 0, -59}));
    Value frame = NKRequire::require(ConfigConstants::kModulePath)["creditMissingImages"][missingCredit];
    if (frame.isString()) {
        if (auto image = ScreenParts::generalImage(frame.asString(), 0, -2)) insert(image);
    }
    shopButton = ScreenParts::generalButton("Green", "GET MORE!", getMore, 0, 62, kShopLabelSize);
    insert(shopButton);
    closeButton = ScreenParts::generalButton("Close", "", close, 122, -102);
    insert(closeButton);
    setBackKeyListener(close);
}

void MissingCredit::opened() { play("PopupOpen"); }

void MissingCredit::backButtonEvent() {
    if (closing()) return;
    deactivate();
    play("PopupClose");
    finish();
}

void MissingCredit::shopButtonEvent() {
    if (closing() || !stack()) return;
    deactivate();
    play("Button");
    if (shopDataPath.empty()) nk::warn("PopupMissingCredit", "shopButtonEvent", "no shop data path for " + missingCredit);
    // A path that loads nothing has the registry's message.
    Value data = shopDataPath.empty() ? Value() : NKRequire::require(shopDataPath);
    auto shop = data.isTable() ? stack()->pushUnderContent(this, Value(Constants::popupShopScriptFile), {data}) : nullptr;
    if (!shop) {
        // Nothing hidden may stay under the popup to swallow touches: it closes as by its close button.
        play("PopupClose");
        finish();
        return;
    }
    // Runs once the popup has gone: the stack and the shop on it are not the popup's.
    finish(nk::whileAlive(stack(), [shop](ContentStack& s) {
        if (!s.getIndexOfContent(shop.get())) return;
        play("Shop");
        if (auto object = NKGameObject::of(Value(shop))) object->gameObject_start(s.withStack({}));
    }));
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return MissingCredit::create(nk::arg(args, 0));
    });
}

}  // namespace PopupMissingCredit
