/*
 * Builds a bullet from a sheet image and a circular sensor body, and carries it through its
 * flights. Starting stores the damage, activates the body and listens for contacts; when a bullet
 * that does not penetrate touches an obstacle or a vehicle, the sound plays at once, while the
 * effect and the removal are put off. Removal stops the bullet first, then resets and parks it if
 * its pool still lives, or else takes it off the display. Pool and bullet share the parked_ flag,
 * which tells whether the bullet is waiting in the pool.
 */
#include "Screens/ContentGame/Bullet.hpp"

#include <algorithm>
#include <iterator>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SharedFrom.hpp"
#include "engine/display/Geometry.hpp"
#include "Screens/ContentGame/RunTunables.hpp"
#include "Screens/ContentGame/BodyKind.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/ArgumentRoom.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentGame {

namespace {

using nk::Value;
namespace physics = nk::physics;

// Ids made once: a longer text would be copied into the heap at every stop.
const Value kRotationTransition("kRotationTransition");

Value constants() { return NKRequire::require(ConfigConstants::kModulePath); }

// The hit sound for what the bullet struck: the player's vehicle is the one
// that carries a main gun (or, before it has one, the player's asset id).
const char* hitSound(nk::DisplayObject& other, bool obstacle) {
    if (obstacle) return "BulletHitObstacle";
    static const Value kWeapon("weapon"), kConfig("config"), kAssets("assets");
    Value spare, innerSpare;  // read in place: an asset id is too long to copy for free
    bool player = other.record().view(kWeapon, spare).truthy();
    // The first lookup is already reduced to a bool, so spare can be used again; config may refer
    // to spare, which is why the lookup inside it needs innerSpare.
    if (const Value& config = other.record().view(kConfig, spare); !player && config.isTable())
        player = runTunables().playerAssets->get(config.asTable()->view(kAssets, innerSpare)).truthy();
    return player ? "BulletHitPlayer" : "BulletHitEnemy";
}

}  // namespace

// Takes from the back, so the bullet parked last comes out first. Bullets found removed are
// dropped on the way, and null tells the caller to build a new one.
std::shared_ptr<Bullet> BulletPool::take() {
    while (!parked_.empty()) {
        auto b = std::move(parked_.back());
        parked_.pop_back();
        b->parked_ = false;
        if (!b->removed()) return b;  // one removed with its layer is gone for good
    }
    return nullptr;
}

BulletPool::~BulletPool() {
    if (!nk::Runtime::hasCurrent()) return;  // the display went with its runtime
    for (const auto& b : parked_)
        if (!b->removed()) b->removeSelf();
}

void BulletPool::park(std::shared_ptr<Bullet> bullet) {
    bullet->parked_ = true;
    parked_.push_back(std::move(bullet));
}

std::shared_ptr<Bullet> Bullet::create(const Value& config, const std::shared_ptr<BulletPool>& pool) {
    return create(BulletDef::read(config), pool);
}

std::shared_ptr<Bullet> Bullet::create(const BulletDef& def, const std::shared_ptr<BulletPool>& pool) {
    auto b = std::make_shared<Bullet>();
    b->installGameObject();
    b->pool_ = pool;
    b->config_ = def.face;
    b->assets_ = def.assets;
    b->category_ = def.categoryBits;
    // The despawner bit is added whatever the targets are, because both filters must accept a
    // contact; without it a bullet that misses would pass through the bands unnoticed.
    b->mask_ = def.targetBits | Constants::kMaskDespawner;
    b->penetrates_ = def.penetrates;
    b->record().set("bodyId", "kBodyBullet");
    b->record().set("config", Value(b->config_));
    b->record().makeRoom("flight");  // set at each start
    b->record().makeRoom("damage");
    b->build();
    return b;
}

void Bullet::build() {
    Value c = constants();
    const std::string& id = assets_;
    std::string sheetPath = std::string(Constants::gameScreenResourcesFolder) + "ScreenGame-sheet.png";
    std::string infoPath = std::string(Constants::gameScreenResourcesPath) + "ScreenGame-sheet";
    auto [sheet, info] = NKUtil::newImageSheet(Value(sheetPath), Value(infoPath));
    image_ = NKUtil::imageFromImageSheet(Value(sheet), info, c["bulletImages"][id]);
    if (!image_) nk::stopWith("ERROR : Bullet : new - no image of \"" + id + "\" on its sheet");
    nk::BlendMode mode = nk::BlendMode::Normal;
    if (Value name = c["bulletBlendModes"][id]; name.isString()) nk::blendModeFromName(name.asString(), mode);
    image_->setBlendMode(mode);
    insert(image_);
    Value radius = c["bulletHitboxRadii"][id];
    // A missing, zero or negative radius becomes 1, so the circle always has a size.
    radius_ = radius.isNumber() && radius.asNumber() > 0 ? radius.asNumber() : 1;
    Value effects = c["bulletHitEffectFrames"];
    hitEffect_ = effects[Value(id)];
    if (hitEffect_.isNil()) hitEffect_ = effects["default"];
    // The hit's arguments from the start, its effect's text copied once: a hit refills only the place.
    hitArgs_ = {hitEffect_, 0, 0, 0};
    buildBody();
}

// Runs again from onStart() when the body has been removed, so every lasting setting of the body
// belongs here and not in build().
void Bullet::buildBody() {
    physics::BodyPart part;
    part.radius = radius_;
    part.density = kDensity;
    // A sensor reports its contacts without pushing what it touches.
    part.isSensor = true;
    part.filter.categoryBits = category_;
    part.filter.maskBits = mask_;
    body_ = nk::rt().service<physics::World>().addBody(self(), physics::BodyType::Dynamic, {part});
    body_->setGravityScale(0);
    // Parked or not yet started, the bullet must meet nothing; onStart() switches the body on.
    body_->setActive(false);
    setKind(*body_, BodyKind::Bullet);
    body_->reserveCollisionListeners(1);  // its contacts, heard from each start
}

std::optional<double> Bullet::damage() {
    Value d = record().get("damage");
    if (!d.isNumber()) return std::nullopt;
    return d.asNumber();
}

// The damage is stored before the base start because onStart() takes no argument and reads it from
// armedDamage_.
void Bullet::gameObject_start(double damage) {
    armedDamage_ = damage;
    RunGroup::gameObject_start();
}

void Bullet::onStart() {
    if (!body_ || body_->removed()) buildBody();
    // Forgets the bodies of the last flight; until this is open, onContact() ignores everything.
    collisionsTracker_.open();
    // Each flight is a new bullet to what it meets, also to those that met its body before.
    record().set("flight", ++flights_);
    body_->setActive(true);
    record().set("damage", armedDamage_);
    contactListener_ = body_->addCollisionListener([this](const physics::CollisionEvent& e) { onContact(e); });
}

void Bullet::onStop() {
    body_->removeCollisionListener(contactListener_);
    contactListener_ = 0;
    gameObject().cancelTransition(kRotationTransition);
    // With nil in the record, damage() gives nullopt, so a stopped bullet reports no damage.
    record().set("damage", Value());
    body_->setActive(false);
    collisionsTracker_.close();
}

// Both rotations go back to 0 first, so a reused bullet spins from the same angle each time. The
// transition carries a fixed id so that onStop() can cancel the endless spin by it.
void Bullet::rotate(std::optional<double> time) {
    setRotation(0);
    image_->setRotation(0);
    nk::TransitionParams spin;
    spin.set("rotation", 360);
    spin.delta = true;
    spin.time = time.value_or(kDefaultSpinTime);
    spin.iterations = -1;
    gameObject().transitionTo(image_, std::move(spin), kRotationTransition);
}

void Bullet::onContact(const physics::CollisionEvent& e) {
    if (e.phase != physics::CollisionPhase::Began || !collisionsTracker_.isOpen()) return;
    // A body that begins contact twice in one flight counts once. The default flight number is
    // enough here, since the list is cleared at each start.
    if (!collisionsTracker_.remember(e.other)) return;
    if (penetrates_) return;
    auto other = e.otherObject();
    if (!other) return;
    BodyKind kind = kindOf(e.other, *other);
    bool obstacle = kind == BodyKind::Obstacle;
    if (!obstacle && kind != BodyKind::Vehicle) return;
    NKAudio::playSound(NKAudioConfig::sound(hitSound(*other, obstacle)));
    bool rightward = body_->linearVelocity().x > 0;
    double scale = rightward ? 1 : -1;
    // Direction comes from the velocity at the moment of contact: a bullet at x 100 flying left
    // shows its hit at 98 with scale -1, one flying right at 102 with scale 1. The place is worked
    // out now and captured, because the bullet may have moved by the time the deferred step runs.
    double hitX = x() + (rightward ? kHitOffset : -kHitOffset), hitY = y();
    soon([this, hitX, hitY, scale] {
        const Value place[] = {hitX, hitY, scale};
        NKArgumentRoom::refill(hitArgs_, hitEffect_, std::begin(place), std::end(place));
        NKNotification::defaultCenter().notify(hudEffectSignal(), hitArgs_);
        stopAndRemove();
    });
}

void Bullet::stopAndRemove() {
    gameObject_stop();
    // Two bodies touched in the same flight can each queue this call. Without the check the second
    // would park the bullet again, and take() would later hand out the same bullet twice.
    if (removed() || parked_) return;
    auto pool = pool_.lock();
    // The weapon and its pool may be gone while the bullet still flies; then nothing could reuse
    // it.
    if (!pool) return removeSelf();
    makeReady();
    pool->park(nk::sharedFrom(*this));
}

// Undoes what a flight may have changed, so the next user finds the bullet as if new. It is left
// hidden, and take() does not show it.
void Bullet::makeReady() {
    setVisible(false);
    gameObject().cancelAllTransitions();
    setRotation(0);
    setScale(1, 1);
    setAlpha(1);
    image_->setRotation(0);
}

nk::Value Bullet::moduleValue() {
    return Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        // Made without a pool, so these bullets are removed when they go and not parked.
        return Value(create(args.empty() ? Value() : args[0]));
    }, "new")}}));
}

}  // namespace ContentGame
