/*
 * Turns a weapon definition into timed volleys of pooled bullets that fly from a vehicle's muzzle.
 * Creation checks the definition and sets the pattern pointer only when the weapon can fire, and
 * the firing path depends on that pointer. Starting the run object fires at once unless silent,
 * then sets a repeating timer. Each shot steps through its pattern's volleys, one timer callback
 * firing a volley and booking the next. Vehicle, bullet layer and target are held weakly and
 * locked at use, so a shot makes no bullets once the vehicle or layer is gone.
 */
#include "Screens/ContentGame/Weapon.hpp"

#include <cmath>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/ShootPatterns.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentGame {

namespace {

using nk::Value;

// Timer ids made once: a longer text would be copied into the heap at every volley.
const Value kBurstTimerId(Weapon::kBurstTimer), kFlameTimerId(Weapon::kFlameTimer);

constexpr double kFlameGrowTime = 300, kFlameFadeTime = 100, kFlameScale = 2.5;

Value constants() { return NKRequire::require(ConfigConstants::kModulePath); }

// The bullet grows, then shrinks back and fades, then goes; its circle keeps its size.
void makeFlameTransition(const std::shared_ptr<Bullet>& bullet, double timeFactor) {
    // The bullet's own transitions end with its stop and with it: they hold it plainly.
    Bullet* b = bullet.get();
    nk::TransitionParams grow;
    grow.set("xScale", kFlameScale).set("yScale", kFlameScale);
    // The factor stretches both phases alike: at 2 the bullet grows for 600 ms and then fades for
    // 200.
    grow.time = kFlameGrowTime * timeFactor;
    grow.transition = nk::easing::outQuad;
    grow.onComplete = [b, timeFactor] {
        nk::TransitionParams fade;
        fade.set("xScale", 1).set("yScale", 1).set("alpha", 0);
        fade.time = kFlameFadeTime * timeFactor;
        fade.transition = nk::easing::inQuad;
        fade.onComplete = [b] { b->stopAndRemove(); };
        b->gameObject().transitionTo(b->self(), std::move(fade));
    };
    bullet->gameObject().transitionTo(bullet, std::move(grow));
}

}  // namespace

std::shared_ptr<Weapon> Weapon::create(const nk::GroupPtr& bulletLayer, const nk::DisplayObjectPtr& vehicle,
                                       const WeaponDef& def, bool silenceable, const nk::DisplayObjectPtr& target,
                                       std::shared_ptr<BulletPool> bullets) {
    // The fields are filled before `check` and `buildImages`, which read the definition and the
    // vehicle. A failed check does not end the creation: such a weapon still shows its images and
    // can be started, but has no pattern to fire.
    auto w = std::make_shared<Weapon>();
    w->def_ = def;
    w->pool_ = bullets ? std::move(bullets) : std::make_shared<BulletPool>();
    w->bulletLayer_ = bulletLayer;
    w->vehicle_ = vehicle;
    w->target_ = target;
    w->silenceable_ = silenceable;
    w->silent_ = silenceable;
    w->check();
    w->installGameObject();
    w->buildImages();
    return w;
}

std::shared_ptr<Weapon> Weapon::create(const nk::GroupPtr& bulletLayer, const nk::DisplayObjectPtr& vehicle,
                                       const Value& config, bool silenceable, const nk::DisplayObjectPtr& target) {
    return create(bulletLayer, vehicle, WeaponDef::read(config), silenceable, target);
}

void Weapon::check() {
    // A tunable may name anything: a weapon that cannot fire says why once and stays quiet.
    const std::string& id = def_.assets;
    auto vehicle = vehicle_.lock();
    Value bulletOffsets = constants()["weaponBulletOffsets"][Value(id)];
    Value weaponOffsets = vehicle ? vehicle->record().get("config")["weaponOffsets"] : Value();
    const ShootPattern* pattern = findShootPattern(id);
    std::string problem;
    // The first failing test names the problem, so at most one is reported. The delay test is
    // written as a negated `> 0` because that also catches NaN, for which every comparison is
    // false; infinity needs the separate finite test.
    if (!pattern) problem = "\"" + id + "\" is not a shoot pattern";
    else if (!bulletOffsets.isTable()) problem = "no weaponBulletOffsets entry for \"" + id + "\"";
    else if (!weaponOffsets.isTable()) problem = "the vehicle of \"" + id + "\" has no weaponOffsets";
    else if (!(def_.shootDelay > 0) || !std::isfinite(def_.shootDelay))
        problem = "the shootDelay of \"" + id + "\" is not a positive number";
    if (!problem.empty()) {
        nk::warn("Weapon", "new", problem + "; the weapon never fires");
        return;
    }
    // Set only after all the tests have passed: a non-null pattern therefore also means that the
    // muzzle is filled in and the shoot delay is positive and finite.
    pattern_ = pattern;
    // With a weapon offset x of 10 and a bullet offset x of 4 the muzzle lies 14 right of the
    // vehicle's position. A missing coordinate counts as 0.
    muzzle_ = {weaponOffsets["x"].asNumber(0) + bulletOffsets["x"].asNumber(0),
               weaponOffsets["y"].asNumber(0) + bulletOffsets["y"].asNumber(0)};
}

void Weapon::buildImages() {
    const Value& key = def_.images;
    if (key.isNil()) return;
    Value frames = constants()["weaponImages"][key];
    if (!frames.isTable()) return;
    nk::GroupPtr layer = vehicleWeaponLayer();
    if (!layer) {
        nk::warn("Weapon", "new", "the images \"" + key.asString("") + "\" need a vehicle with a weapon layer");
        return;
    }
    std::string chopper = std::string(Constants::gameScreenResourcesFolder) + "Chopper-sheet.png";
    std::string chopperInfo = std::string(Constants::gameScreenResourcesPath) + "Chopper-sheet";
    auto [sheet, info] = NKUtil::newImageSheet(Value(chopper), Value(chopperInfo));
    // Configuration tables count from 1, so the loop runs up to and including the length. A frame
    // that yields no image is skipped and the others still appear.
    for (std::size_t i = 1; i <= frames.asTable()->length(); ++i) {
        if (auto image = NKUtil::imageFromImageSheet(Value(sheet), info, frames[static_cast<double>(i)])) {
            layer->insert(image);
            images_.push_back(image);
        }
    }
}

void Weapon::removeItself() {
    for (const auto& image : images_)
        if (!image->removed()) image->removeSelf();
    // With the list empty, a later `stow` or `unstow` has no images to move.
    images_.clear();
}

void Weapon::stow() {
    silence();
    // Stopping runs `onStop`, which clears the active flag. That matters for a weapon that is not
    // silenceable, since `silence` leaves it unchanged.
    gameObject_stop();
    if (images_.empty()) return;
    if (!stowed_) stowed_ = nk::Group::create();
    for (const auto& image : images_)
        if (!image->removed()) stowed_->insert(image);
}

void Weapon::unstow() {
    // Without a weapon layer the images stay where `stow` put them. A silenceable weapon also
    // comes back still silent, until `unsilence` is called.
    nk::GroupPtr layer = vehicleWeaponLayer();
    if (!layer) return;
    for (const auto& image : images_)
        if (!image->removed()) layer->insert(image);
}

nk::GroupPtr Weapon::vehicleWeaponLayer() const {
    auto vehicle = std::dynamic_pointer_cast<Vehicle>(vehicle_.lock());
    return vehicle ? vehicle->weaponLayer() : nullptr;
}

void Weapon::silence() {
    if (silenceable_) silent_ = true;
}

void Weapon::unsilence() {
    if (silenceable_) silent_ = false;
}

void Weapon::onStart(const nk::Values&) {
    // Must come before the first shot, because `shoot` does nothing while the weapon is inactive.
    // The silent flag is read again at each tick, so a weapon unsilenced between two ticks fires
    // at the next one, in the old rhythm.
    active_ = true;
    if (!pattern_) return;
    if (!silent_) shoot();
    // The weapon's own timers end with its stop and with it: they capture it plainly.
    gameObject().startTimer(Value(kShootTimer), def_.shootDelay, [this](const NKPausableTimer::TimerEvent&) {
        if (!silent_) shoot();
    }, 0);
}

void Weapon::onStop() { active_ = false; }

// The silent flag is not looked at here or in the volley callbacks: a direct call fires a silent
// weapon too, and a burst already begun runs on after `silence`. Stopping the weapon is what ends
// a burst.
void Weapon::shoot() {
    if (!active_ || !pattern_) return;
    if (pattern_->firstDelay > 0) return scheduleVolley(0);
    fireVolley(0);
    scheduleVolley(1);
}

// Every later step of a shot waits on one timer id, so the next shot cuts off what is left of this one.
void Weapon::scheduleVolley(std::size_t volley) {
    const ShootPattern& p = *pattern_;
    // Ends the chain of volleys. The gap at index n - 1 is the wait before volley n, so a pattern
    // of three volleys uses gaps 0 and 1, and volley 0 has its own first delay.
    if (volley >= p.volleys()) return;
    double delay = volley == 0 ? p.firstDelay : p.gaps[volley - 1];
    // Such patterns give their waits as fractions of the shoot delay: 0.25 with a delay of 800
    // waits 200 ms, so the burst keeps its share of the cycle when the delay is tuned.
    if (p.gapsOfShootDelay) delay *= def_.shootDelay;
    gameObject().startTimer(p.flame ? kFlameTimerId : kBurstTimerId, delay,
                            [this, volley](const NKPausableTimer::TimerEvent&) {
                                if (!active_) return;
                                fireVolley(volley);
                                scheduleVolley(volley + 1);
                            });
}

void Weapon::fireVolley(std::size_t volley) {
    if (!active_) return;
    const ShootPattern& p = *pattern_;
    if (!p.sound.empty() && (!p.soundOnce || volley == 0)) {
        std::string_view sound = p.sound;
        // The pattern's main sound belongs to one bullet asset when `soundIfBullet` is set; a
        // weapon of the same pattern with other bullets plays `otherSound` instead.
        if (!p.soundIfBullet.empty() && def_.bullet.assets != p.soundIfBullet) sound = p.otherSound;
        NKAudio::playSound(NKAudioConfig::sound(std::string(sound)));
    }
    for (double angle : p.anglesOf(volley)) {
        // Maps a random number from 0 to 1 onto -1 to 1, so the angle strays evenly to both sides:
        // a jitter of 0.1 and a draw of 0.75 add 0.05 radians.
        if (p.jitter > 0) angle += p.jitter * (2 * nk::rt().random() - 1);
        auto bullet = spawnBullet(0, 0, p.speed, angle, p.spinning);
        if (bullet && p.flame) makeFlameTransition(bullet, def_.lifeTime);
    }
}

std::shared_ptr<Bullet> Weapon::spawnBullet(double offsetX, double offsetY, double velocity, double angle, bool rotates) {
    auto vehicle = vehicle_.lock();
    auto layer = bulletLayer_.lock();
    if (!vehicle || !layer || layer->removed()) return nullptr;
    auto bullet = pool_->take();
    // An empty pool is no limit: a new bullet is made and given the same pool.
    if (!bullet) bullet = Bullet::create(def_.bullet, pool_);
    double quarter = bullet->width() / 4;
    double y = vehicle->y() + muzzle_.y + offsetY;
    // The bullet's position is a quarter of its width ahead of the muzzle on the firing side. With
    // the vehicle at 100, a muzzle x of 14 and a width of 40, that is 124, or 104 when reversed.
    double x = vehicle->x() + muzzle_.x + offsetX + (def_.reversed ? -quarter : quarter);
    bullet->setXScale(def_.reversed ? -1 : 1);
    bullet->setPosition(x, y);
    layer->insert(bullet);
    bullet->setVisible(true);
    bullet->gameObject_start(def_.damage);
    double speed = velocity;
    auto target = target_.lock();
    if (def_.aimed && target) {
        // For an aimed bullet the pattern's angle is an offset from the line to the target, so a
        // fan stays centred on it. The extra 180 degrees make up for the mirrored image: for a
        // target straight left the turn is 180 + 180, a full circle, and the mirrored bullet
        // already points left.
        angle += std::atan2(target->y() - y, target->x() - x);
        bullet->setRotation(angle * NKMath::kRadiansToDegrees + (def_.reversed ? 180 : 0));
    } else {
        // Negating the speed flies the bullet opposite to its angle, which matches the mirrored
        // image: speed 300 at angle 0 gives a velocity of (-300, 0). An aimed weapon whose target
        // is gone also comes this way.
        if (def_.reversed) speed = -speed;
        if (rotates) bullet->rotate(kSpinTime);
        else bullet->setRotation(angle * NKMath::kRadiansToDegrees);
    }
    bullet->body()->setLinearVelocity(speed * std::cos(angle), speed * std::sin(angle));
    return bullet;
}

nk::Value Weapon::moduleValue() {
    return Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        // Arguments left out read as nil. A first argument that is not a group leaves the layer
        // null, and `spawnBullet` then returns no bullet.
        auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : Value(); };
        auto layer = std::dynamic_pointer_cast<nk::Group>(arg(0).as<nk::DisplayObject>());
        auto target = arg(4).as<nk::DisplayObject>();
        return Value(create(layer, arg(1).as<nk::DisplayObject>(), arg(2), arg(3).truthy(), target));
    }, "new")}}));
}

}  // namespace ContentGame
