#pragma once
// Image files by content scale: "name.png" is drawn from "name-ipadhd.png"
// from a content scale of 4, from "name-ipad.png" from 1.5, when those files
// exist; loaded bitmaps are shared while anything holds them.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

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

class ImageFiles {
public:
    explicit ImageFiles(Runtime& runtime) : runtime_(runtime) {}
    struct Loaded {
        std::shared_ptr<Bitmap> bitmap;
        double pixelFactor = 1;  // pixels per content point of the chosen file
        std::filesystem::path file;
    };
    // `name` relative to the directory (or absolute); nothing when no file loads.
    Loaded load(const std::string& name, Directory dir = Directory::Resource);
    // Image files decoded so far (a file held elsewhere is not decoded again).
    std::size_t decodes() const { return decodes_; }

private:
    Runtime& runtime_;
    std::size_t decodes_ = 0;
    struct Entry {
        std::weak_ptr<Bitmap> bitmap;
        double pixelFactor;
    };
    std::map<std::filesystem::path, Entry> cache_;
};

}  // namespace nk
