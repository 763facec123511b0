/*
 * Drives the native text boxes through a simulated keyboard and touches, without a real window.
 * Typing goes to the one box that holds the keyboard focus, and each character changes the text
 * and then reaches that box's listener as an event. The fixture's listener gathers these events in
 * one list, which the tests compare with the text of the box. Focus is the state the tests share:
 * a touch or a direct call gives it, and removing the box takes it away, even in the middle of
 * typing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/TextBox.hpp"

namespace {

class TextBoxes : public ::testing::Test {
  protected:
    // Declared first because the reference below is taken from it, and members are initialised in
    // the order of their declaration.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::NativeTextBoxes& boxes = runtime.service<nk::NativeTextBoxes>();
    std::vector<nk::TextBoxEvent> events;

    nk::TextBoxPtr box(double x = 100, double y = 100) {
        auto b = boxes.newTextBox(x, y, 120, 24);
        // Boxes made here report to the same list, so the events stand in the order in which they
        // were sent.
        b->setListener([this](const nk::TextBoxEvent& e) { events.push_back(e); });
        return b;
    }
};

TEST_F(TextBoxes, TheKeyboardTypesIntoTheFocusedBoxOneCharacterAtATime) {
    auto b = box();
    // Without a focused box, typing is refused and sends nothing.
    EXPECT_FALSE(boxes.type("x"));
    EXPECT_TRUE(events.empty());
    boxes.setKeyboardFocus(b);
    b->setText("h");  // a program's change sends nothing
    // Two characters but three bytes in UTF-8. The two events expected next show that typing goes
    // by character: the first has é whole, with the h set by the program as its old text.
    ASSERT_TRUE(boxes.type("é!"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].phase, "editing");
    EXPECT_EQ(events[0].newCharacters, "é");
    EXPECT_EQ(events[0].oldText, "h");
    EXPECT_EQ(events[1].text, "hé!");
    ASSERT_TRUE(boxes.backspace());
    ASSERT_TRUE(boxes.backspace());  // the two bytes of é go together
    EXPECT_EQ(b->text(), "h");
    EXPECT_EQ(events.back().newCharacters, "");
    ASSERT_TRUE(boxes.submit());
    EXPECT_EQ(events.back().phase, "submitted");
    // The box keeps the focus, but while it is not editable the typed characters leave its text
    // alone.
    b->setEditable(false);
    boxes.type("zz");
    EXPECT_EQ(b->text(), "h");
}

TEST_F(TextBoxes, AListenerThatTakesTheKeyboardAwayEndsTheTyping) {
    auto b = box();
    boxes.setKeyboardFocus(b);
    b->setListener([&](const nk::TextBoxEvent& e) {
        events.push_back(e);
        // The box is removed from inside its own listener, while type still has characters to
        // deliver. Of "ab\ncd" the a, the b and the line break are reported, 3 events in all; c
        // and d must go nowhere.
        if (e.newCharacters == "\n") boxes.remove(b);
    });
    boxes.type("ab\ncd");
    EXPECT_EQ(events.size(), 3u);
    EXPECT_TRUE(b->removed());
    EXPECT_FALSE(boxes.keyboardFocus());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TextBoxes, ATouchInsideABoxIsTheBoxsAndGivesItTheKeyboard) {
    // A large shape beneath the box that listens for touches and taps; anything the box lets
    // through would show up in heard.
    auto below = nk::place(nullptr, nk::Rect::create(400, 400));
    below->setPosition(200, 200);
    std::vector<std::string> heard;
    below->addEventListener("touch",
                            [&](nk::DisplayEvent& e) { return heard.push_back(e.phase), true; });
    below->addEventListener("tap", [&](nk::DisplayEvent&) { return heard.push_back("tap"), true; });
    auto b = box(100, 100);
    auto& touches = runtime.service<nk::TouchInput>();
    touches.tap(150, 105);  // inside the box
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(boxes.keyboardFocus(), b);
    // The touch begins on the box and ends at 300, 300, a point where the shape does hear a tap,
    // as the last lines show. It still hears nothing here: where a touch begins decides who gets
    // it until it ends.
    touches.touch(nk::TouchPhase::Began, 100, 100, 3);
    touches.touch(nk::TouchPhase::Moved, 300, 300, 3);  // leaving the box, still the box's
    touches.touch(nk::TouchPhase::Ended, 300, 300, 3);
    EXPECT_TRUE(heard.empty());
    touches.tap(300, 300);
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended", "tap"}));
}

TEST_F(TextBoxes, BoxesAreDrawnInFrontAndRemovedForGood) {
    auto b = box();
    // Placed after the box, so in plain order of insertion it would cover it.
    auto later = nk::place(nullptr, nk::Rect::create(10, 10));
    runtime.frame(16);  // the front layers go back on top before drawing
    auto& root = runtime.service<nk::Stage>().root();
    // Children are numbered from 1, so the index numChildren() is the last child, the one drawn in
    // front.
    EXPECT_EQ(root.childAt(root.numChildren()), b->view());
    boxes.setKeyboardFocus(b);
    boxes.remove(b);
    EXPECT_TRUE(b->removed());
    EXPECT_FALSE(boxes.keyboardFocus());
    EXPECT_EQ(root.childAt(root.numChildren()), later);
    boxes.setKeyboardFocus(b);  // a removed box takes no keyboard
    EXPECT_FALSE(boxes.keyboardFocus());
}

}  // namespace
