/*
 * Decodes each listed effect in full and opens each listed music file as a stream, using SDL_mixer
 * on a silent device. The fixture opens audio before each test and closes it afterwards, and the
 * tests free what they load before that. The name lists are kept by hand, so a new sound file is
 * checked only once it is added to one of them.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"

namespace {

// The menu sounds' files, the run's effects with their variants, and the music.
const char* const kEffects[] = {
    "snd_menu_button_generic.mp3",       "snd_generic_popup.mp3",
    "snd_menu_X_close_popups.mp3",       "snd_tutorial_next_step.mp3",
    "snd_home_options_enter.mp3",        "snd_options_checkbox_check.mp3",
    "snd_options_checkbox_uncheck.mp3",  "snd_shop_open_popup.mp3",
    "snd_shop_buy_coins.mp3",            "snd_shop_buy_gems.mp3",
    "snd_levelmap_new_level.mp3",        "snd_levelmap_needed_to_unlock.mp3",
    "snd_levelmap_select.mp3",           "snd_anim_daily_reward.mp3",
    "snd_anim_daily_day_move.mp3",       "snd_anim_daily_day5_move.mp3",
    "snd_anim_daily_day5_repeat.mp3",    "snd_daily_reward_claim.mp3",
    "snd_hangar_button_upgrade.mp3",     "snd_anim_hangar_get_armor1.mp3",
    "snd_anim_hangar_get_armor2.mp3",    "snd_anim_hangar_get_armor3.mp3",
    "snd_anim_hangar_get_small_mg.mp3",  "snd_anim_hangar_get_big_cannon.mp3",
    "snd_anim_hangar_get_big_mg.mp3",    "snd_hangar_drone_appear.mp3",
    "snd_anim_enter.mp3",                "snd_anim_enter_endgame.mp3",
    "snd_anim_enter_endgame0.mp3",       "snd_anim_earn_star.mp3",
    "snd_anim_new_best.mp3",             "snd_anim_exit_endgame0.mp3",
    "snd_anim_exit_endgame.mp3",         "snd_anim_enter_pregame.mp3",
    "snd_anim_exit_pregame.mp3",         "snd_chopper_loop.mp3",
    "snd_shoot_flames_loop.mp3",         "snd_shoot_flames_start.mp3",
    "snd_revive_loop.mp3",               "snd_revive.mp3",
    "snd_victory.mp3",                   "snd_survivor_rescued.mp3",
    "snd_collision.mp3",                 "snd_explosion_small1.mp3",
    "snd_explosion_small2.mp3",          "snd_explosion_small3.mp3",
    "snd_explosion_big1.mp3",            "snd_explosion_big2.mp3",
    "snd_explosion_boss1.mp3",           "snd_explosion_boss2.mp3",
    "snd_bullet_hit_player1.mp3",        "snd_bullet_hit_player2.mp3",
    "snd_bullet_hit_enemy1.mp3",         "snd_bullet_hit_enemy2.mp3",
    "snd_bullet_hit_enemy3.mp3",         "snd_bullet_hit_obstacle1.mp3",
    "snd_bullet_hit_obstacle2.mp3",      "snd_get_coin.mp3",
    "snd_get_gem.mp3",                   "snd_pickup_special_weapon.mp3",
    "snd_pickup_repair.mp3",             "snd_pickup_magnet.mp3",
    "snd_pickup_2x.mp3",                 "snd_shoot_single.mp3",
    "snd_shoot_spread.mp3",              "snd_shoot_rocket.mp3",
    "snd_shoot_missile.mp3",             "snd_shoot_laser1.mp3",
    "snd_shoot_laser2.mp3",              "snd_shoot_singularity1.mp3",
    "snd_shoot_singularity2.mp3",
};
const char* const kMusic[] = {
    "mus_plumes_of_dorvane_menu_theme_loop.mp3",  "mus_plumes_of_dorvane_map_theme_loop.mp3",
    "mus_plumes_of_dorvane_game_theme1_loop.mp3", "mus_plumes_of_dorvane_game_theme2_loop.mp3",
    "mus_plumes_of_dorvane_boss_theme_loop.mp3",
};

class SoundFiles : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Initialised from runtime, so it must stay declared after it: members are built in
    // declaration order.
    std::filesystem::path dir = runtime.directory(nk::Directory::Resource) / "assets/Sounds";

    void SetUp() override {
        // SDL reads this hint when the audio subsystem starts, so it must be set first. The dummy
        // driver lets the tests run on a machine without a sound device.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Opens 22050 Hz, signed 16-bit, mono output. Loaded samples are converted to the open
        // format, and the loudness scan below relies on it being 16-bit.
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512), 0) << Mix_GetError();
    }
    void TearDown() override {
        // Undoes SetUp in reverse, closing the mixer before the subsystem it runs on.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(SoundFiles, EffectsDecodeAsSamplesWithSomethingToHear) {
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        // Despite its name, Mix_LoadWAV also decodes MP3. A file that fails to load ends the test,
        // so the names after it go unchecked in that run.
        Mix_Chunk* chunk = Mix_LoadWAV((dir / name).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // The length is in bytes: 1000 bytes are 500 samples, about 23 ms at this rate.
        EXPECT_GT(chunk->alen, 1000u);
        bool audible = false;
        auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        // Halving the byte count gives the number of 16-bit samples. One sample beyond 3000 either
        // way, about 9% of full scale, is enough and stops the scan.
        for (Uint32 i = 0; i < chunk->alen / 2 && !audible; ++i) audible = samples[i] > 3000 || samples[i] < -3000;
        EXPECT_TRUE(audible);
        Mix_FreeChunk(chunk);
    }
}

TEST_F(SoundFiles, MusicLoopsOpenAsStreamedMusic) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        SDL_RWops* in = SDL_RWFromFile((dir / name).c_str(), "rb");
        ASSERT_NE(in, nullptr);
        // The 1 hands the stream to the mixer, which closes it along with the music, so it must
        // not be closed here as well.
        Mix_Music* music = Mix_LoadMUS_RW(in, 1);
        ASSERT_NE(music, nullptr) << Mix_GetError();
        Mix_FreeMusic(music);
    }
}

}  // namespace
