/*
 * Builds a fighting vehicle from its definition and the image and shape tables, then runs its life
 * from start to stop. create fills def_ before build, because the art, life bar, body and magnet
 * are made from it; the body stays inactive until onStart activates it, joins the layer groups and
 * listens for contacts. From then on a contact goes through onContact to a deferred hit point
 * change, which ends in a flash or in die. onStop undoes the joints, magnet body and listener, and
 * stopAndRemove then either removes the vehicle or resets and parks it for another start. Flashes
 * and magnet fades run as transitions of the game object, so they end with it.
 */
#include "Screens/ContentGame/Vehicle.hpp"

#include <cmath>
#include <unordered_map>

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "assets/ScreenGame/GameShapes.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/SharedFrom.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/Units.hpp"
#include "Screens/ContentGame/RunTunables.hpp"
#include "Screens/ContentGame/BodyKind.hpp"
#include "engine/physics/World.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKLifeBar.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ContentGame {

namespace {

using nk::Value;
namespace physics = nk::physics;

// loopSprite registers the sequence under this name, and resetToBuilt selects it again by the same
// name.
const std::string kLoopSequence = "loop";
// Made once: a longer text would be copied into the heap at every use.
const Value kMagnetTransition("magnetTransition"), kLoadedParticleSize("startParticleSizeBackup");
constexpr double kSpriteTime = 100;        // ms of a whole loop when a record gives none
constexpr double kLayerBodyRadius = 10;
constexpr double kMagnetDensity = 1e-09;
constexpr double kMagnetSizeUnit = 80;     // radius at which the particles keep their loaded size
constexpr double kMagnetShowTime = 600, kMagnetHideTime = 100, kTintTime = 500;
// The flashes' clock: the vehicle's own property, one turn far longer than any life.
constexpr const char* kTintClock = "tintClock";
// The same number serves as target value and as duration, so the clock advances one unit per
// millisecond and can be read as elapsed time. One turn lasts about 11.5 days.
constexpr double kTintClockSpan = 1e9;
const Value kTintClockId("tintClock");
// Starting colours of the two flashes, reddish for lost hit points and bluish for a lost obstacle
// point, with full alpha in both.
const std::vector<double> kDamageFlash = {1, 0.25, 0.25, 1}, kObstacleFlash = {0.25, 0.25, 1, 1};

Value constants() { return NKRequire::require("Configs.ConfigConstants"); }

// The vehicles by their magnets, while they live (a magnet is in the display beside its vehicle and may outlive it).
struct MagnetOwners {
    // Both pointers are plain and own nothing. buildMagnet adds the entry and the vehicle's
    // destructor erases it, so a lookup cannot return a vehicle that is gone.
    std::unordered_map<const nk::DisplayObject*, Vehicle*> byMagnet;
};

// The shape table at the run's scale, built once per runtime.
struct RunShapes {
    nk::TablePtr table = GameShapes::physicsData(0.25);
};

// Area of one body part: a circle when it has no polygon, otherwise the shoelace sum over its x, y
// pairs. The square (0,0) (2,0) (2,2) (0,2) adds 0 + 4 + 4 + 0 = 8, so its area is 4.
double area(const physics::BodyPart& part) {
    if (part.shape.empty()) return M_PI * part.radius * part.radius;
    double twice = 0;
    std::size_t n = part.shape.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        // The last corner wraps round to the first, which closes the polygon.
        std::size_t j = (i + 1) % n;
        twice += part.shape[2 * i] * part.shape[2 * j + 1] - part.shape[2 * j] * part.shape[2 * i + 1];
    }
    // The sum is negative for corners listed the other way round, so the sign is dropped and
    // either winding works.
    return std::abs(twice) / 2;
}

double numberOr(const Value& v, double fallback) { return v.isNumber() ? v.asNumber() : fallback; }

nk::Point pointOf(const Value& p) { return {numberOr(p["x"], 0), numberOr(p["y"], 0)}; }

}  // namespace

std::shared_ptr<Vehicle> Vehicle::create(const Value& config, const nk::TablePtr& gameLayers) {
    return create(VehicleDef::read(config), gameLayers);
}

// The parts are built here and not in a constructor because buildBody passes self() to the physics
// world, which needs the shared owner to exist already.
std::shared_ptr<Vehicle> Vehicle::create(const VehicleDef& def, const nk::TablePtr& gameLayers) {
    auto v = std::make_shared<Vehicle>();
    v->installGameObject();
    v->handle_.enter(*v);
    v->def_ = def;
    // build reads def_ through assets() and directly, so the definition has to be in place before
    // it.
    v->config_ = def.face();
    v->record().set("bodyId", "kBodyVehicle");
    v->record().set("config", Value(v->config_));
    v->build(gameLayers);
    v->normalHp_ = def.normalHp;
    v->obstacleHp_ = def.obstacleHp;
    return v;
}

bool Vehicle::drawnInLayers(const VehicleDef& def) {
    return constants()["vehicleImages"][def.assets]["layers"].isTable();
}

// Makes one looping sprite and enters it in two lists: sprites_, which start, pause and resume
// play through, and tinted_, which the flashes colour. The caller still has to insert it into a
// group. Frames that match nothing on the sheet stop the program with an error.
std::shared_ptr<nk::Sprite> Vehicle::loopSprite(const std::shared_ptr<nk::ImageSheet>& sheet, const Value& info,
                                                const Value& frames, double time) {
    auto indexes = NKUtil::frameIndexesFromImageSheetByName(info, frames);
    if (indexes.empty()) nk::stopWith("ERROR : Vehicle : new - no frames of \"" + assets() + "\" on its sheet");
    auto sprite = nk::Sprite::create(sheet, {nk::Sprite::ofFrames(kLoopSequence, std::move(indexes), time, 0)});
    sprite->setSequence(kLoopSequence);
    sprites_.push_back(sprite);
    tinted_.push_back(sprite);
    return sprite;
}

void Vehicle::build(const nk::TablePtr& gameLayers) {
    const std::string& id = assets();
    Value images = constants()["vehicleImages"][id];
    if (!images.isTable()) nk::stopWith("ERROR : Vehicle : new - no vehicleImages entry for \"" + id + "\"");
    auto [sheet, info] = NKUtil::newImageSheet(images["imageSheet"], images["sheetInfo"]);
    // Plain frames win over layers when an entry has both. Their sprites sit inside the vehicle
    // itself, while layer sprites go into groups of the game layers and are tied to the vehicle
    // only by joints.
    if (images["frames"].isTable()) {
        insert(loopSprite(sheet, info, images["frames"], kSpriteTime));
    } else if (images["layers"].isTable()) {
        // The sheet and its information are captured by name because a lambda could not capture
        // structured bindings directly before C++20.
        images["layers"].asTable()->forEach([&, &sheet = sheet, &info = info](const Value& layerName, const Value& records) {
            Value layer = gameLayers ? gameLayers->get(layerName) : Value();
            auto target = std::dynamic_pointer_cast<nk::Group>(layer.as<nk::DisplayObject>());
            if (!target) nk::stopWith("ERROR : Vehicle : new - \"" + id + "\" is drawn in the game layer \"" +
                                      layerName.asString("") + "\", which was not given");
            auto group = nk::Group::create();
            target->insert(group);
            for (std::size_t i = 1; records.isTable() && i <= records.asTable()->length(); ++i) {
                Value r = records[static_cast<double>(i)];
                group->insert(loopSprite(sheet, info, r["frames"], numberOr(r["time"], kSpriteTime)));
            }
            // A layer group gets a small body of zero density only so that joints can hold it. It
            // stays inactive until onStart places it on the vehicle and joins it.
            physics::BodyPart part;
            part.radius = kLayerBodyRadius;
            part.density = 0;
            nk::rt().service<physics::World>().addBody(group, physics::BodyType::Dynamic, {part})->setActive(false);
            layers_.push_back(group);
        });
    }
    Value armorFrame = constants()["armorImages"][def_.armor];
    // An armor name without a frame in the table simply draws no armor image.
    if (armorFrame.isString()) {
        std::string chopper = std::string(Constants::gameScreenResourcesFolder) + "Chopper-sheet.png";
        std::string chopperInfo = std::string(Constants::gameScreenResourcesPath) + "Chopper-sheet";
        auto [armorSheet, armorInfo] = NKUtil::newImageSheet(Value(chopper), Value(chopperInfo));
        if (auto armor = NKUtil::imageFromImageSheet(Value(armorSheet), armorInfo, armorFrame)) {
            insert(armor);
            // The armor is a still image, so it joins the flashes but not sprites_, whose members
            // are played and paused.
            tinted_.push_back(armor);
        }
    }
    // Inserted after the body art and before the life bar, so weapons draw over the vehicle and
    // the bar over both.
    weaponLayer_ = nk::Group::create();
    insert(weaponLayer_);
    if (def_.hasLifeBar) buildLifeBar();
    buildBody();
    // This asks whether a radius is configured, not whether it is above zero. A vehicle with a
    // radius of 0 still gets its emitter, and updateMagnet can later enlarge it.
    if (def_.magnetRadius) buildMagnet();
}

void Vehicle::buildLifeBar() {
    auto image = [](const char* name) {
        return nk::Table::record({{"imageSheet", std::string(Constants::gameScreenResourcesFolder) + "ScreenGame-sheet.png"},
                                  {"sheetInfo", std::string(Constants::gameScreenResourcesPath) + "ScreenGame-sheet"},
                                  {"name", name}});
    };
    // The bar takes its full value from the definition, since normalHp_ is not set until build has
    // returned.
    double hp = def_.normalHp;
    // An assets name without an offset entry puts the bar at 0, 0 of the vehicle.
    nk::Point at = pointOf(constants()["lifeBarOffsets"][assets()]);
    lifeBar_ = NKLifeBar::newBar(nk::Table::record({
        {"backgroundImage", image("enemymeter_bg")},
        {"fillImages", nk::Table::list({image("enemymeter_fill")})},
        {"mask", false},
        {"initialValue", hp},
        {"totalValue", hp},
        {"barValue", hp},
        {"fillOffset", nk::Table::record({{"x", -24}, {"y", -2}})},
        {"animation", NKLifeBar::kLifeBarAnimationScaleFill},
        {"orientation", nk::Table::record({{"x", 1}, {"y", 0}})},
        {"fillAnchorX", 0},
        {"fillAnchorY", 0.5},
        {"speed", 1},
        {"x", at.x},
        {"y", at.y},
    }));
    insert(lifeBar_);
}

// Creates the vehicle's body from its shape records, with the densities rescaled so that area
// times density over the parts adds up to kPhysicsDensityFactor. The body ignores gravity, cannot
// rotate and is inactive until the start.
void Vehicle::buildBody() {
    const std::string& id = assets();
    auto& shapes = nk::rt().service<RunShapes>().table;
    nk::Values records = GameShapes::get(shapes, id);
    if (records.empty()) nk::stopWith("ERROR : Vehicle : new - no physics shape for \"" + id + "\"");
    std::vector<physics::BodyPart> parts;
    double weighed = 0, total = 0;
    for (const Value& r : records) {
        parts.push_back(physics::bodyPartFromRecord(r));
        weighed += area(parts.back()) * parts.back().density;
        total += area(parts.back());
    }
    // One common factor, so that every vehicle has the same mass whatever its size.
    for (auto& p : parts) {
        // With areas 4 and 6 and densities 1 and 2, weighed is 16. For a factor F the densities
        // become F/16 and F/8, and 4F/16 + 6F/8 = F. The relative weights of the parts are kept.
        if (weighed > 0) p.density *= Constants::kPhysicsDensityFactor / weighed;
        else p.density = Constants::kPhysicsDensityFactor / total;
    }
    body_ = nk::rt().service<physics::World>().addBody(self(), physics::BodyType::Dynamic, parts);
    body_->setGravityScale(0);
    body_->setFixedRotation(true);
    body_->setActive(false);
    setKind(*body_, BodyKind::Vehicle);
    body_->reserveCollisionListeners(1);  // its contacts, heard from each start
}

// Prepares the emitter, invisible and without a body, and the template of its sensor part. onStart
// puts it into the vehicle's group and updateMagnet gives it a body once the radius is known.
void Vehicle::buildMagnet() {
    NKParticleLoader::Config c;
    c.filePath = std::string(NKParticleLoader::kDefaultAssetsPath) + kMagnetFile;
    c.textureFileName = kMagnetTexture;
    magnet_ = NKParticleLoader::newEmitter(c);
    magnet_->setAlpha(0);
    // The show transition changes startParticleSize, so the loaded value is kept on the record as
    // the base for later scaling and for the way back.
    magnet_->record().set(kLoadedParticleSize, magnet_->params().startParticleSize);
    magnet_->record().set("bodyId", "kBodyMagnet");
    nk::rt().service<MagnetOwners>().byMagnet[magnet_.get()] = this;
    physics::BodyPart& part = magnetPart_.emplace_back();
    part.density = kMagnetDensity;
    part.isSensor = true;
    // The two masks limit the sensor to pickups, so it does not react to bullets, columns or
    // vehicles.
    part.filter.categoryBits = Constants::kMaskMagnet;
    part.filter.maskBits = Constants::kMaskPickup;
}

Vehicle* Vehicle::ofMagnet(const nk::DisplayObject& magnet) {
    const auto& owners = nk::rt().service<MagnetOwners>().byMagnet;
    // The address is only compared as a key, so any display object may be asked about.
    auto it = owners.find(&magnet);
    return it == owners.end() ? nullptr : it->second;
}

Vehicle::~Vehicle() {
    // A vehicle can be destroyed while the runtime is closing, when the runtime or the owner table
    // may already be gone, so both are checked first.
    if (!magnet_ || !nk::Runtime::hasCurrent()) return;
    if (auto* owners = nk::rt().findService<MagnetOwners>()) owners->byMagnet.erase(magnet_.get());
}

void Vehicle::effect(const char* name, double scale) {
    // The arguments' room is the vehicle's: an effect builds no list.
    effectArgs_.clear();
    effectArgs_.insert(effectArgs_.end(), {Value(name), x(), y()});
    // A scale of 1 is left out of the arguments; any other is sent twice, after the position.
    if (scale != 1) effectArgs_.insert(effectArgs_.end(), {scale, scale});
    NKNotification::defaultCenter().notify(hudEffectSignal(), effectArgs_);
}

// Adds diff, negative for damage, and keeps the result between 0 and the definition's maximum: 3
// points and a diff of -5 give 0. Listeners hear the new value before the bar moves and before die
// announces the destruction.
void Vehicle::modifyNormalHp(double diff) {
    normalHp_ = std::max(0.0, std::min(normalHp_ + diff, def_.normalHp));
    notifyIngame("vehicleModifyNormalHp", {Value(self()), normalHp_});
    if (lifeBar_) lifeBar_->setValue(normalHp_, false);
    if (normalHp_ <= 0) die();
    else tint(kDamageFlash);
}

void Vehicle::modifyObstacleHp(double diff) {
    obstacleHp_ = std::max(0.0, std::min(obstacleHp_ + diff, def_.obstacleHp));
    if (obstacleHp_ <= 0) {
        // The last column is lethal: the hit points (and the life bars showing them) go with it.
        modifyNormalHp(-normalHp_);
        return;
    }
    tint(kObstacleFlash);
    effect("kSmoke", 0.8);
    effect("kExplosion", 0.8);
}

// The sound and effects come first, while the vehicle is still in place. The controller's death
// hook runs before the stop, which calls controllerStop, and the destruction is announced only
// once the vehicle has stopped.
void Vehicle::die() {
    NKAudio::playSound(NKAudioConfig::sound(runTunables().deathSounds->get(assets()).asString("")));
    effect("kSmoke", 1);
    effect("kExplosion", 1);
    if (controllerOnDeath) controllerOnDeath();
    gameObject_stop();
    notifyIngame("vehicleDestroyed", {Value(self())});
}

void Vehicle::stopAndRemove() {
    gameObject_stop();
    // A vehicle already off the display or in its pool needs nothing more. Without this check a
    // second call could park it twice.
    if (removed() || parked()) return;
    // Layer groups leave the display at the stop for good: such a vehicle is built again.
    if (!pooled() || !layers_.empty()) return removeSelf();
    resetToBuilt();
    // Handles held by others go null before the vehicle enters the pool, so none of them can reach
    // the next enemy that reuses it.
    handle_.leave();
    park(nk::sharedFrom(*this));
}

void Vehicle::resetToBuilt() {
    setVisible(false);
    gameObject().cancelAllTransitions();
    tintClockRunning_ = tint_.running = false;
    // A flash cut short by the stop would otherwise leave its colour on the images for the next
    // life.
    for (const auto& image : tinted_) image->setFillColor(nk::Color{1, 1, 1, 1});
    for (const auto& s : sprites_) s->setSequence(kLoopSequence);
    // Velocity left from the last life would make the reused vehicle drift at its next start.
    body_->setLinearVelocity(0, 0);
    invulnerable = false;
    setInitialHp();
}

void Vehicle::setInitialHp() {
    normalHp_ = def_.normalHp;
    obstacleHp_ = def_.obstacleHp;
    if (lifeBar_) lifeBar_->setValue(normalHp_, false);
}

// Records the flash and makes sure the clock is running; the colouring is done in stepTint. A new
// call overwrites the flash under way, since there is one tint_ for the whole vehicle.
void Vehicle::tint(const std::vector<double>& fromColor) {
    if (tinted_.empty()) return;
    // Missing colour channels count as 0 and a missing alpha as 1, so {0.5} becomes 0.5, 0, 0, 1.
    for (std::size_t i = 0; i < 4; ++i) tint_.from[i] = i < fromColor.size() ? fromColor[i] : (i < 3 ? 0 : 1);
    tint_.requestedAt = nk::rt().now();
    tint_.pending = tint_.running = true;
    if (tintClockRunning_) return;
    // The transition starts from the value getNumber returns, so the clock is set back before it
    // is made.
    tintClock_ = 0;
    nk::TransitionParams clock;
    clock.set(kTintClock, kTintClockSpan);
    clock.time = kTintClockSpan;
    clock.iterations = -1;
    gameObject().transitionTo(self(), std::move(clock), kTintClockId);
    tintClockRunning_ = true;
}

// Runs at each step of the clock transition, through setNumber. It fixes the start of a new flash,
// eases the colour towards white and goes idle after 500 ms, while the clock runs on for the next
// flash.
void Vehicle::stepTint(double clock) {
    tintClock_ = clock;
    if (!tint_.running) return;
    if (tint_.pending) {
        // Timed from the request, as a transition made then would be.
        tint_.start = clock - (nk::rt().now() - tint_.requestedAt);
        tint_.pending = false;
    }
    double elapsed = clock - tint_.start;
    if (elapsed < 0) return;
    double v = 1;
    // Halfway, at 250 ms, v is 0.25, so a channel starting at 0.25 stands at 0.25 + 0.25 * 0.75 =
    // 0.4375. Past the end v stays 1, and this last step sets exactly white before the flash
    // stops.
    if (elapsed < kTintTime) v = nk::easing::inQuad(elapsed, kTintTime, 0, 1);
    else tint_.running = false;
    const double* a = tint_.from;
    nk::Color color{static_cast<float>(a[0] + v * (1 - a[0])), static_cast<float>(a[1] + v * (1 - a[1])),
                    static_cast<float>(a[2] + v * (1 - a[2])), static_cast<float>(a[3] + v * 0)};
    for (const auto& image : tinted_) image->setFillColor(color);
}

bool Vehicle::getNumber(std::string_view name, double& out) const {
    if (name != kTintClock) return RunGroup::getNumber(name, out);
    out = tintClock_;
    return true;
}

// Writing the tint clock is what drives the flashes; other names go to the base class.
bool Vehicle::setNumber(std::string_view name, double value) {
    if (name != kTintClock) return RunGroup::setNumber(name, value);
    stepTint(value);
    return true;
}

void Vehicle::deactivateMagnet() {
    if (!magnet_ || !activeMagnet_) return;
    magnet_->setNumber("startParticleSize", magnet_->record().get(kLoadedParticleSize).asNumber());
    auto& world = nk::rt().service<physics::World>();
    // The joint goes before the body it is attached to. activeMagnet_ is left as it is, so the
    // joint alone tells whether the magnet is in place.
    if (magnetJoint_) world.removeJoint(*magnetJoint_);
    magnetJoint_.reset();
    world.removeBody(*magnet_);
}

// Sets the magnet to the definition's radius plus `radius`, replacing the body and joint because
// the sensor's size changes. A total of 0 or less leaves it without a body and fades the emitter
// out.
void Vehicle::updateMagnet(double radius) {
    double base = def_.magnetRadius.value_or(0);
    // Nothing to do only when a magnet of this very total is in place.
    if (activeMagnet_ && *activeMagnet_ == base + radius && magnetJoint_) return;
    if (!magnet_) return;
    deactivateMagnet();
    double total = base + radius;
    double loaded = magnet_->record().get(kLoadedParticleSize).asNumber();
    if (total > 0) {
        // The emitter has to sit on the vehicle before the pivot is made, since the joint holds
        // the two bodies in the position they have then.
        magnet_->setPosition(x(), y());
        magnetPart_.front().radius = total;
        auto& world = nk::rt().service<physics::World>();
        auto magnetBody = world.addBody(magnet_, physics::BodyType::Dynamic, magnetPart_);
        magnetBody->setGravityScale(0);
        setKind(*magnetBody, BodyKind::Magnet);
        magnetBody->setFixedRotation(true);
        magnetJoint_ = world.newPivotJoint(*body_, *magnetBody, x(), y());
        nk::TransitionParams show;
        // The particles grow with the radius: a total of 120 gives 120 / 80 = 1.5 times the loaded
        // size.
        show.set("alpha", 1).set("startParticleSize", total / kMagnetSizeUnit * loaded);
        show.time = kMagnetShowTime;
        gameObject().transitionTo(magnet_, std::move(show), kMagnetTransition);
        activeMagnet_ = total;
    } else {
        magnet_->setNumber("startParticleSize", loaded);
        nk::TransitionParams hide;
        hide.set("alpha", 0);
        hide.time = kMagnetHideTime;
        gameObject().transitionTo(magnet_, std::move(hide), kMagnetTransition);
        activeMagnet_.reset();
    }
}

// Turns the beginning of a contact into damage, at most once for the same body and flight. Columns
// cost one obstacle point, bullets their own damage and vehicles the other one's collision damage;
// other kinds do nothing.
void Vehicle::onContact(const physics::CollisionEvent& e) {
    if (e.phase != physics::CollisionPhase::Began || !collisionsTracker_.isOpen()) return;
    auto other = e.otherObject();
    // The flight number tells apart two uses of one body, so a reused bullet can hit again.
    // Objects without one count as flight 0.
    double flight = other ? numberOr(other->record().get("flight"), 0) : 0;
    if (!collisionsTracker_.remember(e.other, flight)) return;
    // Tested after the contact is remembered, so something touched while invulnerable stays spent
    // and does no harm when the protection ends.
    if (invulnerable) return;
    if (!other) return;
    auto later = [&](double damage, bool obstacle) {
        // Damage may kill the vehicle, which deactivates its body and removes joints. Box2D
        // forbids such changes inside a contact callback, so the damage waits until later.
        soon([this, damage, obstacle] { obstacle ? modifyObstacleHp(-damage) : modifyNormalHp(-damage); });
    };
    BodyKind kind = kindOf(e.other, *other);
    if (kind == BodyKind::Obstacle) {
        NKAudio::playSound(NKAudioConfig::sound("Collision"));
        later(1, true);
    } else if (kind == BodyKind::Bullet) {
        later(numberOr(other->record().get("damage"), 0), false);
    } else if (kind == BodyKind::Vehicle) {
        NKAudio::playSound(NKAudioConfig::sound("Collision"));
        // A vehicle's definition; a body named a vehicle by a script, its record's field.
        auto* met = dynamic_cast<Vehicle*>(other.get());
        double damage = met ? met->def_.collisionDamage.value_or(kLethalCollisionDamage)
                            : numberOr(other->record().get("config")["collisionDamage"], kLethalCollisionDamage);
        later(damage, false);
    }
}

void Vehicle::onStart() {
    // Entered again because parking left the handle; a vehicle taken from the pool needs a new
    // one.
    handle_.enter(*this);
    for (const auto& s : sprites_) s->play();
    auto& world = nk::rt().service<physics::World>();
    body_->setActive(true);
    for (const auto& group : layers_) {
        // The group is moved onto the vehicle before the joints are made, as both anchor at the
        // vehicle's position.
        group->setPosition(x(), y());
        auto groupBody = world.bodyOf(*group);
        groupBody->setActive(true);
        // Two pistons on perpendicular axes hold the group to the body together; each one alone
        // would leave it free to slide along its own axis.
        auto horizontal = world.newPistonJoint(*body_, *groupBody, x(), y(), 0, 1);
        auto vertical = world.newPistonJoint(*body_, *groupBody, x(), y(), 1, 0);
        group->record().set("horizontalPistonJoint", Value(horizontal));
        group->record().set("verticalPistonJoint", Value(vertical));
        layerJoints_.push_back(horizontal);
        layerJoints_.push_back(vertical);
    }
    if (magnet_ && parent()) {
        // updateMagnet places the emitter with the vehicle's own x and y, which fit only if both
        // share one parent.
        if (magnet_->parent() != parent()) parent()->insert(magnet_);
        magnet_->toBack();
    }
    if (specialWeaponSilence) specialWeaponSilence(false);
    collisionsTracker_.open();
    // Each start begins with full points, whatever the last life left.
    setInitialHp();
    contactListener_ = body_->addCollisionListener([this](const physics::CollisionEvent& e) { onContact(e); });
    // Comes last, when the emitter is in its group and the body is active. It brings back the
    // definition's own radius without any bonus from an earlier life.
    updateMagnet(0);
}

// Takes down what onStart set up and silences what hangs on the vehicle: drones, controller and
// special weapon. The main body is only deactivated, so a vehicle without layers can start again.
void Vehicle::onStop() {
    setVisible(false);
    tintClockRunning_ = tint_.running = false;  // the stop ends the game object's transitions
    deactivateMagnet();
    if (magnet_) magnet_->setAlpha(0);
    auto& world = nk::rt().service<physics::World>();
    // The pistons go before the layer groups they are attached to leave the display.
    for (const auto& joint : layerJoints_) world.removeJoint(*joint);
    layerJoints_.clear();
    for (const auto& group : layers_)
        if (!group->removed()) group->removeSelf();
    for (const auto& stop : sideVehicleStops) stop();
    if (controllerStop) controllerStop();
    if (specialWeaponSilence) specialWeaponSilence(true);
    body_->removeCollisionListener(contactListener_);
    contactListener_ = 0;
    body_->setActive(false);
    collisionsTracker_.close();
}

void Vehicle::onPause() {
    for (const auto& s : sprites_) s->pause();
    if (magnet_) magnet_->pause();
}

void Vehicle::onResume() {
    for (const auto& s : sprites_) s->play();
    if (magnet_) magnet_->resume();
}

// Exposes create to scripts as "new", with the configuration first and the game layers second.
// Layers that are missing or not a table are passed as null, which is enough for a vehicle not
// drawn in layers.
nk::Value Vehicle::moduleValue() {
    return Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        Value layers = args.size() > 1 ? args[1] : Value();
        return Value(create(args.empty() ? Value() : args[0], layers.isTable() ? layers.asTable() : nullptr));
    }, "new")}}));
}

}  // namespace ContentGame
