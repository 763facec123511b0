/*
 * Checks how key listeners are called in turn, and what happens when one changes the list while it
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/KeyInput.hpp"

namespace {

TEST(KeyInput, TheFirstListenerThatAnswersTrueHandlesTheKeyAndChangesDuringADispatchAreSafe) {
    nk::KeyInput keys;
    std::vector<std::string> calls;
    nk::KeyInput::Id self = 0, later = 0;
    self = keys.add([&](const nk::KeyEvent& k) {
        calls.push_back("self " + k.phase);
        keys.remove(self);   // goes while it runs
        keys.remove(later);  // not called in this dispatch
        keys.add([&](const nk::KeyEvent&) { return calls.push_back("added"), true; });
        return false;
    });
    later = keys.add([&](const nk::KeyEvent&) { return calls.push_back("later"), false; });
    // The first listener answers false, the later one is already removed, and the one added midway
    // waits for the next dispatch, so nobody handles the key.
    EXPECT_FALSE(keys.dispatch({"down", "back"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"self down"}));

    keys.add([&](const nk::KeyEvent&) { return calls.push_back("never"), false; });
    // The listener added midway answers true, so the one behind it is not reached.
    EXPECT_TRUE(keys.dispatch({"up", "back"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"self down", "added"}));
}

}  // namespace
