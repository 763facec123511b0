#pragma once
// A bitmap string: a display group of glyph images cut from a bitmap font's
// page sheets, laid out in lines and words (see Layout.hpp), anchored as one
// block (default anchor: the centre). Its children after a layout: one group
// per line, top to bottom (an invisible strut, then its words, each a group
// of glyph images), then the invisible box rectangle.
//
// Changing the text, font or size lays the string out again (an equal text
// does nothing); changing the alignment only moves the lines. The colour,
// blend mode, anchor and scale survive every layout. A character the font
// lacks shows as the font's replacement glyph and is reported on the console,
// once per font and code point (MissingGlyphs.hpp).
#include <optional>
#include <string>

#include "nkquarnlibrary/AnchoredGroup.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Layout.hpp"

namespace glyphkiln {

class BitmapString : public AnchoredGroup {
public:
    // `maxWidth` 0: no wrapping; `maxHeight` 0: the box is as high as the lines.
    BitmapString(FontPtr font, double size, std::string align, double maxWidth, double maxHeight);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const FontPtr& font() const { return font_; }
    void setFont(FontPtr font);
    double size() const { return size_; }  // font size in content points
    void setSize(double size);
    const std::string& align() const { return align_; }  // as given; unknown names align left
    void setAlign(std::string align);
    double maxWidth() const { return maxWidth_; }
    double maxHeight() const { return maxHeight_; }

    // Colours every glyph (and the invisible rectangles); kept for later layouts.
    bool setFillColor(const nk::Paint& paint) override;
    using nk::DisplayObject::setFillColor;
    nk::Color color() const { return color_; }
    // Draws every glyph in this mode; kept for later layouts.
    void setBlendMode(nk::BlendMode mode) override;

    const TextLayout& layout() const { return layout_; }
    // How many times the string was laid out (a layout rebuilds every glyph).
    std::size_t layoutCount() const { return layouts_; }

private:
    void relayout();
    void placeChildren();

    FontPtr font_;
    std::string text_;
    double size_;
    std::string align_;
    double maxWidth_, maxHeight_;
    nk::Color color_;
    TextLayout layout_;
    std::size_t layouts_ = 0;
};

using BitmapStringPtr = std::shared_ptr<BitmapString>;

}  // namespace glyphkiln
