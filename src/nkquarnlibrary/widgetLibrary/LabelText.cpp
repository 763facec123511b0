/*
 * Builds the label strings of widgets and lets callers read or replace them without knowing which
 * kind they hold. The emboss flag picks a single text or a group of three equal texts, and both
 * come from the same constructor. The reading and writing functions tell the two apart again with
 * a dynamic cast and then work through NKText.
 */
#include "nkquarnlibrary/widgetLibrary/LabelText.hpp"

#include "engine/display/Fonts.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace widget {

namespace {

nk::DisplayObjectPtr constructText(const LabelParams& p) {
    auto record = nk::Table::record({{"text", p.text},
                                     {"font", p.font.empty() ? std::string(nk::kSystemFont) : p.font},
                                     {"fontSize", p.fontSize},
                                     {"width", p.width},
                                     {"height", p.height},
                                     {"align", p.align}});
    return NKBitmapText::displayNewText(record);
}

}  // namespace

EmbossedText::EmbossedText(const LabelParams& params)
    : highlight_(constructText(params)), shadow_(constructText(params)), text_(constructText(params)) {
    highlight_->setFillColor(nk::Color{1, 1, 1, 0.6f});
    highlight_->setY(1);
    shadow_->setFillColor(nk::Color{0, 0, 0, 0.6f});
    shadow_->setY(-1);
    insert(highlight_);
    insert(shadow_);
    insert(text_);
}

std::string EmbossedText::text() const { return NKText::textOf(*text_); }

void EmbossedText::setText(const std::string& text) {
    // Each copy must take the new string, or the old one would show behind the text; text() reads
    // text_ alone and relies on the three being equal.
    for (const auto& t : {highlight_, shadow_, text_}) NKText::setTextOf(*t, text);
}

nk::DisplayObjectPtr newLabelText(const LabelParams& params) {
    if (params.emboss) return std::make_shared<EmbossedText>(params);
    return constructText(params);
}

std::string labelText(const nk::DisplayObject& label) {
    if (auto* e = dynamic_cast<const EmbossedText*>(&label)) return e->text();
    return NKText::textOf(label);
}

void setLabelText(nk::DisplayObject& label, const std::string& text) {
    if (auto* e = dynamic_cast<EmbossedText*>(&label)) {
        e->setText(text);
    } else {
        NKText::setTextOf(label, text);
    }
}

}  // namespace widget
