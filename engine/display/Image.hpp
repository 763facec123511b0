#pragma once
// Images: a bitmap (an image file) at a size, or one frame of an image sheet.
// A frame image's own width and height are the frame's drawn (trimmed) size;
// a trimmed frame is drawn where it lies inside its untrimmed rectangle, and
// the anchor refers to that untrimmed rectangle.
#include "engine/display/DisplayObject.hpp"
#include "engine/display/ImageSheet.hpp"

namespace nk {

class Image : public DisplayObject {
public:
    Image(std::shared_ptr<Bitmap> bitmap, double width, double height);
    Image(std::shared_ptr<ImageSheet> sheet, int frameIndex);
    std::string typeName() const override { return "ImageObject"; }

    // An image file (chosen by content scale) at a size; at the file's own size in
    // points when `width`/`height` are 0. Nothing when the file does not load.
    static std::shared_ptr<Image> fromFile(const std::string& name, double width = 0, double height = 0,
                                           Directory dir = Directory::Resource);
    // A frame of a sheet at the frame's size; nothing for a frame the sheet lacks.
    static std::shared_ptr<Image> fromSheet(std::shared_ptr<ImageSheet> sheet, int frameIndex);

    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override;
    void setHeight(double h) override;
    // Images take a fill colour as a tint.
    bool setFillColor(const Paint& paint) override;
    using DisplayObject::setFillColor;
    Color tint() const { return tint_; }

    Bounds localBounds() const override;
    bool drawsWithinBounds() const override { return true; }
    const std::shared_ptr<ImageSheet>& sheet() const { return sheet_; }
    int frameIndex() const { return frame_; }
    const SheetFrame* sheetFrame() const { return sheet_ ? sheet_->frame(frame_) : nullptr; }

protected:
    void drawSelf(Canvas& canvas, double alpha) const override;
    // Shows another frame of the sheet (sprites); the size follows the frame.
    void showFrame(const std::shared_ptr<ImageSheet>& sheet, int frameIndex);

private:
    std::shared_ptr<Bitmap> bitmap_;
    std::shared_ptr<ImageSheet> sheet_;
    int frame_ = 0;
    double w_, h_;
    Color tint_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace nk
