// The multi-state button: swaps inside a touch, game-object states, refusals.
#include <gtest/gtest.h>

#include <map>

#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBasic.hpp"
#include "nkquarnlibrary/NKWidget/ButtonMultiState.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using ButtonMultiState::MultiStateButton;
using nk::Table;
using nk::Value;

// Where make() places the button. The button is 60 x 60 and the state faces 40 x 40, so a touch at
// this point hits both.
constexpr double kX = 120, kY = 80;

// Builds multi-state buttons from named builders and records what happens to the states. Builders
// must be registered with state() before make(), because the initial state is built while the
// button is being created.
class MultiState : public testsupport::ControlsHarness {
protected:
    std::map<std::string, int> built;                      // builds per state
    std::map<std::string, std::shared_ptr<nk::Rect>> faces;  // the latest face per state
    nk::TablePtr builders = Table::make();
    bool gameObjects = false;

    // A builder of basic bases named `name`; `onPress`/`onRelease` go into its config.
    void state(const std::string& name, Value onPress = {}, Value onRelease = {}) {
        // Captures copies of the arguments, since the builder runs long after state() has
        // returned, and again whenever the state is entered.
        builders->set(name, Value(nk::makeFunction1([=, this](const nk::Values&) {
                          // The running number goes into the game object's label, so "a#1" and a
                          // rebuilt "a#2" can be told apart in the log.
                          int n = ++built[name];
                          auto config = Table::record({{"contents", Value(nk::makeFunction1([=, this](const nk::Values&) {
                                                            // A rebuild overwrites the entry, so a test that
                                                            // needs an earlier face has to keep its own pointer.
                                                            return Value(faces[name] = nk::Rect::create(40, 40));
                                                        }))},
                                                       {"onPress", onPress},
                                                       {"onRelease", onRelease}});
                          auto base = ButtonBaseBasic::newBase(config);
                          if (gameObjects) attachGameObject(base, name + "#" + std::to_string(n));
                          return Value(base);
                      })));
    }
    // The callbacks only log, so the recorder shows the exact order in which outgoing and incoming
    // states are started, paused, resumed and stopped.
    void attachGameObject(const nk::GroupPtr& base, const std::string& label) {
        NKGameObject::Callbacks cb;
        cb.onStart = [this, label](NKGameObject::GameObject&, const nk::Values&) { recorder.add("start " + label); };
        cb.onPause = [this, label](NKGameObject::GameObject&, const nk::Values&) { recorder.add("pause " + label); };
        cb.onResume = [this, label](NKGameObject::GameObject&, const nk::Values&) { recorder.add("resume " + label); };
        cb.onStop = [this, label](NKGameObject::GameObject&, const nk::Values&) { recorder.add("stop " + label); };
        auto go = NKGameObject::addFeaturesTo(Value(base), cb);
        base->record().set("gameObject", Value(go));  // the carrier keeps its game object
    }
    std::shared_ptr<MultiStateButton> make(const Value& initial) {
        auto b = onStage(ButtonMultiState::newButton(
            Table::record({{"width", 60}, {"height", 60}, {"stateBuilders", builders}, {"initialState", initial}})));
        b->setPosition(kX, kY);
        return b;
    }
    static std::string stateOf(const nk::GroupPtr& group) {
        auto go = NKGameObject::of(Value(group));
        // A group without a game object yields "none", so a comparison fails with a readable value
        // instead of following a null pointer.
        return go ? go->state().asString() : "none";
    }
};

}  // namespace

TEST_F(MultiState, ASwapInOnPressShowsTheNewStatePressedAndItsReleaseReachesTheButton) {
    // Declared ahead of the builders because their callbacks capture it by reference. It is filled
    // by make() below, before the first touch can compare against it.
    std::shared_ptr<MultiStateButton> button;
    state("a", Value(nk::makeFunction([&](const nk::Values& a) {
              recorder.add("a pressed");
              // Swaps the state from inside its own press callback, while the touch that caused it
              // is still being handled.
              nk::arg(a, 0).as<MultiStateButton>()->setState("b");
              return nk::Values{};
          })));
    state("b", {}, Value(nk::makeFunction([&](const nk::Values& a) {
              // State callbacks get the outer button as their first argument, not the state's
              // inner base; this is also what makes the setState call above possible.
              recorder.add(std::string("b released, first argument ") +
                           (nk::arg(a, 0).as<MultiStateButton>() == button ? "the button" : "something else"));
              return nk::Values{};
          })));
    button = make("a");
    EXPECT_DOUBLE_EQ(faces["a"]->xScale(), 1);
    // This one call runs a's onPress and the swap to b, so b is already current when it returns.
    touches().touch(nk::TouchPhase::Began, kX, kY);
    EXPECT_EQ(button->currentState(), Value("b"));
    EXPECT_DOUBLE_EQ(faces["b"]->xScale(), 0.9) << "the new state shows pressed while the touch is held";
    EXPECT_TRUE(faces["a"]->removed());
    // Lets frames pass with the finger still down; the held touch must survive them.
    frames();
    // The touch began on a, yet its end goes to b, which logs the release and then shows itself
    // released.
    touches().touch(nk::TouchPhase::Ended, kX, kY);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"a pressed", "b released, first argument the button"}));
    EXPECT_DOUBLE_EQ(faces["b"]->xScale(), 1);
}

TEST_F(MultiState, ASwapWithoutATouchShowsTheStateReleasedAndTheSameNameRebuilds) {
    state("a");
    auto button = make("a");
    // Naming the current state is no shortcut: its builder runs a second time, so the count goes
    // from 1 to 2.
    button->setState("a");
    EXPECT_EQ(built["a"], 2);
    EXPECT_EQ(button->current()->numChildren(), 1u) << "a state's button has no touch area of its own";
    // A single child means that the replaced base has left the group.
    EXPECT_EQ(button->contentGroup()->numChildren(), 1u);
    EXPECT_DOUBLE_EQ(faces["a"]->xScale(), 1);
}

TEST_F(MultiState, GameObjectStatesFollowTheButtonsLifecycle) {
    gameObjects = true;
    state("a");
    state("b");
    auto button = make("a");
    // Kept so that the outgoing base can still be examined after the swap below.
    auto first = button->current();
    EXPECT_EQ(stateOf(first), NKGameObject::kStateDead) << "built while the button is dead";
    button->gameObject().gameObject_start();
    EXPECT_EQ(stateOf(first), NKGameObject::kStateAlive);
    button->gameObject().gameObject_pause();
    // Swapping while paused takes four steps in the log: a is resumed and then stopped, b is
    // started and then paused. The old state thus ends from a running condition, and the new one
    // catches up with the button.
    button->setState("b");
    EXPECT_EQ(stateOf(button->current()), NKGameObject::kStatePaused) << "started, then paused";
    button->gameObject().gameObject_resume();
    button->gameObject().gameObject_stop();
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"start a#1", "pause a#1", "resume a#1", "stop a#1", "start b#1",
                                                         "pause b#1", "resume b#1", "stop b#1"}));
    EXPECT_TRUE(first->removed());
}

TEST_F(MultiState, RefusalsNameTheirArgument) {
    // Returns a complete button where a base is expected; the setState check recognises it by its
    // nkbutton field.
    builders->set("full", Value(nk::makeFunction1([](const nk::Values&) {
                      return Value(ButtonBasic::newButton(Table::record({{"contents", rects(10, 10)}})));
                  })));
    // The same builder under a number key. The message shows the name as 7 without quotes, while
    // "full" is quoted.
    builders->set(7, builders->get("full"));
    state("a");
    // `run` delays the construction until failure() calls it, so the error is raised where it can
    // be compared.
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    auto sized = [this](Value w, Value h, Value initial) {
        // Copies the arguments, as the returned function runs after sized() has ended.
        return [=, this] {
            ButtonMultiState::newButton(
                Table::record({{"width", w}, {"height", h}, {"stateBuilders", builders}, {"initialState", initial}}));
        };
    };
    // The size cases use the valid state "a" and the state cases a valid size, so one argument
    // alone can cause each refusal.
    const Case cases[] = {
        {"full button", sized(60, 60, "full"),
         "ERROR : NKWidget.ButtonMultiState : button state \"full\" has a nkbutton field. Did you call i.e. "
         "ButtonSkeleton.new() instead of ButtonBaseSkeleton.new() ?"},
        {"full button, number name", sized(60, 60, 7),
         "ERROR : NKWidget.ButtonMultiState : button state 7 has a nkbutton field. Did you call i.e. "
         "ButtonSkeleton.new() instead of ButtonBaseSkeleton.new() ?"},
        {"no width", sized(Value(), 60, "a"), "ERROR : NKWidget.ButtonMultiState : new - config.width must be a number, got nil"},
        {"no height", sized(60, "tall", "a"),
         "ERROR : NKWidget.ButtonMultiState : new - config.height must be a number, got \"tall\""},
        {"no builder", sized(60, 60, "z"),
         "ERROR : NKWidget.ButtonMultiState : setState - config.stateBuilders holds no builder for the state \"z\""},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.run), c.message) << c.name;
}

TEST_F(MultiState, AStatesEventsReachTheButtonsOwnOnEventAndLackingActionsDoNothing) {
    state("a");
    // Written out here because make() passes no onEvent. State "a" has neither onPress nor
    // onRelease, so only events can reach the log.
    auto config = Table::record({{"width", 60},
                                 {"height", 60},
                                 {"stateBuilders", builders},
                                 {"initialState", "a"},
                                 {"onEvent", recorder.call("event", [](const nk::Values& a) {
                                      // The suffix appears only if the first argument really is
                                      // the multi-state button; an inner base would leave it out.
                                      return " " + nk::arg(a, 1)["phase"].asString() +
                                             (nk::arg(a, 0).as<MultiStateButton>() ? " from the button" : "");
                                  })}});
    auto button = onStage(ButtonMultiState::newButton(config));
    button->setPosition(kX, kY);
    // The second point is 100 to the side, well beyond the half width of 30, so the "moved" and
    // "ended" events show that reporting goes on outside the button.
    touchPath({{kX, kY}, {kX + 100, kY}});
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"event began from the button", "event moved from the button",
                                                         "event ended from the button"}));
}
