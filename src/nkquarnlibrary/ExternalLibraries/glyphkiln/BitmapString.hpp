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
//
// A new layout reuses the string's parts: its layout storage, and the line,
// word and glyph display objects of earlier texts (a glyph image shows its new
// frame). Parts a shorter text does not use wait off the display, so a string
// that has shown texts of a shape (a counter's digits) shows them again
// without allocating.
#include <string>
#include <string_view>
#include <vector>

#include "nkquarnlibrary/AnchoredGroup.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Layout.hpp"

namespace glyphkiln {

class Spacer;

class BitmapString : public AnchoredGroup {
public:
    // `maxWidth` 0: no wrapping; `maxHeight` 0: the box is as high as the lines.
    BitmapString(FontPtr font, double size, std::string align, double maxWidth, double maxHeight);

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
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
    // How many times the string was laid out.
    std::size_t layoutCount() const { return layouts_; }

private:
    class GlyphImage;
    struct WordParts {
        nk::GroupPtr group;
        std::vector<std::shared_ptr<GlyphImage>> glyphs;
    };
    struct LineParts {
        nk::GroupPtr group;
        std::shared_ptr<Spacer> strut;
        std::vector<WordParts> words;
    };

    void relayout();
    void showLayout();
    LineParts& lineParts(std::size_t index0);
    WordParts& wordParts(LineParts& line, std::size_t index0);
    GlyphImage* glyphPart(WordParts& word, std::size_t index0, const PlacedGlyph& glyph);
    void placeChildren();

    FontPtr font_;
    std::string text_;
    double size_;
    std::string align_;
    double maxWidth_, maxHeight_;
    nk::Color color_;
    TextLayout layout_;
    std::size_t layouts_ = 0;
    // Every part made so far, by its place: a text shows a prefix of them.
    std::vector<LineParts> lines_;
    std::shared_ptr<Spacer> box_;
    nk::GroupPtr parked_;  // holds the parts the current text does not show
    std::size_t partsMade_ = 0;
};

using BitmapStringPtr = std::shared_ptr<BitmapString>;

}  // namespace glyphkiln
