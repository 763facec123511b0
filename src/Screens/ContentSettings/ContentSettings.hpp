#pragma once
// ContentSettings (module "Screens.ContentSettings.ContentSettings",
// `settingsContentScriptFile`): the options screen, pushed over the home. A
// full-screen touch catcher, the background "bg.png", "OPTIONS", three switch
// rows on the left half ("Music", "Sound", "Notifications", 52 points apart),
// the social connector and "Restore Purchases" on the right half, and the
// back button. A switch goes to its next state on release and then acts on
// it. The back button and the back key play `Button` and leave through the
// plain fade, popping the screen; once leaving, neither acts again.
#include <memory>

#include "Screens/ContentSettings/FacebookConnector.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentSettings {

inline constexpr double kRowPitch = 52;

struct SwitchRow {
    nk::GroupPtr group;
    NKStateButton::StateButtonPtr button;
};

class Settings : public NKContentStack::Content {
public:
    static std::shared_ptr<Settings> create(const nk::Value& params);
    std::string typeName() const override { return "contentSettings"; }

    void bgmButtonEvent();
    void sfxButtonEvent();
    void localNotificationButtonEvent();
    void restoreButtonEvent();
    void backButtonEvent();
    void finish();

    SwitchRow bgmGroup, sfxGroup, notificationGroup;
    std::shared_ptr<FacebookConnector::Connector> facebookConnector;
    widget::WidgetPtr backButton, restoreButton;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build();
    SwitchRow switchRow(const char* label, bool on, void (Settings::*event)(), double y);

    NKContentStack::ContentStackPtr stack_;
};

nk::Value moduleValue();

}  // namespace ContentSettings
