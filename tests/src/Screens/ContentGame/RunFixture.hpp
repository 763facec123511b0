#pragma once
// The battlefield with what a run adds around the waves: the seven named
// layers, the despawner, a scrolling background and the player's helicopter.
#include <memory>

#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/display/Stage.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace runtest {

class RunFixture : public battlefieldtest::BattlefieldFixture {
protected:
    void SetUp() override {
        BattlefieldFixture::SetUp();
        for (const char* m : {"Configs.ConfigConstants", "Screens.ContentGame.ScreenGameConstants"}) NKRequire::require(m);
        for (const char* name : {"backMostLayer", "enemyLayer", "playerLayer", "bulletLayer", "itemLayer",
                                 "obstacleLayer", "frontMostLayer"}) {
            auto group = nk::place(nullptr, nk::Group::create());
            layers->set(name, nk::Value(std::static_pointer_cast<nk::DisplayObject>(group)));
        }
    }
    nk::GroupPtr layer(const char* name) {
        return std::dynamic_pointer_cast<nk::Group>(layers->get(name).as<nk::DisplayObject>());
    }
    // The player's helicopter in its layer at (x, y), started.
    std::shared_ptr<ContentGame::Vehicle> player(double x, double y, nk::TablePtr config = nullptr) {
        if (!config) config = nk::Table::record({{"assets", "kPlayer"}, {"normalHp", 100}});
        auto v = ContentGame::Vehicle::create(nk::Value(config), layers);
        layer("playerLayer")->insert(v);
        v->setPosition(x, y);
        v->gameObject_start();
        return v;
    }
    double kValue(const char* key) {
        return NKRequire::require("Screens.ContentGame.ScreenGameConstants")[key].asNumber();
    }
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) runtime.runFor(1000.0 / 60);
    }

    nk::TablePtr layers = nk::Table::make();
};

}  // namespace runtest
