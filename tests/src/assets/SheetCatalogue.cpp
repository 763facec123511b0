#include "src/assets/SheetCatalogue.hpp"

namespace testing_assets {

const std::vector<SheetFacts>& sheetCatalogue() {
    static const std::vector<SheetFacts> sheets = {
        {"General-sheet", "General", 502, 216, true,
         {"bt_back_notpressed", "bt_back_pressed", "bt_close_notpressed", "bt_close_pressed",
          "bt_morecoins_notpressed", "bt_morecoins_pressed", "bt_moregems_notpressed",
          "bt_moregems_pressed", "bt_ok_notpressed", "bt_ok_pressed", "bt_ok_small_notpressed",
          "bt_ok_small_pressed", "bt_style01_notpressed", "bt_style01_pressed",
          "bt_style02_notpressed", "bt_style02_pressed", "gem", "icon_nocoins", "icon_nogems"}},
        {"Tiles-sheet", "General", 340, 60, true,
         {"box_velm_left", "box_velm_top", "box_velm_topleft", "obstacle_bottom",
          "obstacle_middle", "obstacle_top"},
         4},
        {"NKContentLoading-sheet", "NKAssets.NKContentLoading", 86, 110, true,
         {"loading1", "loading2", "loading3", "loading4"}, 0, "nkquarnlibrary."},
    };
    return sheets;
}

const std::vector<SharedCanvas>& sharedCanvases() {
    static const std::vector<SharedCanvas> groups = {};
    return groups;
}

const std::vector<FixedRow>& fixedRows() {
    static const std::vector<FixedRow> rows = {
        {"Tiles-sheet", "box_velm_topleft", 304, 4, 32, 32, std::nullopt},
        {"NKContentLoading-sheet", "loading1", 0, 0, 86, 26, std::nullopt},
        {"NKContentLoading-sheet", "loading2", 0, 28, 86, 26, std::nullopt},
        {"NKContentLoading-sheet", "loading3", 0, 56, 86, 26, std::nullopt},
        {"NKContentLoading-sheet", "loading4", 0, 84, 86, 26, std::nullopt},
    };
    return rows;
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& untrimmedFrames() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> frames = {
        {"Tiles-sheet", {"box_velm_left", "box_velm_top", "box_velm_topleft"}},
        {"NKContentLoading-sheet", {"loading1", "loading2", "loading3", "loading4"}},
    };
    return frames;
}

}  // namespace testing_assets
