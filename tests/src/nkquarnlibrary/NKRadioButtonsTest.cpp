// Radio buttons: the selection rule by touch and by call, callback order, refusals.
#include <gtest/gtest.h>

#include <ostream>

#include "nkquarnlibrary/NKRadioButtons.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKRadioButtons::RadioButtons;
using nk::Table;
using nk::Value;

// The group stands away from the origin, so a touch has to be worked out in stage coordinates.
constexpr double kX = 60, kY = 100;

class Radio : public testsupport::ControlsHarness {
protected:
    // The callbacks made in make read this member when they run, so they judge a button by the
    // latest group. It is assigned after construction, so a callback during construction would
    // meet the previous group or none.
    std::shared_ptr<RadioButtons> group;

    // Three buttons whose looks record their own releases ("release on 2", "release off 3").
    std::shared_ptr<RadioButtons> make(double initialIndex, std::size_t count = 3) {
        auto pairs = Table::make();
        for (std::size_t i = 1; i <= count; ++i) {
            auto on = shapeLook("on"), off = shapeLook("off");
            // Each look records its own release, which shows which look took the touch, even when
            // the button has switched to the other one by then.
            on->set("onRelease", recorder.call("release on " + std::to_string(i)));
            off->set("onRelease", recorder.call("release off " + std::to_string(i)));
            pairs->append(Value(Table::list({Value(on), Value(off)})));
        }
        auto described = [this](const char* what) {
            return recorder.call(what, [this](const nk::Values& a) {
                // The index is nil for a button that is not in the group, and is then written as
                // "none".
                std::string index = nk::arg(a, 1).isNil() ? "none" : std::to_string(nk::arg(a, 1).asInt());
                bool known = false;
                for (const auto& b : group->buttons()) known = known || nk::arg(a, 0).as<NKStateButton::StateButton>() == b;
                return " " + index + (known ? "" : " (outsider)");
            });
        };
        auto params = Table::record({{"buttonsParams", pairs},
                                     {"onSelectButton", described("select")},
                                     {"onDeselectButton", described("deselect")}});
        // A negative index stands for leaving the parameter out, which tests the default. Zero is
        // passed on and means that none is selected.
        if (initialIndex >= 0) params->set("initialIndex", initialIndex);
        group = onStage(NKRadioButtons::newRadioButtons(params));
        group->setPosition(kX, kY);
        return group;
    }
    std::vector<int> looks() const {
        // Look 1 is the selected one and look 2 the unselected one, so {1, 2, 2} means that the
        // first button is selected.
        std::vector<int> v;
        for (const auto& b : group->buttons()) v.push_back(b->currentStateIndex().asInt());
        return v;
    }
    // The buttons stand 100 apart and are numbered from 1: button 3 is touched at 60 + 200 = 260.
    void touchButton(int i) { tapAt(kX + 100 * (i - 1), kY); }
};

struct TouchCase {
    const char* name;
    double initialIndex;
    std::vector<int> touches;
    std::vector<std::string> calls;
    std::vector<int> looks;
};
// Test listings show the case by its name.
inline void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class RadioTouches : public Radio, public ::testing::WithParamInterface<TouchCase> {};

}  // namespace

TEST_F(Radio, ThreeButtonsWithTheDefaultsStandAHundredPointsApartWithTheFirstSelected) {
    make(-1);
    EXPECT_EQ(looks(), (std::vector<int>{1, 2, 2}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(group->buttons()[i]->x(), 100.0 * i);
        EXPECT_DOUBLE_EQ(group->buttons()[i]->y(), 0);
    }
    EXPECT_TRUE(recorder.entries().empty()) << "no callback during construction";
}

TEST_P(RadioTouches, TheSelectionMovesOnlyToAnUnselectedButton) {
    make(GetParam().initialIndex);
    for (int i : GetParam().touches) touchButton(i);
    // The order counts as much as the content: the old button is deselected, the new one selected,
    // and then the touched look gets its release.
    EXPECT_EQ(recorder.entries(), GetParam().calls);
    EXPECT_EQ(looks(), GetParam().looks);
}

// Touching button 3 with 1 selected gives "deselect 1", "select 3", "release off 3": the release
// still belongs to the look that was touched. Touching the selected button gives its release
// alone. With none selected at first there is nothing to deselect, so the first touch starts with
// "select 2".
INSTANTIATE_TEST_SUITE_P(
    Cases, RadioTouches,
    ::testing::Values(TouchCase{"AnotherButton", 1, {3}, {"deselect 1", "select 3", "release off 3"}, {2, 2, 1}},
                      TouchCase{"TheSelectedButton", 1, {1}, {"release on 1"}, {1, 2, 2}},
                      TouchCase{"TwoMoves", 2, {1, 3}, {"deselect 2", "select 1", "release off 1", "deselect 1", "select 3", "release off 3"}, {2, 2, 1}},
                      TouchCase{"NoneSelectedAtFirst", 0, {2, 2}, {"select 2", "release off 2", "release on 2"}, {2, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Radio, CallsFollowTheSameRuleAndForceLeavesNoneSelected) {
    make(2);
    // Unlike a touch, a call on the selected button runs both callbacks and ends with the same
    // selection.
    group->selectButton(2);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"deselect 2", "select 2"}));
    group->deselectButton(Value(2));
    EXPECT_TRUE(recorder.take().empty()) << "the only selected button stays";
    // The button can be given itself instead of its position. With force the last selected button
    // is released too, which is how a group gets to have none selected.
    group->deselectButton(Value(group->buttons()[1]), true);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"deselect 2"}));
    EXPECT_EQ(group->selectedButtonsCount(), 0u);
    group->deselectAllButtons();
    EXPECT_TRUE(recorder.take().empty());
    group->selectButton(3);
    EXPECT_EQ(group->selectedButtonsCount(), 1u);
}

TEST_F(Radio, AButtonOutsideTheGroupIsSwitchedWithoutAnIndex) {
    // The second make replaces the group, but the handle keeps this button alive.
    auto outsider = make(2)->buttons()[0];  // a button of another group
    make(1);
    recorder.take();
    group->selectButton(Value(outsider));
    // Selecting the outsider still deselects the group's own button. The callback gets no index,
    // because the button has no position here.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"deselect 1", "select none (outsider)"}));
    EXPECT_EQ(outsider->currentStateIndex(), Value(1));
}

TEST_F(Radio, PositionsOutsideTheGroupStop) {
    make(1);
    struct Case {
        std::function<void()> run;
        const char* message;
    };
    // Positions run from 1 to the number of buttons. 1.5 is refused rather than rounded, and the
    // last case has an empty list where the two looks belong.
    const Case cases[] = {
        {[this] { group->selectButton(0); }, "ERROR : NKRadioButtons : selectButton - position 0 is outside 1..3"},
        {[this] { group->selectButton(4); }, "ERROR : NKRadioButtons : selectButton - position 4 is outside 1..3"},
        {[this] { group->deselectButton(1.5); }, "ERROR : NKRadioButtons : deselectButton - position 1.5 is outside 1..3"},
        {[this] { group->selectButton("two"); },
         "ERROR : NKRadioButtons : selectButton - expected a position or a state button, got \"two\""},
        {[] { NKRadioButtons::newRadioButtons(Table::record({{"buttonsParams", Table::list({Value(Table::make())})}})); },
         "ERROR : NKRadioButtons : new - params.buttonsParams[1] must hold the selected and the unselected look's records"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.run), c.message);
}
