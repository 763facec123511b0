#pragma once
// PLACEHOLDER home screen (module "Screens.ContentHome.ContentHome", the path
// of `homeContentScriptFile`), standing in until the real home screen is
// built: a plain panel with a caption and PLAY, entering under a from-black
// fade and playing the menu music while it runs. PLAY leaves through the
// plain fade and starts a run: on the first play the intro level, with both
// currencies unlimited and the helicopter, main gun and drones lent at
// levels 8, 8 and 7 (or level 1 at once, with no currency, when the tunable
// "SkipIntroLevel" holds); later, level 1 of the level list.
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

// The level record the next PLAY starts, after preparing the economy for it
// (the first play's loan, or its skip).
nk::TablePtr prepareNextRun();

// Loading the module loads the menus' sound group.
nk::Value moduleValue();

}  // namespace ContentHome
