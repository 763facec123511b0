/*
 * Assembles the table of records from which HudEffect builds the run's effects. Small helpers
 * inside build() each stamp out one shape of record, all bound to the same broadcasts. Callers go
 * through catalogue(), which asks the module registry, so they share one set of records. That
 * matters because HudEffect pools texts, frame lists and emitters by identity: a second set would
 * find none of the idle effects made from the first.
 */
#include "Screens/ContentGame/HudEffectConfigs.hpp"

#include <string>

#include "Screens/ContentGame/HudEffect.hpp"
#include "Screens/ContentGame/ScreenGameStylesheet.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace HudEffectConfigs {

using nk::Table;
using nk::Value;

nk::TablePtr build() {
    auto style = ScreenGameStylesheet::sheet();
    Value imageSheet = style->get("imageSheet"), sheetInfo = style->get("sheetInfo");
    // The run's broadcasts, so every effect pauses, resumes and stops with the run.
    auto constants = NKRequire::require("Screens.ContentGame.ScreenGameConstants");
    Value runBroadcasts = constants["kGameObjectNotifications"];

    auto entries = Table::make();
    auto framed = [&](const char* name, Value frames, const char* behaviour) {
        auto e = Table::record({{"frames", frames},
                                {"animation", behaviour},
                                {"cleanup", behaviour},
                                {"gameObjectNotifications", runBroadcasts},
                                {"imageSheet", imageSheet},
                                {"sheetInfo", sheetInfo}});
        entries->set(name, e);
        return e;
    };
    // Without a second frame name the record has no frames2x, and HudEffect then uses frames even
    // for a double special.
    auto icon = [&](const char* name, const char* frame, const char* frame2x = nullptr) {
        auto e = framed(name, Value(frame), HudEffect::kRisingLabel);
        if (frame2x) e->set("frames2x", frame2x);
    };
    icon("kPickupRepairCollected", "icon_repair");
    icon("kPickupMagnetCollected", "icon_magnet", "icon_magnet_up");
    icon("kPickupFlamethrowerCollected", "icon_flamethrower", "icon_flamethrower_up");
    icon("kPickupLaserCollected", "icon_laser", "icon_laser_up");
    icon("kPickupMissileCollected", "icon_missile", "icon_missile_up");
    icon("kPickupSingularityCollected", "icon_singularity", "icon_singularity_up");
    icon("kSurvivorCollected", "icon_survivor");

    // The inner text record is the pool key and its label is read at each create, so a new score
    // has to be written into this same record.
    entries->set("kScoreLabel", Table::record({{"text", Table::record({{"style", "ScoreLabel"}, {"label", ""}})},
                                               {"animation", HudEffect::kRisingLabel},
                                               {"cleanup", HudEffect::kRisingLabel},
                                               {"gameObjectNotifications", runBroadcasts}}));

    auto sparkle = [&](const char* name, const std::string& base) {
        // The last picture is listed twice and so fills two of the four steps.
        auto e = framed(name, Value(Table::list({base + "_1", base + "_2", base + "_3", base + "_3"})),
                        HudEffect::kSprite);
        e->set("time", 150);
        // Named here because HudEffect gives a sprite without a blendMode normal blending; rising
        // labels turn additive when they start.
        e->set("blendMode", "add");
    };
    sparkle("kCoinCollected", "pickup_coin");
    sparkle("kNormalBulletHit", "bullet_hit");
    sparkle("kMissileBulletHit", "hit_missile");

    // No cleanup is needed: HudEffect's reset knows an emitter by its type and rewinds it. Without
    // a blendMode the emitter keeps the blending of its file.
    auto particles = [&](const char* name, const std::string& file, const char* texture) {
        entries->set(name, Table::record({{"json", "assets/Particles/" + file + ".json"},
                                          {"image", texture},
                                          {"animation", HudEffect::kParticles},
                                          {"gameObjectNotifications", runBroadcasts}}));
    };
    particles("kExplosion", "explosion", "explosion.png");
    particles("kSmoke", "smoke", "explosion.png");
    particles("kDebris", "powerup", "powerup_debris.png");
    particles("kGemCollected", "gem", "part_premium.png");
    for (const char* kind : {"2x", "Flamethrower", "Laser", "Magnet", "Missile", "Repair", "Singularity"}) {
        std::string k = kind, file = k;
        // The cast is needed because tolower is undefined for negative values. "Laser" gives
        // kSmokeLaser with smoke_laser.json; "2x" has no capitals, so kSmoke2x gets smoke_2x.json.
        for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        particles(("kSmoke" + k).c_str(), "smoke_" + file, "explosion.png");
    }
    return entries;
}

nk::TablePtr catalogue() { return NKRequire::require(kModulePath).asTable(); }

}  // namespace HudEffectConfigs
