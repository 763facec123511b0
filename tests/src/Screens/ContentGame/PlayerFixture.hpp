#pragma once
// The battlefield's runtime with what flies the player: the item catalogue
// (`GameItemsData`), the player's helicopter built from its item, touches,
// and a record of the {"kInput", ...} signals.
#include <string>
#include <vector>

#include "Configs/ItemData.hpp"
#include "Configs/ItemDataTableParser.hpp"
#include "Screens/ContentGame/InputManager.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace playertest {

class PlayerFixture : public battlefieldtest::BattlefieldFixture {
protected:
    void SetUp() override {
        BattlefieldFixture::SetUp();
        NKRequire::require("nkquarnlibrary.NKShop");
        NKRequire::require(ItemDataTableParser::kModulePath);
        NKRequire::require(ItemData::kModulePath);
        runtime.setGlobal("GameItemsData", nk::Value(ItemDataTableParser::parse(ItemData::newItemData())));
        constants = NKRequire::require("Screens.ContentGame.ScreenGameConstants");
        auto fn = [this](const char* phase) {
            return nk::makeFunction([this, phase](const nk::Values&) {
                inputSignals.push_back(phase);
                return nk::Values{};
            });
        };
        NKNotification::defaultCenter().registerDefinition(
            nk::Table::record({{"kInput", nk::Table::record({{"began", fn("began")}, {"ended", fn("ended")}})}}));
    }

    // The level information of an item at its current level.
    nk::Value levelInfo(const std::string& id) {
        auto upgrade = nk::get(runtime.global("GameItemsData"), "allItems")[id]["upgradable"]
                           .as<NKUpgradables::Upgradable>();
        return upgrade ? upgrade->getLevelInfo() : nk::Value();
    }
    // The helicopter of the player's vehicle item, on the stage (or in `layer`).
    std::shared_ptr<ContentGame::Vehicle> player(nk::Group* layer = nullptr) {
        auto p = ContentGame::Vehicle::create(levelInfo("kVehiclePlayer"));
        nk::place(layer, p);
        p->setPosition(constants["kPlayerStartX"].asNumber(), screen().centerY);
        return p;
    }
    double tunable(const char* key) { return constants[key].asNumber(); }

    void touch(nk::TouchPhase phase, double x, double y, nk::TouchId id) {
        runtime.service<nk::TouchInput>().touch(phase, x, y, id);
    }
    void step(double ms = 1000.0 / 60) { runtime.runFor(ms); }

    nk::Value constants;
    std::vector<std::string> inputSignals;
};

}  // namespace playertest
