// A sheet descriptor file: the data adapter, then the sheet and its frame
// images made from it, as the styles make them.
#include <algorithm>

#include "assets/SheetDescriptor.hpp"
#include "engine/core/Json.hpp"
#include "engine/display/ImageSheet.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {
constexpr const char* kImage = "assets/General/General-sheet.png";
}

void sheetDescriptor(const std::uint8_t* data, std::size_t size) {
    auto decoded = nk::json::decode(inputText(data, size));
    if (!decoded) return;
    nk::Value info = assets::adaptDataModule("fuzz.Sheet", *decoded);
    try {
        auto [sheet, descriptor] = NKUtil::newImageSheet(nk::Value(kImage), info);
        nk::Value frames = descriptor["sheet"]["frames"];
        std::size_t n = frames.isTable() ? std::min<std::size_t>(frames.asTable()->length(), 8) : 0;
        for (std::size_t i = 1; i <= n; ++i) {
            NKUtil::imageFromImageSheet(nk::Value(sheet), descriptor, nk::Value(static_cast<double>(i)), false);
        }
        if (auto index = descriptor["frameIndex"].asTable()) {
            auto names = index->entries();
            for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
                if (names[i].first.isString())
                    NKUtil::imageFromImageSheet(nk::Value(sheet), descriptor, names[i].first, true);
            }
        }
    } catch (const std::exception&) {
        // Refusing a descriptor with a message is the reader's right answer.
    }
}

}  // namespace fuzz
