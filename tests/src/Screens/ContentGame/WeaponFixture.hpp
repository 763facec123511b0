#pragma once
// The battlefield with a bullet layer, vehicles to fire from, and a record of
// every bullet fired (in firing order, with the time it appeared) and every
// sound played.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/audio/Mixer.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace weapontest {

using ContentGame::Bullet;
using ContentGame::Vehicle;
using ContentGame::Weapon;

struct Fired {
    double time;
    std::shared_ptr<Bullet> bullet;
    double speed, angle;  // of its velocity, radians
};

class WeaponFixture : public battlefieldtest::BattlefieldFixture {
protected:
    void SetUp() override {
        BattlefieldFixture::SetUp();
        NKRequire::require("Configs.ConfigConstants");
        nk::place(nullptr, layer);
    }
    void TearDown() override {
        fired.clear();
        BattlefieldFixture::TearDown();
    }
    std::shared_ptr<Vehicle> vehicle(const char* assets, double x = 200, double y = 160) {
        auto v = Vehicle::create(Value(nk::Table::record({{"assets", assets}})));
        nk::place(nullptr, v);
        v->setPosition(x, y);
        return v;
    }
    using Value = nk::Value;

    // Steps the clock `ms` in frames of `frameMs`, noting the bullets that start flying.
    void run(double ms, double frameMs = 1) {
        for (double t = 0; t < ms; t += frameMs) {
            runtime.frame(frameMs);
            collect();
        }
    }
    // Bullets that are flying now and were not at the last look.
    void collect() {
        std::set<Bullet*> now;
        for (const auto& child : layer->children()) {
            auto b = std::dynamic_pointer_cast<Bullet>(child);
            if (!b || b->gameObject().isDead()) continue;
            now.insert(b.get());
            if (flying_.count(b.get())) continue;
            auto v = b->body()->linearVelocity();
            fired.push_back({runtime.now(), b, std::hypot(v.x, v.y), std::atan2(v.y, v.x)});
        }
        flying_ = std::move(now);
    }
    // The sounds played since the start, by file name without folder and extension.
    std::vector<std::string> sounds() {
        std::vector<std::string> names;
        for (const auto& e : runtime.service<nk::Mixer>().history()) {
            if (e.kind != nk::MixerEvent::Kind::Play) continue;
            std::string f = e.file.substr(e.file.find_last_of('/') + 1);
            names.push_back(f.substr(0, f.find_last_of('.')));
        }
        return names;
    }

    nk::GroupPtr layer = nk::Group::create();
    std::vector<Fired> fired;

private:
    std::set<Bullet*> flying_;
};

}  // namespace weapontest
