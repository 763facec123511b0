/*
 * Draws a bitmap, or one frame's rectangle of a sheet's bitmap, stretched to the size in w_ and
 * h_. The factories return null when the file or frame is absent; the constructors report nothing.
 * Changes of size or frame go through geometryChanged and a new tint through appearanceChanged,
 * and drawSelf then maps the source pixels onto localBounds under the world matrix.
 */
#include "engine/display/Image.hpp"

#include "engine/display/Canvas.hpp"
#include "engine/display/ImageFiles.hpp"

namespace nk {

Image::Image(std::shared_ptr<Bitmap> bitmap, double width, double height)
    : bitmap_(std::move(bitmap)), w_(width), h_(height) {}

// When the sheet lacks the frame, the image stays 0 x 0 with no bitmap, and drawSelf skips it.
Image::Image(std::shared_ptr<ImageSheet> sheet, int frameIndex) : w_(0), h_(0) { showFrame(sheet, frameIndex); }

std::shared_ptr<Image> Image::fromFile(const std::string& name, double width, double height, Directory dir) {
    auto loaded = rt().service<ImageFiles>().load(name, dir);
    if (!loaded.bitmap) return nullptr;
    // Each side defaults on its own, so giving only one does not keep the proportions. A file 200
    // pixels wide at factor 2 becomes 100 points wide.
    if (width <= 0) width = loaded.bitmap->width() / loaded.pixelFactor;
    if (height <= 0) height = loaded.bitmap->height() / loaded.pixelFactor;
    return std::make_shared<Image>(loaded.bitmap, width, height);
}

std::shared_ptr<Image> Image::fromSheet(std::shared_ptr<ImageSheet> sheet, int frameIndex) {
    if (!sheet || !sheet->frame(frameIndex)) return nullptr;
    return std::make_shared<Image>(std::move(sheet), frameIndex);
}

void Image::showFrame(const std::shared_ptr<ImageSheet>& sheet, int frameIndex) {
    const SheetFrame* f = sheet ? sheet->frame(frameIndex) : nullptr;
    if (!f) return;
    sheet_ = sheet;
    bitmap_ = sheet->bitmap();
    frame_ = frameIndex;
    if (f->width != w_ || f->height != h_) {
        w_ = f->width;
        h_ = f->height;
    }
    // Needed even at an unchanged size: two frames of equal size can have different trim offsets,
    // which moves localBounds.
    geometryChanged();
}

void Image::setWidth(double w) {
    if (w != w_) {
        w_ = w;
        geometryChanged();
    }
}

void Image::setHeight(double h) {
    if (h != h_) {
        h_ = h;
        geometryChanged();
    }
}

bool Image::setFillColor(const Paint& paint) {
    tint_ = paint.color;
    appearanceChanged();
    return true;
}

Bounds Image::localBounds() const {
    const SheetFrame* f = sheetFrame();
    if (f && f->trim && f->width > 0 && f->height > 0) {
        // The current size may differ from the frame's, so the untrimmed rectangle is scaled
        // alike. A 40 wide frame at sourceX 10 of a 100 wide source, shown 80 wide with anchor
        // 0.5, gives fx 2, W 200 and left -100 + 20 = -80.
        double fx = w_ / f->width, fy = h_ / f->height;
        double W = f->trim->sourceWidth * fx, H = f->trim->sourceHeight * fy;
        double left = -anchorX() * W + f->trim->sourceX * fx;
        double top = -anchorY() * H + f->trim->sourceY * fy;
        return {left, top, left + w_, top + h_};
    }
    return {-anchorX() * w_, -anchorY() * h_, (1 - anchorX()) * w_, (1 - anchorY()) * h_};
}

void Image::drawSelf(Canvas& canvas, double alpha) const {
    if (!bitmap_) return;
    Bounds src = {0, 0, static_cast<double>(bitmap_->width()), static_cast<double>(bitmap_->height())};
    if (const SheetFrame* f = sheetFrame()) src = sheet_->pixelRect(*f);
    Color tint = tint_;
    tint.a = static_cast<float>(tint.a * alpha);
    canvas.drawBitmap(*bitmap_, src, localBounds(), worldMatrix(), tint, blendMode());
}

}  // namespace nk
