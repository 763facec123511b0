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
          "obstacle_middle", "obstacle_top"}, 4},
        {"Chopper-sheet", "ScreenGame", 184, 118, true,
         {"big_cannon", "big_mg", "chopper01", "chopper02", "chopper03", "chopper04",
          "chopper_armor_1", "chopper_armor_2", "chopper_armor_3", "small_mg",
          "special_flamethrower", "special_laser", "special_missile", "special_sing"}},
        {"Enemies-sheet", "ScreenGame", 1000, 310, true,
         {"chopperbig01", "chopperbig02", "chopperbig03", "chopperbig04", "choppersmall01",
          "choppersmall02", "choppersmall03", "choppersmall04", "flyingfortress_1_bottom",
          "flyingfortress_1_top", "flyingfortress_2_bottom", "flyingfortress_2_top",
          "flyingfortress_captain_1", "flyingfortress_captain_2", "flyingfortress_captain_3",
          "flyingfortress_captain_4", "flyingfortress_captain_5", "flyingfortress_captain_6",
          "flyingfortress_captain_hurt", "flyingfortress_prop_1", "flyingfortress_prop_2",
          "flyingfortress_prop_3", "flyingfortress_prop_4", "jetpack01", "jetpack02",
          "megachopper1", "megachopper2", "megachopper3", "megachopper4", "megatank", "tank",
          "tower"}},
        {"ScreenGame-sheet", "ScreenGame", 190, 510, true,
         {"ammobar_bg", "ammobar_fill", "ammobar_icon_flamethrower", "ammobar_icon_laser",
          "ammobar_icon_missile", "ammobar_icon_singularity", "bt_pause_notpressed",
          "bt_pause_pressed", "bullet_basic_a1", "bullet_basic_a2", "bullet_basic_a3",
          "bullet_basic_a4", "bullet_basic_b1", "bullet_basic_b2", "bullet_basic_b3",
          "bullet_basic_b4", "bullet_basic_c1", "bullet_basic_c2", "bullet_basic_c3",
          "bullet_basic_c4", "bullet_basic_d1", "bullet_basic_d2", "bullet_basic_d3",
          "bullet_basic_d4", "bullet_drone_a1", "bullet_drone_a2", "bullet_drone_a3",
          "bullet_drone_b1", "bullet_drone_b2", "bullet_drone_b3", "bullet_drone_c1",
          "bullet_drone_c2", "bullet_drone_c3", "bullet_drone_d1", "bullet_drone_d2",
          "bullet_drone_d3", "bullet_enemy", "bullet_flame", "bullet_hit_1", "bullet_hit_2",
          "bullet_hit_3", "bullet_laser1", "bullet_laser2", "bullet_missile", "bullet_sing1",
          "bullet_sing2", "coin00", "coin01", "coin02", "coin03", "coin04", "coin05", "drone01",
          "drone02", "drone03", "drone04", "effect_2x", "enemymeter_bg", "enemymeter_fill",
          "gem_pickup", "hit_missile_1", "hit_missile_2", "hit_missile_3", "holder_coins",
          "holder_score", "holder_survivors", "hpbar_bg", "hpbar_fill", "icon_2x",
          "icon_flamethrower", "icon_flamethrower_up", "icon_laser", "icon_laser_up",
          "icon_magnet", "icon_magnet_up", "icon_missile", "icon_missile_up", "icon_repair",
          "icon_singularity", "icon_singularity_up", "icon_survivor", "pickup_2x", "pickup_coin_1",
          "pickup_coin_2", "pickup_coin_3", "pickup_flamethrower", "pickup_laser", "pickup_magnet",
          "pickup_missile", "pickup_repair", "pickup_singularity", "survivor1", "survivor2"}},
        {"NKContentLoading-sheet", "NKAssets.NKContentLoading", 86, 110, true,
         {"loading1", "loading2", "loading3", "loading4"}, 0, "nkquarnlibrary."},
    };
    return sheets;
}

const std::vector<SharedCanvas>& sharedCanvases() {
    static const std::vector<SharedCanvas> groups = {
        {"Chopper-sheet", 59, 63,
         {"chopper01", "chopper02", "chopper03", "chopper04", "chopper_armor_1", "chopper_armor_2",
          "chopper_armor_3", "small_mg", "big_mg", "big_cannon", "special_flamethrower",
          "special_laser", "special_missile", "special_sing"}},
        {"Enemies-sheet", 446, 357,
         {"flyingfortress_1_top", "flyingfortress_1_bottom", "flyingfortress_2_top",
          "flyingfortress_2_bottom", "flyingfortress_captain_1", "flyingfortress_captain_2",
          "flyingfortress_captain_3", "flyingfortress_captain_4", "flyingfortress_captain_5",
          "flyingfortress_captain_6", "flyingfortress_prop_1", "flyingfortress_prop_2",
          "flyingfortress_prop_3", "flyingfortress_prop_4"}},
        {"Enemies-sheet", 58, 24, {"flyingfortress_captain_hurt"}},
    };
    return groups;
}

const std::vector<FixedRow>& fixedRows() {
    static const std::vector<FixedRow> rows = {
        {"Tiles-sheet", "box_velm_topleft", 304, 4, 32, 32, std::nullopt},
        {"Chopper-sheet", "chopper01", 0, 0, 60, 54, std::vector<int>{0, 0, 59, 63}},
        {"ScreenGame-sheet", "ammobar_bg", 0, 22, 162, 14, std::vector<int>{26, 4, 188, 20}},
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
        {"Enemies-sheet", {"choppersmall01", "choppersmall02", "choppersmall03", "choppersmall04"}},
        {"NKContentLoading-sheet", {"loading1", "loading2", "loading3", "loading4"}},
    };
    return frames;
}

}  // namespace testing_assets
