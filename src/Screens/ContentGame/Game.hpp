#pragma once
// Game (module "Screens.ContentGame.Game", `gameContentScriptFile`): the
// screen on which one level is played, from its push to the fade into the
// debriefing. It builds the display layers every run object lives in, the
// battlefield, the player's helicopter from the equipped items, and the HUD;
// the player hovers until the first touch, which starts the music and the
// survivors' schedule. It relays pause, resume and stop to every run object
// through one broadcast each, pauses when the app is suspended, keeps the
// score, counts enemies, bosses and survivors, offers a revive for a growing
// gem price when the helicopter is destroyed, and finishes the run: coins
// credited, high score recorded, a won level marked complete with the
// victory animation, then the debriefing with scores and medals. The
// special weapons the HUD's bar grants are built here, as strong as the
// player has upgraded them.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/Hud.hpp"
#include "Screens/ContentGame/InputManager.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/core/SharedFrom.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/ImageSheet.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace ContentGame {

class Game : public NKContentStack::Content {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Game";
    static constexpr const char* kLayerNames[] = {"backMostLayer", "enemyLayer",  "playerLayer",   "bulletLayer",
                                                  "itemLayer",     "obstacleLayer", "frontMostLayer"};
    static constexpr double kHoverScrollTime = 10000;
    static constexpr double kFinishDelay = 1000;  // after the player's destruction and after the win
    static constexpr double kFadeTime = 200;
    static constexpr double kReviveBasePrice = 10, kReviveMaxPrice = 999;

    // `params.level` is the level record; without it the build stops with a message naming `level`.
    static std::shared_ptr<Game> create(NKContentStack::ContentStack& stack, const nk::Value& params);
    // Ends what the game registered, so no callback holding it plainly outlives it.
    ~Game() override;
    std::string typeName() const override { return "Game"; }
    static nk::Value moduleValue();

    // Touch input on and off, once each.
    void activate();
    // The first touch.
    void start();
    void finish(bool won);
    void collectCoin();
    void collectGem();
    void checkVehicleDestroyed(const std::shared_ptr<Vehicle>& vehicle);
    void checkModifyVehicleHp(const std::shared_ptr<Vehicle>& vehicle, double normalHp);
    void bossWaveListener();
    void levelWinListener();
    void showRevivePopup();
    void startSurvivorsTimers();
    void collectSpecialWeapon(std::string_view name, bool doubleSpecial);
    void specialWeaponEvent(const std::string& phase);
    void stopFlameSound();
    void onSystemEvent(const nk::SystemEvent& event);
    // The waves manager's counting callbacks: every spawn and every kill, bosses in both pairs.
    void enemyCreation() { ++totalEnemies; }
    void enemyKill() { ++killedEnemies; }
    void bossCreation() { ++totalBosses; }
    void bossKill() { ++killedBosses; }
    // Adds to one entry of `scores`; `totalScore` and the HUD follow.
    void addScore(const char* entry, double amount);
    // The price of the next revive offer: min(10 x 2^reviveCount, 999) gems.
    double revivePrice() const;
    // The debriefing's `medals` as they stand.
    nk::TablePtr medals(bool won) const;

    nk::TablePtr level;
    nk::TablePtr layers;  // the seven layer groups by name
    std::shared_ptr<InputManager> inputManager;
    std::shared_ptr<WavesManager> wavesManager;
    std::shared_ptr<RunPools> pools;  // the run's reusable objects, given to the waves manager
    std::shared_ptr<Weapon> specialWeapon;  // the one collected, while it lasts
    std::string specialWeaponName;
    std::shared_ptr<ScrollingBackground> background;
    std::shared_ptr<Despawner> despawner;
    std::shared_ptr<Wall> wall;
    std::shared_ptr<Vehicle> player;
    Hud::HudPtr hud;
    std::shared_ptr<NKSkeleton::Skeleton> victory;
    std::set<std::string> bosses;
    NKContentStack::ContentStackPtr contentStack;
    std::shared_ptr<nk::ImageSheet> chopperImageSheet, enemiesImageSheet;
    nk::Value chopperSheetInfo, enemiesSheetInfo;
    // The obstacles' tiles, held with the two above for the run: the sheet cache
    // lets a sheet go when nothing shows it, and a wave's first column would decode it again.
    std::shared_ptr<nk::ImageSheet> tilesImageSheet;
    nk::TablePtr startInputListener, ingameListener;

    // Run counters, reset at every start.
    double coins = 0, scoreMultiplier = 1, totalScore = 0;
    int reviveCount = 0, savedSurvivors = 0, totalSurvivors = 0;
    int killedEnemies = 0, totalEnemies = 0, killedBosses = 0, totalBosses = 0;
    nk::TablePtr scores;
    bool isPlayingBossSong = false;
    // Set once `finish` has begun: the run no longer pauses into a popup or quits.
    bool finishing = false;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onPause(const nk::Values& args) override;
    void onResume(const nk::Values& args) override;
    // `deactivate`: touch input off.
    void withdraw() override;

private:
    void build(NKContentStack::ContentStack& stack);
    void buildListeners();
    void assemblePlayer();
    void resetCounters();
    void exitGame();
    void revivePlayer();
    void spawnSurvivor();
    void dropSpecialWeapon();
    nk::GroupPtr layer(const char* name) const;
    void stopMusic();
    void playVictory();
    // Fades to black, then pops this content and, when the fade ends, pushes `next` with `params`.
    void fadeTo(const char* next, std::function<nk::Value()> params, bool deactivateAtBlack);
    nk::Value debriefingParams(bool won, double previous, double current) const;
    void showSurvivors();
    // The game held strongly, for the debriefing's parameters read when the
    // last fade ends, after the content has gone from its stack.
    std::shared_ptr<Game> keepAlive() { return nk::sharedFrom(*this); }

    nk::FunctionPtr bossWaveListener_;
    double previousHighScore_ = 0, currentHighScore_ = 0;
    std::size_t survivorIndex_ = 0;
    nk::Value survivorConfig_;  // the survivors' pick-up record, made at the first
    bool specialFiring_ = false;
    // Every special weapon collected this run, by item name and doubling: the
    // next pick-up of the same kind takes it out again, pool and images.
    struct SpecialWeapon {
        std::string name;
        bool doubled = false;
        std::shared_ptr<Weapon> weapon;
    };
    std::vector<SpecialWeapon> specialWeapons_;
};

}  // namespace ContentGame
