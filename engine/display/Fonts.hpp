#pragma once
// Fonts of platform texts (a service over SDL2_ttf). A name that is a font
// file in the resource directory (with or without ".ttf") is that file; any
// other name (the system fonts, "Helvetica-Bold", ...) maps onto the bundled
// DejaVu Sans, bold when the name says so.
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Runtime.hpp"

typedef struct _TTF_Font TTF_Font;

namespace nk {

inline constexpr const char* kSystemFont = "native.systemFont";
inline constexpr const char* kSystemFontBold = "native.systemFontBold";

class Fonts {
public:
    explicit Fonts(Runtime& runtime);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The font file a name stands for.
    std::filesystem::path fileFor(const std::string& name) const;
    // An open font of that name at a pixel size; null when no font file opens.
    TTF_Font* font(const std::string& name, int pixelSize);

private:
    Runtime& runtime_;
    bool ready_ = false;
    std::map<std::pair<std::filesystem::path, int>, TTF_Font*> open_;
};

}  // namespace nk
