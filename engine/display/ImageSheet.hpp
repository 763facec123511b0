#pragma once
// An image sheet: one bitmap holding many frames. Frame rectangles are in the
// sheet's content size (`sheetContentWidth` x `sheetContentHeight`), so one
// descriptor serves the "-ipad" and "-ipadhd" variants of the image.
#include <optional>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"

namespace nk {

struct SheetFrame {
    double x = 0, y = 0, width = 0, height = 0;
    // A trimmed frame: where the drawn rectangle lies in the untrimmed frame, and its size.
    struct Trim {
        double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    };
    std::optional<Trim> trim;
};

class ImageSheet : public Object {
public:
    // `contentWidth`/`contentHeight` of 0 take the bitmap's size.
    ImageSheet(std::shared_ptr<Bitmap> bitmap, std::vector<SheetFrame> frames, double contentWidth = 0,
               double contentHeight = 0);
    // Loads the image file (by content scale); nothing when the file does not load.
    static std::shared_ptr<ImageSheet> load(const std::string& imageFile, std::vector<SheetFrame> frames,
                                            double contentWidth, double contentHeight,
                                            Directory dir = Directory::Resource);
    std::string typeName() const override { return "ImageSheet"; }

    int numFrames() const { return static_cast<int>(frames_.size()); }
    // 1-based; nothing out of range.
    const SheetFrame* frame(int index) const;
    const std::shared_ptr<Bitmap>& bitmap() const { return bitmap_; }
    // The frame's rectangle in bitmap pixels.
    Bounds pixelRect(const SheetFrame& f) const;

private:
    std::shared_ptr<Bitmap> bitmap_;
    std::vector<SheetFrame> frames_;
    double scaleX_ = 1, scaleY_ = 1;
};

}  // namespace nk
