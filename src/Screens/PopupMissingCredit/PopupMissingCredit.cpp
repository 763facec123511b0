#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"

#include "Configs/ConfigConstants.hpp"
#include "Configs/ConfigTexts.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace PopupMissingCredit {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;

std::string titleFor(const std::string& credit) {
    Value name = NKRequire::require(ConfigTexts::kModulePath)["creditNames"][credit];
    return "Not enough " + name.asString(credit) + ".";
}

std::shared_ptr<MissingCredit> MissingCredit::create(const Value& params) {
    auto m = std::make_shared<MissingCredit>();
    m->missingCredit = params["missingCredit"].asString("kCreditHardCurrency");
    m->buildBase();
    m->build();
    return m;
}

void MissingCredit::build() {
    std::weak_ptr<MissingCredit> weak = std::static_pointer_cast<MissingCredit>(self());
    auto close = [weak] {
        if (auto m = weak.lock()) m->backButtonEvent();
    };
    insert(ScreenParts::generalBox(260, 220, 0, 0));
    insert(ScreenParts::text({titleFor(missingCredit), 29, "Cream", 0, -62}));
    Value frame = NKRequire::require(ConfigConstants::kModulePath)["creditMissingImages"][missingCredit];
    if (frame.isString()) {
        if (auto image = ScreenParts::generalImage(frame.asString(), 0, -4)) insert(image);
    }
    okButton = ScreenParts::generalButton("OK", "OK", close, 0, 62);
    insert(okButton);
    closeButton = ScreenParts::generalButton("Close", "", close, 122, -102);
    insert(closeButton);
    setBackKeyListener(close);
}

void MissingCredit::opened() { NKAudio::playSound(NKAudioConfig::sound("PopupOpen")); }

void MissingCredit::backButtonEvent() {
    if (closing()) return;
    deactivate();
    NKAudio::playSound(NKAudioConfig::sound("PopupClose"));
    finish();
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return MissingCredit::create(nk::arg(args, 0));
    });
}

}  // namespace PopupMissingCredit
