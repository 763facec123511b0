/*
 * Starts the program, places a HUD and starts it with the global stack, then listens in place of
 * the run for what the HUD reports. Tests send effects in with showEffect, move time with run and
 * read the reports from `told` in the order they came. The listeners are taken off again after
 * each test.
 */
#pragma once
// The HUD on the real runtime after a real start-up, started as the game
// content starts it, with what it tells the run at hand.
#include <string>
#include <vector>

#include "Main.hpp"
#include "Screens/ContentGame/Hud.hpp"
#include "Screens/ContentGame/HudEffect.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "src/StartupFixture.hpp"

namespace hudtest {

// One message from the HUD. The argument and the flag are filled only for "specialWeapon"; time is
// the runtime's clock in milliseconds.
struct Told {
    std::string what;  // "specialWeapon", "began", "ended", "kPauseGame"
    nk::Value argument;
    bool doubleSpecial = false;
    double time = 0;
};

class HudFixture : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        Main::run();
        hud = nk::place(nullptr, Hud::Hud::create(nk::Value(), {}));
        hud->gameObject().gameObject_start({nk::Value(Main::globalStack())});
        auto& center = NKNotification::defaultCenter();
        auto phases = nk::Table::record(
            {{"specialWeapon", nk::makeFunction([this](const nk::Values& a) {
                  // nk::arg counts from 1.
                  told.push_back({"specialWeapon", nk::arg(a, 1), nk::arg(a, 2).asBool(), runtime.now()});
                  return nk::Values{};
              })},
             {"specialWeaponEvent", nk::makeFunction([this](const nk::Values& a) {
                  told.push_back({nk::arg(a, 1).asString(""), {}, false, runtime.now()});
                  return nk::Values{};
              })}});
        // Kept as a member because TearDown deregisters by this same table.
        definition = nk::Table::record({{"kIngame", phases}});
        center.registerDefinition(definition);
        pauses = center.registerListener("kPauseGame", [this](const nk::Values&) {
            told.push_back({"kPauseGame", {}, false, runtime.now()});
            return nk::Values{};
        });
    }
    // The handlers capture this fixture, so leaving them registered would let a later notification
    // reach a destroyed object.
    void TearDown() override {
        NKNotification::defaultCenter().deregisterDefinition(definition);
        NKNotification::defaultCenter().deregister("kPauseGame", pauses);
    }

    void showEffect(const nk::Value& effect, double x = 0, double y = 0) {
        // The signal is a one-element list, not a plain string. No scale is sent.
        NKNotification::defaultCenter().notify(nk::Value(nk::Table::list({"kHudEffect"})),
                                               {effect, nk::Value(x), nk::Value(y)});
    }
    // 1 ms frames, so timers and tweens land on their milliseconds.
    void run(double ms) {
        // The end is fixed beforehand, and a fraction of a millisecond still costs a whole frame.
        double end = runtime.now() + ms;
        while (runtime.now() < end) runtime.frame(1);
    }
    std::vector<std::string> toldNames() const {
        std::vector<std::string> out;
        for (const auto& t : told) out.push_back(t.what);
        return out;
    }
    // Read from the horizontal scale of the bar's first fill image.
    double barLevel() const { return hud->specialGunBar->fillImages.front()->xScale(); }

    Hud::HudPtr hud;
    std::vector<Told> told;
    nk::TablePtr definition;
    nk::FunctionPtr pauses;
};

}  // namespace hudtest
