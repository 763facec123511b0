#pragma once
// A runtime with the game's modules loaded as far as a run needs them (screen
// dimensions, tunables, run data) and the physics world running, for the
// objects of the battlefield.
#include <cstdint>
#include <string>
#include <vector>

#include "Screens/ContentGame/RunGroup.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "src/StartupFixture.hpp"

namespace battlefieldtest {

class BattlefieldFixture : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        for (const char* m : {"Constants", "config", "NKConfig"}) NKRequire::require(m);
        world().start();
    }
    nk::physics::World& world() { return runtime.service<nk::physics::World>(); }
    nk::Renderer& renderer() { return runtime.service<nk::Renderer>(); }
    // Whether hiding `object` changes the pixel at (x, y): it is drawn there.
    bool shows(nk::DisplayObject& object, double x, double y) {
        std::uint32_t with = renderer().pixelAt(x, y);
        object.setVisible(false);
        std::uint32_t without = renderer().pixelAt(x, y);
        object.setVisible(true);
        return with != without;
    }
    const NKScreenDimensions::Screen& screen() { return NKScreenDimensions::screen(); }

    // Every call of {"kIngame", phase} from now on, with its arguments.
    std::shared_ptr<std::vector<nk::Values>> record(const std::string& phase) {
        auto calls = std::make_shared<std::vector<nk::Values>>();
        auto fn = nk::makeFunction([calls](const nk::Values& args) {
            calls->emplace_back(args.begin() + 1, args.end());
            return nk::Values{};
        });
        NKNotification::defaultCenter().registerDefinition(
            nk::Table::record({{"kIngame", nk::Table::record({{nk::Value(phase), fn}})}}));
        recorded_.push_back(calls);
        return calls;
    }
    // The recorded arguments hold run objects, whose game objects hold the center: let them go.
    void TearDown() override {
        for (auto& calls : recorded_) calls->clear();
    }
    void broadcast(const char* name) { NKNotification::defaultCenter().notify(nk::Value(name)); }

private:
    std::vector<std::shared_ptr<std::vector<nk::Values>>> recorded_;
};

}  // namespace battlefieldtest
