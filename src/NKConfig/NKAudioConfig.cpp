/*
 * Builds the game's table of sounds and gives access to the loaded copy. Small helpers make the
 * records, two group functions collect them by name, and fromGroupBuilders turns the groups into
 * one flat map of sounds and one set of records per group. At run time config() fetches the
 * module's record on first use and keeps it, and sound() and group() look names up in it. Sound
 * names share one map across both groups, so they must be unique over the whole game.
 */
#include "NKConfig/NKAudioConfig.hpp"

#include <utility>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKAudioConfig {
namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;

std::string path(const char* file) { return std::string(kSoundsFolder) + file; }

// The isBackground flag is what sets music apart from loop(), which gives an effect the same loops
// value without it.
TablePtr music(const char* file) {
    return Table::record({{"file", path(file)}, {"isBackground", true}, {"loops", -1}});
}
// Only the menu sounds carry the "sfx" media type; the effects of the game group are made without
// it.
TablePtr menuEffect(const char* file) { return Table::record({{"file", path(file)}, {"mediaAPIType", "sfx"}}); }
// With an interval of 0, the default, the field is left out and the record holds just its file.
TablePtr effect(const char* file, double minimumInterval = 0) {
    auto r = Table::record({{"file", path(file)}});
    if (minimumInterval > 0) r->set("minimumInterval", minimumInterval);
    return r;
}
TablePtr loop(const char* file) { return Table::record({{"file", path(file)}, {"loops", -1}}); }
// A title: one of its variants plays, never the same twice in a row.
TablePtr title(std::initializer_list<const char*> files, double minimumInterval = 0) {
    // The variants take the places 1, 2 and so on, and the first place is how fromGroupBuilders
    // tells a title from a plain record. The interval is put on the title and not on the variants,
    // so it belongs to the sound as a whole.
    auto t = Table::make();
    for (const char* f : files) t->append(effect(f));
    if (minimumInterval > 0) t->set("minimumInterval", minimumInterval);
    return t;
}

TablePtr generalGroup() {
    // A new menu sound needs only a row here. A name used twice would keep the later file, as each
    // set replaces the one before.
    const std::pair<const char*, const char*> effects[] = {
        {"Button", "snd_menu_button_generic.mp3"},
        {"PopupOpen", "snd_generic_popup.mp3"},
        {"PopupClose", "snd_menu_X_close_popups.mp3"},
        {"Tutorial", "snd_tutorial_next_step.mp3"},
        {"Settings", "snd_home_options_enter.mp3"},
        {"CheckboxOn", "snd_options_checkbox_check.mp3"},
        {"CheckboxOff", "snd_options_checkbox_uncheck.mp3"},
        {"Shop", "snd_shop_open_popup.mp3"},
        {"BuyCoins", "snd_shop_buy_coins.mp3"},
        {"BuyGems", "snd_shop_buy_gems.mp3"},
        {"LevelUnlocked", "snd_levelmap_new_level.mp3"},
        {"LevelLocked", "snd_levelmap_needed_to_unlock.mp3"},
        {"LevelSelected", "snd_levelmap_select.mp3"},
        {"DailyReward", "snd_anim_daily_reward.mp3"},
        {"DailyRewardMove", "snd_anim_daily_day_move.mp3"},
        {"DailyRewardMoveDay5", "snd_anim_daily_day5_move.mp3"},
        {"DailyRewardRepeat", "snd_anim_daily_day5_repeat.mp3"},
        {"DailyRewardClaim", "snd_daily_reward_claim.mp3"},
        {"Upgrade", "snd_hangar_button_upgrade.mp3"},
        {"ArmorUpgrade1", "snd_anim_hangar_get_armor1.mp3"},
        {"ArmorUpgrade2", "snd_anim_hangar_get_armor2.mp3"},
        {"ArmorUpgrade3", "snd_anim_hangar_get_armor3.mp3"},
        {"MachineGunUpgrade1", "snd_anim_hangar_get_small_mg.mp3"},
        {"MachineGunUpgrade2", "snd_anim_hangar_get_big_cannon.mp3"},
        {"MachineGunUpgrade3", "snd_anim_hangar_get_big_mg.mp3"},
        {"DroneUpgrade", "snd_hangar_drone_appear.mp3"},
        {"EnterMenu", "snd_anim_enter.mp3"},
        {"EnterEndgame", "snd_anim_enter_endgame.mp3"},
        {"EnterEndgameFirstPlay", "snd_anim_enter_endgame0.mp3"},
        {"NewMedal", "snd_anim_earn_star.mp3"},
        {"NewBestScore", "snd_anim_new_best.mp3"},
        {"ExitEndgameFirstPlay", "snd_anim_exit_endgame0.mp3"},
        {"ExitEndgame", "snd_anim_exit_endgame.mp3"},
        {"EnterPreGame", "snd_anim_enter_pregame.mp3"},
        {"ExitPreGame", "snd_anim_exit_pregame.mp3"},
    };
    // The two music tracks are added apart from the list, because the loop below makes everything
    // in it a menu effect.
    auto g = Table::make();
    g->set("BGMMenu", music("mus_plumes_of_dorvane_menu_theme_loop.mp3"));
    g->set("BGMMap", music("mus_plumes_of_dorvane_map_theme_loop.mp3"));
    for (const auto& [name, file] : effects) g->set(name, menuEffect(file));
    return g;
}

// Rapid effects carry a minimum interval, so a burst of hits or shots does
// not stack into one loud crackle.
constexpr double kShotInterval = 60, kHitInterval = 50, kCoinInterval = 40;

TablePtr gameGroup() {
    auto g = Table::make();
    g->set("BGMGame1", music("mus_plumes_of_dorvane_game_theme1_loop.mp3"));
    g->set("BGMGame2", music("mus_plumes_of_dorvane_game_theme2_loop.mp3"));
    g->set("BGMGameBoss", music("mus_plumes_of_dorvane_boss_theme_loop.mp3"));
    g->set("ChopperLoop", loop("snd_chopper_loop.mp3"));
    g->set("ShootFlamesStart", effect("snd_shoot_flames_start.mp3"));
    g->set("ShootFlamesLoop", loop("snd_shoot_flames_loop.mp3"));
    g->set("ReviveLoop", loop("snd_revive_loop.mp3"));
    g->set("Revive", effect("snd_revive.mp3"));
    g->set("Victory", effect("snd_victory.mp3"));
    g->set("Survivor", effect("snd_survivor_rescued.mp3"));
    g->set("Collision", effect("snd_collision.mp3"));
    // The vehicles' death sounds.
    g->set("ExplosionSmall",
           title({"snd_explosion_small1.mp3", "snd_explosion_small2.mp3", "snd_explosion_small3.mp3"}));
    g->set("ExplosionBig", title({"snd_explosion_big1.mp3", "snd_explosion_big2.mp3"}));
    g->set("ExplosionBoss", title({"snd_explosion_boss1.mp3", "snd_explosion_boss2.mp3"}));
    g->set("BulletHitPlayer", title({"snd_bullet_hit_player1.mp3", "snd_bullet_hit_player2.mp3"}, kHitInterval));
    // This title holds three variants at places 1 to 3 and a single minimumInterval of 50 beside
    // them.
    g->set("BulletHitEnemy", title({"snd_bullet_hit_enemy1.mp3", "snd_bullet_hit_enemy2.mp3",
                                    "snd_bullet_hit_enemy3.mp3"},
                                   kHitInterval));
    g->set("BulletHitObstacle",
           title({"snd_bullet_hit_obstacle1.mp3", "snd_bullet_hit_obstacle2.mp3"}, kHitInterval));
    // Coins carry an interval of 40 because many can be collected in quick succession; the gem
    // sound has none.
    g->set("GetCoin", effect("snd_get_coin.mp3", kCoinInterval));
    g->set("GetGem", effect("snd_get_gem.mp3"));
    g->set("PickupSpecialWeapon", effect("snd_pickup_special_weapon.mp3"));
    g->set("PickupRepair", effect("snd_pickup_repair.mp3"));
    g->set("PickupMagnet", effect("snd_pickup_magnet.mp3"));
    g->set("Pickup2x", effect("snd_pickup_2x.mp3"));
    const std::pair<const char*, const char*> shots[] = {
        {"ShootSingle", "snd_shoot_single.mp3"},
        {"ShootSpread", "snd_shoot_spread.mp3"},
        {"ShootRocket", "snd_shoot_rocket.mp3"},
        {"ShootMissile", "snd_shoot_missile.mp3"},
        {"ShootLaser1", "snd_shoot_laser1.mp3"},
        {"ShootLaser2", "snd_shoot_laser2.mp3"},
        {"ShootSingularity1", "snd_shoot_singularity1.mp3"},
        {"ShootSingularity2", "snd_shoot_singularity2.mp3"},
    };
    // Every shot sound gets a record of its own with the same interval of 60.
    for (const auto& [name, file] : shots) g->set(name, effect(file, kShotInterval));
    return g;
}

}  // namespace

// Walks each group once and fills both results together. A sound is entered by name in the flat
// map, while its playable records go into the group's set.
nk::TablePtr fromGroupBuilders(const nk::TablePtr& builders) {
    auto groups = Table::make(), sounds = Table::make();
    builders->forEach([&](const Value& groupName, const Value& members) {
        auto set = Table::make();
        // The set is stored before it is filled, which works because tables are shared by
        // reference. A group whose members are not a table therefore still exists, with an empty
        // set.
        groups->set(groupName, set);
        if (!members.isTable()) return;
        members.asTable()->forEach([&](const Value& name, const Value& record) {
            // The name is entered before the type is checked, so a value that is not a table can
            // be found by name but joins no group. If two groups use one name, the group visited
            // later wins here, while both records stay in their own sets.
            sounds->set(name, record);
            if (!record.isTable()) return;
            const TablePtr& r = record.asTable();
            // A plain record has nothing at place 1 and is added itself. "Revive" adds one record
            // this way, while "ExplosionSmall" goes on to add its three variants and not the
            // title.
            if (r->get(1).isNil()) {
                // The record is the key, so asking whether it belongs to a group is a single
                // lookup, and a record listed twice counts once.
                set->set(r, true);
                return;
            }
            // Places count from 1 up to and including the length, and the index is converted
            // because the table's number keys are doubles.
            for (std::size_t i = 1, n = r->length(); i <= n; ++i) set->set(r->get(static_cast<double>(i)), true);
        });
    });
    return Table::record({{"groups", groups}, {"sounds", sounds}});
}

nk::Value build() {
    return Value(fromGroupBuilders(
        Table::record({{kGeneralSoundGroup, generalGroup()}, {kGameSoundGroup, gameGroup()}})));
}

namespace {

// The loaded module's record, kept for the runtime: a sound played in the frame
// looks nothing up in the registry (whose lookup builds the path's text).
struct Loaded {
    // Nil until config() is first called. It is held as a service of the runtime, so a new runtime
    // loads its own record and does not see an old one.
    nk::Value config;
};

}  // namespace

nk::Value config() {
    auto& loaded = nk::rt().service<Loaded>();
    // The registry is asked only while the kept record is nil, so later calls cost one service
    // lookup.
    if (loaded.config.isNil()) loaded.config = NKRequire::require(kModulePath);
    return loaded.config;
}
// For a sound with variants this returns the title, not one of its files, so the caller has to
// choose the variant.
nk::Value sound(std::string_view name) { return nk::get(nk::get(config(), "sounds"), name); }
// The result is a set keyed by record, so test it with a record taken from a sound or a title's
// variant, not with a sound's name.
nk::Value group(std::string_view name) { return nk::get(nk::get(config(), "groups"), name); }

}  // namespace NKAudioConfig
