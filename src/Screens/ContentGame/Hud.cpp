/*
 * Draws the run's status row and special weapon bar, and plays named visual effects on request.
 * Effects arrive as a notification that ends in runHudEffect; a weapon pick-up among them also
 * feeds specialWeaponEvent, which announces the weapon, slides the bar in and starts a chain:
 * fillBar, then drainBar, then barEmptied, each started by the end of the previous animation. The
 * signals sent along the way tell the run when firing begins and ends. build must finish before
 * the game object starts, because starting registers the listener that build made, and stopping or
 * destruction takes it back.
 */
#include "Screens/ContentGame/Hud.hpp"

#include "Configs/ConfigConstants.hpp"
#include "Screens/ContentGame/HudEffect.hpp"
#include "Screens/ContentGame/HudEffectConfigs.hpp"
#include "Screens/ContentGame/RunGroup.hpp"
#include "Screens/ContentGame/ScreenGameStylesheet.hpp"
#include "Util/Util.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/ArgumentRoom.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace Hud {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kEffectSignal = "kHudEffect";
constexpr const char* kMethodName = "runHudEffect";
// Default number stocked for each catalogue entry; names in kCrowdedEffects replace it with their
// own count, so kNormalBulletHit gets 40 rather than 6.
constexpr std::size_t kEffectStock = 6;  // of each effect of the catalogue
// The effects a fight shows dozens of at once: every bullet's hit, every coin's sparkle.
constexpr std::pair<const char*, std::size_t> kCrowdedEffects[] = {{"kNormalBulletHit", 40}, {"kCoinCollected", 24}};

// The weapon that each weapon pick-up effect puts on the bar.
constexpr std::pair<const char*, const char*> kWeaponPickups[] = {
    {"kPickupFlamethrowerCollected", "kWeaponFlame"},
    {"kPickupLaserCollected", "kWeaponLaser"},
    {"kPickupMissileCollected", "kWeaponMissile"},
    {"kPickupSingularityCollected", "kWeaponSingularity"},
};

// Returns nullptr for an effect that is not a weapon pick-up, which runHudEffect takes to mean
// that the bar stays as it is.
const char* weaponOfEffect(const std::string& effectName) {
    for (const auto& [effect, weapon] : kWeaponPickups) {
        if (effectName == effect) return weapon;
    }
    return nullptr;
}

Value sheetImage(const char* name) {
    auto style = ScreenGameStylesheet::sheet();
    return Value(Table::record(
        {{"name", name}, {"imageSheet", style->get("imageSheet")}, {"sheetInfo", style->get("sheetInfo")}}));
}

// The value runs from 0 to 1: the life bar is created full with 1 and the special weapon bar empty
// with 0.
NKLifeBar::LifeBarPtr newBar(const char* background, const char* fill, double initialValue, bool defaultMask) {
    auto params = Table::record({{"backgroundImage", sheetImage(background)},
                                 {"fillImages", Table::list({sheetImage(fill)})},
                                 {"initialValue", initialValue},
                                 {"barValue", 1},
                                 {"fillOffset", Table::record({{"x", -69.5}, {"y", -0.5}})},
                                 {"animation", NKLifeBar::kLifeBarAnimationScaleFill},
                                 {"orientation", Table::record({{"x", 1}, {"y", 0}})},
                                 {"fillAnchorX", 0},
                                 {"fillAnchorY", 0.5},
                                 {"speed", 1}});
    // Only the refusal is written; with defaultMask true the key stays absent and the bar falls
    // back on its own mask setting.
    if (!defaultMask) params->set("mask", false);
    auto bar = NKLifeBar::newBar(params);
    bar->setValue(initialValue);
    return bar;
}

void send(const nk::Value& signal, const nk::Values& args = {}) { NKNotification::defaultCenter().notify(signal, args); }

// The bar's phases as {"kIngame", "specialWeaponEvent"} sends them.
const nk::Values& barPhase(bool began) {
    // Built once and returned by reference, so each phase signal reuses the same argument list.
    static const nk::Values kBegan{Value("began")}, kEnded{Value("ended")};
    return began ? kBegan : kEnded;
}

}  // namespace

std::shared_ptr<Hud> Hud::create(const Value&, const nk::Values&) {
    auto hud = std::make_shared<Hud>();
    hud->build();
    return hud;
}

void Hud::build() {
    const auto& screen = NKScreenDimensions::screen();
    auto style = ScreenGameStylesheet::sheet();
    catalogue_ = HudEffectConfigs::catalogue();
    // A fight shows several of each effect at once: they are made with the HUD, not in its frames.
    catalogue_->forEach([](const Value& name, const Value& entry) {
        // Catalogue values that are not tables describe no effect and get no stock.
        if (!entry.isTable()) return;
        std::size_t count = kEffectStock;
        for (const auto& [crowded, many] : kCrowdedEffects)
            if (name == Value(crowded)) count = many;
        HudEffect::stock(entry.asTable(), count);
    });
    weaponIcons_ = NKRequire::require(ConfigConstants::kModulePath)["specialWeaponBarIcons"].asTable();
    effectsLayer = nk::Group::create();
    insert(effectsLayer);

    playerLifeBar = newBar("hpbar_bg", "hpbar_fill", 1, false);
    insert(playerLifeBar);

    // Builds one counter: a background image with right-aligned text over it, no wider than
    // boxShare of the image. A 100-point holder with a share of 0.7 gives a 70-point text box. The
    // text goes out through the reference parameter and the background is returned, since
    // layOutTopRow needs both.
    auto holder = [&](const char* image, const char* textStyle, double boxShare, nk::DisplayObjectPtr& text) {
        auto back = NKStyle::newImage(sheetImage(image));
        insert(back);
        text = NKStyle::newText(Table::record({{"style", textStyle},
                                               {"styleSheet", style},
                                               {"label", "0"},
                                               {"align", "right"},
                                               {"width", back->width() * boxShare}}));
        insert(text);
        return back;
    };
    survivorsHolder = holder("holder_survivors", "HudHolder", 0.7, survivorsText);
    scoreHolder = holder("holder_score", "HudHolder", 0.7, scoreText);
    coinsHolder = holder("holder_coins", "HudHolderYellow", 0.55, coinsText);

    // What the hud registers below - its button, its record's handler, its back
    // key and its game object - is its own and ends with it (~Hud): each holds it plainly.
    auto touchArea = nk::Rect::create(40, 40);
    // The invisible rectangle still takes touches, so it serves as the button's 40 by 40 touch
    // area without being drawn.
    touchArea->setVisible(false);
    touchArea->setHitTestable(true);
    auto onRelease = nk::makeFunction1([this](const nk::Values&) { return Value(pauseButtonEvent()); });
    pauseButton = NKStyle::newButton(Table::record(
        {{"style", "Pause"},
         {"styleSheet", style},
         {"onRelease", onRelease},
         {"extraContent", Table::record({{"default", Table::record({{"group", Value(touchArea)}})}})}}));
    pauseButton->setVisible(false);
    insert(pauseButton);
    // Must come after the pause button is made, because the layout reads the widths of all five
    // items in the row.
    layOutTopRow();

    specialWeaponBarGroup = nk::Group::create();
    specialGunBar = newBar("ammobar_bg", "ammobar_fill", 0, true);
    specialWeaponBarGroup->insert(specialGunBar);
    insert(specialWeaponBarGroup);
    specialWeaponBarGroup->setPosition(barOutX(), screen.screenTop + kBarRowY);

    // The effect handler, looked up on the record at each signal.
    recordPtr()->set(kMethodName, nk::makeFunction([this](const nk::Values& a) -> nk::Values {
        // Reading starts at index 1; the value at index 0 is not used by the handler.
        runHudEffect(nk::arg(a, 1), nk::arg(a, 2), nk::arg(a, 3), nk::arg(a, 4), nk::arg(a, 5));
        return {};
    }));
    // Kept as a member because withdrawListeners has to hand back the same listener that onStart
    // registered.
    listener_ = Util::makeMethodListener(recordPtr(), kMethodName);
    backKey_ = nk::makeFunction1([this](const nk::Values&) { return Value(pauseButtonEvent()); });

    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [this](NKGameObject::GameObject&, const nk::Values& args) {
        contentStack_ = nk::arg(args, 0);
        specialWeaponAmount = 0;
        NKNotification::defaultCenter().registerListener(kEffectSignal, Value(recordPtr()), listener_);
    };
    callbacks.onStop = [this](NKGameObject::GameObject&, const nk::Values&) { withdrawListeners(); };
    // Both bars hold their animations while the run is paused.
    callbacks.onPause = [this](NKGameObject::GameObject&, const nk::Values&) {
        playerLifeBar->pause();
        specialGunBar->pause();
    };
    callbacks.onResume = [this](NKGameObject::GameObject&, const nk::Values&) {
        playerLifeBar->resume();
        specialGunBar->resume();
    };
    Value broadcasts = NKRequire::require("Screens.ContentGame.ScreenGameConstants")["kGameNotifications"];
    // Pause, resume and stop follow the run's broadcasts; no start notification is set here, so
    // starting is left to the hud's owner.
    NKGameObject::Notifications notifications;
    notifications.pause = broadcasts["pause"];
    notifications.resume = broadcasts["resume"];
    notifications.stop = broadcasts["stop"];
    gameObject_ = NKGameObject::addFeaturesTo(Value(self()), callbacks, notifications);
}

Hud::~Hud() {
    // Without a game object, build did not get as far as registering anything; without a current
    // runtime there is nothing left to withdraw from.
    if (!gameObject_ || !nk::Runtime::hasCurrent()) return;
    // A hud destroyed while running or paused has not been through onStop, so its listeners are
    // withdrawn here.
    if (gameObject_->isAlive() || gameObject_->isPaused()) withdrawListeners();
    gameObject_->fallSilent();
    // These callbacks capture the hud as a plain pointer, so they are cleared in case the game
    // object outlives it.
    gameObject_->gameObject_onStart = gameObject_->gameObject_onStop = nullptr;
    gameObject_->gameObject_onPause = gameObject_->gameObject_onResume = nullptr;
}

// Shared by onStop and the destructor. The back key is removed only if backKeyListed_ says it was
// inserted, since onGameFinish may already have removed it. specialWeaponName is left set, which
// does no harm to the count: a matching pick-up then goes from 0 to 1, just as a new weapon would.
void Hud::withdrawListeners() {
    NKNotification::defaultCenter().deregister(kEffectSignal, Value(recordPtr()), listener_);
    if (backKeyListed_) NKBackKeyListeners::removeBackKeyListener(backKey_);
    backKeyListed_ = false;
    specialGunBar->stop();
    specialWeaponAmount = 0;
    contentStack_ = Value();
}

void Hud::layOutTopRow() {
    const auto& screen = NKScreenDimensions::screen();
    nk::DisplayObject* row[] = {playerLifeBar.get(), survivorsHolder.get(), scoreHolder.get(), coinsHolder.get(),
                                pauseButton.get()};
    double widths = 0;
    for (auto* item : row) widths += item->width();
    // Five items leave six equal gaps, counting both screen edges. On a 320-point screen with
    // widths adding up to 200, each gap is 20; a first item 60 wide is centred 50 points from the
    // left edge, and the next one begins at 100.
    double gap = (screen.screenWidth - widths) / 6;
    double left = screen.screenLeft + gap;
    double y = screen.screenTop + kTopRowY;
    for (auto* item : row) {
        item->setPosition(left + item->width() / 2, y);
        left += item->width() + gap;
    }
    // The counters stand 2 points above their holders' centres.
    for (auto [holder, text] : {std::pair{survivorsHolder, survivorsText}, {scoreHolder, scoreText}, {coinsHolder, coinsText}}) {
        text->setPosition(holder->x(), holder->y() - 2);
    }
}

void Hud::onGameStart() {
    pauseButton->setVisible(true);
    if (auto button = widget_button::asButton(pauseButton)) button->setEnabled(true);
    // The flag keeps a repeated call from inserting the back key listener twice, which a single
    // removal would not undo.
    if (!backKeyListed_) NKBackKeyListeners::insertBackKeyListener(backKey_);
    backKeyListed_ = true;
}

void Hud::onGameFinish() {
    pauseButton->setVisible(false);
    if (auto button = widget_button::asButton(pauseButton)) button->setEnabled(false);
    if (backKeyListed_) NKBackKeyListeners::removeBackKeyListener(backKey_);
    backKeyListed_ = false;
}

// Serves both the pause button and the back key. It only sends the signal; the pausing itself is
// up to whoever listens.
bool Hud::pauseButtonEvent() {
    send(Value("kPauseGame"));
    return true;
}

// Accepts a catalogue name or a ready effect table. An unknown name or another type ends up with
// an empty entry, so HudEffect::create still receives a table.
void Hud::runHudEffect(const Value& effectNameOrConfig, const Value& x, const Value& y, const Value& xScale,
                       const Value& yScale) {
    nk::TablePtr entry;
    if (effectNameOrConfig.isString()) {
        Value found = catalogue_->get(effectNameOrConfig);
        if (found.isTable()) entry = found.asTable();
        // Has to run before doubleSpecial is worked out, so the effect sees the new count: a
        // second laser pick-up while the first is still on the bar raises the amount to 2, and its
        // effect is made as doubled.
        if (const char* weapon = weaponOfEffect(effectNameOrConfig.asString())) specialWeaponEvent(weapon);
    } else if (effectNameOrConfig.isTable()) {
        entry = effectNameOrConfig.asTable();
    }
    if (!entry) entry = Table::make();
    bool doubleSpecial = specialWeaponAmount >= 2 || entry->get("doubleSpecial").truthy();
    HudEffect::Effect effect = HudEffect::create(entry, doubleSpecial);
    auto& object = effect.object;
    // Position and scale are applied on top of what the effect was created with: an effect at
    // scale 0.5 given xScale 2 ends at 1. Missing coordinates count as 0 and missing scales as 1.
    object->translate(x.asNumber(0), y.asNumber(0));
    object->setScale(object->xScale() * xScale.asNumber(1), object->yScale() * yScale.asNumber(1));
    // Textures join effectsLayer, which build inserted ahead of the other children; other kinds
    // become direct children of the hud, after those already there.
    if (effect.kind == HudEffect::Kind::Texture) {
        effectsLayer->insert(object);
    } else {
        insert(object);
    }
    if (auto go = HudEffect::gameObjectOf(object)) go->gameObject_start();
}

// Resting place of the bar's group when shown: the bar's left edge stands 20 points inside the
// screen. With a 100-point bar and screenLeft 0, the group moves between x 70 here and -65 in
// barOutX, where the right edge is 15 points off screen.
double Hud::barInX() const {
    return NKScreenDimensions::screen().screenLeft + specialGunBar->width() / 2 + 20;
}

double Hud::barOutX() const {
    return NKScreenDimensions::screen().screenLeft - specialGunBar->width() / 2 - 15;
}

void Hud::slideBar(double x) {
    nk::TransitionParams p;
    p.set("x", x);
    p.time = kSlideTime;
    // The outBack curve overshoots the target slightly before settling.
    p.transition = nk::easing::byName("outBack");
    static const Value kBarTransition(kSpecialWeaponBarTransition);  // made once: too long to copy for free
    gameObject_->transitionTo(specialWeaponBarGroup, p, kBarTransition);
}

// Finds the weapon's entry or creates it on first use, so each icon image is made once per name.
// The icon stays null when the configuration names no frame, and specialWeaponEvent then shows the
// bar without one.
Hud::BarWeapon& Hud::barWeapon(std::string_view name) {
    for (auto& w : barWeapons_)
        if (w.name.asString() == name) return w;
    BarWeapon w{Value(name), nullptr};
    if (Value frame = weaponIcons_->get(w.name); frame.isString())
        w.icon = NKStyle::newImage(sheetImage(frame.asString().c_str()));
    return barWeapons_.emplace_back(std::move(w));
}

// Moves the current icon out of the bar's group into a group that is not inserted into the hud,
// which hides it while barWeapon's entry keeps it for the next pick-up.
void Hud::shelveIcon() {
    if (!specialWeaponImage) return;
    if (!iconShelf_) iconShelf_ = nk::Group::create();
    iconShelf_->insert(specialWeaponImage);
    specialWeaponImage = nullptr;
}

void Hud::specialWeaponEvent(std::string_view name) {
    shelveIcon();
    // Only consecutive pick-ups of the weapon still on the bar add up: laser, laser gives 1 then 2
    // and so a doubled weapon, while laser, missile, laser gives 1 each time.
    if (!specialWeaponName.empty() && name == specialWeaponName) {
        ++specialWeaponAmount;
    } else {
        specialWeaponAmount = 1;
    }
    const BarWeapon& weapon = barWeapon(name);
    const Value doubleSpecial[] = {Value(specialWeaponAmount >= 2)};
    NKArgumentRoom::refill(specialWeaponArgs_, weapon.name, std::begin(doubleSpecial), std::end(doubleSpecial));
    // Sent before the bar starts filling, so the weapon is announced ahead of the "began" phase
    // that drainBar sends.
    send(ContentGame::ingameSignal("specialWeapon"), specialWeaponArgs_);

    if (weapon.icon) {
        specialWeaponImage = weapon.icon;
        specialWeaponImage->setPosition(specialGunBar->x() - specialGunBar->width() / 2 - 6, specialGunBar->y());
        specialWeaponBarGroup->insert(specialWeaponImage);
    }
    specialWeaponName = name;
    slideBar(barInX());
    fillBar();
}

// Every pick-up refills the bar, so collecting a weapon during the drain gives it a full bar
// again.
void Hud::fillBar() {
    // The bar is the hud's own child: its end holds the hud plainly.
    specialGunBar->speed = kFillSpeed;
    specialGunBar->setValue(1, true, [this] { drainBar(); });
}

void Hud::drainBar() {
    // Firing begins when the bar is full, and the drain that follows is the weapon's remaining
    // time, ended by barEmptied.
    send(ContentGame::ingameSignal("specialWeaponEvent"), barPhase(true));
    specialGunBar->speed = kDrainSpeed;
    specialGunBar->setValue(0, true, [this] { barEmptied(); });
}

void Hud::barEmptied() {
    slideBar(barOutX());
    send(ContentGame::ingameSignal("specialWeaponEvent"), barPhase(false));
    shelveIcon();
    // With the name cleared, the next pick-up counts from 1 even if it is the same weapon.
    specialWeaponName.clear();
}

nk::Value moduleValue() {
    auto m = Table::make();
    m->set("new", nk::makeFunction1([](const nk::Values& a) {
        // The first argument is passed separately and the rest as a list; the size check avoids
        // stepping past the end when called with no arguments.
        return Value(Hud::create(nk::arg(a, 0), nk::Values(a.size() > 1 ? a.begin() + 1 : a.end(), a.end())));
    }));
    return Value(m);
}

}  // namespace Hud
