// Plain images of the library's own folder (nkquarnlibrary/NKAssets): the
// close button of the full-screen debug ads, in the look of the General
// sheet's close button, at one, two and four pixels per point.
#include "Sheets.hpp"
#include "Ui.hpp"
#include "artkit/Image.hpp"

using namespace art;

void writeLibraryImages(const std::filesystem::path& resourceDir) {
    constexpr double kSize = 44;
    struct Density {
        const char* suffix;
        int pixelsPerPoint;
    };
    const Density densities[] = {{"", 1}, {"-ipad", 2}, {"-ipadhd", 4}};
    const auto dir = resourceDir / "nkquarnlibrary" / "NKAssets";
    std::filesystem::create_directories(dir);
    for (const auto& d : densities) {
        const int pixels = static_cast<int>(kSize) * d.pixelsPerPoint;
        Surface s = newSurface(pixels, pixels, CAIRO_FORMAT_ARGB32);
        Context cr = newContext(s.get());
        cairo_scale(cr.get(), d.pixelsPerPoint, d.pixelsPerPoint);
        double cy = ui::roundButton(cr.get(), kSize, ui::kRed, false);
        symbol(cr.get(), Symbol::Cross, kSize / 2, cy, kSize * 0.55);
        writePng(s.get(), dir / (std::string("NKClose_button") + d.suffix + ".png"));
    }
}
