#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Layout.hpp"

#include <algorithm>
#include <cmath>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Utf8.hpp"

namespace glyphkiln {

Align alignFromName(std::string_view name) {
    if (name == "center") return Align::Center;
    if (name == "right") return Align::Right;
    return Align::Left;
}

double anchorOf(Align align) {
    switch (align) {
        case Align::Center: return 0.5;
        case Align::Right: return 1;
        case Align::Left: break;
    }
    return 0;
}

void Box::include(const Box& b) {
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
}

namespace {

constexpr char32_t kLineFeed = 10;
constexpr char32_t kSpace = 32;

// The pen and the line and word under construction.
class Typesetter {
public:
    Typesetter(const Font& font, double k, double maxWidth, TextLayout& out)
        : font_(font), k_(k), maxWidth_(maxWidth), out_(out), replacement_(replacementOf(font)) {
        newLine();
    }

    void run(std::string_view text) {
        for (std::size_t pos = 0; pos < text.size();) {
            Utf8Char c = decodeUtf8(text, pos);
            char32_t cp = c.wellFormed ? c.codePoint : kReplacementCharacter;
            if (cp == kLineFeed || cp == kSpace) {
                breakAt(cp);
            } else if (const CharRecord* ch = font_.character(cp)) {
                glyph(*ch);
            } else {
                noteMissing(cp);
                if (replacement_) glyph(*replacement_);
            }
        }
        placeWord();
    }

private:
    static const CharRecord* replacementOf(const Font& font) {
        if (const CharRecord* ch = font.character(kReplacementCharacter)) return ch;
        return font.character(U'?');
    }
    void noteMissing(char32_t cp) {
        auto& missing = out_.missing;
        if (std::find(missing.begin(), missing.end(), cp) == missing.end()) missing.push_back(cp);
    }

    bool wrapping() const { return maxWidth_ > 0; }
    bool lineHoldsWord() const { return out_.lines.back().wordCount > 0; }
    bool wordHoldsGlyph() const { return out_.glyphs.size() > wordFirstGlyph_; }
    void newLine() {
        LaidLine line;
        line.y = static_cast<double>(out_.lines.size()) * font_.lineHeight * k_;
        line.strutHeight = std::abs(font_.size) * k_;
        line.firstWord = out_.words.size();
        line.box = {0, 0, 1, line.strutHeight};
        out_.lines.push_back(line);
        wordStart_ = 0;
    }

    // Puts the current word into the current line at the word start x, its
    // baseline `base` x k below the line's top, and starts a new word.
    void placeWord() {
        if (wordHoldsGlyph()) {
            PlacedWord word{wordStart_, font_.base * k_, wordFirstGlyph_, out_.glyphs.size() - wordFirstGlyph_,
                            wordBox_};
            LaidLine& line = out_.lines.back();
            line.box.include({word.x + word.box.left, word.y + word.box.top,
                              word.x + word.box.right, word.y + word.box.bottom});
            out_.words.push_back(word);
            ++line.wordCount;
        }
        wordFirstGlyph_ = out_.glyphs.size();
    }

    void breakAt(char32_t cp) {
        if (const CharRecord* ch = font_.character(cp)) advance_ += ch->xadvance * k_;
        placeWord();
        if (cp == kLineFeed) {
            newLine();
            advance_ = 0;
        }
        wordStart_ += advance_;
        advance_ = 0;
    }

    // Wrapping, decided glyph by glyph so no line reaches past the maximum
    // width: a word that would do so after other words moves down whole to a
    // new line; a word too wide for a line of its own is broken between
    // glyphs, each part starting a line, so no line is left empty above it.
    // `reach`: how far right of the pen the next glyph ends.
    void wrapBefore(double reach) {
        auto tooWide = [&] { return wordStart_ + advance_ + reach > maxWidth_; };
        if (lineHoldsWord() && tooWide()) newLine();
        if (!lineHoldsWord() && wordHoldsGlyph() && tooWide()) {
            placeWord();
            newLine();
            advance_ = 0;
        }
    }

    void glyph(const CharRecord& ch) {
        auto sprite = font_.sprites.find(ch.letter);
        if (sprite != font_.sprites.end()) {
            double width = ch.width * k_;
            double kern = hasPrevious_ ? font_.kerning(previous_, ch.letter) * k_ : 0;
            if (wrapping()) wrapBefore(ch.xoffset * k_ + kern + width);
            advance_ += kern;
            PlacedGlyph g{ch.letter, sprite->second, ch.xoffset * k_ + advance_,
                          (ch.yoffset - font_.base) * k_, width, ch.height * k_};
            Box box{g.x, g.y, g.x + g.width, g.y + g.height};
            if (wordHoldsGlyph()) {
                wordBox_.include(box);
            } else {
                wordBox_ = box;
            }
            out_.glyphs.push_back(g);
            previous_ = ch.letter;
            hasPrevious_ = true;
        }
        advance_ += (ch.xadvance + font_.outline * 0.5) * k_;
    }

    const Font& font_;
    double k_;
    double maxWidth_;
    TextLayout& out_;
    std::size_t wordFirstGlyph_ = 0;  // the current word: the glyphs from here on
    Box wordBox_;                     // around them, in the word's coordinates
    double wordStart_ = 0;  // x of the current word in its line
    double advance_ = 0;    // pen advance within the current word
    char32_t previous_ = 0;
    bool hasPrevious_ = false;
    const CharRecord* replacement_;
};

}  // namespace

void layoutText(const LayoutRequest& request, TextLayout& out) {
    out.scale = 0;
    out.lines.clear();
    out.words.clear();
    out.glyphs.clear();
    out.missing.clear();
    if (request.font) {
        out.scale = std::max(0.0, (request.size - 1) / request.font->base);
        Typesetter(*request.font, out.scale, request.maxWidth, out).run(request.text);
    }
    Box lines{0, 0, 0, 0};
    double widest = 0;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const LaidLine& line = out.lines[i];
        Box b{line.box.left, line.y + line.box.top, line.box.right, line.y + line.box.bottom};
        if (i == 0) lines = b;
        lines.include(b);
        widest = std::max(widest, line.width());
    }
    double width = request.maxWidth > 0 ? request.maxWidth : widest;
    double height = request.maxHeight > 0 ? request.maxHeight : lines.height();
    double middle = (lines.top + lines.bottom) / 2;
    out.rect = {0, middle - height / 2, width, middle + height / 2};
    alignLayout(out, request.align);
}

TextLayout layoutText(const LayoutRequest& request) {
    TextLayout out;
    layoutText(request, out);
    return out;
}

void alignLayout(TextLayout& layout, Align align) {
    double anchor = anchorOf(align);
    Box& rect = layout.rect;
    double rectWidth = rect.width();
    rect.left = -anchor * rectWidth;
    rect.right = rect.left + rectWidth;
    for (LaidLine& line : layout.lines) line.x = -anchor * line.width() - line.box.left;
}

}  // namespace glyphkiln
