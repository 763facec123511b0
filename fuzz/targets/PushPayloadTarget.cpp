// A push's payload as the platform hands it on, then the push handler: the
// alert of a push in front (viewed), the link of an opened one (confirmed).
#include "engine/native/Alert.hpp"
#include "engine/native/PushNotifications.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void pushPayload(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    NKRequire::require("nkquarnlibrary.NKPush");
    auto& alerts = nk::rt().service<nk::NativeAlerts>();
    nk::rt().service<nk::PushNotifications>().deliver(text);
    for (int i = 0; i < 2 && alerts.front(); ++i) (void)alerts.press(alerts.front(), 2);
    while (auto alert = alerts.front()) alerts.cancelAlert(alert);
}

}  // namespace fuzz
