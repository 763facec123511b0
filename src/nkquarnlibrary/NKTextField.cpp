/*
 * Shows a text field as wrapped display text and swaps it for a native text box while it is
 * edited. Creating a field draws the text, then lays an invisible touch area at its position; a
 * touch there opens the native box, and the next one closes it. The box's events update the stored
 * string, rebuild the hidden display text and call the callback. The editing flag, the box and the
 * touch focus change together, so each way out of editing, including removal of the touch area,
 * has to reset all three.
 */
#include "nkquarnlibrary/NKTextField.hpp"

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Utf8.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace NKTextField {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kModule = "NKTextField";
constexpr double kLineSpacing = 1.3;

// The cast matters for bytes of multi-byte characters: std::isspace is undefined for a negative
// char.
bool separator(char c) { return c == '-' || std::isspace(static_cast<unsigned char>(c)); }

// The words of a paragraph, each with the run of white space and hyphens after it.
std::vector<std::string> words(const std::string& paragraph) {
    // "well-known fact" gives "well-", "known " and "fact", so joining the words restores the
    // paragraph. Separators at its start are dropped, a leading hyphen included.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < paragraph.size() && separator(paragraph[i])) ++i;  // nothing before the first word
    while (i < paragraph.size()) {
        std::size_t start = i;
        while (i < paragraph.size() && !separator(paragraph[i])) ++i;
        while (i < paragraph.size() && separator(paragraph[i])) ++i;
        out.push_back(paragraph.substr(start, i - start));
    }
    return out;
}

TablePtr textParams(const std::string& text, const std::string& font, double size) {
    auto p = Table::record({{"text", text}, {"fontSize", size}});
    // An empty font name is left out of the record, so the text constructor sees no `font` key at
    // all.
    if (!font.empty()) p->set("font", font);
    return p;
}

// The width of `text` as display text (a text object made for the measure only).
double measure(const std::string& text, const std::string& font, double size) {
    auto t = NKBitmapText::displayNewText(textParams(text, font, size));
    return t ? t->width() : 0;
}

std::vector<std::string> wrap(const std::string& text, const std::string& font, double size,
                              double width) {
    // Fills lines greedily, one paragraph per line break. Each word is measured together with the
    // line so far, which makes a text object per try, so long texts cost accordingly. An empty
    // paragraph adds no line, so blank lines vanish from the result.
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line;
        for (const std::string& word : words(text.substr(from, end - from))) {
            if (measure(line + word, font, size) <= width) {
                line += word;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line = word;
            // Too wide by itself: alone on its line, and the next word starts another.
            if (measure(word, font, size) > width) {
                lines.push_back(word);
                line.clear();
            }
        }
        if (!line.empty()) lines.push_back(line);
        // Steps over the line break. After the last paragraph this is one past the text's size,
        // which ends the loop.
        from = end + 1;
    }
    return lines;
}

double lineY(std::size_t i, std::size_t n, double size) {
    double step = kLineSpacing * size;
    // With size 10 the step is 13: one line sits at 0, two at -13 and 0, three at -13, 0 and 13.
    // Other counts are centred on the origin.
    if (n == 2) return (static_cast<double>(i) - 1) * step;  // the second line on the origin
    return (static_cast<double>(i) - (static_cast<double>(n) - 1) / 2) * step;
}

// Any other string, "center" included, centres the text.
nk::TextAlign textAlign(const std::string& align) {
    if (align == "left") return nk::TextAlign::Left;
    if (align == "right") return nk::TextAlign::Right;
    return nk::TextAlign::Center;
}

nk::Stage& stage() { return nk::rt().service<nk::Stage>(); }

}  // namespace

nk::GroupPtr autoWrappedText(const std::string& text, const std::string& font, double size,
                             nk::Color color, double width, const std::string& align,
                             nk::Color backgroundColor) {
    auto group = nk::Group::create();
    // The height is two font sizes however many lines follow. It goes in before the lines so that
    // they lie over it.
    auto background = nk::Rect::create(width, 2 * size);
    background->setFillColor(backgroundColor);
    background->setPosition(0, 0);
    group->insert(background);
    std::vector<std::string> lines = wrap(text, font, size, width);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TablePtr p = textParams(lines[i], font, size);
        p->set("width", width);
        p->set("align", align);
        auto line = NKBitmapText::displayNewText(p);
        // The text is drawn opaque; the alpha of the given colour is not used.
        line->setFillColor(nk::Color{color.r, color.g, color.b, 1});
        line->setAnchor(0.5, 0.5);
        line->setPosition(0, lineY(i, lines.size(), size));
        group->insert(line);
    }
    return group;
}

std::string cutToBytes(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // `whole` remembers where the last character that fits completely ends, so a multi-byte
    // character is never split. An "a" followed by a two-byte character, cut to 2 bytes, leaves
    // "a".
    std::size_t pos = 0, whole = 0;
    while (pos < text.size()) {
        glyphkiln::decodeUtf8(text, pos);
        if (pos > maxBytes) break;
        whole = pos;
    }
    return text.substr(0, whole);
}

// Rebuilds the whole display text from the fields, so it has to run after a change to any of them.
void TextField::updateText() {
    if (textArea) textArea->removeSelf();
    textArea = autoWrappedText(text, font, size, color, width, align, backgroundColor);
    textArea->setPosition(x, y);
    // Without a group the text is placed on its own. If a group was given but no longer exists,
    // the text is placed nowhere.
    if (auto g = group.lock()) {
        g->insert(textArea);
    } else if (!hasGroup) {
        nk::place(nullptr, textArea);
    }
    // The native box shows the string during editing, and the rebuilt text would appear as well.
    if (isEditing) textArea->setVisible(false);
}

void TextField::addEditableTextField() {
    // The box is positioned in content coordinates, so the text's origin is converted out of its
    // group first. This needs a display text, which create makes before any touch can arrive.
    nk::Point at = textArea->localToContent(0, 0);
    auto& boxes = nk::rt().service<nk::NativeTextBoxes>();
    nativeTextField = boxes.newTextBox(at.x, at.y, width, 2 * size);
    nativeTextField->setText(text);
    nativeTextField->setHasBackground(false);
    nativeTextField->setEditable(true);
    nativeTextField->setFont(font, size);
    nativeTextField->setAlign(textAlign(align));
    nativeTextField->setTextColor(nk::Color{color.r, color.g, color.b, 1});
    // The field owns the box, so the box's listener holds the field weakly to avoid a cycle.
    std::weak_ptr<nk::Object> weak = weak_from_this();
    nativeTextField->setListener([weak](const nk::TextBoxEvent& e) {
        if (auto field = std::static_pointer_cast<TextField>(weak.lock()))
            field->handlerFunction(e);
    });
    boxes.setKeyboardFocus(nativeTextField);
    textArea->setVisible(false);
}

// Also works with no box open: it then just makes the display text visible again.
void TextField::removeEditableTextField() {
    if (nativeTextField) nk::rt().service<nk::NativeTextBoxes>().remove(nativeTextField);
    nativeTextField.reset();
    if (textArea) textArea->setVisible(true);
}

void TextField::endEditing() {
    stage().releaseFocusAll();
    removeEditableTextField();
    isEditing = false;
}

void TextField::handlerFunction(const nk::TextBoxEvent& event) {
    // Events that arrive after the box has been removed are ignored.
    if (!nativeTextField) return;
    if (event.phase == "editing") {
        std::string typed = nativeTextField->text();
        // A line break ends the editing; the text stays as it was before it.
        if (typed.find('\n') != std::string::npos) return endEditing();
        // The limit counts bytes, not characters. The shortened string is written back so that the
        // box and the field agree.
        if (maxLength && typed.size() > *maxLength) {
            typed = cutToBytes(typed, *maxLength);
            nativeTextField->setText(typed);
        }
        // The string is stored and the display rebuilt before the callback runs, so the callback
        // finds the field up to date. Submitting calls no callback, since each edit has already
        // been reported.
        text = typed;
        updateText();
        if (callback.isFunction()) callback.call({Value(text)});
    } else if (event.phase == "submitted") {
        endEditing();
    }
}

bool TextField::touched(const nk::DisplayEvent& event) {
    if (event.phase != "began") return true;
    if (!isEditing) {
        // The focus is taken for all touches, so the next one to begin comes here as well and ends
        // the editing.
        stage().setFocusAll(touchArea.lock());
        addEditableTextField();
        isEditing = true;
    } else {
        endEditing();
        // The rest of this touch stays here, so nothing below acts on it.
        stage().setFocus(touchArea.lock(), event.id);
    }
    return true;
}

void TextField::remove() {
    if (isEditing) stage().releaseFocusAll();
    // Cleared before the touch area is removed, so the area's removal handler finds nothing left
    // to do.
    isEditing = false;
    removeEditableTextField();
    if (textArea) textArea->removeSelf();
    if (auto area = touchArea.lock()) area->removeSelf();
}

TextFieldPtr create(const TablePtr& params) {
    if (!params) nk::stop(kModule, "new", "a parameter record is required");
    auto field = std::make_shared<TextField>();
    field->x = params->get("x").asNumber(0);
    field->y = params->get("y").asNumber(0);
    if (auto g = params->get("group").as<nk::Group>()) {
        field->group = g;
        // Kept beside the weak pointer because an empty pointer alone cannot tell "no group given"
        // from "group already destroyed".
        field->hasGroup = true;
    }
    field->font = params->get("font").asString("");
    field->size = params->get("size").asNumber(12);
    field->width = params->get("width").asNumber(100);
    field->align = params->get("align").asString("center");
    if (params->has("color")) field->color = NKStyle::colorOf(params->get("color"));
    if (params->has("backgroundColor"))
        field->backgroundColor = NKStyle::colorOf(params->get("backgroundColor"));
    Value maxLength = params->get("maxLength");
    // A missing, non-numeric or infinite `maxLength` means no limit. Otherwise it is rounded down
    // and kept at 0 or above: 12.7 gives 12 and -3 gives 0.
    if (maxLength.isNumber() && std::isfinite(maxLength.asNumber())) {
        field->maxLength =
            nk::toInteger<std::size_t>(std::floor(std::fmax(0.0, maxLength.asNumber())));
    }
    field->callback = params->get("callback");
    field->text = params->get("text").asString("");
    field->updateText();

    auto area = nk::Rect::create(field->width, field->size);
    area->setPosition(field->x, field->y);
    area->setVisible(false);
    // The area is not drawn, so it has to be made hit-testable explicitly to receive touches.
    area->setHitTestable(true);
    // The listener holds the field: it lives as long as its hit area is shown.
    area->addEventListener("touch", [field](nk::DisplayEvent& e) { return field->touched(e); });
    std::weak_ptr<nk::Object> weak = field;
    // Covers an area that disappears during editing without a call to remove, which would
    // otherwise leave the native box and the focus behind.
    area->onRemoved([weak](nk::DisplayObject&) {
        if (auto f = std::static_pointer_cast<TextField>(weak.lock()); f && f->isEditing) {
            f->isEditing = false;
            stage().releaseFocusAll();
            f->removeEditableTextField();
        }
    });
    field->touchArea = area;
    // Follows the same placement rule as the display text, so both end up in the same parent.
    if (auto g = field->group.lock()) {
        g->insert(area);
    } else if (!field->hasGroup) {
        nk::place(nullptr, area);
    }
    return field;
}

// Building the module value also registers the global `autoWrappedText`. Its arguments are text,
// font, size, colour, width, alignment and background colour; both colours must be tables or the
// call stops, while a width that is not a number becomes the screen width.
nk::Value moduleValue() {
    nk::rt().setGlobal(
        "autoWrappedText", Value(nk::makeFunction1([](const nk::Values& a) {
            auto required = [&](std::size_t i, const char* key) {
                Value v = nk::arg(a, i);
                if (!v.isTable())
                    nk::stop(kModule, "autoWrappedText", std::string(key) + " is missing");
                return NKStyle::colorOf(v);
            };
            Value size = nk::arg(a, 2), width = nk::arg(a, 4);
            return Value(autoWrappedText(
                nk::arg(a, 0).toString(), nk::arg(a, 1).asString(""),
                size.isNumber() ? size.asNumber() : 12, required(3, "color"),
                width.isNumber() ? width.asNumber() : nk::rt().global("screenWidth").asNumber(),
                nk::arg(a, 5).asString("center"), required(6, "backgroundColor")));
        })));
    // An argument that is not a table is passed on as null, which makes create stop with its
    // message.
    return Value(Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                     Value params = nk::arg(a, 0);
                                     return Value(
                                         create(params.isTable() ? params.asTable() : nullptr));
                                 }))}}));
}

}  // namespace NKTextField
