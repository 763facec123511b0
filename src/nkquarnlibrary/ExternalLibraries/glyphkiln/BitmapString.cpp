#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/MissingGlyphs.hpp"

namespace glyphkiln {

namespace {

std::shared_ptr<nk::Rect> invisibleRect(double width, double height) {
    auto r = nk::Rect::create(width, height);
    r->setAnchor(0, 0);
    r->setVisible(false);
    return r;
}

// Every glyph image and invisible rectangle below `group`.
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

nk::GroupPtr makeLine(const Font& font, const LaidLine& line) {
    auto group = nk::Group::create();
    group->insert(invisibleRect(1, line.strutHeight));
    for (const PlacedWord& w : line.words) {
        auto word = nk::Group::create();
        word->setPosition(w.x, w.y);
        for (const PlacedGlyph& g : w.glyphs) {
            const Page& page = font.spritesheets.at(g.sprite.spritesheet);
            auto image = nk::Image::fromSheet(page.sheet, g.sprite.frame);
            if (!image) continue;
            image->setAnchor(0, 0);
            image->setScale(g.width / image->width(), g.height / image->height());
            image->setPosition(g.x, g.y);
            word->insert(image);
        }
        group->insert(word);
    }
    return group;
}

template <class T>
T* partAt(const nk::Group& group, std::size_t index0) {
    return index0 < group.children().size() ? dynamic_cast<T*>(group.children()[index0].get()) : nullptr;
}

// Whether the string's parts have the shape of `laid`: its lines, each a
// strut and its words, each word one image a glyph, then the box rectangle.
bool sameShape(const nk::Group& string, const TextLayout& laid) {
    if (string.numChildren() != laid.lines.size() + 1 || !partAt<nk::Rect>(string, laid.lines.size())) return false;
    for (std::size_t i = 0; i < laid.lines.size(); ++i) {
        const auto* line = partAt<nk::Group>(string, i);
        const LaidLine& l = laid.lines[i];
        if (!line || line->numChildren() != l.words.size() + 1 || !partAt<nk::Rect>(*line, 0)) return false;
        for (std::size_t j = 0; j < l.words.size(); ++j) {
            const auto* word = partAt<nk::Group>(*line, j + 1);
            if (!word || word->numChildren() != l.words[j].glyphs.size()) return false;
        }
    }
    return true;
}

// The parts of a string of the same shape moved to `laid`: a glyph image
// that shows another frame is replaced, the others stay (a counter's new
// digits cost one image each, not a whole string). False when a frame is
// missing; the string is then built again.
bool refit(nk::Group& string, const Font& font, const TextLayout& laid) {
    for (std::size_t i = 0; i < laid.lines.size(); ++i) {
        auto& line = *partAt<nk::Group>(string, i);
        const LaidLine& l = laid.lines[i];
        partAt<nk::Rect>(line, 0)->setHeight(l.strutHeight);
        for (std::size_t j = 0; j < l.words.size(); ++j) {
            auto& word = *partAt<nk::Group>(line, j + 1);
            const PlacedWord& w = l.words[j];
            word.setPosition(w.x, w.y);
            for (std::size_t k = 0; k < w.glyphs.size(); ++k) {
                const PlacedGlyph& g = w.glyphs[k];
                const Page& page = font.spritesheets.at(g.sprite.spritesheet);
                auto* image = partAt<nk::Image>(word, k);
                if (!image || image->sheet() != page.sheet || image->frameIndex() != g.sprite.frame) {
                    auto fresh = nk::Image::fromSheet(page.sheet, g.sprite.frame);
                    if (!fresh) return false;
                    word.removeAt(k + 1);
                    word.insertAt(k + 1, fresh);
                    image = fresh.get();
                }
                image->setAnchor(0, 0);
                image->setScale(g.width / image->width(), g.height / image->height());
                image->setPosition(g.x, g.y);
            }
        }
    }
    auto& box = *partAt<nk::Rect>(string, laid.lines.size());
    box.setWidth(laid.rect.width());
    box.setHeight(laid.rect.height());
    return true;
}

}  // namespace

BitmapString::BitmapString(FontPtr font, double size, std::string align, double maxWidth, double maxHeight)
    : font_(std::move(font)), size_(size), align_(std::move(align)), maxWidth_(maxWidth),
      maxHeight_(maxHeight) {
    relayout();
}

void BitmapString::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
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
    layout_ = layoutText({font_.get(), text_, size_, maxWidth_, maxHeight_, alignFromName(align_)});
    if (font_) reportMissingGlyphs(font_->name, layout_.missing);
    if (!(font_ && sameShape(*this, layout_) && refit(*this, *font_, layout_))) {
        clear();
        for (const LaidLine& line : layout_.lines) insert(makeLine(*font_, line));
        insert(invisibleRect(layout_.rect.width(), layout_.rect.height()));
    }
    setFillColor(nk::Paint::solid(color_));
    setBlendMode(blendMode());
    placeChildren();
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
