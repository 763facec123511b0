#pragma once
// Image files by content scale: "name.png" is drawn from "name-ipadhd.png"
// from a content scale of 4, from "name-ipad.png" from 1.5, when those files
// exist; loaded bitmaps are shared while anything holds them. The resource
// files loaded last also stay decoded after their last holder lets go (up to
// kKeptImageBytes of pixels), so a screen built again - every menu behind its
// fade - neither decodes its sheets nor makes their textures again.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"

namespace nk {

struct ImageSuffix {
    const char* suffix;
    double fromScale;    // used from this content scale on
    double pixelFactor;  // pixels per point of such a file
};
// Highest first.
inline constexpr ImageSuffix kImageSuffixes[] = {{"-ipadhd", 4.0, 4.0}, {"-ipad", 1.5, 2.0}};

// The file to load for `file` at `contentScale` and its pixels per point.
std::pair<std::filesystem::path, double> chooseImageFile(const std::filesystem::path& file, double contentScale);

// Pixel bytes of resource images kept decoded while nothing holds them: every
// menu sheet at the headless and window scales.
inline constexpr std::size_t kKeptImageBytes = std::size_t{48} << 20;

class ImageFiles {
public:
    explicit ImageFiles(Runtime& runtime, std::size_t keptBytesBudget = kKeptImageBytes)
        : runtime_(runtime), budget_(keptBytesBudget) {}
    struct Loaded {
        std::shared_ptr<Bitmap> bitmap;
        double pixelFactor = 1;  // pixels per content point of the chosen file
        std::filesystem::path file;
    };
    // `name` relative to the directory (or absolute); nothing when no file loads.
    Loaded load(const std::string& name, Directory dir = Directory::Resource);
    // Image files decoded so far (a file held elsewhere is not decoded again).
    std::size_t decodes() const { return decodes_; }
    // Pixel bytes of the bitmaps kept for later loads.
    std::size_t keptBytes() const { return keptBytes_; }

private:
    // `bitmap` becomes the most recently loaded; the oldest go past the budget.
    void keep(const std::shared_ptr<Bitmap>& bitmap);

    Runtime& runtime_;
    std::size_t budget_;
    std::size_t decodes_ = 0;
    std::vector<std::shared_ptr<Bitmap>> kept_;  // oldest first
    std::size_t keptBytes_ = 0;
    struct Entry {
        std::weak_ptr<Bitmap> bitmap;
        double pixelFactor;
    };
    std::map<std::filesystem::path, Entry> cache_;
};

}  // namespace nk
