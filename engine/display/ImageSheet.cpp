/*
 * Maps frame rectangles given in content units to pixels of the bitmap that was loaded, using one
 * scale per axis fixed at construction.
 */
#include "engine/display/ImageSheet.hpp"

#include "engine/display/ImageFiles.hpp"

namespace nk {

ImageSheet::ImageSheet(std::shared_ptr<Bitmap> bitmap, std::vector<SheetFrame> frames, double contentWidth,
                       double contentHeight)
    : bitmap_(std::move(bitmap)), frames_(std::move(frames)) {
    // A bitmap 2048 pixels wide with contentWidth 1024 gives scaleX_ 2, so a frame at x 10 starts
    // at pixel 20. Without a bitmap or a positive size the scale stays 1.
    if (bitmap_ && contentWidth > 0) scaleX_ = bitmap_->width() / contentWidth;
    if (bitmap_ && contentHeight > 0) scaleY_ = bitmap_->height() / contentHeight;
}

std::shared_ptr<ImageSheet> ImageSheet::load(const std::string& imageFile, std::vector<SheetFrame> frames,
                                             double contentWidth, double contentHeight, Directory dir) {
    auto loaded = rt().service<ImageFiles>().load(imageFile, dir);
    if (!loaded.bitmap) return nullptr;
    // A 200-pixel image loaded with factor 2 counts as 100 units wide.
    if (contentWidth <= 0) contentWidth = loaded.bitmap->width() / loaded.pixelFactor;
    if (contentHeight <= 0) contentHeight = loaded.bitmap->height() / loaded.pixelFactor;
    return std::make_shared<ImageSheet>(loaded.bitmap, std::move(frames), contentWidth, contentHeight);
}

const SheetFrame* ImageSheet::frame(int index) const {
    if (index < 1 || index > numFrames()) return nullptr;
    return &frames_[index - 1];
}

Bounds ImageSheet::pixelRect(const SheetFrame& f) const {
    return {f.x * scaleX_, f.y * scaleY_, (f.x + f.width) * scaleX_, (f.y + f.height) * scaleY_};
}

}  // namespace nk
