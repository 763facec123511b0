/*
 * Holds the expected facts about the image sheets as plain tables: a catalogue row for each sheet,
 * groups of frames that share one pair of numbers, single frames pinned number by number, and the
 * frames counted as untrimmed. Each function builds its table in a local static on the first call
 * and returns a const reference, so callers share one copy. The tables are tied together only by
 * sheet and frame names written as text. Nothing here compares those names, so a rename has to be
 * carried through each table that uses them.
 */
#include "src/assets/SheetCatalogue.hpp"

namespace testing_assets {

// The static is initialised once, even if several threads make the first call together, and the
// reference stays valid until the program destroys its statics. untrimmedFrames calls this
// function while building its own table, so this one must not call back into untrimmedFrames:
// entering a static's initialiser again from within itself is undefined.
const std::vector<SheetFacts>& sheetCatalogue() {
    // Sheet names are unique, but the second column is not: General, Icons and Tiles share
    // "General". Frame names repeat across sheets as well; "icon_laser" stands in ContentHangar,
    // Icons and ScreenGame, so a frame is identified only together with its sheet. Each frame list
    // is in ascending text order. Rows that end after the frame list leave the remaining members
    // at their defaults. Values are matched by position, which is why the NKContentLoading row has
    // to write a 0 before it can give its last text.
    static const std::vector<SheetFacts> sheets = {
        {"ContentGameOver-sheet", "ContentGameOver", 767, 327, true,
         {"bt_share_notpressed", "bt_share_pressed", "general", "gradient", "gradient_score",
          "medal_big_off", "medal_boss_big", "medal_enemies_big", "medal_glow",
          "medal_survivors_big", "speech_bg", "speech_bg_big"}},
        {"ContentHangar-sheet", "ContentHangar", 362, 424, true,
         {"0fill", "bt_upgrade_max", "bt_upgrade_notpressed", "bt_upgrade_pressed", "chopper",
          "chopper_armor_1", "chopper_armor_2", "chopper_armor_3", "chopper_bg",
          "chopper_big_cannon", "chopper_big_mg", "chopper_small_mg", "coin", "drone", "gem",
          "icon_armor", "icon_drone", "icon_flamethrower", "icon_laser", "icon_magnet",
          "icon_maingun", "icon_missile", "icon_repair", "icon_singularity", "list_box",
          "upgrade_bullet_off", "upgrade_bullet_on"}},
        {"ContentHome-sheet", "ContentHome", 160, 214, true,
         {"bt_like_notpressed", "bt_like_pressed", "bt_moregames_notpressed",
          "bt_moregames_pressed", "bt_noads_notpressed", "bt_noads_pressed",
          "bt_options_notpressed", "bt_options_pressed", "strip"}},
        {"ContentMap-sheet", "ContentMap", 164, 256, true,
         {"bt_daily_notpressed", "bt_daily_pressed", "bt_help_notpressed", "bt_help_pressed",
          "bt_home_notpressed", "bt_home_pressed", "bt_level_locked", "bt_level_notpressed",
          "bt_level_pressed", "daily_reward_marker", "locked_star", "medal_boss_small",
          "medal_enemies_small", "medal_small_off", "medal_survivors_small", "shockwave"}},
        {"ContentSettings-sheet", "ContentSettings", 484, 216, true,
         {"bt_login_notpressed", "bt_login_pressed", "bt_restore_notpressed", "bt_restore_pressed",
          "checkbox_notpressed", "checkbox_pressed", "gradient"}},
        {"ContentTutorial-sheet", "ContentTutorial", 714, 824, true,
         {"tutorial1", "tutorial2", "tutorial3", "tutorial4", "tutorial5", "tutorial6"}},
        {"General-sheet", "General", 502, 216, true,
         {"bt_back_notpressed", "bt_back_pressed", "bt_close_notpressed", "bt_close_pressed",
          "bt_morecoins_notpressed", "bt_morecoins_pressed", "bt_moregems_notpressed",
          "bt_moregems_pressed", "bt_ok_notpressed", "bt_ok_pressed", "bt_ok_small_notpressed",
          "bt_ok_small_pressed", "bt_style01_notpressed", "bt_style01_pressed",
          "bt_style02_notpressed", "bt_style02_pressed", "gem", "icon_nocoins", "icon_nogems"}},
        {"Gallery-sheet", "Gallery", 512, 288, true,
         {"gl_button_notpressed", "gl_button_pressed", "gl_face", "gl_fill", "gl_panel",
          "gl_radio_off_notpressed", "gl_radio_off_pressed", "gl_radio_on_notpressed",
          "gl_radio_on_pressed", "gl_state_1", "gl_state_2", "gl_state_3", "gl_tab_notpressed",
          "gl_tab_pressed", "gl_tab_selected_notpressed", "gl_tab_selected_pressed",
          "gl_timed_disabled_notpressed", "gl_timed_disabled_pressed", "gl_timed_notpressed",
          "gl_timed_pressed", "gl_v1_bar_back", "gl_v1_bar_fill", "gl_v1_corner", "gl_v1_dot", "gl_v1_dot_on",
          "gl_v1_edge", "gl_v1_tile"}},
        {"GalleryInput-sheet", "Gallery", 256, 128, true,
         {"gl_dpad_centre", "gl_dpad_down", "gl_dpad_down_over", "gl_dpad_left", "gl_dpad_left_over",
          "gl_dpad_right", "gl_dpad_right_over", "gl_dpad_up", "gl_dpad_up_over"}},
        {"Icons-sheet", "General", 510, 266, false,
         {"a1_1", "a1_2", "a2_1", "a2_2", "a3_1", "a3_2", "a4_1", "a4_2", "b1_1", "b1_2", "b2_1",
          "b2_2", "b3_1", "b3_2", "b4_1", "b4_2", "c1_1", "c1_2", "c2_1", "c2_2", "c3_1", "c3_2",
          "c4_1", "c4_2", "d1_1", "d1_2", "d2_1", "d2_2", "d3_1", "d3_2", "d4_1", "d4_2",
          "flappy_1", "flappy_2", "hp_holder", "icon_flame", "icon_laser", "icon_mg1", "icon_mg2",
          "icon_missile", "icon_orbitoid1", "icon_orbitoid2", "icon_orbitoid3", "icon_orbitoid4",
          "icon_orbitoid5", "icon_orbitoid6", "icon_orbitoid7", "icon_supermg", "icon_wave",
          "monitor"}},
        {"Tiles-sheet", "General", 340, 60, true,
         {"box_velm_left", "box_velm_top", "box_velm_topleft", "obstacle_bottom",
          "obstacle_middle", "obstacle_top"}, 4},
        {"PopupDailyReward-sheet", "PopupDailyReward", 323, 220, true,
         {"bt_ok_notpressed", "bt_ok_pressed", "coin01", "gem01", "reward_bg", "reward_check",
          "reward_coins", "reward_day", "reward_gems", "reward_highlight", "reward_lastday",
          "reward_lasttoday", "reward_today"}},
        {"PopupShop-sheet", "PopupShop", 512, 136, true,
         {"bt_buy_notpressed", "bt_buy_pressed", "icon_coinpack1", "icon_coinpack2",
          "icon_coinpack3", "icon_coinpack4", "icon_diamondpack1", "icon_diamondpack2",
          "icon_diamondpack3", "icon_diamondpack4", "list_box"}},
        {"Chopper-sheet", "ScreenGame", 184, 118, true,
         {"big_cannon", "big_mg", "chopper01", "chopper02", "chopper03", "chopper04",
          "chopper_armor_1", "chopper_armor_2", "chopper_armor_3", "small_mg",
          "special_flamethrower", "special_laser", "special_missile", "special_sing"}},
        {"End_message-sheet", "ScreenGame", 248, 176, true,
         {"eagle", "explosion", "msg_victory", "spinlight"}},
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

// One sheet can own several groups, so its name alone is no key: ContentHangar has four and
// Enemies two, with flyingfortress_captain_hurt on its own at 58 and 24 instead of 446 and 357. No
// frame stands in two groups. Frames outside any group are normal, for example the coin and the
// gem of ContentHangar, so a lookup that finds nothing is not an error by itself.
const std::vector<SharedCanvas>& sharedCanvases() {
    // Unlike the catalogue's lists, these are not sorted (small_mg comes before big_mg), so a
    // comparison must not rely on equal order. A list of two names needs exactly one pair of
    // braces: with a second pair the two literals would be taken as the begin and end of a single
    // string, which compiles but is undefined when run.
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
        {"ContentHangar-sheet", 163, 181,
         {"chopper", "chopper_armor_1", "chopper_armor_2", "chopper_armor_3", "chopper_big_cannon",
          "chopper_big_mg", "chopper_small_mg"}},
        {"ContentHangar-sheet", 151, 43,
         {"list_box", "icon_armor", "icon_drone", "icon_flamethrower", "icon_laser", "icon_magnet",
          "icon_maingun", "icon_missile", "icon_repair", "icon_singularity"}},
        {"ContentHangar-sheet", 35, 43, {"bt_upgrade_max", "bt_upgrade_notpressed", "bt_upgrade_pressed"}},
        {"ContentHangar-sheet", 18, 43, {"upgrade_bullet_off", "upgrade_bullet_on"}},
        {"ContentGameOver-sheet", 55, 82,
         {"medal_big_off", "medal_boss_big", "medal_enemies_big", "medal_survivors_big"}},
        {"ContentMap-sheet", 70, 67, {"bt_daily_notpressed", "bt_daily_pressed", "daily_reward_marker"}},
        {"ContentMap-sheet", 19, 29,
         {"medal_boss_small", "medal_enemies_small", "medal_small_off", "medal_survivors_small"}},
        {"ContentTutorial-sheet", 420, 383,
         {"tutorial1", "tutorial2", "tutorial3", "tutorial4", "tutorial5", "tutorial6"}},
    };
    return groups;
}

// These rows can be checked against the other tables by hand. The four loading rows step by 28,
// which is 26 plus a gap of 2, and the last one ends at 84 + 26 = 110, the second number of its
// catalogue row. 0fill ends likewise at 422 + 2 = 424. The lists of chopper_armor_1 and chopper01
// finish with 163, 181 and 59, 63, the numbers of their groups in sharedCanvases, so a change
// there has to be made here too.
const std::vector<FixedRow>& fixedRows() {
    // The last column is either a list or std::nullopt, and nullopt means that there is no list,
    // which differs from an empty one. The type std::vector<int> is spelled out because a bare
    // list of four numbers does not convert to an optional vector. The frames with nullopt here
    // are also named by untrimmedFrames, strip through its whole sheet; the frames with a list are
    // not.
    static const std::vector<FixedRow> rows = {
        {"ContentHome-sheet", "strip", 94, 140, 2, 64, std::nullopt},
        {"ContentHangar-sheet", "0fill", 180, 422, 2, 2, std::nullopt},
        {"ContentHangar-sheet", "chopper_armor_1", 280, 260, 68, 70, std::vector<int>{68, 48, 163, 181}},
        {"Tiles-sheet", "box_velm_topleft", 304, 4, 32, 32, std::nullopt},
        {"ContentGameOver-sheet", "general", 0, 0, 253, 327, std::vector<int>{0, 0, 254, 326}},
        {"Chopper-sheet", "chopper01", 0, 0, 60, 54, std::vector<int>{0, 0, 59, 63}},
        {"ScreenGame-sheet", "ammobar_bg", 0, 22, 162, 14, std::vector<int>{26, 4, 188, 20}},
        {"NKContentLoading-sheet", "loading1", 0, 0, 86, 26, std::nullopt},
        {"NKContentLoading-sheet", "loading2", 0, 28, 86, 26, std::nullopt},
        {"NKContentLoading-sheet", "loading3", 0, 56, 86, 26, std::nullopt},
        {"NKContentLoading-sheet", "loading4", 0, 84, 86, 26, std::nullopt},
    };
    return rows;
}

// Each sheet has at most one entry here, so the sheet name can serve as a key. The entries mix two
// sources: lists written out by hand, and whole sheets copied from the catalogue.
const std::vector<std::pair<std::string, std::vector<std::string>>>& untrimmedFrames() {
    // The lambda is called on the spot, so the table can be completed by a loop and still be const
    // afterwards, with the work done only on the first call.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> frames = [] {
        // GalleryInput and NKContentLoading name all the frames of their sheets, but by hand, so a
        // frame added to either in the catalogue does not appear here by itself. The other lists
        // are true selections: Tiles leaves out its three obstacle frames, and Enemies names only
        // the four choppersmall frames.
        std::vector<std::pair<std::string, std::vector<std::string>>> list = {
            {"Tiles-sheet", {"box_velm_left", "box_velm_top", "box_velm_topleft"}},
            {"ContentHangar-sheet", {"0fill"}},
            {"Gallery-sheet",
             {"gl_fill", "gl_v1_bar_back", "gl_v1_bar_fill", "gl_v1_corner", "gl_v1_dot", "gl_v1_dot_on", "gl_v1_edge",
              "gl_v1_tile"}},
            {"GalleryInput-sheet",
             {"gl_dpad_centre", "gl_dpad_down", "gl_dpad_down_over", "gl_dpad_left", "gl_dpad_left_over",
              "gl_dpad_right", "gl_dpad_right_over", "gl_dpad_up", "gl_dpad_up_over"}},
            {"Enemies-sheet", {"choppersmall01", "choppersmall02", "choppersmall03", "choppersmall04"}},
            {"NKContentLoading-sheet", {"loading1", "loading2", "loading3", "loading4"}},
        };
        // Every frame of these two sheets.
        for (const auto& sheet : sheetCatalogue()) {
            // The names must match the catalogue letter for letter, as a name that fits no row
            // simply adds nothing. Matches are appended in catalogue order, so ContentHome comes
            // before Icons, both after the lists written by hand.
            if (sheet.name == "ContentHome-sheet" || sheet.name == "Icons-sheet") {
                // Copies the frame list, so the entry does not depend on the catalogue's own
                // storage. A frame added to one of these two sheets is taken up here without
                // further change.
                list.emplace_back(sheet.name, sheet.frames);
            }
        }
        return list;
    }();
    return frames;
}

}  // namespace testing_assets
