#pragma once
// A platform text: a string in a font at a size, on one line or wrapped into
// a given width and aligned there. Drawn with SDL2_ttf at the display's pixel
// density; its fill colour tints it.
#include <memory>
#include <string>

#include "engine/display/Bitmap.hpp"
#include "engine/display/DisplayObject.hpp"

namespace nk {

enum class TextAlign { Left, Center, Right };

struct TextOptions {
    std::string text;
    std::string font;       // a font name (see Fonts); empty: the system font
    double fontSize = 14;   // content points
    double width = 0;       // > 0: wrap into this width
    double height = 0;      // > 0: the box's height
    TextAlign align = TextAlign::Left;
};

class Text : public DisplayObject {
public:
    explicit Text(TextOptions options);
    static std::shared_ptr<Text> create(TextOptions options) { return std::make_shared<Text>(std::move(options)); }
    std::string typeName() const override { return "TextObject"; }

    const std::string& text() const { return options_.text; }
    const std::string* textString() const override { return &options_.text; }
    void setText(const std::string& text);
    const std::string& font() const { return options_.font; }
    void setFont(const std::string& font);
    double fontSize() const { return options_.fontSize; }
    void setFontSize(double size);
    TextAlign align() const { return options_.align; }

    bool setFillColor(const Paint& paint) override;
    using DisplayObject::setFillColor;
    Color color() const { return color_; }

    double width() const override;
    double height() const override;
    Bounds localBounds() const override;

protected:
    void drawSelf(Canvas& canvas, double alpha) const override;

private:
    void changed();
    const Bitmap* bitmap() const;  // rendered on demand

    TextOptions options_;
    Color color_;
    mutable std::shared_ptr<Bitmap> bitmap_;
    mutable bool stale_ = true;
    mutable double scale_ = 1;  // pixels per point of the bitmap
    mutable double lineHeight_ = 0;
};

}  // namespace nk
