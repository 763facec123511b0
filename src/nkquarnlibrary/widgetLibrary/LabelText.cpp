#include "nkquarnlibrary/widgetLibrary/LabelText.hpp"

#include "engine/display/Fonts.hpp"

namespace widget {

namespace {

nk::TextAlign alignNamed(const std::string& align) {
    if (align == "center") return nk::TextAlign::Center;
    if (align == "right") return nk::TextAlign::Right;
    return nk::TextAlign::Left;
}

}  // namespace

EmbossedText::EmbossedText(const nk::TextOptions& options)
    : highlight_(nk::Text::create(options)), shadow_(nk::Text::create(options)), text_(nk::Text::create(options)) {
    highlight_->setFillColor(nk::Color{1, 1, 1, 0.6f});
    highlight_->setY(1);
    shadow_->setFillColor(nk::Color{0, 0, 0, 0.6f});
    shadow_->setY(-1);
    insert(highlight_);
    insert(shadow_);
    insert(text_);
}

void EmbossedText::setText(const std::string& text) {
    for (const auto& t : {highlight_, shadow_, text_}) t->setText(text);
}

nk::DisplayObjectPtr newLabelText(const LabelParams& params) {
    nk::TextOptions options;
    options.text = params.text;
    options.font = params.font.empty() ? nk::kSystemFont : params.font;
    options.fontSize = params.fontSize;
    options.width = params.width;
    options.height = params.height;
    options.align = alignNamed(params.align);
    if (params.emboss) return std::make_shared<EmbossedText>(options);
    return nk::Text::create(options);
}

std::string labelText(const nk::DisplayObject& label) {
    if (auto* t = dynamic_cast<const nk::Text*>(&label)) return t->text();
    if (auto* e = dynamic_cast<const EmbossedText*>(&label)) return e->text();
    return {};
}

void setLabelText(nk::DisplayObject& label, const std::string& text) {
    if (auto* t = dynamic_cast<nk::Text*>(&label)) t->setText(text);
    if (auto* e = dynamic_cast<EmbossedText*>(&label)) e->setText(text);
}

}  // namespace widget
