/*
 * Builds interface pieces: a two-image button, an aligned label, a wrapped paragraph and a
 * screen-centred image. The factories read their parameters, supply defaults and return display
 * objects. The button goes on reading its table whenever its text is set, so later changes to that
 * table show up then, while the label copies what it needs at construction. The button's touch
 * handler takes focus on the press and uses it to recognise the moves and the end that belong to
 * it.
 */
#include "nkquarnlibrary/NKUI.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKString.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace NKUI {

namespace {

constexpr double kDefaultSize = 20;

// The size a value gives when it is a number, else the default.
double numberOr(const nk::Value& v, double fallback) { return v.isNumber() ? v.asNumber() : fallback; }

nk::Value fontOf(const nk::TablePtr& params) {
    nk::Value font = params->get("font");
    return font.truthy() ? font : nk::Value(nk::kSystemFontBold);
}

// Mean of the channels on a 0 to 255 scale: white gives 255 and black 0. Above 127 the highlight
// is faint (20) and the shadow strong (128).
double brightness(nk::Color c) { return (c.r + c.g + c.b) / 3 * 255; }

// Emboss and shadow texts: light on dark colours, dark on light ones.
nk::Color highlightFor(nk::Color c) { return {1, 1, 1, (brightness(c) > 127 ? 20 : 140) / 255.0f}; }
nk::Color shadowFor(nk::Color c) { return {0, 0, 0, (brightness(c) > 127 ? 128 : 20) / 255.0f}; }

// A text in the positional form of the system's text constructor.
nk::DisplayObjectPtr positionalText(const std::string& text, double y, const nk::Value& font, const nk::Value& size) {
    return NKBitmapText::displayNewText(nk::Values{text, 0, y, font, size});
}

// A display object given as such, or an image file at a size.
nk::DisplayObjectPtr imageOf(const nk::Value& source, const nk::Value& width, const nk::Value& height) {
    // The sizes count only for a file, where a missing one becomes 0. Any other kind of source
    // gives null, which the button's constructor answers with a stop.
    if (auto object = source.as<nk::DisplayObject>()) return object;
    if (source.isString()) return nk::Image::fromFile(source.asString(), width.asNumber(0), height.asNumber(0));
    return nullptr;
}

// Labels of a high-resolution screen are made at twice their size and shown at half scale.
double labelFactor() { return nk::rt().service<nk::Stage>().metrics().scale > 1 ? 2 : 1; }

}  // namespace

nk::Color colorFrom255(const nk::Value& channels) {
    // Channels sit at positions 1 to 4 and a missing one counts as 255, so {255, 0, 0} is opaque
    // red.
    auto c = [&](double i) { return static_cast<float>(channels[i].asNumber(255) / 255); };
    return {c(1), c(2), c(3), c(4)};
}

// ---- button ----

LegacyButton::LegacyButton(nk::TablePtr params) : params_(std::move(params)) {
    // defaultX and defaultY, like overX and overY, are passed as the width and height of an image
    // file, not as a position.
    default_ = imageOf(params_->get("defaultSrc"), params_->get("defaultX"), params_->get("defaultY"));
    over_ = imageOf(params_->get("overSrc"), params_->get("overX"), params_->get("overY"));
    if (!default_ || !over_) nk::stop("NKUI", "newButton", "defaultSrc and overSrc must be display objects or image files");
    insert(default_);
    insert(over_);
    over_->setVisible(false);
    if (params_->get("overAlpha").isNumber()) over_->setAlpha(params_->get("overAlpha").asNumber());
    if (params_->get("overScale").isNumber()) {
        // Multiplies the scale the image already has: 0.5 with an overScale of 1.2 becomes 0.6.
        double k = params_->get("overScale").asNumber();
        over_->setScale(over_->xScale() * k, over_->yScale() * k);
    }
    for (auto [key, slot] : {std::pair{"onPress", &onPress_}, {"onRelease", &onRelease_}, {"onEvent", &onEvent_}}) {
        if (params_->get(key).isFunction()) *slot = params_->get(key);
    }
    id_ = params_->get("id");
    if (params_->get("text").truthy()) setText(params_->get("text").toString());
    reanchor();
    addEventListener("touch", [this](nk::DisplayEvent& e) { return touch(e); });
}

// `size` must already include `labelFactor`, as in `setText`: a size of 20 on a high-resolution
// screen arrives as 40 and is shown at half scale, so it still looks like 20.
nk::DisplayObjectPtr LegacyButton::labelText(const std::string& text, double size) {
    auto t = positionalText(text, 0, fontOf(params_), size);
    insert(t);
    t->setScale(1 / labelFactor(), 1 / labelFactor());
    return t;
}

void LegacyButton::setText(const std::string& text) {
    // The old texts leave the group and their slots are cleared. Otherwise a text set without
    // emboss after one with it would keep stale copies.
    for (auto* old : {&text_, &shadow_, &highlight_}) {
        if (*old) remove(*old);
        old->reset();
    }
    double size = numberOr(params_->get("size"), kDefaultSize) * labelFactor();
    double offsetX = numberOr(params_->get("offsetX"), 0), offsetY = numberOr(params_->get("offsetY"), 0);
    nk::Color color = colorFrom255(params_->get("textColor"));
    if (params_->get("emboss").truthy()) {
        highlight_ = labelText(text, size);
        highlight_->setFillColor(highlightFor(color));
        placeChild(*highlight_, offsetX + 1.5, offsetY + 1.5);
        shadow_ = labelText(text, size);
        shadow_->setFillColor(shadowFor(color));
        placeChild(*shadow_, offsetX - 1, offsetY - 1);
    }
    text_ = labelText(text, size);
    text_->setFillColor(color);
    placeChild(*text_, offsetX, offsetY);
    reanchor();
}

void LegacyButton::setPressed(bool pressed) {
    // Selection swaps the two images: a selected button shows the over image at rest and the
    // default one while pressed.
    bool showOver = pressed != isSelected;
    over_->setVisible(showOver);
    default_->setVisible(!showOver);
    double alpha = (isSelected ? over_ : default_)->alpha();
    for (const auto& t : {text_, shadow_, highlight_}) {
        if (t) t->setAlpha(alpha);
    }
}

void LegacyButton::setSelected(bool selected) {
    isSelected = selected;
    over_->setVisible(selected);
    default_->setVisible(!selected);
}

nk::TablePtr LegacyButton::buttonEvent(const std::string& phase, const nk::DisplayEvent& touch) {
    auto e = nk::Table::record({{"isActive", isActive}, {"target", self()}});
    if (!id_.isNil()) e->set("id", id_);
    // Positions are reported from the button's top-left corner: a touch at x 130 on bounds
    // starting at 100 gives 30.
    nk::Bounds b = contentBounds();
    e->set("phase", phase);
    e->set("x", touch.x - b.xMin);
    e->set("y", touch.y - b.yMin);
    return e;
}

bool LegacyButton::touch(nk::DisplayEvent& event) {
    if (!isActive) return false;
    auto touchRecord = [&] {
        return nk::Table::record({{"name", event.name}, {"phase", event.phase}, {"x", event.x}, {"y", event.y},
                                  {"xStart", event.xStart}, {"yStart", event.yStart}, {"id", event.id},
                                  {"target", self()}});
    };
    nk::Value result = false;
    auto& stage = nk::rt().service<nk::Stage>();
    if (event.phase == "began") {
        setPressed(true);
        // `onEvent` takes precedence; `onPress` runs only without it and gets the raw touch
        // instead of a button event.
        if (onEvent_) {
            result = onEvent_.call1({buttonEvent("press", event)});
        } else if (onPress_) {
            result = onPress_.call1({touchRecord()});
        }
        // With focus, this touch's later phases come here even after the finger leaves the button.
        stage.setFocus(self(), event.id);
        isFocus = true;
    } else if (isFocus) {
        // Reached only after a press that began here. Sliding off restores the resting look and
        // sliding back presses again.
        bool inside = contentBounds().contains(event.x, event.y);
        if (event.phase == "moved") {
            setPressed(inside);
        } else if (event.phase == "ended" || event.phase == "cancelled") {
            setPressed(false);
            // A release counts only inside the bounds; a cancelled touch just resets the look and
            // the focus.
            if (event.phase == "ended" && inside) {
                if (onEvent_) {
                    result = onEvent_.call1({buttonEvent("release", event)});
                } else if (onRelease_) {
                    result = onRelease_.call1({touchRecord()});
                }
            }
            stage.releaseFocus(event.id);
            isFocus = false;
        }
    }
    // True only when a callback run for this event returned something truthy; moves give false.
    return result.truthy();
}

std::shared_ptr<LegacyButton> newButton(nk::TablePtr params) {
    if (!params) params = nk::Table::make();
    auto button = std::make_shared<LegacyButton>(params);
    if (params->get("x").isNumber()) button->setX(params->get("x").asNumber());
    if (params->get("y").isNumber()) button->setY(params->get("y").asNumber());
    return button;
}

// ---- label ----

LegacyLabel::LegacyLabel(nk::TablePtr params, const nk::TablePtr& bounds)
    : left_(bounds->get(1).asNumber()), top_(bounds->get(2).asNumber()), width_(bounds->get(3).asNumber()),
      align_(params->get("align").asString("center")),
      shadowOffsetY_(numberOr(params->get("shadowOffSetY"), 1)) {
    nk::Value text = params->get("text");
    if (text.isNil()) nk::stop("NKUI", "newLabel", "a label with bounds needs a text");
    nk::Value font = fontOf(params);
    double size = numberOr(params->get("size"), kDefaultSize);
    nk::Color color = colorFrom255(params->get("textColor"));
    if (params->get("shadow").truthy()) {
        shadow_ = positionalText(text.toString(), 0, font, size);
        shadow_->setFillColor(shadowFor(color));
        insert(shadow_);
    }
    label_ = positionalText(text.toString(), 0, font, size);
    label_->setFillColor(color);
    insert(label_);
    place();
}

void LegacyLabel::place() {
    for (const auto& t : {shadow_, label_}) {
        if (!t) continue;
        double w = t->contentWidth();
        // The x is the text's centre. With left 10, width 100 and a text 40 wide, "left" gives 30,
        // "right" 90 and any other value 60.
        double x = align_ == "left" ? left_ + w / 2 : align_ == "right" ? left_ + width_ - w / 2 : left_ + width_ / 2;
        t->setPosition(x, t == shadow_ ? top_ + shadowOffsetY_ : top_);
    }
}

void LegacyLabel::setText(const std::string& text) {
    for (const auto& t : {shadow_, label_}) {
        if (t) NKText::setTextOf(*t, text);
    }
    place();
}

// Recolours only the front text; the shadow keeps the tone chosen at construction.
bool LegacyLabel::setFillColor(const nk::Paint& paint) { return label_->setFillColor(paint); }

nk::GroupPtr newLabel(nk::TablePtr params) {
    if (!params) params = nk::Table::make();
    nk::Value bounds = params->get("bounds");
    // Without bounds the result is a plain empty group, so a caller cannot count on getting a
    // `LegacyLabel`.
    if (!bounds.isTable()) return nk::Group::create();
    return std::make_shared<LegacyLabel>(params, bounds.asTable());
}

// ---- paragraph ----

std::vector<std::string> paragraphLines(const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line;
    // Width counts bytes, not pixels, and leaves out the space after the new word. At width 10,
    // "hello world foo" gives "hello " since 6 + 5 exceeds 10, then "world foo " since 6 + 3 fits.
    // A newline breaks the line only as a piece of its own, with spaces around it.
    for (const std::string& piece : NKString::split(text, " ")) {
        if (piece == "\n") {
            lines.push_back(std::move(line));
            line.clear();
        } else if (static_cast<double>(line.size() + piece.size()) > width) {
            // A word too long for any line leaves no empty line above it.
            if (!line.empty()) lines.push_back(std::move(line));
            line = piece + " ";
        } else {
            line += piece + " ";
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

std::shared_ptr<Paragraph> newParagraph(const std::string& string, double width, const nk::Value& params) {
    nk::TablePtr p = params.isTable() ? params.asTable() : nk::Table::record({{"size", params}});
    nk::Value size = p->get("size");
    // A size of 20 with a lineHeight of 1.5 steps by 30, so the lines get y 30, 60 and so on.
    double lineStep = numberOr(size, nk::TextOptions{}.fontSize) * numberOr(p->get("lineHeight"), 1);
    nk::Value color = p->get("color").truthy()       ? p->get("color")
                      : p->get("textColor").truthy() ? p->get("textColor")
                                                     : nk::Value(nk::Table::list({255, 255, 255}));
    // The chosen colour is written into the params, so a table passed by the caller carries it
    // afterwards.
    p->set("color", color);
    nk::Color c = colorFrom255(color);
    c.a = 1;
    auto group = std::make_shared<Paragraph>();
    std::vector<std::string> lines = paragraphLines(string, width);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        group->text += lines[i];
        auto t = positionalText(lines[i], lineStep * static_cast<double>(i + 1), p->get("font"), size);
        t->setFillColor(c);
        group->insert(t);
    }
    return group;
}

// ---- full-screen image ----

nk::DisplayObjectPtr newImageAllRect(nk::Group& group, const std::string& file, double width, double height) {
    const NKDevices::Platform& device = NKDevices::platform();
    auto withSuffix = [&](const std::string& suffix) {
        std::string name;
        // "bg.png" with "_1024x768" becomes "bg_1024x768.png".
        for (char ch : file) name += ch == '.' ? suffix + "." : std::string(1, ch);
        return name;
    };
    nk::ImagePtr image;
    double scale = 1;
    if (device.android) {
        image = nk::Image::fromFile(withSuffix("_960x540"));
        // 16/27 shows 960 by 540 as about 569 by 320.
        scale = 16.0 / 27.0;
    } else if (device.iPad) {
        image = nk::Image::fromFile(withSuffix("_1024x768"));
        // 15/32 shows 1024 by 768 as 480 by 360. The width and height arguments count only in the
        // last branch.
        scale = 15.0 / 32.0;
    } else {
        image = nk::Image::fromFile(file, width, height);
    }
    if (!image) return nullptr;
    image->setScale(scale, scale);
    group.insert(image);
    const auto& screen = NKScreenDimensions::screen();
    image->setPosition(screen.centerX, screen.centerY);
    return image;
}

void registerGlobalFont(const std::string& fontName, const std::string& globalName) {
    nk::rt().setGlobal(globalName, fontName);
}

nk::Value load() {
    auto record = nk::Table::record({{"registerGlobalFont", nk::makeFunction([](const nk::Values& args) {
                                          registerGlobalFont(nk::arg(args, 0).toString(), nk::arg(args, 1).toString());
                                          return nk::Values{};
                                      })}});
    nk::rt().setGlobal("NKUI", record);
    return record;
}

}  // namespace NKUI
