/*
 * Runs one play of a level as a content of the stack. build assembles the player, layers, waves
 * and HUD; onStart shows the player idling, and the first input calls start, which hands over to
 * the normal controller and sets the waves and survivors going. From then on notifications drive
 * the run through the handlers of ingameListener, which change score, coins, life bar and special
 * weapon. Death, victory and quitting meet in the finishing flag, which lets the first of them
 * through. The ways out end in fadeTo, whose parameters are read after the game has stopped, so
 * the run's results must outlast onStop.
 */
#include "Screens/ContentGame/Game.hpp"

#include <algorithm>
#include <cmath>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/ContentGame/RunTunables.hpp"
#include "Screens/ContentGame/HudEffectConfigs.hpp"
#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/PlayerIdleController.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "Screens/ContentGame/SideVehicle.hpp"
#include "Screens/ContentGame/RunGroup.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "Configs/ItemEquippableParser.hpp"
#include "Screens/IntroLoan.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKHighScoresManager.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace ContentGame {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

constexpr const char* kModuleName = "Game";
constexpr const char* kBossSong = "BGMGameBoss";
constexpr const char* kFlameWeapon = "kWeaponFlame";
constexpr std::size_t kCountDigits = 10;  // a score or a coin count has no more

Value constants() { return NKRequire::require(ScreenGameConstants::kModulePath); }
void play(std::string_view title) { NKAudio::playSound(NKAudioConfig::sound(title)); }
void stop(std::string_view title) { NKAudio::stopSound(NKAudioConfig::sound(title)); }
void send(const char* name, const nk::Values& args = {}) { NKNotification::defaultCenter().notify(name, args); }
// A setting that was never written counts as a first play. That skips the revive offer and the
// high scores, and sends a quit straight home.
bool firstPlay() { return NKSettings::read("firstPlay", Value(true)).truthy(); }
nk::physics::World& world() { return nk::rt().service<nk::physics::World>(); }

NKGameObject::Notifications broadcastsOf(const char* key) {
    Value names = constants()[key];
    NKGameObject::Notifications n;
    n.pause = names["pause"];
    n.resume = names["resume"];
    n.stop = names["stop"];
    return n;
}

// The score label's effect record, one for the runtime: the HUD reuses the
// labels of one record, each with the label of the moment.
const nk::TablePtr& scoreLabel() {
    // Made at the first call and then shared, so checkVehicleDestroyed has to write the amount
    // into its text before each use.
    struct Held {
        nk::TablePtr record = NKTable::copy(HudEffectConfigs::catalogue()->get("kScoreLabel").asTable());
    };
    return nk::rt().service<Held>().record;
}

// A handler of the game's listener tables: the tables are registered through
// the game's scope, so the handler holds the game plainly.
template <class F>
Value handler(Game* game, F method, const char* name) {
    // The empty result means these handlers give the notifier no answer. The function's name joins
    // the module and the method, as in Game.collectCoin.
    return Value(nk::makeFunction([game, method](const nk::Values& args) {
        method(*game, args);
        return nk::Values{};
    }, std::string(kModuleName) + "." + name));
}

}  // namespace

std::shared_ptr<Game> Game::create(ContentStack& stack, const Value& params) {
    Value level = params["level"];
    // nk::stop is the engine's error, not the sound helper of the same name above.
    if (!level.isTable()) nk::stop(kModuleName, "new", "params.level is required: a run needs a level record");
    auto g = std::make_shared<Game>();
    g->level = level.asTable();
    g->build(stack);
    return g;
}

Game::~Game() {
    // The hook holds this game plainly, while the player is shared and may live on, so it is cut
    // here.
    if (player) player->specialWeaponSilence = nullptr;
    if (gameObjectPtr() && nk::Runtime::hasCurrent()) gameObject().fallSilent();
}

void Game::build(ContentStack&) {
    installLifecycle(broadcastsOf("kGameNotifications"));
    // Read before assemblePlayer, which places the player by these values.
    readRunTunables();
    Value seed = level->get("randomSeed");
    // A level with its own seed starts from the same one at each play. A negative number is raised
    // to 0, because converting it to an unsigned type would be undefined. onStop seeds afresh.
    if (seed.isNumber()) NKUtil::setRandomSeed(static_cast<std::uint64_t>(std::max(0.0, seed.asNumber())));
    else NKUtil::setRandomSeed();
    buildListeners();

    inputManager = InputManager::create();
    insert(inputManager);
    background = ScrollingBackground::create(level->get("background").asString(""));
    insert(background);
    despawner = Despawner::create(this);
    wall = Wall::create(this);
    layers = Table::make();
    // Children are drawn in the order of insertion: the background lies behind these layers, and
    // the HUD, inserted at the end of build, in front. The table must be filled before the player
    // and the waves manager take it.
    for (const char* name : kLayerNames) {
        auto layer = nk::Group::create();
        insert(layer);
        layers->set(name, Value(layer));
    }
    // Compared with a vehicle's assets id when it is destroyed, to score it under bosses instead
    // of enemies.
    bosses = {"kEnemyFlyingFortress", "kEnemyMegaTank", "kEnemyMegaChopper"};
    assemblePlayer();

    // The waves manager is the game's own member: its callbacks hold the game plainly.
    auto count = [this](void (Game::*counter)()) {
        return [this, counter] { (this->*counter)(); };
    };
    WavesManager::Params waves;
    waves.despawner = despawner;
    waves.gameLayers = layers;
    waves.background = background;
    waves.level = level;
    waves.player = player;
    waves.bosses = bosses;
    // Shared with the waves manager: spawnSurvivor draws from the same pools as the enemies'
    // drops.
    pools = std::make_shared<RunPools>();
    waves.pools = pools;
    // Filled by position: enemy creation, enemy kill, boss creation, boss kill. The four have one
    // type, so a swapped pair would still compile and miscount.
    waves.callbacks = {count(&Game::enemyCreation), count(&Game::enemyKill), count(&Game::bossCreation),
                       count(&Game::bossKill)};
    wavesManager = WavesManager::create(std::move(waves));

    hud = Hud::Hud::create(Value(), {});
    insert(hud);
}

// Builds the listeners without registering them; onStart does that. The input listener is a table
// of its own so that start can drop it while the others go on listening.
void Game::buildListeners() {
    startInputListener = Table::record(
        {{"kInput", Table::record({{"began", handler(this, [](Game& g, const nk::Values&) { g.start(); }, "start")}})}});
    // The vehicle is the second argument; the methods that receive it check it for null.
    auto vehicleOf = [](const nk::Values& a) { return nk::arg(a, 1).as<Vehicle>(); };
    auto ingame = Table::record(
        {{"coinCollected", handler(this, [](Game& g, const nk::Values&) { g.collectCoin(); }, "collectCoin")},
         {"gemCollected", handler(this, [](Game& g, const nk::Values&) { g.collectGem(); }, "collectGem")},
         {"vehicleDestroyed",
          handler(this, [vehicleOf](Game& g, const nk::Values& a) { g.checkVehicleDestroyed(vehicleOf(a)); },
                  "checkVehicleDestroyed")},
         {"vehicleModifyNormalHp",
          handler(this,
                  [vehicleOf](Game& g, const nk::Values& a) {
                      g.checkModifyVehicleHp(vehicleOf(a), nk::arg(a, 2).asNumber());
                  },
                  "checkModifyVehicleHp")},
         {"wonLevel", handler(this, [](Game& g, const nk::Values&) { g.levelWinListener(); }, "levelWinListener")},
         {"specialWeapon",
          handler(this,
                  [](Game& g, const nk::Values& a) {
                      const Value& name = nk::arg(a, 1);
                      // The view points into the notification's argument, so collectSpecialWeapon
                      // stores copies of the name.
                      g.collectSpecialWeapon(name.isString() ? std::string_view(name.asString()) : std::string_view(),
                                             nk::arg(a, 2).asBool());
                  },
                  "collectSpecialWeapon")},
         {"specialWeaponEvent",
          handler(this, [](Game& g, const nk::Values& a) { g.specialWeaponEvent(nk::arg(a, 1).asString("")); },
                  "specialWeaponEvent")},
         {"scoreMultiplier",
          Table::record({{"started", handler(this,
                                             [](Game& g, const nk::Values& a) {
                                                 g.scoreMultiplier = nk::arg(a, 1).asNumber(1);
                                             },
                                             "scoreMultiplierStarted")},
                         {"ended", handler(this, [](Game& g, const nk::Values&) { g.scoreMultiplier = 1; },
                                           "scoreMultiplierEnded")}})}});
    ingameListener = Table::record(
        {{"kExitGame", handler(this, [](Game& g, const nk::Values&) { g.exitGame(); }, "exitGame")},
         {"kIngame", ingame}});
    // Kept as a bare function, since it is registered under its own name and removed alone at the
    // first boss wave.
    bossWaveListener_ = handler(this, [](Game& g, const nk::Values&) { g.bossWaveListener(); }, "bossWaveListener")
                            .asFunction();
}

void Game::assemblePlayer() {
    Value catalogue = nk::rt().global("GameItemsData");
    Value defaults = NKRequire::require(ConfigConstants::kModulePath)["defaultEquips"];
    // Reads the level record of the equipped item of a type. With nothing equipped it equips the
    // default and asks again, so the choice also holds afterwards. An item without upgrade levels
    // stops the game with an error.
    auto levelInfo = [&](const char* type) {
        auto [item, id] = ItemEquippableParser::getEquipped(catalogue.asTable(), type);
        if (!item) {
            auto fallback = catalogue[type][defaults[type]];
            if (auto part = fallback["equippable"].as<ItemEquippableParser::Equippable>()) part->equip();
            item = ItemEquippableParser::getEquipped(catalogue.asTable(), type).first;
        }
        auto upgradable = item["upgradable"].as<NKUpgradables::Upgradable>();
        if (!upgradable) nk::stop(kModuleName, "new", std::string("the equipped ") + type + " has no upgrade levels");
        return upgradable->getLevelInfo();
    };
    const auto& screen = NKScreenDimensions::screen();
    // The player comes first, because the weapon is created for it and the drones are attached to
    // it.
    player = Vehicle::create(levelInfo("vehicle"), layers);
    player->setPosition(runTunables().playerStartX, screen.centerY);
    auto playerLayer = layer("playerLayer");
    playerLayer->insert(player);
    PlayerVehicle::setWeapon(*player, Weapon::create(layer("bulletLayer"), player, levelInfo("weapon"), true));
    auto swarm = SideVehicle::newSwarm(layer("bulletLayer"), levelInfo("sideweapon").asTable());
    PlayerVehicle::setSideVehicles(*player, swarm);
    // Each drone just below the helicopter.
    for (const auto& drone : PlayerVehicle::sideVehicles(*player)) playerLayer->insertAt(playerLayer->numChildren(), drone);
    // The player is the game's own member; the game's destruction clears the hook.
    player->specialWeaponSilence = [this](bool silenced) {
        // Lifting the silence must not start a weapon that the player is not firing, hence the
        // check of specialFiring_, which is true between the began and ended events.
        if (!specialWeapon) return;
        if (silenced) specialWeapon->silence();
        else if (specialFiring_) specialWeapon->unsilence();
    };
}

nk::GroupPtr Game::layer(const char* name) const { return layers->get(name).as<nk::Group>(); }

// Needs the HUD, whose texts it writes. It also clears the finishing flag, which would otherwise
// block exitGame and finish.
void Game::resetCounters() {
    coins = 0;
    reviveCount = 0;
    scoreMultiplier = 1;
    savedSurvivors = 0;
    Value survivors = level->get("survivors");
    // A level without a survivors list counts 0 of 0.
    totalSurvivors = survivors.isTable() ? static_cast<int>(survivors.asTable()->length()) : 0;
    killedEnemies = totalEnemies = killedBosses = totalBosses = 0;
    totalScore = 0;
    scores = Table::record({{"enemies", 0}, {"bosses", 0}, {"survivors", 0}});
    isPlayingBossSong = false;
    finishing = false;
    // Each counter lays out its longest count once, so that gaining a digit later allocates nothing.
    static const std::string kLongestCount(kCountDigits, '0');
    for (const auto& counter : {hud->scoreText, hud->coinsText}) {
        NKText::setTextOf(*counter, kLongestCount);
        NKText::setTextOf(*counter, "0");
    }
    showSurvivors();
}

void Game::showSurvivors() {
    NKText::setTextOf(*hud->survivorsText, std::to_string(savedSurvivors) + "/" + std::to_string(totalSurvivors));
}

// ---- lifecycle -------------------------------------------------------------

void Game::onStart(const ContentStackPtr& stack, const nk::Values&) {
    // The physics run from here on, but until the first input the player only idles: start is what
    // brings on the waves.
    world().start();
    NKAnalytics::sendEventHit("Level", "Level Start");
    contentStack = stack;
    hud->gameObject().gameObject_start({Value(stack)});
    if (stack) {
        stack->pushContentAndStart(Value(Constants::fadeFromBlackContentScriptFile),
                                   {Value(Table::record({{"fadeOutTime", kFadeTime}}))});
    }
    background->gameObject_start();
    despawner->gameObject_start();
    wall->gameObject_start();
    const std::string folder = Constants::gameScreenResourcesFolder, path = Constants::gameScreenResourcesPath;
    std::tie(chopperImageSheet, chopperSheetInfo) = NKUtil::newImageSheet(Value(folder + "Chopper-sheet.png"), Value(path + "Chopper-sheet"));
    std::tie(enemiesImageSheet, enemiesSheetInfo) = NKUtil::newImageSheet(Value(folder + "Enemies-sheet.png"), Value(path + "Enemies-sheet"));
    tilesImageSheet = Obstacle::tilesSheet();
    player->gameObject_start();
    // Drones take the player at their start, so they follow it, here as in revivePlayer.
    for (const auto& drone : PlayerVehicle::sideVehicles(*player)) drone->gameObject_start(player);
    auto idle = PlayerIdleController::create(player, inputManager->currentInput());
    PlayerVehicle::setController(*player, idle);
    idle->gameObject_start();
    // While the player hovers, the scenery scrolls at the idle pace.
    notifyIngame("scrollTimeChanged", {Value(kHoverScrollTime)});
    auto& center = NKNotification::defaultCenter();
    center.registerDefinition(startInputListener);
    center.registerDefinition(ingameListener);
    center.registerListener("bossWave", bossWaveListener_);
    // Every registration below ends with the game's stop (its scope).
    auto& scope = gameObject().scope();
    // Runs at the game's stop. start and bossWaveListener may have removed their listeners by
    // then, and this covers a run that ended before either.
    scope.hold([this] {
        if (!nk::Runtime::hasCurrent()) return;  // the center went with its runtime
        auto& c = NKNotification::defaultCenter();
        c.deregisterDefinition(ingameListener);
        c.deregisterDefinition(startInputListener);
        c.deregister("bossWave", bossWaveListener_);
    });
    auto& events = nk::rt().service<nk::SystemEvents>();
    scope.hold<&nk::SystemEvents::remove>(events, events.add([this](const nk::SystemEvent& e) { onSystemEvent(e); }));
    activate();
    NKCredits::removeCredits("kCreditTrials", 1);
    resetCounters();
}

void Game::activate() {
    // A second call while active must not start the input again. withdraw is the counterpart that
    // stops it.
    if (active_ == true) return;
    active_ = true;
    inputManager->gameObject_start();
}

void Game::withdraw() { inputManager->gameObject_stop(); }

// The first input leads here. Its listener is dropped at once, or the next touch would start the
// run again.
void Game::start() {
    hud->onGameStart();
    NKNotification::defaultCenter().deregisterDefinition(startInputListener);
    play(level->get("bgm").asString(""));
    // The idle controller is stopped before the normal one takes its place, so that two do not
    // steer the player together.
    if (auto idle = PlayerVehicle::controller(*player)) idle->gameObject_stop();
    auto normal = PlayerNormalController::create(player, inputManager->currentInput());
    PlayerVehicle::setController(*player, normal);
    normal->start();
    wavesManager->gameObject_start(player);
    startSurvivorsTimers();
}

// Halts the objects by broadcast, then the physics, the player and the sounds. The popups are left
// out if the second argument is true, if the run is finishing, or if there is no stack.
void Game::onPause(const nk::Values& args) {
    send("kPauseGameObjects");
    world().pause();
    player->gameObject().gameObject_pause();
    stopMusic();
    stopFlameSound();
    bool noPopup = nk::arg(args, 1).asBool();
    if (noPopup || finishing || !contentStack) return;
    // The bottom popup goes on the stack first, so that the pause popup comes after it.
    contentStack->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    contentStack->pushContentAndStart(Value(Constants::popupPauseScriptFile));
}

void Game::onResume(const nk::Values& args) {
    // The second argument has three meanings: false ends the run as lost without resuming
    // anything, true resumes and revives the player, and a missing one simply resumes.
    const Value& revive = nk::arg(args, 1);
    if (revive.isBoolean() && !revive.asBool()) {
        finish(false);
        return;
    }
    world().start();
    play(isPlayingBossSong ? kBossSong : level->get("bgm").asString(""));
    if (specialWeapon && specialWeaponName == kFlameWeapon) play("ShootFlamesLoop");
    send("kResumeGameObjects");
    // Comes last, when the physics and the other objects are running again.
    if (revive.asBool()) revivePlayer();
}

// Releases sheets, sounds and the stack but leaves scores, level and high scores alone, because
// debriefingParams reads them after the stop.
void Game::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    stopMusic();
    stopFlameSound();
    send("kStopGameObjects");
    Content::onStop(stack, rest);
    chopperImageSheet.reset();
    enemiesImageSheet.reset();
    tilesImageSheet.reset();
    chopperSheetInfo = enemiesSheetInfo = Value();
    contentStack.reset();
    hud->gameObject().gameObject_stop();
    NKUtil::setRandomSeed();
}

void Game::onSystemEvent(const nk::SystemEvent& event) {
    if (event.type == nk::SystemEventType::ApplicationSuspend) send("kPauseGame");
}

// Stops both songs without asking which one is playing.
void Game::stopMusic() {
    stop(level->get("bgm").asString(""));
    stop(kBossSong);
}

// The timer has to be stopped along with the sounds, or the loop would still begin up to 100 ms
// later.
void Game::stopFlameSound() {
    static const Value kFlamesTimer("ShootFlamesTimer");  // made once: too long to copy for free
    stop("ShootFlamesStart");
    gameObject().stopTimer(kFlamesTimer);
    stop("ShootFlamesLoop");
}

// ---- scoring ---------------------------------------------------------------

void Game::addScore(const char* entry, double amount) {
    // The total is summed anew from the three entries, so it always matches the parts shown in the
    // debriefing. The label shows it without its fraction.
    scores->set(entry, scores->get(entry).asNumber() + amount);
    totalScore = scores->get("enemies").asNumber() + scores->get("bosses").asNumber() + scores->get("survivors").asNumber();
    NKText::setTextOf(*hud->scoreText, std::to_string(static_cast<long long>(totalScore)));
}

void Game::collectCoin() {
    // Counted for the HUD only; finish turns the coins into credits.
    coins += 1;
    NKText::setTextOf(*hud->coinsText, std::to_string(static_cast<long long>(coins)));
}

// Credited at once, unlike coins, so a gem is kept however the run ends.
void Game::collectGem() { NKCredits::addCredits("kCreditHardCurrency", 1); }

void Game::checkVehicleDestroyed(const std::shared_ptr<Vehicle>& vehicle) {
    if (!vehicle) return;
    if (vehicle == player) {
        // The delay leaves time before the run is taken over: a first play is lost outright, later
        // ones are offered a revive.
        gameObject().startTimer(kFinishDelay, [this](const NKPausableTimer::TimerEvent&) {
            if (firstPlay()) finish(false);
            else showRevivePopup();
        });
        return;
    }
    // Rounded down after the multiplier: 25 points at 1.5 give 37.
    double amount = std::floor(scoreMultiplier * vehicle->config()->get("score").asNumber());
    bool boss = bosses.count(vehicle->assets()) > 0;
    addScore(boss ? "bosses" : "enemies", amount);
    const auto& label = scoreLabel();
    label->get("text").asTable()->set("label", std::to_string(static_cast<long long>(amount)));
    // The label takes the vehicle's position, so it is placed before the vehicle is removed.
    hudEffect(Value(label), vehicle->x(), vehicle->y());
    vehicle->stopAndRemove();
    if (vehicle->assets() == "kEnemyFlyingFortress") wavesManager->stopWaveTimers();
}

// Ignores vehicles other than the player. The bar takes a share: 30 of 120 is 0.25, and a full
// value of 0 gives an empty bar instead of a division by zero.
void Game::checkModifyVehicleHp(const std::shared_ptr<Vehicle>& vehicle, double normalHp) {
    if (!vehicle || vehicle != player) return;
    double full = vehicle->config()->get("normalHp").asNumber(1);
    hud->playerLifeBar->setValue(full > 0 ? normalHp / full : 0, true);
}

// Removes itself, so later boss waves do not restart the song. The flag tells onResume which song
// to bring back.
void Game::bossWaveListener() {
    NKNotification::defaultCenter().deregister("bossWave", bossWaveListener_);
    isPlayingBossSong = true;
    stop(level->get("bgm").asString(""));
    play(kBossSong);
}

void Game::levelWinListener() {
    // finish lets the first call through, so a loss that gets there during this delay stands.
    gameObject().startTimer(kFinishDelay, [this](const NKPausableTimer::TimerEvent&) { finish(true); });
}

// ---- revive ----------------------------------------------------------------

double Game::revivePrice() const {
    // Doubles with each revive, so the third costs four times the base price, until the maximum
    // caps it. The count rises in revivePlayer, after the price was asked.
    return std::min(kReviveBasePrice * std::pow(2.0, reviveCount), kReviveMaxPrice);
}

void Game::showRevivePopup() {
    auto product = NKTable::copy(NKProducts::getProduct("kProductRevive"));
    // The first of the product's charges, counted from 1, receives the present price before the
    // popup gets the record.
    product->get("chargeCredits")[1].asTable()->set("quantity", revivePrice());
    NKProducts::addProductFunctions(product);
    product->set("name", "kProductRevive");
    if (!contentStack) return;
    contentStack->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    contentStack->pushContentAndStart(Value(Constants::popupReviveScriptFile),
                                      {Value(Table::record({{"product", product}}))});
}

// Shows and restarts the vehicle, then its drones, then the controller with true to mark a revive.
// The life bar is refreshed from the vehicle's hit points after that start.
void Game::revivePlayer() {
    player->setVisible(true);
    player->gameObject_start();
    for (const auto& drone : PlayerVehicle::sideVehicles(*player)) {
        drone->gameObject_start(player);
        drone->setVisible(true);
    }
    if (auto controller = PlayerNormalController::of(*player)) controller->start(true);
    checkModifyVehicleHp(player, player->normalHp());
    ++reviveCount;
    NKAnalytics::sendEventHit("Ingame", "Revive");
}

// ---- quitting and finishing -----------------------------------------------

void Game::exitGame() {
    if (finishing) return;
    // Outside a first play, quitting is a lost run with credits and high score. In a first play it
    // goes home without crediting coins or reading results.
    if (!firstPlay()) {
        finish(false);
        return;
    }
    finishing = true;
    IntroLoan::end();
    fadeTo(Constants::homeContentScriptFile, [] { return Value(); }, true);
}

void Game::finish(bool won) {
    if (finishing) return;
    // Set before anything else, so that a second ending during the fade or the victory animation
    // returns at once.
    finishing = true;
    gameObject().stopTimer(Value("survivorTimer"));
    // Coins are credited for wins and losses alike, before the paths part.
    NKCredits::addCredits("kCreditSoftCurrency", coins);
    hud->onGameFinish();
    if (firstPlay()) {
        // Input is withdrawn right away here, which is why fadeTo is told not to deactivate again
        // at black.
        deactivate();
        stopMusic();
        auto me = keepAlive();
        fadeTo(Constants::gameOverContentScriptFile, [me, won] { return me->debriefingParams(won, 0, 0); }, false);
        return;
    }
    if (won) level->get("savedInfos").asTable()->set("complete", true);
    auto manager = NKHighScoresManager::Manager::create(level->get("highScoresManagerConfig").asTable());
    // Read before and after the score is added: equal values tell the debriefing that the top
    // entry did not change.
    auto best = [&] { return manager->getHighScoresForCategory("HighScore")->get(1).asNumber(0); };
    previousHighScore_ = best();
    manager->addScoreToCategory("HighScore", Value(totalScore));
    currentHighScore_ = best();
    stopMusic();
    if (!won) {
        NKAnalytics::sendEventHit("Level", "Level Failed");
        // The debriefing reads the run when the fade ends, after the content has gone.
        auto me = keepAlive();
        fadeTo(Constants::gameOverContentScriptFile,
               [me] { return me->debriefingParams(false, me->previousHighScore_, me->currentHighScore_); }, true);
        return;
    }
    NKAnalytics::sendEventHit("Level", "Level Won");
    // A win stays on screen until the victory animation ends, so the helicopter's loop and the
    // guns are silenced one by one here.
    if (auto controller = PlayerNormalController::of(*player)) controller->stopSoundLoopAutoUpdate();
    stop("ChopperLoop");
    if (auto gun = PlayerVehicle::weapon(*player)) gun->silence();
    for (const auto& drone : PlayerVehicle::sideVehicles(*player)) {
        // A drone may have no weapon.
        if (drone->weapon()) drone->weapon()->silence();
    }
    playVictory();
    play("Victory");
}

// Shows the victory skeleton at the screen's centre. The fade to the debriefing starts from the
// animation's end, so the onComplete handler is what moves a won run on.
void Game::playVictory() {
    // The skeleton is the game's own member and child: its end holds the game plainly.
    auto onComplete = Value(nk::makeFunction([this](const nk::Values&) {
        if (!victory) return nk::Values{};
        victory->gameObject()->gameObject_stop();
        // Taken only now: held in the handler from the start, it would make the game and its own
        // skeleton keep each other alive.
        auto me = keepAlive();
        fadeTo(Constants::gameOverContentScriptFile,
               [me] { return me->debriefingParams(true, me->previousHighScore_, me->currentHighScore_); }, true);
        return nk::Values{};
    }));
    auto notifications = constants()["kGameObjectNotifications"];
    const std::string folder = Constants::gameScreenResourcesFolder;
    auto emitter = Table::record({{"filePath", "assets/Particles/partvictory.json"}, {"textureFileName", "explosion.png"}});
    auto config = Table::record(
        {{"json", folder + "victory.json"},
         {"baseImageSheetFolder", folder},
         {"baseSheetInfoPath", Constants::gameScreenResourcesPath},
         {"animationStates",
          Table::record({{"Enter", Table::record({{"animations", Table::list({"enter"})}, {"onComplete", onComplete}})}})},
         {"mixes", Table::make()},
         {"gameObject", Table::record({{"notifications", notifications}})},
         {"customAttachmentConfigs", Table::record({{"emitter", Table::record({{"partvictory_1", emitter}})}})}});
    victory = NKSkeleton::newSkeleton(config);
    const auto& screen = NKScreenDimensions::screen();
    victory->group()->setPosition(screen.centerX, screen.centerY);
    insert(victory->group());
    victory->gameObject()->gameObject_start();
    victory->setAnimationByName("enter");
}

// ---- survivors and special weapons ----------------------------------------

void Game::startSurvivorsTimers() {
    // The list holds times from the start of the run, so the first is used as it stands. The
    // timer's name is shared with spawnSurvivor, which lets finish stop whichever is pending.
    Value times = level->get("survivors");
    survivorIndex_ = 0;
    if (!times.isTable() || times.asTable()->length() == 0) return;
    gameObject().startTimer(Value("survivorTimer"), times[1].asNumber(),
                            [this](const NKPausableTimer::TimerEvent&) { spawnSurvivor(); });
}

void Game::spawnSurvivor() {
    const auto& screen = NKScreenDimensions::screen();
    // The record is made at the first survivor and reused, with its collect action, for the rest.
    if (survivorConfig_.isNil()) {
        // The survivors stand in the game's item layer and are collected from their own
        // timers, which the game's stop broadcast ends: the action holds the game plainly.
        auto collect = nk::makeFunction([this](const nk::Values& args) {
            auto pickup = nk::arg(args, 0).as<Pickup>();
            play("Survivor");
            ++savedSurvivors;
            // The multiplier in force at the moment of collection counts, not the one at the
            // spawn.
            addScore("survivors", runTunables().survivorScore * scoreMultiplier);
            showSurvivors();
            hudEffect("kSurvivorCollected", player->x() + 40, player->y());
            if (pickup) pickup->die();
            return nk::Values{};
        }, "collectSurvivor");
        survivorConfig_ = Value(Table::record(
            {{"frames", Table::list({"survivor1", "survivor2"})}, {"time", 350}, {"collectAction", collect}}));
    }
    auto survivor = pools->survivor(survivorConfig_);
    layer("itemLayer")->insert(survivor);
    // Starts 50 outside the right edge and 50 above the top, out of view.
    survivor->setPosition(screen.screenRight + 50, screen.screenTop - 50);
    Value wave = wavesManager->currentWave();
    // Without a wave that gives a scroll time, the survivor drifts at the idle pace.
    survivor->start({wave["scrollTime"].isNumber() ? wave["scrollTime"] : Value(kHoverScrollTime),
                     Value(static_cast<double>(nk::rt().random(50, 100)))});
    // The chain: the next survivor after the difference of the times.
    Value times = level->get("survivors");
    // With times 5000, 12000 and 20000, the first spawn sets the index to 1 and next to 2, and
    // waits 12000 - 5000 = 7000 ms. The third gives next = 4, beyond the list, and the chain ends.
    std::size_t next = ++survivorIndex_ + 1;
    if (next > times.asTable()->length()) return;
    double delay = times[static_cast<double>(next)].asNumber() - times[static_cast<double>(next - 1)].asNumber();
    gameObject().startTimer(Value("survivorTimer"), delay, [this](const NKPausableTimer::TimerEvent&) { spawnSurvivor(); });
}

void Game::collectSpecialWeapon(std::string_view name, bool doubleSpecial) {
    // The old weapon goes first, even when the new one then turns out to have no upgrade levels;
    // the player is left without a special weapon in that case.
    dropSpecialWeapon();
    // The doubled form is kept apart from the plain one, because doubleSpecial is part of the
    // weapon's configuration.
    auto kept = std::find_if(specialWeapons_.begin(), specialWeapons_.end(), [&](const SpecialWeapon& s) {
        return s.doubled == doubleSpecial && s.name == name;
    });
    if (kept != specialWeapons_.end()) {
        specialWeapon = kept->weapon;
        specialWeapon->unstow();
    } else {
        // The first of its kind this run: read from the item's upgrade level, then kept for the next.
        Value item = nk::rt().global("GameItemsData")["allItems"][Value(name)];
        auto upgradable = item["upgradable"].as<NKUpgradables::Upgradable>();
        if (!upgradable) return;
        Value info = upgradable->getLevelInfo();
        // Copied, since doubleSpecial is written into it and the level record belongs to the
        // catalogue.
        auto config = info.isTable() ? NKTable::copy(info.asTable()) : Table::make();
        config->set("doubleSpecial", doubleSpecial);
        specialWeapon = Weapon::create(layer("bulletLayer"), player, Value(config), true);
        specialWeapons_.push_back({std::string(name), doubleSpecial, specialWeapon});
    }
    specialWeaponName = name;
    // Collected but not yet firing; the began event sets it.
    specialFiring_ = false;
    specialWeapon->gameObject_start();
    player->record().set("specialWeapon", Value(specialWeapon));
}

void Game::specialWeaponEvent(const std::string& phase) {
    // began lets the weapon fire and ended puts it away; other phases do nothing.
    if (!specialWeapon) return;
    if (phase == "began") {
        specialFiring_ = true;
        specialWeapon->unsilence();
        // Clears the sounds and the timer of an earlier began, so that two loops do not overlap.
        stopFlameSound();
        if (specialWeaponName == kFlameWeapon) {
            play("ShootFlamesStart");
            gameObject().startTimer(Value("ShootFlamesTimer"), 100,
                                    [](const NKPausableTimer::TimerEvent&) { play("ShootFlamesLoop"); });
        }
    } else if (phase == "ended") {
        stopFlameSound();
        dropSpecialWeapon();
    }
}

void Game::dropSpecialWeapon() {
    if (!specialWeapon) return;
    // Stowed and not destroyed: specialWeapons_ still holds it, and collecting the same kind again
    // takes it out. The player's record is cleared so that it does not point to a weapon out of
    // use.
    specialWeapon->stow();
    specialWeapon.reset();
    specialWeaponName.clear();
    specialFiring_ = false;
    player->record().set("specialWeapon", Value());
}

void Game::fadeTo(const char* next, std::function<Value()> params, bool deactivateAtBlack) {
    // Stays empty for a caller that has already deactivated the game.
    std::function<void(nk::DisplayObject&)> atBlack;
    if (deactivateAtBlack) atBlack = [](nk::DisplayObject& game) { static_cast<Game&>(game).deactivate(); };
    // The parameters are read when the fade ends, after the content has stopped.
    ContentFade::leaveUnderFade(contentStack, self(), Constants::fadeToBlackContentScriptFile,
                                Table::record({{"fadeInTime", kFadeTime}}), next, std::move(params), std::move(atBlack));
}

nk::TablePtr Game::medals(bool won) const {
    // A total of 0 is met by a count of 0, so a won level without bosses or survivors still earns
    // those medals. A lost run earns none.
    return Table::record({{"bosses", won && killedBosses >= totalBosses},
                          {"enemies", won && killedEnemies >= totalEnemies},
                          {"survivors", won && savedSurvivors >= totalSurvivors}});
}

Value Game::debriefingParams(bool won, double previous, double current) const {
    // A first play reports zeros and no medals even when won; the score it showed is not passed
    // on.
    if (firstPlay()) {
        return Value(Table::record({{"scores", Table::record({{"enemies", 0}, {"bosses", 0}, {"survivors", 0}})},
                                    {"totalScore", 0}, {"previousHighScore", 0}, {"currentHighScore", 0},
                                    {"level", level}, {"won", won}, {"medals", medals(false)}}));
    }
    return Value(Table::record({{"scores", scores}, {"totalScore", totalScore}, {"previousHighScore", previous},
                                {"currentHighScore", current}, {"level", level}, {"won", won}, {"medals", medals(won)}}));
}

nk::Value Game::moduleValue() {
    // The sounds are loaded when the module is set up, before a game is created.
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGameSoundGroup));
    return NKContentStack::contentModule([](ContentStack& stack, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Game::create(stack, nk::arg(args, 0));
    });
}

}  // namespace ContentGame
