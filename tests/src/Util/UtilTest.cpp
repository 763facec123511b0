// The run's utilities: method listeners, the vertical gradient, multi-line
// texts, and transitions and timers that can be skipped to their end.
#include "Util/Util.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/StartupFixture.hpp"

namespace {

// Loads the three configuration modules before it gives the scope its game object features; the
// timer and transition tests then use that scope as owner and reach its features through
// NKGameObject::of or the functions stored in the table.
class RunUtilities : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        for (const char* m : {"Constants", "config", "NKConfig"}) NKRequire::require(m);
        NKGameObject::addFeaturesTo(nk::Value(scope));
    }
    nk::TablePtr scope = nk::Table::make();
    // The returned function holds a reference to the int, so the int must outlive each timer or
    // transition that can still call it.
    nk::FunctionPtr counter(int& count) {
        return nk::makeFunction([&count](const nk::Values&) {
            ++count;
            return nk::Values{};
        });
    }
};

TEST_F(RunUtilities, AMethodListenerCallsTheMethodOfTheMomentAndAnswersItsResult) {
    auto enemy = nk::Table::make();
    enemy->set("onPing", nk::makeFunction1([](const nk::Values&) { return nk::Value("old"); }));
    // The handler is made while the method still answers "old" and is replaced just below. Getting
    // the enemy back instead of "old" shows that the method is looked up by name at the call, not
    // captured here.
    auto handler = Util::makeMethodListener(enemy, "onPing");
    nk::Value seenSelf, seenArg;
    enemy->set("onPing", nk::makeFunction1([&](const nk::Values& a) {
                   seenSelf = nk::arg(a, 0);
                   seenArg = nk::arg(a, 1);
                   return nk::arg(a, 0);
               }));
    auto& center = NKNotification::defaultCenter();
    center.registerListener("kPing", nk::Value(enemy), handler);
    // The method receives the enemy as its first argument and the 7 as its second. It returns the
    // first, so the single answer has to be the enemy itself.
    nk::Values answers = center.notify("kPing", {7});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], nk::Value(enemy));
    EXPECT_EQ(seenSelf, nk::Value(enemy));
    EXPECT_EQ(seenArg.asNumber(), 7);
}

// The heights 10 and 30 add up to 40, so the stack spans -20 to 20. The first row is centred at
// -20 + 5 = -15 and the second at -10 + 15 = 5.
TEST_F(RunUtilities, AGradientStacksItsRowsAroundTheOriginAndRefusesAMalformedConfig) {
    auto red = nk::Table::list({1, 0, 0});
    auto config = nk::Table::record(
        {{"width", 40},
         {"heights", nk::Table::list({10, 30})},
         {"colors", nk::Table::list({nk::Table::record({{"top", red}, {"bottom", red}}),
                                     nk::Table::record({{"top", red}, {"bottom", nk::Table::list({0, 0, 1})}})})}});
    auto group = Util::newVerticalGradient(config);
    ASSERT_EQ(group->numChildren(), 2u);
    // Children are counted from 1, in the order of the heights.
    auto top = std::dynamic_pointer_cast<nk::Rect>(group->childAt(1));
    auto bottom = std::dynamic_pointer_cast<nk::Rect>(group->childAt(2));
    EXPECT_DOUBLE_EQ(top->y(), -15);
    EXPECT_DOUBLE_EQ(bottom->y(), 5);
    EXPECT_DOUBLE_EQ(bottom->width(), 40);
    // Equal top and bottom colours give a plain fill; the second row runs from red to blue and
    // needs a gradient.
    EXPECT_FALSE(top->fill().gradient);
    EXPECT_TRUE(bottom->fill().gradient);
    EXPECT_EQ(group->record().get("config"), nk::Value(config));

    // One config has no colours at all, the other an empty list beside one height. Both must be
    // refused with the same message.
    for (auto broken : {nk::Table::record({{"width", 40}, {"heights", nk::Table::list({10})}}),
                        nk::Table::record({{"width", 40}, {"heights", nk::Table::list({10})}, {"colors", nk::Table::make()}})}) {
        try {
            Util::newVerticalGradient(broken);
            ADD_FAILURE() << "accepted a malformed config";
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()), "Warning : malformed config for newVerticalGradient");
        }
    }
}

TEST_F(RunUtilities, MultiLineTextsAreSpacedAroundTheOriginWithTheirArguments) {
    auto style = nk::Table::record({{"font", "Helvetica"}, {"size", 12}});
    // Three lines at a spacing of 20 lie at -20, 0 and 20. The last label has no entry in
    // labelVars and is still formatted, so its doubled percent sign comes out as one.
    auto group = Util::newMultiLineText(nk::Table::record(
        {{"style", style},
         {"labels", nk::Table::list({"Wave %d", "%s of %d", "100%%"})},
         {"labelVars", nk::Table::list({nk::Table::list({3}), nk::Table::list({"two", 5})})},
         {"lineSpacing", 20}}));
    ASSERT_EQ(group->numChildren(), 3u);
    std::vector<double> ys;
    std::vector<std::string> texts;
    for (std::size_t i = 1; i <= 3; ++i) {
        ys.push_back(group->childAt(i)->y());
        texts.push_back(NKText::textOf(*group->childAt(i)));
    }
    EXPECT_EQ(ys, (std::vector<double>{-20, 0, 20}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Wave 3", "two of 5", "100%"}));

    // A lone line sits on the origin. The text is wider than the 10 allowed and is squeezed, which
    // shows as an xScale below 1.
    auto single = Util::newMultiLineText(nk::Table::record(
        {{"style", style}, {"labels", nk::Table::list({"a long line of text"})}, {"lineSpacing", 20}, {"maxWidth", 10}}));
    EXPECT_DOUBLE_EQ(single->childAt(1)->y(), 0);
    EXPECT_LT(single->childAt(1)->xScale(), 1);
}

TEST_F(RunUtilities, SkippingATimerRunsItsCallbackOnceAndNeverAgain) {
    int fired = 0, replaced = 0;
    Util::skipTimer(nk::Value(scope), "intro");  // nothing pending: nothing happens
    Util::startSkippableTimer(nk::Value(scope), "intro", 500, counter(fired));
    // After a timer has been started the scope carries a skipTimer function of its own. Calling it
    // with another tag must leave "intro" pending.
    ASSERT_TRUE(scope->get("skipTimer").isFunction());
    scope->get("skipTimer").call({nk::Value(scope), "other"});
    EXPECT_EQ(fired, 0);
    scope->get("skipTimer").call({nk::Value(scope), "intro"});
    EXPECT_EQ(fired, 1);
    // Runs well past the 500 ms delay: a skipped timer that was still scheduled would raise the
    // count to 2.
    runtime.runFor(1000);
    EXPECT_EQ(fired, 1);

    // A restart completes the earlier timer first; the new one fires on time, once.
    Util::startSkippableTimer(nk::Value(scope), "intro", 500, counter(fired));
    // Starting under a tag in use runs the pending callback at once, taking fired from 1 to 2. The
    // new timer counts its 500 ms from here: nothing after 400 ms, one call by 600 ms.
    Util::startSkippableTimer(nk::Value(scope), "intro", 500, counter(replaced));
    EXPECT_EQ(fired, 2);
    runtime.runFor(400);
    EXPECT_EQ(replaced, 0);
    runtime.runFor(200);
    EXPECT_EQ(replaced, 1);
    runtime.runFor(1000);
    EXPECT_EQ(replaced, 1);
}

// Cancelling has to jump to the final values and report onCancel, not onComplete.
TEST_F(RunUtilities, ACancelledSkippableTransitionLeavesItsTargetAtTheEnd) {
    auto box = nk::Rect::create(10, 10);
    int cancelled = 0, completed = 0;
    auto params = nk::Table::record(
        {{"x", 100}, {"alpha", 0.5}, {"time", 1000}, {"onCancel", counter(cancelled)}, {"onComplete", counter(completed)}});
    Util::skippableTransitionTo(nk::Value(scope), nk::Value(box), params, "slide");
    // 300 of 1000 ms leave the box strictly between start and end, so the jump to 100 below comes
    // from the cancel and not from the transition finishing.
    runtime.runFor(300);
    EXPECT_GT(box->x(), 0);
    EXPECT_LT(box->x(), 100);
    // The transition is found by the tag it was started with.
    NKGameObject::of(nk::Value(scope))->cancelTransition("slide");
    EXPECT_DOUBLE_EQ(box->x(), 100);
    EXPECT_DOUBLE_EQ(box->alpha(), 0.5);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(completed, 0);

    auto other = nk::Rect::create(10, 10);
    // Shares the completed counter, still 0 after the cancel; the 1 at the end therefore belongs
    // to this transition, which runs its 200 ms undisturbed.
    auto run = nk::Table::record({{"y", 40}, {"time", 200}, {"onComplete", counter(completed)}});
    Util::skippableTransitionTo(nk::Value(scope), nk::Value(other), run, "drop");
    runtime.runFor(400);
    EXPECT_DOUBLE_EQ(other->y(), 40);
    EXPECT_EQ(completed, 1);
}

}  // namespace
