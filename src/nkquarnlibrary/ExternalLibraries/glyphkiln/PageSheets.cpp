/*
 * Copies a font page's glyph rectangles, in their order, into sheet frames without a value for the
 * fifth field, then loads the image at the page's content size.
 */
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/PageSheets.hpp"

#include "engine/display/ImageSheet.hpp"

namespace glyphkiln {

std::shared_ptr<nk::ImageSheet> makePageSheet(const std::string& file, const Page& page) {
    std::vector<nk::SheetFrame> frames;
    frames.reserve(page.frames.size());
    for (const Frame& f : page.frames) frames.push_back({f.x, f.y, f.width, f.height, std::nullopt});
    return nk::ImageSheet::load(file, std::move(frames), page.sheetContentWidth, page.sheetContentHeight);
}

}  // namespace glyphkiln
