/*
 * Turns an image name into a shared decoded bitmap: the path is resolved, the content scale picks
 * a variant, and a cache of weak references is tried before decoding. Relative resource files are
 * also held strongly in kept_, so cache hits pass through keep too, which refreshes their place in
 * its order.
 */
#include "engine/display/ImageFiles.hpp"

#include <algorithm>

#include "engine/display/Stage.hpp"

namespace nk {

std::pair<std::filesystem::path, double> chooseImageFile(const std::filesystem::path& file, double contentScale) {
    for (const auto& s : kImageSuffixes) {
        // The first existing variant wins, so at scale 4 a missing "-ipadhd" file falls back to
        // "-ipad" with factor 2. The plain file is returned unchecked, leaving its absence to the
        // load.
        if (contentScale < s.fromScale) continue;
        std::filesystem::path candidate = file;
        candidate.replace_filename(file.stem().string() + s.suffix + file.extension().string());
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return {candidate, s.pixelFactor};
    }
    return {file, 1.0};
}

namespace {
std::size_t pixelBytes(const Bitmap& bitmap) {
    return static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()) * 4;
}
}  // namespace

ImageFiles::Loaded ImageFiles::load(const std::string& name, Directory dir) {
    std::filesystem::path base = name;
    // Only the resource files are the same for the whole run.
    bool keepable = base.is_relative() && dir == Directory::Resource;
    if (base.is_relative()) base = runtime_.pathForFile(name, dir);
    auto [file, factor] = chooseImageFile(base, runtime_.service<Stage>().metrics().scale);
    auto it = cache_.find(file);
    if (it != cache_.end()) {
        // An expired entry falls through to a new decode, which overwrites it.
        if (auto b = it->second.bitmap.lock()) {
            if (keepable) keep(b);
            return {b, it->second.pixelFactor, file};
        }
    }
    auto bitmap = Bitmap::load(file);
    if (!bitmap) return {};
    ++decodes_;
    cache_[file] = {bitmap, factor};
    if (keepable) keep(bitmap);
    return {bitmap, factor, file};
}

void ImageFiles::keep(const std::shared_ptr<Bitmap>& bitmap) {
    auto at = std::find(kept_.begin(), kept_.end(), bitmap);
    if (at != kept_.end()) {
        // Moves the bitmap to the newest end and keeps the others in order; its bytes are already
        // counted.
        std::rotate(at, at + 1, kept_.end());
        return;
    }
    kept_.push_back(bitmap);
    keptBytes_ += pixelBytes(*bitmap);
    // Stops before the last element, so the newest bitmap stays even when it alone exceeds the
    // budget.
    std::size_t dropped = 0;
    while (keptBytes_ > budget_ && dropped + 1 < kept_.size()) keptBytes_ -= pixelBytes(*kept_[dropped++]);
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(dropped));
}

}  // namespace nk
