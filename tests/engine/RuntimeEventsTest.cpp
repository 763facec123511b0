/*
 * Dispatches one event through nk::RuntimeEvents while its first listener removes a later one and
 * adds another, then checks which listeners ran.
 */
#include <gtest/gtest.h>

#include "engine/core/RuntimeEvents.hpp"

namespace {

TEST(RuntimeEvents, ListenersOfTheNameRunInOrderAndRemovalDuringDispatchIsHonoured) {
    nk::RuntimeEvents events;
    std::vector<std::string> calls;
    // Filled in after the first listener is registered; that lambda captures it by reference, so
    // it reads the real id at dispatch.
    nk::RuntimeEvents::Id second = 0;
    events.addEventListener("unhandledError", [&](const nk::TablePtr& e) {
        calls.push_back("first:" + e->get("name").asString());
        events.removeEventListener(second);
        events.addEventListener("unhandledError", [&](const nk::TablePtr&) { calls.push_back("late"); });
    });
    second = events.addEventListener("unhandledError", [&](const nk::TablePtr&) { calls.push_back("second"); });
    events.addEventListener("other", [&](const nk::TablePtr&) { calls.push_back("other"); });

    // The table goes in empty, so the name the first listener reads has been put there by the
    // dispatch.
    events.dispatchEvent("unhandledError", nk::Table::make());
    EXPECT_EQ(calls, (std::vector<std::string>{"first:unhandledError"}));
    EXPECT_TRUE(events.hasListeners("other"));
    EXPECT_FALSE(events.hasListeners("nothing"));
}

}  // namespace
