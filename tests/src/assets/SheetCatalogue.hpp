#pragma once
// The game's sprite sheets as the game expects them: folder, base size, the
// resolutions present, every frame name in index order, shared canvases and
// the rows whose geometry is fixed.
#include <optional>
#include <string>
#include <vector>

namespace testing_assets {

struct SheetFacts {
    std::string name;    // "General-sheet"
    std::string folder;  // "General": the data path is "assets.General.General-sheet"
    int width, height;   // base size
    bool allResolutions;
    std::vector<std::string> frames;  // in index order
    int margin = 0;
    std::string modulePrefix = "assets.";
};

struct SharedCanvas {
    std::string sheet;
    int width, height;
    std::vector<std::string> frames;
};

struct FixedRow {
    std::string sheet, frame;
    int x, y, width, height;
    std::optional<std::vector<int>> source;  // sourceX, sourceY, sourceWidth, sourceHeight
};

const std::vector<SheetFacts>& sheetCatalogue();
const std::vector<SharedCanvas>& sharedCanvases();
const std::vector<FixedRow>& fixedRows();
// Frames that carry no source fields, by sheet.
const std::vector<std::pair<std::string, std::vector<std::string>>>& untrimmedFrames();

}  // namespace testing_assets
