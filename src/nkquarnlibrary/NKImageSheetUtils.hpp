#pragma once
// The image-sheet and sprite utilities of NKUtil: image sheets made from an
// image path and a sprite-sheet descriptor (cached weakly by image path),
// frame images that report their untrimmed size, full-screen backgrounds,
// frame lists, sprites and their self-removal.
//
// A descriptor is a module value with `getSheet()` (the sheet data: `frames`,
// `sheetContentWidth`, `sheetContentHeight`) and `getFrameIndex(name)`.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Sprite.hpp"

namespace NKUtil {

// A frame image: a platform image of one frame that also carries the frame's
// trim fields. With the trimmed-image behaviour its `width` and `height` read
// the untrimmed size, `trimWidth` and `trimHeight` the drawn size, and its
// `contentBounds` span the whole untrimmed frame.
class FrameImage : public nk::Image {
public:
    FrameImage(std::shared_ptr<nk::ImageSheet> sheet, int frameIndex, bool trimmedBehaviour);
    std::string typeName() const override { return "ImageObject"; }

    std::optional<double> sourceWidth, sourceHeight, sourceX, sourceY;
    bool trimmedBehaviour() const { return trimmed_; }

    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    double trimWidth() const { return nk::Image::width(); }
    double trimHeight() const { return nk::Image::height(); }
    nk::Bounds contentBounds() const override;
    bool getNumber(std::string_view name, double& out) const override;

private:
    bool trimmed_;
};

// The descriptor module of a path, loaded through the registry (no resolution suffix is added).
nk::Value scaledImageSheet(const std::string& descriptorPath);

// An image sheet (image path or image-sheet object) and its descriptor
// (descriptor path or descriptor record).
std::pair<std::shared_ptr<nk::ImageSheet>, nk::Value> newImageSheet(const nk::Value& imageSheetPathOrSheet,
                                                                    const nk::Value& sheetInfoPathOrInfo);

// The untrimmed size of a named frame; the first argument is not used.
std::pair<double, double> imageFromImageSheetSize(const nk::Value& imageSheet, const nk::Value& sheetNameOrSheetInfo,
                                                  const std::string& imageName);

// A frame image, or nothing for a frame the sheet does not hold.
std::shared_ptr<FrameImage> imageFromImageSheet(const nk::Value& imageSheet, const nk::Value& sheetNameOrSheetInfo,
                                                const nk::Value& imageNameOrIndex, bool useQuarnBehaviour = false);

// The uniform scale at which wIn x hIn fits inside w x h, and at which it covers w x h.
double fitProportion(double w, double h, double wIn, double hIn);
double fillProportion(double w, double h, double wIn, double hIn);

// A frame image scaled to cover the visible area (its position unchanged).
std::shared_ptr<FrameImage> bgImageFromImageSheet(const nk::Value& imageSheet, const nk::Value& sheetNameOrSheetInfo,
                                                  const nk::Value& imageNameOrIndex);
// An image of a file scaled to cover the visible area, centred on the screen.
std::shared_ptr<nk::Image> bgImageFromImageName(const std::string& imageName);

// Frame indexes of a name or a list of names (names the sheet lacks are left out).
std::vector<int> frameIndexesFromImageSheetByName(const nk::Value& sheetInfo, const nk::Value& imageNames);
// The format applied to start, start + increment, ... up to finish. The format
// holds one number conversion (%d, %i, %f, %g, %e, %x or %s with flags, width
// and precision); any other format stops with an error.
std::vector<std::string> numberedImageNames(const std::string& imageNameFormat, double start, double finish,
                                            double increment = 1);
std::vector<int> frameIndexesFromImageSheetByFormat(const nk::Value& sheetInfo, const std::string& imageNameFormat,
                                                    double start, double finish, double increment = 1);

// True for a record with a `parent`: a display object in a group, or a table with that field.
bool isDisplayObject(const nk::Value& value);

// The platform's sprite of a sheet and sequence data (one sequence record or a list of them).
std::shared_ptr<nk::Sprite> newSprite(const std::shared_ptr<nk::ImageSheet>& imageSheet, const nk::Value& sequenceData);

// Makes the sprite call `callback` on every sprite event and remove itself at
// the first event of the phase (a text; a function is the callback; default "loop").
void addSelfRemoveToSprite(const std::shared_ptr<nk::Sprite>& sprite, const nk::Value& eventPhase = {},
                           const nk::Value& callback = {});

// Deprecated: makes a button (or each of a state button's `buttons`) see its
// touch move far outside it and releases the stage's focus on it.
void depressButton(const std::shared_ptr<nk::DisplayObject>& button, const std::string& phase = "moved");

}  // namespace NKUtil
