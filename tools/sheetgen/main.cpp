// plumes-sheetgen RESOURCE_DIR: draws every sheet, mask, launch image,
// scrolling background, map background and particle texture into the resource directory.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Sheets.hpp"

// Wrong usage returns 2 and a failed run returns 1, so a calling script can tell them apart.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        using Builder = art::SheetSpec (*)();
        // The table holds plain function pointers, so no spec is made until the loop calls its
        // builder. A new sheet is drawn only once its builder is in this list.
        const Builder sheets[] = {generalSheet,          tilesSheet,           loadingSheet,
                                  chopperSheet,          enemiesSheet,         screenGameSheet,
                                  contentGameOverSheet,  contentHangarSheet,   contentHomeSheet,
                                  contentMapSheet,       contentSettingsSheet, contentTutorialSheet,
                                  popupDailyRewardSheet, popupShopSheet,        endMessageSheet,
                                  iconsSheet,            gallerySheet,
                                  galleryInputSheet,     feedbackSheet,        ratingTilesSheet};
        // Each spec is handed to buildSheet and dropped before the next builder runs. An exception
        // from here or from a writer below ends the whole run, and nothing here removes what
        // earlier steps wrote.
        for (Builder build : sheets) art::buildSheet(build(), out);
        writeMasks(out);
        writeLaunchImages(out);
        writeBackgrounds(out);
        writeMenuBackgrounds(out);
        writeMapBackground(out);
        writeParticleTextures(out);
        writeLibraryImages(out);
        writeDebriefingBackground(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plumes-sheetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
