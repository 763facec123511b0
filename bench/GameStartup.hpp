#pragma once
// The game content after a real start-up: the entry script run, the home
// screen reached, then a level pushed on the global stack as PLAY pushes it.
#include <memory>
#include <stdexcept>

#include "Main.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "support/LevelPush.hpp"

namespace bench {

// Starts the game on `runtime` (with every module registered) and runs it
// until the home screen stands alone on the stack, the intro behind it.
inline void startToHome(nk::Runtime& runtime) {
    constexpr double kFrame = 1000.0 / 60;
    registerModules(runtime.service<nk::ModuleLoader>());
    Main::run();
    auto homeAlone = [] {
        auto top = Main::globalStack()->peekContent();
        return Main::globalStack()->numContents() == 1 && top && top->typeName() == "contentHomePlaceholder";
    };
    for (int i = 0; i < 3000 && !homeAlone(); ++i) runtime.frame(kFrame);
    if (!homeAlone()) throw std::runtime_error("the home screen never came");
    NKSettings::write("firstPlay", nk::Value(false));
}

// The start-up to the home screen, then the game content for level 1 pushed,
// changed by `adjust` first; half a second later, the fade over, it answers
// the game, still waiting for the first touch.
template <class Adjust>
std::shared_ptr<ContentGame::Game> startLevelOne(nk::Runtime& runtime, Adjust adjust) {
    constexpr double kFrame = 1000.0 / 60;
    startToHome(runtime);
    // PLAY hides the home screen it leaves under the game.
    Main::globalStack()->peekContent()->setVisible(false);
    auto level = levelpush::levelRecord(1);
    adjust(*level);
    auto game = levelpush::pushRun(level);
    if (!game) throw std::runtime_error("the game content did not start");
    for (int i = 0; i < 30; ++i) runtime.frame(kFrame);
    return game;
}

}  // namespace bench
