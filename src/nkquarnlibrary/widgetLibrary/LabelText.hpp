#pragma once
// Label texts of the widgets: a text, or an embossed text (the text over a
// light highlight and a dark shadow), made through the text constructor, with
// one way to read and replace the string whichever kind of text it is.
#include <memory>
#include <string>

#include "engine/display/Group.hpp"
#include "engine/display/Text.hpp"

namespace widget {

struct LabelParams {
    std::string text;
    std::string font;       // empty: the system font
    double fontSize = 14;   // content points
    double width = 0;       // 0: the text's own size
    double height = 0;
    std::string align = "center";  // "left", "center" or "right"
    bool emboss = false;
};

// An embossed text: highlight, shadow and the text itself, each centred on
// the group's origin (the highlight one point lower, the shadow one higher).
// The fill colour colours the text; the highlight and shadow keep theirs.
class EmbossedText : public nk::Group {
public:
    explicit EmbossedText(const nk::TextOptions& options);
    std::string typeName() const override { return "TextObject"; }
    const std::string& text() const { return text_->text(); }
    void setText(const std::string& text);
    bool setFillColor(const nk::Paint& paint) override { return text_->setFillColor(paint); }
    using nk::DisplayObject::setFillColor;

private:
    std::shared_ptr<nk::Text> highlight_, shadow_, text_;
};

nk::DisplayObjectPtr newLabelText(const LabelParams& params);
std::string labelText(const nk::DisplayObject& label);
void setLabelText(nk::DisplayObject& label, const std::string& text);

}  // namespace widget
