#pragma once
// The platform's native multi-line text box, as a substitute drawn by the
// engine above the display list (below the activity indicator and the
// alerts): a frame in content points with a text, a font, an alignment, a
// colour and an optional white background. One box at a time has the
// keyboard; what is typed goes into it at the end of its text, one
// character at a time, each change reported to its listener as "editing";
// the keyboard's submit key reports "submitted". A touch inside a box goes
// to the box (it takes the keyboard), never to the display list below.
// Input comes from the window (SDL text input), a script (`type`) or a test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"

namespace nk {

struct TextBoxEvent {
    std::string phase;          // "editing" or "submitted"
    std::string text;           // the box's text after the change
    std::string newCharacters;  // what was typed ("" for a deletion)
    std::string oldText;        // the text before the change
};

class TextBox : public Object {
  public:
    using Listener = std::function<void(const TextBoxEvent&)>;

    TextBox(double x, double y, double width, double height);
    std::string typeName() const override { return "TextBox"; }

    double x() const { return x_; }
    double y() const { return y_; }
    double width() const { return width_; }
    double height() const { return height_; }
    bool contains(double x, double y) const;

    const std::string& text() const { return text_; }
    // Sets the text without an event, as a program does.
    void setText(std::string text);
    void setFont(std::string font, double size);
    const std::string& font() const { return font_; }
    double fontSize() const { return fontSize_; }
    void setAlign(TextAlign align);
    TextAlign align() const { return align_; }
    void setTextColor(Color color);
    Color textColor() const { return color_; }
    void setHasBackground(bool on);
    bool hasBackground() const { return background_; }
    void setEditable(bool on) { editable_ = on; }
    bool isEditable() const { return editable_; }
    void setListener(Listener listener) { listener_ = std::move(listener); }

    bool removed() const { return !view_; }
    // The drawing: a group on the front layers while the box is shown.
    const GroupPtr& view() const { return view_; }

  private:
    friend class NativeTextBoxes;
    void redraw();
    void report(TextBoxEvent event);

    double x_, y_, width_, height_;
    std::string text_, font_;
    double fontSize_ = 12;
    TextAlign align_ = TextAlign::Left;
    Color color_{0, 0, 0, 1};
    bool background_ = true, editable_ = true, focused_ = false;
    Listener listener_;
    GroupPtr view_;
};
using TextBoxPtr = std::shared_ptr<TextBox>;

// The text boxes of one runtime and its keyboard (a service).
class NativeTextBoxes {
  public:
    explicit NativeTextBoxes(Runtime& runtime);
    ~NativeTextBoxes();
    NativeTextBoxes(const NativeTextBoxes&) = delete;
    NativeTextBoxes& operator=(const NativeTextBoxes&) = delete;

    // A box centred on (x, y), shown at once.
    TextBoxPtr newTextBox(double x, double y, double width, double height);
    // Takes the box away for good (and the keyboard, if it had it).
    void remove(const TextBoxPtr& box);

    // The box the keyboard types into; null takes the keyboard away.
    void setKeyboardFocus(const TextBoxPtr& box);
    TextBoxPtr keyboardFocus() const { return focus_.lock(); }

    // The keyboard: each character (a line break for '\n') is typed into the
    // focused box with its own "editing" event; false when no box has the keyboard.
    bool type(const std::string& text);
    // Deletes the last character of the focused box.
    bool backspace();
    // The submit key.
    bool submit();

    const std::vector<TextBoxPtr>& shown() const { return boxes_; }

  private:
    bool touched(const DisplayEvent& e);

    Runtime& runtime_;
    std::vector<TextBoxPtr> boxes_;  // oldest first
    std::weak_ptr<TextBox> focus_;
};

}  // namespace nk
