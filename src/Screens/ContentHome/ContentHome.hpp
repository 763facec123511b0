#pragma once
// PLACEHOLDER home screen (module "Screens.ContentHome.ContentHome", the path
// of `homeContentScriptFile`), standing in until the real home screen is
// built: a plain panel with a caption and PLAY, entering under a from-black
// fade and playing the menu music while it runs. PLAY leaves through the
// plain fade along the player's road (HomeStart).
#include <memory>

#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentHome {

class PlaceholderHome : public NKContentStack::Content {
public:
    static std::shared_ptr<PlaceholderHome> create();
    std::string typeName() const override { return "contentHomePlaceholder"; }

    void playButtonEvent();
    widget::WidgetPtr playButton;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    NKContentStack::ContentStackPtr stack_;
};

// Loading the module loads the menus' sound group.
nk::Value moduleValue();

}  // namespace ContentHome
