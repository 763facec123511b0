/*
 * Joins a name text and a two-state button to the log-in service through the notification center.
 * A release only asks the service to connect or disconnect; the button and the name change when a
 * kFacebookService notification arrives and reaches showLoggedIn or showProfile. create wires
 * everything up, but nothing is heard until the game object starts, and stopping it ends the
 * listening.
 */
#include "Screens/ContentSettings/FacebookConnector.hpp"

#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentSettings/ContentSettingsStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKFBService.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace FacebookConnector {

using nk::Table;
using nk::Value;

namespace {

constexpr double kNameAboveButton = 34;

// The result is null when the global is not set or holds another type, so callers test it before
// use.
std::shared_ptr<NKFBService> service() { return nk::rt().global("fbService").as<NKFBService>(); }

}  // namespace

std::shared_ptr<Connector> create(const nk::TablePtr& config) {
    auto c = std::make_shared<Connector>();
    // Builds one button state. The member pointer lets both states share this code: the false
    // state gets loginButtonEvent, the true state logoutButtonEvent.
    auto state = [&](bool loggedIn, const char* label, void (Connector::*event)()) {
        // The pointer is raw because the connector holds the button; a shared pointer kept in the
        // button's own callback would keep the connector alive in a cycle.
        auto release = nk::makeFunction1([raw = c.get(), event](const nk::Values&) {
            (raw->*event)();
            return Value(true);
        }, label);
        return Table::record({{"style", ContentSettingsStylesheet::button("Facebook")},
                              {"label", label},
                              {"state", loggedIn},
                              {"onRelease", release}});
    };
    // States are told apart by their boolean, so didLogin() can be used directly as the initial
    // state: false starts on the log-in label, true on the log-out label.
    c->connectButton = NKStyle::newStateButton(Table::record(
        {{"states", Table::list({state(false, "Log in to facebook", &Connector::loginButtonEvent),
                                 state(true, "Log out of facebook", &Connector::logoutButtonEvent)})},
         {"initialState", NKFB::didLogin()}}));
    c->insert(c->connectButton);
    c->userName = ContentSettingsStylesheet::text("Facebook", "", 0, -kNameAboveButton);
    // Anchored at its bottom centre, the text ends 34 units above the group's origin and stays
    // centred whatever the length of the name.
    c->userName->setAnchor(0.5, 1);
    c->insert(c->userName);

    // Observer listeners get the connector first; the center holds it weakly.
    auto loggedIn = nk::makeFunction([](const nk::Values& a) {
        // Argument 0 is the connector and argument 2 the announced value; a first argument of
        // another type is ignored.
        if (auto connector = nk::arg(a, 0).as<Connector>()) connector->showLoggedIn(nk::arg(a, 2));
        return nk::Values{};
    }, "FacebookConnector.loggedIn");
    auto userInfo = nk::makeFunction([](const nk::Values& a) {
        if (auto connector = nk::arg(a, 0).as<Connector>()) connector->showProfile(nk::arg(a, 2));
        return nk::Values{};
    }, "FacebookConnector.userInfo");
    // Kept as a member because onStop has to deregister the same table that onStart registered.
    c->facebookServiceListener =
        Table::record({{"kFacebookService", Table::record({{"loggedIn", loggedIn}, {"userInfo", userInfo}})}});

    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [](NKGameObject::GameObject& o, const nk::Values&) {
        if (auto connector = o.owner().as<Connector>()) connector->onStart();
    };
    callbacks.onStop = [](NKGameObject::GameObject& o, const nk::Values&) {
        if (auto connector = o.owner().as<Connector>()) connector->onStop();
    };
    Value broadcasts = config ? config->get("gameObjectNotifications") : Value();
    NKGameObject::Notifications notifications = ScreenParts::notificationsOf(broadcasts);
    c->gameObject_ = NKGameObject::addFeaturesTo(Value(c), std::move(callbacks), std::move(notifications));
    return c;
}

void Connector::onStart() {
    // Registering comes before the broadcast, otherwise the state announced by
    // broadcastCurrentState would not reach this connector.
    NKNotification::defaultCenter().registerDefinition(facebookServiceListener, Value(self()));
    auto fb = service();
    // Without a service the connector still listens, but its button keeps the initial state and
    // the name stays empty.
    if (!fb) return;
    fb->broadcastCurrentState();
    if (NKFB::didLogin()) fb->fetchUserInfo();
}

void Connector::onStop() { NKNotification::defaultCenter().deregisterDefinition(facebookServiceListener, Value(self())); }

void Connector::loginButtonEvent() {
    NKAudio::playSound(NKAudioConfig::sound("Button"));
    if (auto fb = service()) fb->connect();
}

void Connector::logoutButtonEvent() {
    NKAudio::playSound(NKAudioConfig::sound("Button"));
    if (auto fb = service()) fb->disconnect();
}

void Connector::showLoggedIn(const Value& loggedIn) {
    // A value that is not a boolean names no state, so the button keeps the one it has.
    if (loggedIn.isBoolean()) connectButton->setState(loggedIn);
}

// A profile that is not a table clears the name, and so does one whose name is not a string. The
// scale goes back to 1 after each change of text.
void Connector::showProfile(const Value& profile) {
    NKText::setTextOf(*userName, profile.isTable() ? profile["name"].asString("") : std::string());
    userName->setScale(1, 1);
}

}  // namespace FacebookConnector
