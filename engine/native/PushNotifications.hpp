#pragma once
// The platform's remote notifications, as a stand-in ("push"): an app that
// registers for them gets the device token in a "remoteRegistration" event;
// a push arrives as a "remote" event {type, alert, applicationState
// ("active" when the app is in front, "inactive" when the player opened the
// push), data}. Pushes come from the input script's `push` lines (their JSON
// payload) or a test's `deliver`. A services scenario's section "push" sets
// the token ("stand-in-device-token" unless told). Registrations and pushes
// are traced as "push".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/ListenerList.hpp"
#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class PushNotifications {
public:
    static constexpr const char* kName = "push";
    static constexpr std::size_t kMaxPayloadBytes = 4096;
    static constexpr int kMaxPayloadDepth = 4;
    using Listener = std::function<void(const TablePtr& event)>;
    using Id = std::uint64_t;

    explicit PushNotifications(Runtime& runtime);

    Id addListener(Listener listener);
    void removeListener(Id id);
    // Asks for the device token; it comes as a "remoteRegistration" event on
    // the run's clock.
    void registerForRemote();
    // A push from its JSON payload: a record whose `alert` is text, its
    // `applicationState` "active" or "inactive" (inactive when absent). A
    // payload that does not read warns once, naming why, and goes nowhere.
    void deliver(const std::string& payload);
    // Why a payload does not read, or nothing; `event` gets the push event.
    static std::optional<std::string> readPayload(const std::string& payload, TablePtr& event);

private:
    void send(const TablePtr& event);

    Runtime& runtime_;
    std::string token_ = "stand-in-device-token";
    ListenerList<Listener> listeners_;
};

}  // namespace nk
