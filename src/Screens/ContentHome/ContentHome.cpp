#include "Screens/ContentHome/ContentHome.hpp"

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentHome/HomeStart.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentHome {

using NKContentStack::ContentStack;

std::shared_ptr<PlaceholderHome> PlaceholderHome::create() {
    auto c = std::make_shared<PlaceholderHome>();
    const auto& s = NKScreenDimensions::screen();
    auto panel = nk::Rect::create(s.screenWidth, s.screenHeight);
    panel->setFillColor(nk::Color{0.243f, 0.337f, 0.403f, 1});
    panel->setPosition(s.centerX, s.centerY);
    c->insert(panel);
    nk::TextOptions caption;
    caption.text = "Home screen (placeholder)";
    caption.fontSize = 20;
    auto text = nk::Text::create(caption);
    text->setPosition(s.centerX, s.centerY - 40);
    c->insert(text);
    std::weak_ptr<PlaceholderHome> weak = c;
    c->playButton = ScreenParts::generalButton("Green", "PLAY", [weak] {
        if (auto home = weak.lock()) home->playButtonEvent();
    }, s.centerX, s.centerY + 40);
    c->insert(c->playButton);
    c->installLifecycle();
    return c;
}

void PlaceholderHome::onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    if (stack) {
        stack->pushContentAndStart(Constants::fadeFromBlackContentScriptFile,
                                   {nk::Value(nk::Table::record({{"fadeOutTime", 200}}))});
    }
    NKAudio::playSound(NKAudioConfig::sound("BGMMenu"));
}

void PlaceholderHome::onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    stack_.reset();
    Content::onStop(stack, rest);
}

void PlaceholderHome::playButtonEvent() {
    if (active() != true || !stack_) return;
    deactivate();
    NKAudio::playSound(NKAudioConfig::sound("Button"));
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    leaveForPlay(stack_, self());
}

nk::Value moduleValue() {
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule(
        [](ContentStack&, const nk::Values&) -> nk::DisplayObjectPtr { return PlaceholderHome::create(); });
}

}  // namespace ContentHome
