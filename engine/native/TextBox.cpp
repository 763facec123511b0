/*
 * Draws text boxes and routes typing and touches to them. A TextBox rebuilds its whole view after
 * each change, while NativeTextBoxes owns the list of boxes and decides which one has the
 * keyboard. Typing goes to that box one character at a time, changing the text first and then
 * telling the listener. Removing a box resets its view, and redraw does nothing from then on.
 */
#include "engine/native/TextBox.hpp"

#include <algorithm>
#include <cmath>

#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/FrontLayers.hpp"

namespace nk {

namespace {

constexpr Color kBackground{1, 1, 1, 1};
constexpr Color kCaret{0.1f, 0.45f, 0.95f, 1};

// True for UTF-8 bytes of the form 10xxxxxx, which never start a character.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The characters of `text`, each with its UTF-8 continuation bytes.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t j = i + 1;
        while (j < text.size() && continuation(static_cast<unsigned char>(text[j]))) ++j;
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

TextBox::TextBox(double x, double y, double width, double height)
    : x_(x), y_(y), width_(width), height_(height), view_(Group::create()) {}

bool TextBox::contains(double x, double y) const {
    // x_ and y_ are the centre of the frame, and its edges count as inside.
    return std::abs(x - x_) <= width_ / 2 && std::abs(y - y_) <= height_ / 2;
}

void TextBox::setText(std::string text) {
    text_ = std::move(text);
    redraw();
}
void TextBox::setFont(std::string font, double size) {
    font_ = std::move(font);
    fontSize_ = size;
    redraw();
}
void TextBox::setAlign(TextAlign align) {
    align_ = align;
    redraw();
}
void TextBox::setTextColor(Color color) {
    color_ = color;
    redraw();
}
void TextBox::setHasBackground(bool on) {
    background_ = on;
    redraw();
}

void TextBox::redraw() {
    // A removed box may still be held by a caller; its setters then change the fields and draw
    // nothing.
    if (!view_) return;
    while (view_->numChildren() > 0) view_->childAt(1)->removeSelf();
    if (background_) {
        auto bg = Rect::create(width_, height_);
        bg->setPosition(x_, y_);
        bg->setFillColor(kBackground);
        view_->insert(bg);
    }
    TextOptions o;
    o.text = text_;
    o.font = font_;
    o.fontSize = fontSize_;
    o.width = width_;
    o.align = align_;
    auto t = Text::create(o);
    t->setFillColor(color_);
    // Centred in the frame while it fits, from the top once it does not.
    double textHeight = text_.empty() ? fontSize_ * 1.2 : t->height();
    // In a frame 40 high, text of 20 starts 10 above the centre, while text of 50 starts at the
    // frame's top, 20 above it. Empty text counts as 1.2 times the font size, so the caret has a
    // line to stand on.
    double top = y_ - height_ / 2 + std::max(0.0, (height_ - textHeight) / 2);
    t->setAnchor(0.5, 0);
    t->setPosition(x_, top);
    view_->insert(t);
    if (focused_) {
        // The caret after the text, on its last line.
        double lineWidth = 0;
        if (!text_.empty()) {
            // Only what follows the last newline is measured: for "ab\ncd" that is "cd".
            std::string last =
                text_.substr(text_.rfind('\n') == std::string::npos ? 0 : text_.rfind('\n') + 1);
            TextOptions m = o;
            m.text = last;
            m.width = 0;
            lineWidth = std::min(width_, Text::create(m)->width());
        }
        double left = align_ == TextAlign::Left    ? x_ - width_ / 2
                      : align_ == TextAlign::Right ? x_ + width_ / 2 - lineWidth
                                                   : x_ - lineWidth / 2;
        double caretHeight = fontSize_ * 1.1;
        auto caret = Rect::create(1.5, caretHeight);
        // A rectangle is placed by its centre. With centred text 30 wide, the line starts at x_ -
        // 15 and the caret stands at x_ + 16, its foot level with the bottom of the text.
        caret->setPosition(left + lineWidth + 1,
                           top + std::max(textHeight, caretHeight) - caretHeight / 2);
        caret->setFillColor(kCaret);
        view_->insert(caret);
    }
}

void TextBox::report(TextBoxEvent event) {
    if (listener_) {
        auto listener = listener_;  // the listener may replace itself
        listener(event);
    }
}

NativeTextBoxes::NativeTextBoxes(Runtime& runtime) : runtime_(runtime) {
    runtime.service<FrontLayers>();  // made first, so they outlive the boxes
    runtime.service<TouchInput>().setNativeViews(
        [this](const DisplayEvent& e) { return touched(e); });
}

NativeTextBoxes::~NativeTextBoxes() {
    // The handler holds `this` and must not outlive it. findService is used because the touch
    // service may no longer be there.
    if (auto* touches = runtime_.findService<TouchInput>()) touches->setNativeViews({});
    for (const auto& box : boxes_) box->view_.reset();
}

TextBoxPtr NativeTextBoxes::newTextBox(double x, double y, double width, double height) {
    auto box = std::make_shared<TextBox>(x, y, width, height);
    boxes_.push_back(box);
    box->redraw();
    runtime_.service<FrontLayers>().show(box->view_, FrontLayers::NativeViews);
    return box;
}

void NativeTextBoxes::remove(const TextBoxPtr& box) {
    if (!box || box->removed()) return;
    // Focus goes first, while the box still has a view to redraw without its caret. The layer also
    // needs the view, so it is reset last.
    if (keyboardFocus() == box) setKeyboardFocus(nullptr);
    std::erase(boxes_, box);
    runtime_.service<FrontLayers>().remove(box->view_);
    box->view_.reset();
}

void NativeTextBoxes::setKeyboardFocus(const TextBoxPtr& box) {
    auto old = keyboardFocus();
    if (old == box) return;
    // A removed box counts as none, so asking for it just takes the keyboard away.
    focus_ = box && !box->removed() ? box : nullptr;
    // Each flag is set before its redraw, because redraw draws the caret from it.
    if (old) {
        old->focused_ = false;
        old->redraw();
    }
    if (auto now = keyboardFocus()) {
        now->focused_ = true;
        now->redraw();
    }
}

bool NativeTextBoxes::type(const std::string& text) {
    if (!keyboardFocus()) return false;
    for (const std::string& c : characters(text)) {
        // A listener may take the keyboard away; the rest is typed nowhere.
        auto box = keyboardFocus();
        if (!box) break;
        // A box that is not editable swallows the character. The loop goes on, since the focus is
        // looked up again for each one.
        if (!box->editable_) continue;
        // Kept because the event carries the text before and after the change: typing "c" after
        // "ab" reports "abc", "c" and "ab".
        std::string old = box->text_;
        box->setText(old + c);
        box->report({"editing", box->text_, c, old});
    }
    return true;
}

bool NativeTextBoxes::backspace() {
    auto box = keyboardFocus();
    if (!box) return false;
    // The key still counts as taken, but with nothing to delete no event is sent.
    if (!box->editable_ || box->text_.empty()) return true;
    std::string old = box->text_;
    // Steps back from the last byte to the start of its character: "aé" has 3 bytes, so `end` goes
    // from 2 to 1 and "a" remains.
    std::size_t end = old.size() - 1;
    while (end > 0 && continuation(static_cast<unsigned char>(old[end]))) --end;
    box->setText(old.substr(0, end));
    box->report({"editing", box->text_, "", old});
    return true;
}

bool NativeTextBoxes::submit() {
    auto box = keyboardFocus();
    if (!box) return false;
    // Nothing changes on submit, so the old and new texts are the same; the box keeps the
    // keyboard.
    box->report({"submitted", box->text_, "", box->text_});
    return true;
}

bool NativeTextBoxes::touched(const DisplayEvent& e) {
    // Goes from the newest box back, so where two overlap the one made later takes the touch.
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        if (!(*it)->contains(e.x, e.y)) continue;
        // Only the start of a touch moves the keyboard, but every phase inside a box is claimed,
        // editable or not. A touch outside all boxes leaves the focus as it is.
        if (e.phase == "began" && (*it)->editable_) setKeyboardFocus(*it);
        return true;
    }
    return false;
}

}  // namespace nk
