#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"

#include "engine/display/Image.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/MissingGlyphs.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Spacer.hpp"

namespace glyphkiln {

// A glyph image that shows the frame of whichever glyph its place holds now.
class BitmapString::GlyphImage : public nk::Image {
public:
    using nk::Image::Image;
    void show(const std::shared_ptr<nk::ImageSheet>& sheet, int frameIndex) {
        if (sheet != this->sheet() || frameIndex != this->frameIndex()) showFrame(sheet, frameIndex);
    }
};

namespace {

// Every glyph image and spacer below `group`.
template <class Apply>
void forEachPart(nk::Group& group, const Apply& apply) {
    for (const auto& child : group.children()) {
        if (child->isGroup()) {
            forEachPart(static_cast<nk::Group&>(*child), apply);
        } else {
            apply(*child);
        }
    }
}

// Shows `part(0)` .. `part(count - 1)` in `group` between its `lead` first and
// `trail` last children. A group always shows a prefix of its parts, so only
// its end changes: parts beyond `count` move to `parked`, missing ones come in.
template <class Part>
void showParts(nk::Group& group, std::size_t lead, std::size_t trail, std::size_t count, nk::Group& parked,
               const Part& part) {
    std::size_t shown = group.numChildren() - lead - trail;
    for (; shown > count; --shown) parked.insert(group.childAt(lead + shown));
    for (; shown < count; ++shown) group.insertAt(lead + shown + 1, part(shown));
}

}  // namespace

BitmapString::BitmapString(FontPtr font, double size, std::string align, double maxWidth, double maxHeight)
    : font_(std::move(font)), size_(size), align_(std::move(align)), maxWidth_(maxWidth),
      maxHeight_(maxHeight), box_(std::make_shared<Spacer>(0, 0)), parked_(nk::Group::create()) {
    insert(box_);
    relayout();
}

void BitmapString::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    relayout();
}

void BitmapString::setFont(FontPtr font) {
    font_ = std::move(font);
    relayout();
}

void BitmapString::setSize(double size) {
    size_ = size;
    relayout();
}

void BitmapString::setAlign(std::string align) {
    align_ = std::move(align);
    alignLayout(layout_, alignFromName(align_));
    placeChildren();
}

bool BitmapString::setFillColor(const nk::Paint& paint) {
    color_ = paint.color;
    forEachPart(*this, [&](nk::DisplayObject& part) { part.setFillColor(nk::Paint::solid(color_)); });
    return true;
}

void BitmapString::setBlendMode(nk::BlendMode mode) {
    nk::DisplayObject::setBlendMode(mode);
    forEachPart(*this, [mode](nk::DisplayObject& part) { part.setBlendMode(mode); });
}

void BitmapString::relayout() {
    ++layouts_;
    layoutText({font_.get(), text_, size_, maxWidth_, maxHeight_, alignFromName(align_)}, layout_);
    if (font_) reportMissingGlyphs(font_->name, layout_.missing);
    if (removed()) return;  // its parts went with it
    showLayout();
    setFillColor(nk::Paint::solid(color_));
    setBlendMode(blendMode());
    placeChildren();
}

// The layout's lines, words and glyphs shown by the parts of the same places.
void BitmapString::showLayout() {
    for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
        const LaidLine& laidLine = layout_.lines[i];
        LineParts& line = lineParts(i);
        line.strut->setHeight(laidLine.strutHeight);
        auto words = layout_.wordsOf(laidLine);
        for (std::size_t j = 0; j < words.size(); ++j) {
            WordParts& word = wordParts(line, j);
            word.group->setPosition(words[j].x, words[j].y);
            std::size_t shown = 0;
            for (const PlacedGlyph& g : layout_.glyphsOf(words[j])) {
                GlyphImage* image = glyphPart(word, shown, g);
                if (!image) continue;
                ++shown;
                image->setAnchor(0, 0);
                image->setScale(g.width / image->width(), g.height / image->height());
                image->setPosition(g.x, g.y);
            }
            showParts(*word.group, 0, 0, shown, *parked_, [&](std::size_t k) { return word.glyphs[k]; });
        }
        showParts(*line.group, 1, 0, words.size(), *parked_, [&](std::size_t j) { return line.words[j].group; });
    }
    showParts(*this, 0, 1, layout_.lines.size(), *parked_, [&](std::size_t i) { return lines_[i].group; });
    box_->setWidth(layout_.rect.width());
    box_->setHeight(layout_.rect.height());
    // A later text parks only parts made by now: room for all of them.
    parked_->reserve(partsMade_);
}

// The parts of line `index0`: a group holding an invisible strut, then its words.
BitmapString::LineParts& BitmapString::lineParts(std::size_t index0) {
    if (index0 == lines_.size()) {
        LineParts line{nk::Group::create(), std::make_shared<Spacer>(1, 0), {}};
        line.group->insert(line.strut);
        lines_.push_back(std::move(line));
        ++partsMade_;
    }
    return lines_[index0];
}

BitmapString::WordParts& BitmapString::wordParts(LineParts& line, std::size_t index0) {
    if (index0 == line.words.size()) {
        line.words.push_back({nk::Group::create(), {}});
        ++partsMade_;
    }
    return line.words[index0];
}

// The image of glyph place `index0` of `word` showing `glyph`; null when its
// page lacks the frame (the glyph is not drawn and takes no place).
BitmapString::GlyphImage* BitmapString::glyphPart(WordParts& word, std::size_t index0, const PlacedGlyph& glyph) {
    const auto& sheet = font_->spritesheets.at(glyph.sprite.spritesheet).sheet;
    if (!sheet || !sheet->frame(glyph.sprite.frame)) return nullptr;
    if (index0 == word.glyphs.size()) {
        word.glyphs.push_back(std::make_shared<GlyphImage>(sheet, glyph.sprite.frame));
        ++partsMade_;
    } else {
        word.glyphs[index0]->show(sheet, glyph.sprite.frame);
    }
    return word.glyphs[index0].get();
}

// Lines and box rectangle where the layout puts them, then the block anchored.
void BitmapString::placeChildren() {
    for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
        placeChild(*childAt(i + 1), layout_.lines[i].x, layout_.lines[i].y);
    }
    placeChild(*childAt(numChildren()), layout_.rect.left, layout_.rect.top);
    reanchor();
}

}  // namespace glyphkiln
