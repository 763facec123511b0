#pragma once
// The native text field (module "nkquarnlibrary.NKTextField"): an editable
// text for screens built from display objects. At rest it shows its text
// word-wrapped over a coloured background; a touch on it opens the
// platform's native text box in the same place, with the keyboard, and
// every edit is copied back, cut to `maxLength` bytes (at a whole UTF-8
// character) and reported to `callback`. A touch anywhere else, the submit
// key or a typed line break ends the editing; the touch that ends it goes no
// further. Loading the module defines the global function `autoWrappedText`.
//
// Parameters (a record is required; absent keys take their defaults): `x`,
// `y` (0), `group`, `font` (the system font), `size` (12), `width` (100),
// `align` ("center"), `color` {1, 1, 1}, `backgroundColor` {0, 0, 0, 0},
// `maxLength` (no limit), `callback`, `text` ("").
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "engine/native/TextBox.hpp"

namespace NKTextField {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKTextField";

// `text` wrapped to `width` at white space and after hyphens: one line of
// `font` at `size` per row, centred on the group's origin (one line on it;
// of two, the first 1.3 x size above the second, which is on it; more stack
// 1.3 x size apart, centred), over a `width` x 2 size background rectangle.
nk::GroupPtr autoWrappedText(const std::string& text, const std::string& font, double size,
                             nk::Color color, double width, const std::string& align,
                             nk::Color backgroundColor);

// The first bytes of `text`, at most `maxBytes`, ending at a whole character.
std::string cutToBytes(const std::string& text, std::size_t maxBytes);

class TextField : public nk::Object {
  public:
    std::string typeName() const override { return "textField"; }

    double x = 0, y = 0;
    std::weak_ptr<nk::Group> group;
    bool hasGroup = false;
    std::string font;
    double size = 12, width = 100;
    std::string align = "center";
    nk::Color color{1, 1, 1, 1}, backgroundColor{0, 0, 0, 0};
    std::optional<std::size_t> maxLength;  // bytes; none: no limit
    nk::Value callback;                    // called with the new text after every edit

    std::string text;  // the committed text
    nk::DisplayObjectPtr textArea;
    // Its touch listener holds the field, so the field holds it weakly.
    std::weak_ptr<nk::DisplayObject> touchArea;
    nk::TextBoxPtr nativeTextField;  // while editing
    bool isEditing = false;

    // Builds the text area again from `text` (hidden while editing).
    void updateText();
    void addEditableTextField();
    void removeEditableTextField();
    void handlerFunction(const nk::TextBoxEvent& event);
    // Takes the field away: text area, hit area, touch focus, native box and keyboard.
    void remove();

  private:
    friend std::shared_ptr<TextField> create(const nk::TablePtr& params);
    bool touched(const nk::DisplayEvent& event);
    void endEditing();
};
using TextFieldPtr = std::shared_ptr<TextField>;

// Stops without a parameter record. The field lives as long as its hit area is shown.
TextFieldPtr create(const nk::TablePtr& params);

// {new}; loading defines the global `autoWrappedText`.
nk::Value moduleValue();

}  // namespace NKTextField
