/*
 * Loads every catalogue sheet through NKUtil::newImageSheet and compares the resulting image sheet
 * and the sizes reported for its frames with the descriptor's own rows. Image and data are named
 * separately, both built from the same folder and sheet name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/assets/SheetCatalogue.hpp"

namespace {

// Every generated sheet becomes an engine image sheet through the image-sheet
// utilities, and its frames report the untrimmed sizes the descriptor gives.
TEST(GeneratedSheets, LoadAsImageSheetsWhoseFramesReportTheirUntrimmedSizes) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    registerAssetsModules(runtime.service<nk::ModuleLoader>());
    NKRequire::install();
    for (const auto& s : testing_assets::sheetCatalogue()) {
        SCOPED_TRACE(s.name);
        std::string folder = s.modulePrefix + s.folder;
        // The image needs slashes and the module dots: "assets/General/General-sheet.png" goes
        // with "assets.General.General-sheet".
        std::replace(folder.begin(), folder.end(), '.', '/');
        auto [sheet, info] = NKUtil::newImageSheet(folder + "/" + s.name + ".png",
                                                   s.modulePrefix + s.folder + "." + s.name);
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->bitmap(), nullptr);
        EXPECT_EQ(sheet->numFrames(), int(s.frames.size()));
        nk::Value frames = info["getSheet"].call1({})["frames"];
        for (std::size_t i = 0; i < s.frames.size(); ++i) {
            nk::Value f = frames[double(i + 1)];
            // An untrimmed frame has no source fields, so its own width and height serve as the
            // expected size.
            double w = f["sourceWidth"].asNumber(f["width"].asNumber());
            double h = f["sourceHeight"].asNumber(f["height"].asNumber());
            EXPECT_EQ(NKUtil::imageFromImageSheetSize({}, info, s.frames[i]), std::make_pair(w, h))
                << s.frames[i];
        }
    }
}

}  // namespace
