#pragma once
// Label texts of the widgets: a text, or an embossed text (the text over a
// light highlight and a dark shadow), each made by the system's text
// constructor (so a font with a bitmap version gives bitmap strings), with
// one way to read and replace the string whichever kind of text it is.
#include <memory>
#include <string>

#include "engine/display/Group.hpp"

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
    explicit EmbossedText(const LabelParams& params);
    std::string typeName() const override { return "TextObject"; }
    std::string text() const;
    void setText(const std::string& text);
    bool setFillColor(const nk::Paint& paint) override { return text_->setFillColor(paint); }
    using nk::DisplayObject::setFillColor;

private:
    nk::DisplayObjectPtr highlight_, shadow_, text_;
};

nk::DisplayObjectPtr newLabelText(const LabelParams& params);
std::string labelText(const nk::DisplayObject& label);
void setLabelText(nk::DisplayObject& label, const std::string& text);

}  // namespace widget
