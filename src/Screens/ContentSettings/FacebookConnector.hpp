#pragma once
// FacebookConnector: the options screen's social log-in widget, a display
// group and game object bound to the given broadcast names. It shows the
// player's name (the last profile the data service `fbService` announced,
// "" without one) above a state button: "Log in to facebook" (connects) or
// "Log out of facebook" (disconnects). The button never changes on release:
// it shows the last {"kFacebookService", "loggedIn"} announcement (at first
// `NKFB::didLogin()`), so a cancelled log-in leaves "Log in to facebook".
// Started, it listens, re-announces the stored state (the stored name shows at
// once) and, after an earlier log-in, fetches the profile again.
#include <memory>

#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"

namespace FacebookConnector {

class Connector : public nk::Group {
public:
    std::string typeName() const override { return "facebookConnector"; }
    NKGameObject::GameObject& gameObject() const { return *gameObject_; }

    void loginButtonEvent();
    void logoutButtonEvent();

    NKStateButton::StateButtonPtr connectButton;
    nk::DisplayObjectPtr userName;
    nk::TablePtr facebookServiceListener;

private:
    friend std::shared_ptr<Connector> create(const nk::TablePtr& config);
    void onStart();
    void onStop();
    void showLoggedIn(const nk::Value& loggedIn);
    void showProfile(const nk::Value& profile);

    NKGameObject::GameObjectPtr gameObject_;
};

// `config`: {gameObjectNotifications = {pause, resume, stop}} (each optional).
std::shared_ptr<Connector> create(const nk::TablePtr& config);

}  // namespace FacebookConnector
