/*
 * Drives state buttons from both of their constructors: one takes a list of state records with an
 * initial state, the other takes parallel lists of images and handlers. The fixture builds the
 * records, places the new group on the stage and reads back which buttons are visible. The tests
 * then change state by a call or by a tap and compare the visible child, the current value or
 * position, or the handlers that ran. The group has to be on the stage, at the tapped point,
 * before a tap can reach it.
 */
#include "nkquarnlibrary/NKStateButton.hpp"

#include "engine/core/Error.hpp"
#include "engine/display/Shapes.hpp"

#include "tests/src/nkquarnlibrary/widgetLibrary/ButtonTestSupport.hpp"

namespace {

using buttontest::record;

class StateButtons : public buttontest::ButtonTest {
protected:
    // A nil state leaves the key out of the record altogether, so that state can be named by its
    // position but has no value.
    nk::TablePtr stateOptions(const nk::Value& state, const char* label) {
        auto o = record({{"shape", "rect"}, {"width", 80}, {"height", 30}, {"label", label}});
        if (!state.isNil()) o->set("state", state);
        return o;
    }

    NKStateButton::StateButtonPtr make(nk::TablePtr states, const nk::Value& initial) {
        auto params = record({{"states", nk::Value(states)}});
        if (!initial.isNil()) params->set("initialState", initial);
        auto sb = NKStateButton::newButton(params);
        stage.root().insert(sb);
        return sb;
    }

    static std::vector<bool> visibility(const NKStateButton::StateButton& sb) {
        std::vector<bool> v;
        for (const auto& b : sb.buttons()) v.push_back(b->isVisible());
        return v;
    }
};

TEST_F(StateButtons, AToggleStartsOnItsInitialValueAndCycles) {
    auto states = nk::Table::list({nk::Value(stateOptions(true, "On")), nk::Value(stateOptions(false, "Off"))});
    auto sb = make(states, false);
    // The second record carries false, so false as the initial value selects position 2 and hides
    // the first button.
    EXPECT_EQ(visibility(*sb), (std::vector<bool>{false, true}));
    EXPECT_EQ(sb->currentState(), nk::Value(false));
    EXPECT_EQ(sb->currentStateIndex(), nk::Value(2));
    EXPECT_EQ(states->get(true), nk::Value(1)) << "the caller's states map each value to its position";
    EXPECT_EQ(states->get(false), nk::Value(2));
    EXPECT_EQ(sb->getButtonForState(false), sb->buttons()[1]);
    EXPECT_EQ(sb->buttons()[0]->record().get("state"), nk::Value(true));
    EXPECT_EQ(NKStateButton::stateButtonOf(*sb->buttons()[0]), sb);
    // Position 2 is the last one, so the next state wraps round to position 1.
    sb->goToNextState();
    EXPECT_EQ(sb->currentState(), nk::Value(true));
    EXPECT_EQ(visibility(*sb), (std::vector<bool>{true, false}));
    sb->goToNextState();
    EXPECT_EQ(sb->currentState(), nk::Value(false));
    EXPECT_EQ(sb->currentStateButton(), sb->buttons()[1]);
}

TEST_F(StateButtons, PositionsAndValuesNameStates) {
    auto states = nk::Table::list({nk::Value(stateOptions("a", "A")), nk::Value(stateOptions(nk::Value(), "B")),
                                   nk::Value(stateOptions("c", "C"))});
    auto sb = make(states, nk::Value());
    EXPECT_EQ(sb->currentStateIndex(), nk::Value(1));
    // One step back from position 1 wraps to the last of the three.
    sb->goToPreviousState();
    EXPECT_EQ(sb->currentStateIndex(), nk::Value(3));
    sb->setState(2);
    EXPECT_EQ(sb->currentStateIndex(), nk::Value(2));
    EXPECT_TRUE(sb->currentState().isNil()) << "a state without a value";
    // These are an unknown string, the positions just outside 1 to 3, and a fraction; each one
    // leaves position 2 in place.
    for (const nk::Value& nothing : {nk::Value("zzz"), nk::Value(0), nk::Value(4), nk::Value(1.5)}) {
        sb->setState(nothing);
        EXPECT_EQ(sb->currentStateIndex(), nk::Value(2)) << nothing.toString();
        EXPECT_FALSE(sb->getButtonForState(nothing)) << nothing.toString();
    }
}

TEST_F(StateButtons, AnInitialStateThatNamesNothingShowsEveryButton) {
    auto states = nk::Table::list({nk::Value(stateOptions(true, "On")), nk::Value(stateOptions(false, "Off"))});
    auto sb = make(states, "missing");
    EXPECT_EQ(visibility(*sb), (std::vector<bool>{true, true}));
    EXPECT_TRUE(sb->currentStateIndex().isNil());
    // With no state current, the first step forward lands on position 1.
    sb->goToNextState();
    EXPECT_EQ(sb->currentStateIndex(), nk::Value(1));
}

TEST_F(StateButtons, OnlyTheVisibleButtonTakesTouches) {
    auto on = stateOptions(true, "On"), off = stateOptions(false, "Off");
    on->set("onRelease", recorder("on"));
    off->set("onRelease", recorder("off"));
    auto sb = make(nk::Table::list({nk::Value(on), nk::Value(off)}), true);
    sb->setPosition(240, 160);
    touches.tap(240, 160);
    sb->goToNextState();
    // Both buttons lie on the same spot, so this tap reaches "off" because "on" is hidden by now.
    touches.tap(240, 160);
    EXPECT_EQ(calls, (std::vector<std::string>{"on:ended", "off:ended"}));
    sb->removeTouchListeners();
    touches.tap(240, 160);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

namespace {

TEST_F(StateButtons, TheImageListFormCyclesOnRelease) {
    std::vector<std::string> heard;
    auto images = nk::Table::make(), overs = nk::Table::make(), presses = nk::Table::make(),
         releases = nk::Table::make();
    for (int i = 1; i <= 3; ++i) {
        images->append(nk::Value(nk::Rect::create(60, 40)));
        overs->append(nk::Value(nk::Rect::create(60, 40)));
        releases->append(nk::makeFunction([&heard, i](const nk::Values&) {
            heard.push_back("release " + std::to_string(i));
            return nk::Values{};
        }));
    }
    presses->set(2, nk::makeFunction([&heard](const nk::Values&) {
                     heard.push_back("press 2");
                     return nk::Values{};
                 }));
    // Position 1 has no press entry and position 3 holds a string, so neither adds a press to the
    // log and neither stops the release handler from running.
    presses->set(3, "not a function");
    auto group = NKStateButton::newImageListButton(
        record({{"buttons", nk::Value(images)}, {"buttonsOver", nk::Value(overs)}, {"defaultVisible", 1},
                {"onPressArray", nk::Value(presses)}, {"onReleaseArray", nk::Value(releases)}}));
    stage.root().insert(group);
    group->setPosition(240, 160);
    // Children count from 1, which leaves 0 free to mean that none is visible.
    auto shown = [&] {
        for (std::size_t i = 1; i <= group->numChildren(); ++i)
            if (group->childAt(i)->isVisible()) return static_cast<int>(i);
        return 0;
    };
    EXPECT_EQ(shown(), 1);
    // Each tap runs the handlers of the image that was showing and moves on by one, so three taps
    // go from 1 to 2 to 3 and back to 1.
    for (int expected : {2, 3, 1}) {
        touches.tap(240, 160);
        EXPECT_EQ(shown(), expected);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"release 1", "press 2", "release 2", "release 3"}));

    EXPECT_THROW(NKStateButton::newImageListButton(record({{"buttons", nk::Value(images)}})), nk::Error);
}

}  // namespace
