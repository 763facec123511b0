/*
 * Shows either a mail offer or an error alert and turns the player's answer into notifications and
 * analytics events. newDialogue chooses the alert by NKMail::canMail. showMailAlert builds the
 * buttons together with a parallel list of roles, and its callback looks up the role of the
 * pressed button and hands it to run.
 */
#include "nkquarnlibrary/NKMailDialogue.hpp"

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
#include "nkquarnlibrary/NKMail.hpp"

namespace NKMailDialogue {

using nk::Value;

namespace {

enum class Role { Cancel, Later, Mail };

void sendEvent(const Value& alert, const char* label) {
    std::string subject = alert["mail"]["subject"].asString("");
    NKAnalytics::sendEventHit("NK-General", "Mail " + subject, label);
}

void run(Role role, const Value& alert) {
    switch (role) {
        case Role::Mail:
            // "acceptedMail" goes out only when newMail succeeds, while the "Ok" event is sent in
            // either case.
            if (NKMail::newMail(alert["mail"])) NKInteractionManager::notify("acceptedMail", alert);
            sendEvent(alert, "Ok");
            break;
        case Role::Later:
            sendEvent(alert, "Later");
            break;
        case Role::Cancel:
            NKInteractionManager::notify("refusedMail", alert);
            sendEvent(alert, "Never");
            break;
    }
}

void showMailAlert(const Value& alert) {
    std::vector<std::string> labels;
    std::vector<Role> roles;
    // Labels and roles are pushed in pairs, so that a button's position finds its role. Without
    // the cancel button position 1 is Later and 2 is Mail; with it they become 2 and 3.
    if (alert["mailCancelButton"].isString()) {
        labels.push_back(alert["mailCancelButton"].asString());
        roles.push_back(Role::Cancel);
    }
    labels.push_back(alert["mailLaterButton"].asString("Not now."));
    roles.push_back(Role::Later);
    labels.push_back(alert["mailButton"].asString("Let's do it!"));
    roles.push_back(Role::Mail);
    nk::rt().service<nk::NativeAlerts>().showAlert(
        alert["title"].asString(""), alert["message"].asString(""), std::move(labels),
        [alert, roles](const nk::AlertEvent& e) {
            // A dismissal without a button counts as later.
            bool pressed = e.action == nk::AlertEvent::Action::Clicked && e.index >= 1 &&
                           static_cast<std::size_t>(e.index) <= roles.size();
            // Button positions count from 1 and the vector from 0, hence the subtraction. The
            // range test before it keeps an odd index from reading outside `roles`.
            run(pressed ? roles[static_cast<std::size_t>(e.index) - 1] : Role::Later, alert);
        });
}

}  // namespace

bool newDialogue(const Value& config) {
    bool possible = NKMail::canMail();
    if (possible) {
        showMailAlert(config["mailAlert"]);
    } else if (Value error = config["errorAlert"]; error.isTable()) {
        nk::rt().service<nk::NativeAlerts>().showAlert(error["title"].asString(""), error["message"].asString(""),
                                                       {error["button"].asString("Close")});
    }
    // This is sent as soon as the alert has been requested, without waiting for a button, and also
    // when no alert was configured.
    NKInteractionManager::notify("displayedMailDialogue", nk::rt().wallTime());
    return possible;
}

Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return Value(newDialogue(nk::arg(a, 0)));
                               }, "NKMailDialogue.new")}});
}

}  // namespace NKMailDialogue
