/*
 * Takes skeleton-drawn buttons through creation, start, touch and stop, and checks which animation
 * plays at each point. The fixture writes small skeleton files, config() makes the table that
 * names one, and newButton() or newBase() builds a button from it. A button is put on the stage
 * and its game object started before it is touched, which is what started() does. look() then
 * reads the current animation as text.
 */
#include <gtest/gtest.h>

#include <string>

#include "SkeletonFixture.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKWidget/ButtonSkeleton.hpp"
#include "nkquarnlibrary/NKWidget/Core/NKButton.hpp"

namespace {

using ButtonBaseSkeleton::SkeletonButtonPtr;
using nk::Table;
using nk::TablePtr;
using nk::TouchPhase;
using nk::Value;

// Makes the skeleton file's text. The pressing and releasing turns last 0.2 s, the looping pressed
// and released ones 0.5 s, and these lengths decide the waits in the tests. Without the header the
// file carries no size of its own.
std::string document(bool header) {
    // An animation lasts until its last key, so the time of the second key sets the duration.
    auto turn = [](double end) {
        return R"({"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": )" + std::to_string(end) +
               R"(, "angle": 10}]}}})";
    };
    return std::string("{") + (header ? R"("skeleton": {"width": 400, "height": 200},)" : "") + R"(
      "bones": [{"name": "root"}],
      "slots": [{"name": "face", "bone": "root", "attachment": "_img/face"}],
      "skins": {"default": {"face": {"_img/face": {}}}},
      "animations": {"pressing": )" + turn(0.2) + R"(, "pressed": )" + turn(0.5) + R"(,
                     "releasing": )" + turn(0.2) + R"(, "released": )" + turn(0.5) + R"(, "spin": )" + turn(1) + "}}";
}

class SkeletonButtons : public SkeletonFixture {
protected:
    void SetUp() override {
        SkeletonFixture::SetUp();
        writeResource("button.json", document(true));
        writeResource("headless.json", document(false));
    }
    // Each call returns a fresh table, so a test may add keys to its own without affecting another
    // button.
    TablePtr config(const char* file = "button.json") {
        return Table::record(
            {{"skeleton", Table::record({{"json", file},
                                         {"customAttachmentConfigs",
                                          Table::record({{"image", Table::record({{"face", false}})}})}})}});
    }
    SkeletonButtonPtr started(const SkeletonButtonPtr& b) {
        b->setPosition(240, 160);
        runtime.service<nk::Stage>().root().insert(b);
        b->gameObject()->gameObject_start();
        return b;
    }
    // The animation on track 0 and whether it loops, as "name" or "name looping".
    std::string look(const SkeletonButtonPtr& b) {
        // A null entry means that no animation is playing on the track, as after
        // gameObject_stop().
        auto entry = b->skeleton()->getCurrentAnimationData("general");
        if (!entry) return "none";
        return entry->animationName() + (entry->loop() ? " looping" : "");
    }
    nk::TouchInput& touches() { return runtime.service<nk::TouchInput>(); }
};

TEST_F(SkeletonButtons, ATapPlaysTheFourLooksWithTheirFollowUps) {
    auto b = started(ButtonSkeleton::newButton(config()));
    EXPECT_EQ(look(b), "released looping");
    touches().touch(TouchPhase::Began, 240, 160);
    EXPECT_EQ(look(b), "pressing");
    // 300 ms outlasts the 0.2 s pressing animation, so the queued looping one has taken over. The
    // same wait works for the release.
    run(300);
    EXPECT_EQ(look(b), "pressed looping");
    touches().touch(TouchPhase::Ended, 240, 160);
    EXPECT_EQ(look(b), "releasing");
    run(300);
    EXPECT_EQ(look(b), "released looping");
}

TEST_F(SkeletonButtons, PressingAgainWhileReleasingDropsTheQueuedReleased) {
    auto b = started(ButtonSkeleton::newButton(config()));
    touches().touch(TouchPhase::Began, 240, 160);
    touches().touch(TouchPhase::Ended, 240, 160);
    // Only 50 of the 200 ms have passed, so "released" is still waiting in the queue when the
    // second press arrives.
    run(50);
    ASSERT_EQ(look(b), "releasing");
    touches().touch(TouchPhase::Began, 240, 160, 2);
    EXPECT_EQ(look(b), "pressing");
    // Long enough for a leftover "released" to show itself: pressing ends after 200 ms, and what
    // follows must be "pressed".
    run(600);
    EXPECT_EQ(look(b), "pressed looping");
}

TEST_F(SkeletonButtons, DontLoopPressedActsOnDirectCallsOnly) {
    auto c = config();
    c->set("dontLoopPressed", true);
    auto b = started(ButtonSkeleton::newButton(c));
    // The flag is honoured when look() is called from outside. The follow-up queued by a touch
    // loops regardless.
    b->look("pressed");
    EXPECT_EQ(look(b), "pressed");
    touches().touch(TouchPhase::Began, 240, 160);
    run(300);
    EXPECT_EQ(look(b), "pressed looping");
}

TEST_F(SkeletonButtons, TheTouchAreaIsAQuarterOfTheHeaderUnlessGiven) {
    auto fromHeader = ButtonSkeleton::newButton(config());
    // The header says 400 x 200, so a quarter of each side gives 100 x 50.
    EXPECT_DOUBLE_EQ(NKButton::coreOf(*fromHeader)->touchArea()->width(), 100);
    EXPECT_DOUBLE_EQ(NKButton::coreOf(*fromHeader)->touchArea()->height(), 50);

    auto given = config("headless.json");  // a file without the header
    given->set("width", 30);
    given->set("height", 20);
    auto b = ButtonSkeleton::newButton(given);
    EXPECT_DOUBLE_EQ(NKButton::coreOf(*b)->touchArea()->width(), 30);

    // One side alone is not enough: with no header to supply the height, creation fails instead of
    // guessing. A table without a skeleton file fails with a message of its own.
    auto half = config("headless.json");
    half->set("width", 30);
    EXPECT_NE(failure([&] { ButtonSkeleton::newButton(half); }).find("no \"skeleton\" header"), std::string::npos);
    EXPECT_NE(failure([&] { ButtonSkeleton::newButton(Table::make()); }).find("has no json"), std::string::npos);
}

TEST_F(SkeletonButtons, ACallersStatesKeepTheirPlaceAndGainGeneral) {
    auto c = config();
    c->get("skeleton").asTable()->set(
        "animationStates", Table::record({{"own", Table::record({{"animations", Table::list({"spin"})}})},
                                          {"zIndex", Table::list({"own"})}}));
    auto b = ButtonBaseSkeleton::newBase(c);
    // The added "general" state goes in front of the caller's own, although the caller's zIndex
    // names only "own".
    EXPECT_EQ(b->skeleton()->index(), (std::vector<std::string>{"general", "own"}));
    EXPECT_EQ(NKButton::coreOf(*b), nullptr);  // the body alone takes no touches
    // The button's record holds the very same skeleton object, not a second one.
    EXPECT_EQ(b->record().get("skeleton").as<NKSkeleton::Skeleton>(), b->skeleton());

    // The button's game object drives the skeleton's.
    runtime.service<nk::Stage>().root().insert(b);
    b->gameObject()->gameObject_start();
    EXPECT_TRUE(b->skeleton()->animating());
    EXPECT_EQ(look(b), "released looping");
    // Stopping also empties the track, which is why look() reports "none" rather than the last
    // animation.
    b->gameObject()->gameObject_stop();
    EXPECT_FALSE(b->skeleton()->animating());
    EXPECT_EQ(look(b), "none");
}

TEST_F(SkeletonButtons, ASkeletonMakesItsSkeletonButtonAttachmentsAsStartedChildren) {
    writeResource("panel.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "ok", "bone": "root", "attachment": "_bt/ok"}],
        "skins": {"default": {"ok": {"_bt/ok": {}}}}, "animations": {"idle": {}}})");
    auto entry = config();
    // The entry is an ordinary button config plus this type, which selects a skeleton button for
    // the attachment. It is filed under "ok", the part of "_bt/ok" after the prefix.
    entry->set("buttonType", "skeletonButton");
    auto panel = NKSkeleton::newSkeleton(Table::record(
        {{"json", "panel.json"},
         {"animationStates", Table::record({{"S", Table::record({{"animations", Table::list({"idle"})}})}})},
         {"mixes", Table::make()},
         {"gameObject", Table::make()},
         {"customAttachmentConfigs", Table::record({{"button", Table::record({{"ok", entry}})}})}}));
    runtime.service<nk::Stage>().root().insert(panel->group());
    panel->gameObject()->gameObject_start();
    runtime.frame(10);
    // The panel's only slot has index 0. The cast gives null if the slot shows another kind of
    // object or nothing.
    auto button = std::dynamic_pointer_cast<ButtonBaseSkeleton::SkeletonButton>(panel->skeleton().image(0));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->gameObject()->isAlive());
    EXPECT_NE(NKButton::coreOf(*button), nullptr);
    // Nothing stops the button directly: its life is tied to the panel's game object, which takes
    // it down too.
    panel->gameObject()->gameObject_stop();
    EXPECT_TRUE(button->gameObject()->isDead());
}

}  // namespace
