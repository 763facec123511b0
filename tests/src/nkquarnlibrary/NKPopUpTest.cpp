// The modal pop-up layer: what the underlay stops, closing, pop-ups that fail.
#include <gtest/gtest.h>

#include "engine/core/ModuleLoader.hpp"
#include "nkquarnlibrary/NKPopUp.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::Value;

// Fixture with an object under the layer and two registered pop-up modules. Listeners and clean
// functions write lines to the recorder, and take() hands them over and empties it, so each check
// sees only what came since the last one.
class PopUps : public testsupport::ControlsHarness {
protected:
    // Counts runs of a registered module's loading function, not pop-ups made.
    int loads = 0;
    std::shared_ptr<nk::Rect> below;  // a hit-testable object under the layer
    // Holds on to the panel after the layer lets go of it, so a test can still ask whether it was
    // removed.
    nk::DisplayObjectPtr lastPopUp;

    void SetUp() override {
        // Centred at (240, 160), it covers x 0 to 480 and y 0 to 320, so the touch points used in
        // the tests all lie on it.
        ControlsHarness::SetUp();
        below = onStage(nk::Rect::create(480, 320));
        below->setPosition(240, 160);
        below->addEventListener("touch", [this](nk::DisplayEvent& e) {
            recorder.add("below " + e.phase);
            return true;
        });
        below->addEventListener("tap", [this](nk::DisplayEvent&) {
            recorder.add("below tap");
            return true;
        });
        // A 100 x 60 panel at (240, 160) that takes its own touches.
        registerPopUp("Test.PopUp", [this](const nk::Values&) {
            auto panel = nk::Rect::create(100, 60);
            panel->setPosition(240, 160);
            panel->addEventListener("touch", [this](nk::DisplayEvent& e) {
                recorder.add("pop-up " + e.phase);
                return true;
            });
            // The clean function is stored in the panel's own record. A shared pointer captured
            // there would make the panel own itself and never be freed.
            std::weak_ptr<nk::Rect> weak = panel;
            panel->record().set("clean", Value(nk::makeFunction([this, weak](const nk::Values&) {
                                    auto p = weak.lock();
                                    // Tells whether clean ran while the panel was still on stage
                                    // or only after its removal.
                                    recorder.add(std::string("clean") + (p && p->onStage() ? " on stage" : " gone"));
                                    return nk::Values{};
                                })));
            lastPopUp = panel;
            return Value(panel);
        });
        // Loads like a proper module, but its new function gives nil.
        registerPopUp("Test.Nothing", [](const nk::Values&) { return Value(); });
    }
    void registerPopUp(const std::string& path, std::function<Value(const nk::Values&)> make) {
        // make is captured by value because the loader calls this function later, when
        // registerPopUp has already returned.
        runtime.service<nk::ModuleLoader>().registerModule(path, [this, make](const std::string&) {
            ++loads;
            return Value(Table::record({{"new", Value(nk::makeFunction1(make))}}));
        });
    }
    std::size_t onRoot() { return stage().root().numChildren(); }
    bool printed(const std::string& text) { return runtime.console().contains(text); }
};

}  // namespace

TEST_F(PopUps, ClosingWithNothingOpenOnlyRunsTheFollowUp) {
    std::size_t before = onRoot();
    NKPopUp::closePopUp([this] { recorder.add("follow-up"); });
    // Checked right after the call, with no time passing: the follow-up runs before closePopUp
    // returns.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"follow-up"}));
    EXPECT_EQ(onRoot(), before);
}

TEST_F(PopUps, TheLayerLiesAboveEverythingWithAHalfWhiteUnderlayOverTheScreen) {
    NKPopUp::openPopUp("Test.PopUp");
    auto group = NKPopUp::popUpGroup();
    ASSERT_TRUE(group);
    // Children are counted from 1 and the last one lies on top, so the index equal to the child
    // count is the topmost object.
    EXPECT_EQ(stage().root().childAt(onRoot()), group);
    auto underlay = NKPopUp::underlay();
    const auto& s = NKScreenDimensions::screen();
    EXPECT_DOUBLE_EQ(underlay->width(), s.screenWidth);
    EXPECT_DOUBLE_EQ(underlay->height(), s.screenHeight);
    EXPECT_DOUBLE_EQ(underlay->x(), s.centerX);
    EXPECT_DOUBLE_EQ(underlay->alpha(), 0.5);
    EXPECT_FLOAT_EQ(underlay->fill().color.r, 1);
    // The underlay is the lower child, so the pop-up above it gets its touches first.
    EXPECT_EQ(group->childAt(1), underlay);
    EXPECT_EQ(group->childAt(2), NKPopUp::currentPopUp());
}

TEST_F(PopUps, TouchesAndTapsOutsideThePopUpStopAtTheUnderlay) {
    NKPopUp::openPopUp("Test.PopUp");
    // The panel covers x 190 to 290 and y 130 to 190. This path and the tap at (450, 300) both lie
    // outside it.
    touchPath({{20, 20}, {30, 30}});
    touches().tap(450, 300);
    EXPECT_TRUE(recorder.take().empty()) << "nothing reached the object below";
    tapAt(240, 160);
    // The panel listens to touches only. The tap that comes with them has no listener on it, and
    // still no "below tap" appears.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"pop-up began", "pop-up ended"}));
    NKPopUp::closePopUp();
    tapAt(20, 20);
    // The clean line comes from the closePopUp call above. With the layer gone, the same kind of
    // tap reaches the object below as two touch phases and a tap.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"clean on stage", "below began", "below ended", "below tap"}));
}

TEST_F(PopUps, CloseCleansOnceAndTheFollowUpSeesNoUnderlay) {
    std::size_t before = onRoot();
    NKPopUp::openPopUp("Test.PopUp");
    NKPopUp::closePopUp([this, before] {
        // Runs inside closePopUp and records what it finds there: the underlay is already gone and
        // the root has its old number of children.
        recorder.add(std::string("follow-up, underlay ") + (NKPopUp::underlay() ? "left" : "gone") +
                     (onRoot() == before ? ", root as before" : ", root changed"));
    });
    // A second close finds nothing open, so no second clean line may appear.
    NKPopUp::closePopUp();
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"clean on stage", "follow-up, underlay gone, root as before"}));
    EXPECT_TRUE(lastPopUp->removed());
}

TEST_F(PopUps, OpeningWhileOpenClosesTheOpenOneAndAPathLoadsOnce) {
    NKPopUp::openPopUp("Test.PopUp");
    auto first = lastPopUp;
    std::size_t withLayer = onRoot();
    NKPopUp::openPopUp("Test.PopUp");
    // Only the first pop-up was cleaned; the second is still open.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"clean on stage"}));
    EXPECT_TRUE(first->removed());
    EXPECT_EQ(onRoot(), withLayer) << "one layer at a time";
    NKPopUp::closePopUp();
    NKPopUp::openPopUp("Test.PopUp");
    // Three openings of the same path ran the module's loading function once.
    EXPECT_EQ(loads, 1);
}

TEST_F(PopUps, AModuleThatGivesNoPopUpLeavesNothingOnScreen) {
    // One module gives nil from new, the other path was never registered. Both end with the same
    // message and an untouched root.
    for (const char* path : {"Test.Nothing", "Test.Missing"}) {
        SCOPED_TRACE(path);
        std::size_t before = onRoot();
        NKPopUp::openPopUp(path);
        EXPECT_TRUE(printed(std::string("Module ") + path + " must return a table object"));
        EXPECT_EQ(onRoot(), before);
        EXPECT_FALSE(NKPopUp::popUpGroup());
        tapAt(20, 20);
        EXPECT_EQ(recorder.take(), (std::vector<std::string>{"below began", "below ended", "below tap"}))
            << "no underlay eats the touches";
    }
    // Only the unregistered path also reports that the module was not found.
    EXPECT_TRUE(printed("module 'Test.Missing' not found"));
    // A nil name is treated more strictly than a bad module: the call stops with an error instead
    // of printing and going on.
    EXPECT_EQ(failure([] { NKPopUp::openPopUp(Value()); }),
              "ERROR : NKPopUp : openPopUp - name must be a module path, got nil");
}
