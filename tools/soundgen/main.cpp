// plumes-soundgen SOUNDS_DIR: the game's sound effects and music loops, as
// MP3 files under the file names of the sound records.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Synth.hpp"

using namespace synth;

namespace {

// Describes one music loop. music plays roots twice, so four roots make eight bars; leadShape
// indexes its pattern table directly and must be 0, 1 or 2.
struct Track {
    int bpm;
    std::vector<int> roots;  // one chord root per bar, semitones from A4
    bool minor;
    int leadShape;           // picks one of the arpeggio patterns
    bool drums;
};

// A loop of the progression played twice; every note ends inside the loop,
// so it repeats without a seam.
Buffer music(const Track& t) {
    // Four beats make a bar. At 150 bpm a beat lasts 0.4 s and a bar 1.6 s, so the eight bars of a
    // four-root track fill 12.8 s.
    double beat = 60.0 / t.bpm, bar = 4 * beat;
    int bars = static_cast<int>(t.roots.size()) * 2;
    Buffer b(bars * bar);
    // The entries index chord below: 0 is the root, 1 the third, 2 the fifth and 3 the octave.
    const int patterns[3][8] = {{0, 1, 2, 1, 3, 2, 1, 2}, {0, 2, 1, 3, 2, 1, 0, 2}, {2, 1, 0, 1, 2, 3, 2, 1}};
    for (int i = 0; i < bars; ++i) {
        int root = t.roots[static_cast<std::size_t>(i) % t.roots.size()];
        int third = t.minor ? 3 : 4;
        int chord[4] = {0, third, 7, 12};
        double start = i * bar;
        // The held chord sounds an octave below the lead. Each tone lasts one bar and fades out
        // over its last 0.2 s, so chords do not overlap.
        for (int k : {0, third, 7}) {
            b.tone(start, bar, note(root + k - 12), note(root + k - 12), Wave::Triangle, 0.06, {0.05, 0.2});
        }
        for (int q = 0; q < 4; ++q) {
            // The bass lies two octaves under the root and climbs a fifth on the last beat: root 0
            // gives 110 Hz three times, then about 165 Hz.
            double f = note(root - 24 + (q == 3 ? 7 : 0));
            b.tone(start + q * beat, beat * 0.85, f, f, Wave::Square, 0.12, {0.005, 0.05});
        }
        for (int e = 0; e < 8; ++e) {
            // Adding the bar number shifts the pattern by one step a bar, so with four roots the
            // second pass is not a plain copy of the first. In bar 1, shape 0 starts with 1, 2, 1,
            // 3.
            int step = patterns[t.leadShape][(e + i) % 8];
            double f = note(root + chord[step]);
            b.tone(start + e * beat / 2, beat * 0.45, f, f, Wave::Square, 0.05, {0.005, 0.06});
        }
        if (!t.drums) continue;
        for (int q = 0; q < 4; ++q) {
            double at = start + q * beat;
            // Beats 0 and 2 get a falling sine thump, 1 and 3 a noise burst, and a short hiss
            // follows half a beat after each. At 150 bpm the last hiss ends 0.16 s before the bar
            // does.
            if (q % 2 == 0) b.tone(at, 0.14, 140, 45, Wave::Sine, 0.45, {0.002, 0.1});
            else b.noise(at, 0.12, 3000, 1500, 0.22, {0.002, 0.1});
            b.noise(at + beat / 2, 0.04, 8000, 8000, 0.06, {0.001, 0.03});
        }
    }
    // One scaling over the whole loop keeps the balance of the parts; their volumes count only
    // relative to each other.
    b.normalise(0.7);
    return b;
}

Buffer notes(std::vector<int> semis, double each, Wave w, double volume = 0.5) {
    Buffer b(each * semis.size() + 0.05);
    for (std::size_t i = 0; i < semis.size(); ++i) {
        double f = note(semis[i]);
        // A note lasts 1.2 steps and overlaps the next, unless that would pass the end of the
        // buffer. The last note has each + 0.05 s left, so steps under 0.25 s get the long form
        // throughout: with 0.09 the last note needs 0.108 of 0.14 s.
        b.tone(i * each, each * 1.2 < b.seconds() - i * each ? each * 1.2 : each, f, f, w, volume, {0.004, each * 0.6});
    }
    b.normalise();
    return b;
}

Buffer sweep(double length, double f0, double f1, Wave w) {
    Buffer b(length);
    // The tone fades over its second half. As it is alone in the buffer, its 0.5 does not decide
    // the final level; normalise does.
    b.tone(0, length, f0, f1, w, 0.5, {0.01, length * 0.5});
    b.normalise();
    return b;
}

Buffer whoosh(double length, double c0, double c1) {
    Buffer b(length);
    // The noise swells for 40% of the length, holds for 10% and fades for 50%. A rising cutoff
    // brightens it and a falling one dulls it, which is how the enter and exit sounds below
    // differ.
    b.noise(0, length, c0, c1, 0.8, {length * 0.4, length * 0.5});
    b.normalise(0.6);
    return b;
}

Buffer crash(double length, double cutoff, double thump) {
    Buffer b(length);
    // The cutoff falls to a sixth and the thump below to a third of its pitch. crash(0.5, 2500,
    // 110) runs the noise down to about 417 Hz and, over 0.3 s, the sine to about 37 Hz.
    b.noise(0, length, cutoff, cutoff / 6, 0.9, {0.002, length * 0.9});
    b.tone(0, length * 0.6, thump, thump / 3, Wave::Sine, 0.8, {0.002, length * 0.5});
    b.normalise();
    return b;
}

Buffer clank(int pitch) {
    Buffer b(0.35);
    b.noise(0, 0.05, 6000, 2000, 0.6, {0.001, 0.04});
    // Three sines at 0, 7 and 15 semitones above pitch ring on after the short noise of the
    // strike. For clank(-9) they lie near 262, 392 and 622 Hz.
    for (int k : {0, 7, 15}) b.tone(0, 0.3, note(pitch + k), note(pitch + k), Wave::Sine, 0.3, {0.001, 0.28});
    b.normalise();
    return b;
}

Buffer shot(double length, double f0, double f1, Wave w, double grit) {
    Buffer b(length);
    b.tone(0, length, f0, f1, w, 0.5, {0.002, length * 0.8});
    // grit is the noise volume against the tone's 0.5, and zero leaves the pure tone. The noise
    // stops after 60% of the length, so the tail is tone alone.
    if (grit > 0) b.noise(0, length * 0.6, 5000, 1000, grit, {0.001, length * 0.5});
    b.normalise();
    return b;
}

// A seamless loop: filtered noise chopped at a whole number of beats per loop.
Buffer loop(double length, double cutoff, double chopRate, double depth) {
    Buffer b(length);
    // Zero attack and release keep the full level at both ends; a fade would be heard as a dip at
    // each repeat.
    b.noise(0, length, cutoff, cutoff, 0.9, {0, 0});
    // length * chopRate must be whole for the chop to end in the phase it began: 1 s at 14 a
    // second gives 14 cycles.
    if (depth > 0) b.tremolo(chopRate, depth);
    b.normalise(0.6);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOUNDS_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // make is a function, so no sound is computed until the loop below asks for it, and each
    // buffer is freed once written.
    struct Sound {
        const char* file;
        std::function<Buffer()> make;
    };
    // The music rows read bpm, roots, minor, leadShape, drums. In the other rows notes and clank
    // take semitones from A4, while the rest start with seconds, followed by frequencies in Hz.
    const Sound sounds[] = {
        // Music loops.
        {"mus_plumes_of_dorvane_menu_theme_loop.mp3", [] { return music({112, {3, -2, 0, -5}, false, 0, true}); }},
        {"mus_plumes_of_dorvane_map_theme_loop.mp3", [] { return music({100, {-2, 3, 5, 0}, false, 1, false}); }},
        {"mus_plumes_of_dorvane_game_theme1_loop.mp3", [] { return music({132, {0, -4, -7, -2}, true, 0, true}); }},
        {"mus_plumes_of_dorvane_game_theme2_loop.mp3", [] { return music({138, {-5, 0, -2, -7}, true, 2, true}); }},
        {"mus_plumes_of_dorvane_boss_theme_loop.mp3", [] { return music({150, {0, 1, 0, -2}, true, 1, true}); }},
        // Menus and popups.
        {"snd_menu_button_generic.mp3", [] { return notes({15}, 0.06, Wave::Square); }},
        {"snd_generic_popup.mp3", [] { return sweep(0.18, 400, 900, Wave::Triangle); }},
        {"snd_menu_X_close_popups.mp3", [] { return sweep(0.16, 800, 350, Wave::Triangle); }},
        {"snd_tutorial_next_step.mp3", [] { return notes({7, 12}, 0.09, Wave::Triangle); }},
        {"snd_home_options_enter.mp3", [] { return notes({3, 7, 10}, 0.06, Wave::Square); }},
        {"snd_options_checkbox_check.mp3", [] { return notes({12, 19}, 0.05, Wave::Square); }},
        {"snd_options_checkbox_uncheck.mp3", [] { return notes({19, 12}, 0.05, Wave::Square); }},
        {"snd_shop_open_popup.mp3", [] { return notes({12, 16, 19, 24}, 0.06, Wave::Sine); }},
        {"snd_shop_buy_coins.mp3", [] { return notes({24, 31, 24, 31}, 0.07, Wave::Square); }},
        {"snd_shop_buy_gems.mp3", [] { return notes({28, 31, 35, 40}, 0.07, Wave::Sine); }},
        {"snd_levelmap_new_level.mp3", [] { return notes({3, 7, 10, 15}, 0.1, Wave::Square); }},
        {"snd_levelmap_needed_to_unlock.mp3", [] { return shot(0.3, 110, 90, Wave::Saw, 0); }},
        {"snd_levelmap_select.mp3", [] { return notes({10, 15}, 0.06, Wave::Square); }},
        {"snd_anim_daily_reward.mp3", [] { return notes({0, 4, 7, 12, 16}, 0.08, Wave::Triangle); }},
        {"snd_anim_daily_day_move.mp3", [] { return whoosh(0.3, 800, 3000); }},
        {"snd_anim_daily_day5_move.mp3", [] { return whoosh(0.5, 600, 4000); }},
        {"snd_anim_daily_day5_repeat.mp3", [] { return notes({24, 28}, 0.08, Wave::Sine); }},
        {"snd_daily_reward_claim.mp3", [] { return notes({12, 19, 24, 31}, 0.07, Wave::Square); }},
        {"snd_hangar_button_upgrade.mp3", [] { return sweep(0.2, 300, 1200, Wave::Square); }},
        {"snd_anim_hangar_get_armor1.mp3", [] { return clank(-5); }},
        {"snd_anim_hangar_get_armor2.mp3", [] { return clank(-9); }},
        {"snd_anim_hangar_get_armor3.mp3", [] { return clank(-14); }},
        {"snd_anim_hangar_get_small_mg.mp3", [] { return shot(0.15, 900, 300, Wave::Square, 0.4); }},
        {"snd_anim_hangar_get_big_cannon.mp3", [] { return crash(0.4, 2500, 120); }},
        {"snd_anim_hangar_get_big_mg.mp3", [] { return shot(0.2, 700, 200, Wave::Saw, 0.5); }},
        {"snd_hangar_drone_appear.mp3", [] { return sweep(0.35, 200, 600, Wave::Saw); }},
        {"snd_anim_enter.mp3", [] { return whoosh(0.35, 500, 2500); }},
        {"snd_anim_enter_endgame.mp3", [] { return whoosh(0.45, 400, 2000); }},
        {"snd_anim_enter_endgame0.mp3", [] { return whoosh(0.6, 300, 2500); }},
        {"snd_anim_earn_star.mp3", [] { return notes({19, 24, 31}, 0.08, Wave::Sine); }},
        {"snd_anim_new_best.mp3", [] { return notes({7, 12, 16, 19, 24}, 0.1, Wave::Square); }},
        {"snd_anim_exit_endgame0.mp3", [] { return whoosh(0.5, 2500, 300); }},
        {"snd_anim_exit_endgame.mp3", [] { return whoosh(0.4, 2000, 400); }},
        {"snd_anim_enter_pregame.mp3", [] { return whoosh(0.35, 600, 2800); }},
        {"snd_anim_exit_pregame.mp3", [] { return whoosh(0.35, 2800, 600); }},
        // The run.
        {"snd_chopper_loop.mp3", [] { return loop(1.0, 500, 14, 0.7); }},
        {"snd_shoot_flames_start.mp3", [] { return whoosh(0.25, 400, 3000); }},
        {"snd_shoot_flames_loop.mp3", [] { return loop(1.0, 1800, 6, 0.3); }},
        {"snd_revive_loop.mp3", [] {
             Buffer b(2.0);
             // The steady note has no fades, for the same reason as in loop. Two pulses a second
             // over 2 s make four whole ones, and a depth of 0.8 lets the level sink to 0.2.
             b.tone(0, 2.0, note(-9), note(-9), Wave::Triangle, 0.5, {0, 0});
             b.tremolo(2, 0.8);
             b.normalise(0.6);
             return b;
         }},
        {"snd_revive.mp3", [] { return sweep(0.6, 200, 1600, Wave::Triangle); }},
        {"snd_victory.mp3", [] { return notes({0, 4, 7, 12, 7, 12, 16}, 0.14, Wave::Square); }},
        {"snd_survivor_rescued.mp3", [] { return notes({12, 16, 19}, 0.08, Wave::Triangle); }},
        {"snd_collision.mp3", [] { return crash(0.35, 3000, 90); }},
        // Vehicle deaths and hits come in variants, so repeats do not sound alike.
        {"snd_explosion_small1.mp3", [] { return crash(0.5, 2500, 110); }},
        {"snd_explosion_small2.mp3", [] { return crash(0.45, 2900, 125); }},
        {"snd_explosion_small3.mp3", [] { return crash(0.55, 2200, 100); }},
        {"snd_explosion_big1.mp3", [] { return crash(1.0, 1800, 70); }},
        {"snd_explosion_big2.mp3", [] { return crash(0.9, 2100, 62); }},
        {"snd_explosion_boss1.mp3", [] { return crash(1.6, 1500, 55); }},
        {"snd_explosion_boss2.mp3", [] { return crash(1.8, 1300, 48); }},
        {"snd_bullet_hit_player1.mp3", [] { return shot(0.12, 300, 120, Wave::Square, 0.6); }},
        {"snd_bullet_hit_player2.mp3", [] { return shot(0.13, 260, 110, Wave::Saw, 0.6); }},
        {"snd_bullet_hit_enemy1.mp3", [] { return shot(0.08, 1200, 500, Wave::Square, 0.5); }},
        {"snd_bullet_hit_enemy2.mp3", [] { return shot(0.08, 1050, 450, Wave::Square, 0.55); }},
        {"snd_bullet_hit_enemy3.mp3", [] { return shot(0.09, 1350, 560, Wave::Triangle, 0.5); }},
        {"snd_bullet_hit_obstacle1.mp3", [] { return shot(0.08, 600, 250, Wave::Triangle, 0.7); }},
        {"snd_bullet_hit_obstacle2.mp3", [] { return shot(0.09, 520, 230, Wave::Square, 0.7); }},
        {"snd_get_coin.mp3", [] { return notes({26, 33}, 0.05, Wave::Square); }},
        {"snd_get_gem.mp3", [] { return notes({31, 35, 38}, 0.05, Wave::Sine); }},
        {"snd_pickup_special_weapon.mp3", [] { return notes({0, 7, 12, 19}, 0.06, Wave::Saw); }},
        {"snd_pickup_repair.mp3", [] { return notes({7, 12, 16}, 0.07, Wave::Triangle); }},
        {"snd_pickup_magnet.mp3", [] { return sweep(0.3, 300, 900, Wave::Sine); }},
        {"snd_pickup_2x.mp3", [] { return notes({12, 24}, 0.08, Wave::Square); }},
        {"snd_shoot_single.mp3", [] { return shot(0.07, 1400, 600, Wave::Square, 0.2); }},
        {"snd_shoot_spread.mp3", [] { return shot(0.1, 1100, 400, Wave::Saw, 0.3); }},
        {"snd_shoot_rocket.mp3", [] { return shot(0.25, 300, 900, Wave::Saw, 0.6); }},
        {"snd_shoot_missile.mp3", [] { return shot(0.3, 200, 700, Wave::Saw, 0.7); }},
        {"snd_shoot_laser1.mp3", [] { return shot(0.18, 2000, 800, Wave::Sine, 0); }},
        {"snd_shoot_laser2.mp3", [] { return shot(0.25, 2400, 600, Wave::Triangle, 0); }},
        {"snd_shoot_singularity1.mp3", [] { return sweep(0.35, 120, 500, Wave::Saw); }},
        {"snd_shoot_singularity2.mp3", [] { return sweep(0.45, 500, 80, Wave::Saw); }},
    };
    try {
        // The first failure ends the run; files written before it stay.
        for (const auto& s : sounds) s.make().writeMp3(out / s.file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plumes-soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
