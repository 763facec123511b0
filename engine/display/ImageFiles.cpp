#include "engine/display/ImageFiles.hpp"

#include "engine/display/Stage.hpp"

namespace nk {

std::pair<std::filesystem::path, double> chooseImageFile(const std::filesystem::path& file, double contentScale) {
    for (const auto& s : kImageSuffixes) {
        if (contentScale < s.fromScale) continue;
        std::filesystem::path candidate = file;
        candidate.replace_filename(file.stem().string() + s.suffix + file.extension().string());
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return {candidate, s.pixelFactor};
    }
    return {file, 1.0};
}

ImageFiles::Loaded ImageFiles::load(const std::string& name, Directory dir) {
    std::filesystem::path base = name;
    if (base.is_relative()) base = runtime_.pathForFile(name, dir);
    auto [file, factor] = chooseImageFile(base, runtime_.service<Stage>().metrics().scale);
    auto it = cache_.find(file);
    if (it != cache_.end()) {
        if (auto b = it->second.bitmap.lock()) return {b, it->second.pixelFactor, file};
    }
    auto bitmap = Bitmap::load(file);
    if (!bitmap) return {};
    ++decodes_;
    cache_[file] = {bitmap, factor};
    return {bitmap, factor, file};
}

}  // namespace nk
