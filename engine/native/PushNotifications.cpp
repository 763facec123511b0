/*
 * Turns registrations and JSON payloads into event records and passes them to the listeners. Both
 * paths end in send(), which traces the event before any listener sees it. A payload is checked in
 * full first, so listeners get only well-formed push events.
 */
#include "engine/native/PushNotifications.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/JsonShape.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

PushNotifications::PushNotifications(Runtime& runtime) : runtime_(runtime) {
    Value token = runtime.service<ServiceScenario>().section(kName)["token"];
    // An absent, empty or non-text token leaves the default in place.
    if (token.isString() && !token.asString().empty()) token_ = token.asString();
}

PushNotifications::Id PushNotifications::addListener(Listener listener) { return listeners_.add(std::move(listener)); }

void PushNotifications::removeListener(Id id) { listeners_.remove(id); }

void PushNotifications::send(const TablePtr& event) {
    runtime_.service<ServiceTrace>().report(kName, event->get("type").asString(""), event);
    listeners_.walk([&event](Listener& l) { l(event); });
}

void PushNotifications::registerForRemote() {
    runtime_.service<ServiceTrace>().call(kName, "registerForRemote", {});
    // Posted rather than sent here, so the event does not reach listeners from inside the caller's
    // own call.
    runtime_.post([this] { send(Table::record({{"type", "remoteRegistration"}, {"token", token_}})); });
}

std::optional<std::string> PushNotifications::readPayload(const std::string& payload, TablePtr& event) {
    // The size is checked before decoding, so an oversized text is never parsed: 4096 bytes pass,
    // 4097 do not.
    if (payload.size() > kMaxPayloadBytes) return "the payload is longer than " + std::to_string(kMaxPayloadBytes) + " bytes";
    auto decoded = json::decode(payload);
    if (!decoded) return std::string("the payload is not JSON");
    // Must precede the lookups below, which expect an object. The fault text completes a sentence
    // that begins with "the payload".
    if (auto fault = json::shallowObjectFault(*decoded, payload, kMaxPayloadDepth)) return "the payload " + *fault;
    Value alert = (*decoded)["alert"], state = (*decoded)["applicationState"];
    if (!alert.isString()) return std::string("the payload's alert must be text");
    if (!state.isNil() && !(state.isString() && (state.asString() == "active" || state.asString() == "inactive")))
        return std::string("the payload's applicationState must be active or inactive");
    // The event is assigned only once all checks have passed; on a fault the caller's pointer is
    // left as it was.
    event = Table::record({{"type", "remote"}, {"alert", alert}, {"applicationState", state.asString("inactive")},
                           {"data", (*decoded)["data"]}});
    return std::nullopt;
}

void PushNotifications::deliver(const std::string& payload) {
    TablePtr event;
    if (auto fault = readPayload(payload, event)) {
        runtime_.console().print("WARNING : push : deliver - " + *fault + "; ignored");
        return;
    }
    send(event);
}

}  // namespace nk
