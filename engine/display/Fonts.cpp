/*
 * Turns a font name and pixel size into an open SDL_ttf font, keeping each opened one in a map
 * that owns it until the service is destroyed.
 */
#include "engine/display/Fonts.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>

namespace nk {

Fonts::Fonts(Runtime& runtime) : runtime_(runtime) { ready_ = TTF_Init() == 0; }

Fonts::~Fonts() {
    // Fonts must be closed while the library is still initialised, so this comes before TTF_Quit.
    for (auto& [key, f] : open_) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

std::filesystem::path Fonts::fileFor(const std::string& name) const {
    std::error_code ec;
    if (!name.empty()) {
        for (const std::string& candidate : {name, name + ".ttf", "fonts/" + name, "fonts/" + name + ".ttf"}) {
            auto p = runtime_.pathForFile(candidate, Directory::Resource);
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool bold = lower.find("bold") != std::string::npos;
    return runtime_.pathForFile(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf", Directory::Resource);
}

TTF_Font* Fonts::font(const std::string& name, int pixelSize) {
    if (!ready_) return nullptr;
    pixelSize = std::max(1, pixelSize);
    // Keyed by the resolved file, so names that fall back to the same file share one open font per
    // size.
    auto key = std::make_pair(fileFor(name), pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(key.first.c_str(), pixelSize);
    // A failed open is not stored, so the next call tries again.
    if (f) open_[key] = f;
    return f;
}

}  // namespace nk
