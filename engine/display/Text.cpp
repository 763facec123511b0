/*
 * Renders a string to a bitmap when it is first needed and keeps it until the text, font, size or
 * display scale changes. Measuring and drawing both go through bitmap(), which also refreshes
 * scale_ and lineHeight_, so those two are current only after it has run. Bitmaps are in pixels
 * and everything reported outside is in content points, hence the divisions by scale_.
 */
#include "engine/display/Text.hpp"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/display/Canvas.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Stage.hpp"

namespace nk {

Text::Text(TextOptions options) : options_(std::move(options)) {}

void Text::changed() {
    // Marked stale before the geometry notice, so that a measurement made from then on uses the
    // new options.
    stale_ = true;
    geometryChanged();
}

void Text::setText(const std::string& text) {
    if (text != options_.text) {
        options_.text = text;
        changed();
    }
}

void Text::setFont(const std::string& font) {
    options_.font = font;
    changed();
}

void Text::setFontSize(double size) {
    options_.fontSize = size;
    changed();
}

bool Text::setFillColor(const Paint& paint) {
    // The bitmap stays valid: glyphs are rendered white and take this colour as a tint when drawn.
    color_ = paint.color;
    appearanceChanged();
    return true;
}

const Bitmap* Text::bitmap() const {
    // A window changes the display's density once it opens: texts made before follow.
    double scale = rt().service<Stage>().metrics().scale;
    if (!stale_ && scale == scale_) return bitmap_.get();
    // Cleared before rendering, so a missing font or failed rendering is not tried again until an
    // option or the scale changes.
    stale_ = false;
    bitmap_.reset();
    scale_ = scale;
    TTF_Font* f = rt().service<Fonts>().font(options_.font.empty() ? kSystemFont : options_.font,
                                             static_cast<int>(std::lround(options_.fontSize * scale_)));
    if (!f) return nullptr;
    // Set before the empty-text return, so an empty text still has the height of one line.
    lineHeight_ = TTF_FontLineSkip(f) / scale_;
    if (options_.text.empty()) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = nullptr;
    if (options_.width > 0) {
        TTF_SetFontWrappedAlign(f, options_.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : options_.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_LEFT);
        // SDL_ttf wraps in pixels: a width of 200 points at scale 2 wraps at 400.
        s = TTF_RenderUTF8_Blended_Wrapped(f, options_.text.c_str(), white,
                                           static_cast<Uint32>(std::lround(options_.width * scale_)));
    } else {
        s = TTF_RenderUTF8_Blended(f, options_.text.c_str(), white);
    }
    if (s) bitmap_ = adoptSurface(s);
    return bitmap_.get();
}

double Text::width() const {
    if (options_.width > 0) return options_.width;
    const Bitmap* b = bitmap();
    return b ? b->width() / scale_ : 0;
}

double Text::height() const {
    if (options_.height > 0) return options_.height;
    // Must run before lineHeight_ is read, as it is what sets it.
    const Bitmap* b = bitmap();
    return b ? b->height() / scale_ : lineHeight_;
}

Bounds Text::localBounds() const {
    double w = width(), h = height();
    // The anchor is the local origin: a 100 x 20 text with both anchors at 0.5 spans -50 to 50 and
    // -10 to 10.
    return {-anchorX() * w, -anchorY() * h, (1 - anchorX()) * w, (1 - anchorY()) * h};
}

void Text::drawSelf(Canvas& canvas, double alpha) const {
    const Bitmap* b = bitmap();
    if (!b) return;
    Bounds box = localBounds();
    double bw = b->width() / scale_, bh = b->height() / scale_;
    // Within a wider box the wrapped lines are aligned by SDL_ttf; the block sits at the box's top.
    double left = box.xMin;
    // The bitmap can be narrower than the box, so the block itself is shifted too. In a box of
    // 200, a block of 120 moves by 40 when centred and by 80 when right-aligned.
    if (options_.width > 0 && bw < box.width()) {
        if (options_.align == TextAlign::Center) left += (box.width() - bw) / 2;
        if (options_.align == TextAlign::Right) left += box.width() - bw;
    }
    Color tint = color_;
    tint.a = static_cast<float>(tint.a * alpha);
    canvas.drawBitmap(*b, {0, 0, static_cast<double>(b->width()), static_cast<double>(b->height())},
                      {left, box.yMin, left + bw, box.yMin + bh}, worldMatrix(), tint, blendMode());
}

}  // namespace nk
