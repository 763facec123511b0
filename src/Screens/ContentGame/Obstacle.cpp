/*
 * Builds tile columns and a pair of solid edge strips, gives them physics bodies and moves the
 * columns by transitions. Creation picks a column's side, turns the wanted gap into a block count,
 * stacks the tiles and wraps them in one inactive sensor body. Starting activates that body and
 * sends the column towards the despawner's left edge; a speed event later re-times the trip from
 * wherever the column is. The strips stay put, and their start and stop just switch the body on
 * and off.
 */
#include "Screens/ContentGame/Obstacle.hpp"

#include <cmath>

#include "Constants.hpp"
#include "Screens/ContentGame/BodyKind.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentGame {

namespace {
// Made once: a longer text would be copied into the heap at every column.
const nk::Value kObstacleTransition("obstacleTransition");
std::string tilesImage() { return std::string(Constants::generalResourcesFolder) + "Tiles-sheet.png"; }
std::string tilesInfo() { return std::string(Constants::generalResourcesPath) + "Tiles-sheet"; }

double frameHeight(const char* frame) {
    return NKUtil::imageFromImageSheetSize({}, nk::Value(tilesInfo()), frame).second;
}

// The heights of a column's base and cap (points): the same for every column,
// read from the sheet once (a spawn draws its shape before it takes a column).
struct EndHeights {
    double base, cap;
};
const EndHeights& endHeights() {
    static const EndHeights heights{frameHeight("obstacle_bottom"), frameHeight("obstacle_top")};
    return heights;
}

// Corners run round the outline as a flat x, y list: bounds 0..10 by 0..4 give 0,0, 10,0, 10,4,
// 0,4. Swapping two would make the outline cross itself.
std::vector<double> rectangle(const nk::Bounds& b) {
    return {b.xMin, b.yMin, b.xMax, b.yMin, b.xMax, b.yMax, b.xMin, b.yMax};
}
}  // namespace

std::shared_ptr<nk::ImageSheet> Obstacle::tilesSheet() {
    return NKUtil::newImageSheet(nk::Value(tilesImage()), nk::Value(tilesInfo())).first;
}

std::shared_ptr<nk::DisplayObject> Obstacle::tile(const char* frame, double bottomY, bool mirrored) {
    auto [sheet, info] = NKUtil::newImageSheet(nk::Value(tilesImage()), nk::Value(tilesInfo()));
    auto image = NKUtil::imageFromImageSheet(nk::Value(sheet), info, nk::Value(frame));
    if (!image) nk::stopWith(std::string("ERROR : Obstacle : new - the tiles sheet has no frame \"") + frame + "\"");
    insert(image);
    // Anchored at the bottom edge; mirrored, that edge is on top and the tile extends downwards.
    image->setAnchor(0.5, 1);
    image->setPosition(0, bottomY);
    if (mirrored) image->setYScale(-1);
    return image;
}

// Rounds down, so leftover height widens the gap. With, say, a screen of 320, a gap of 120, a base
// of 26 and a cap of 30, a standing column has 144 left: 3 blocks and 12 over. Less than one
// block's height, negative included, gives 0, and the column is just its end tiles.
int Obstacle::blockCountFor(double gapSize, bool hanging) {
    double budget = NKScreenDimensions::screen().screenHeight - gapSize;
    if (!hanging) budget -= endHeights().base;
    budget -= endHeights().cap;
    return budget < kBlockHeight ? 0 : static_cast<int>(std::floor(budget / kBlockHeight));
}

void Obstacle::buildBottomView() {
    const auto& s = NKScreenDimensions::screen();
    tile("obstacle_bottom", s.screenBottom, false);
    // y is the bottom edge of the next tile and shrinks going up. With a bottom at 320 and a base
    // of 26 it starts at 294.75, and after two blocks the cap lands at 206.75.
    double y = s.screenBottom - endHeights().base + kOverlap;
    for (int i = 0; i < blocks_; ++i, y -= kBlockHeight) tile("obstacle_middle", y, false);
    tile("obstacle_top", y, false);
}

void Obstacle::buildTopView() {
    // A hanging column has no base: y grows downwards from the top edge, and the cap ends up 44
    // points lower per block.
    double y = NKScreenDimensions::screen().screenTop;
    for (int i = 0; i < blocks_; ++i, y += kBlockHeight) tile("obstacle_middle", y, true);
    tile("obstacle_top", y, true);
}

std::shared_ptr<Obstacle> Obstacle::create(const Params& params, nk::Group* parent) {
    auto o = std::make_shared<Obstacle>();
    o->installGameObject();
    o->followSpeedChanges();
    nk::place(parent, o);
    if (params.despawner) o->despawner_ = params.despawner->handle();
    if (params.scrollingBackground) o->background_ = params.scrollingBackground->handle();
    // One draw when the column's side is not given, none when it is.
    o->hanging_ = params.hanging ? *params.hanging : nk::rt().random() < 0.5;
    o->blocks_ = blockCountFor(params.gapSize, o->hanging_);
    if (o->hanging_) o->buildTopView();
    else o->buildBottomView();

    // Measured after the last tile is in and before setX moves the column, so one rectangle covers
    // the whole stack.
    nk::Bounds bounds = o->contentBounds();
    nk::physics::BodyPart part;
    part.shape = rectangle(bounds);
    part.isSensor = true;
    part.filter.categoryBits = Constants::kMaskObstacle;
    part.filter.maskBits = Constants::kMaskDespawner | Constants::kMaskHeroBullet | Constants::kMaskHero;
    // Dynamic but weightless: the transition sets x, and as a sensor the body reports contacts
    // without pushing what it meets.
    o->body_ = nk::rt().service<nk::physics::World>().addBody(o, nk::physics::BodyType::Dynamic, {part});
    o->body_->setGravityScale(0);
    o->body_->setActive(false);
    setKind(*o->body_, BodyKind::Obstacle);
    o->record().set("bodyId", "kBodyObstacle");
    // Tiles are centred on the column's x, so half the width plus 1 point hides it: with
    // screenRight 480 and a width of 60, x is 511 and the left edge 481.
    o->builtX_ = NKScreenDimensions::screen().screenRight + bounds.width() / 2 + 1;
    o->setX(o->builtX_);
    return o;
}

void Obstacle::stopAndRemove() {
    gameObject_stop();
    parkOrRemove(*this, [this] { resetToBuilt(); });
}

// After the stop, which ended its transition.
void Obstacle::resetToBuilt() {
    setVisible(false);
    setX(builtX_);
}

void Obstacle::setScrollTime(std::optional<double> speed) {
    Despawner* despawner = despawner_.get();
    if (!despawner) return;
    if (!speed) {
        ScrollingBackground* bg = background_.get();
        speed = bg && bg->maxSpeed() ? *bg->maxSpeed() : 0;
    }
    double target = despawner->left;
    // Distance from the current x over speed, signs dropped: from 511 to -100 at 0.2 points per ms
    // takes 3055 ms. Speed 0 would divide by zero, so it gets a very long time instead.
    double time = *speed == 0 ? kStillTime : std::abs(target - x()) / std::abs(*speed);
    nk::TransitionParams params;
    params.set("x", target);
    params.time = time;
    gameObject().transitionTo(self(), std::move(params), kObstacleTransition);
}

// Heard for the column's life, followed from its start to its stop: a
// column started again registers nothing.
void Obstacle::followSpeedChanges() {
    listenIngame("scrollingBackgroundSpeedChanged", [this](const nk::Values& args) {
        // The listener outlasts a stop, so this check keeps an event from setting a dead column in
        // motion.
        if (gameObject().isDead()) return;
        if (!args.empty() && args[0].isNumber()) setScrollTime(args[0].asNumber());
    });
}

void Obstacle::onStart() {
    body_->setActive(true);
    // No speed is passed, so a reused column takes the background's present maxSpeed, not that of
    // its previous life.
    setScrollTime();
}

void Obstacle::onStop() { body_->setActive(false); }

nk::Value Obstacle::moduleValue() {
    // The side is not read from the table, so a column made this way draws it at random.
    return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        nk::Value p = args.empty() ? nk::Value() : args[0];
        Params params;
        params.gapSize = p["gapSize"].asNumber(0);
        params.despawner = p["despawner"].as<Despawner>();
        params.scrollingBackground = p["scrollingBackground"].as<ScrollingBackground>();
        return nk::Value(create(params));
    }, "new")}}));
}

// However fast the helicopter flies, one step never carries it through a wall.
static_assert(Wall::kThickness > nk::physics::World::kFarthestStepPoints);

std::shared_ptr<Wall> Wall::create(nk::Group* parent) {
    auto w = std::make_shared<Wall>();
    w->installGameObject();
    nk::place(parent, w);
    const auto& s = NKScreenDimensions::screen();
    std::vector<nk::physics::BodyPart> parts(2);
    // Both strips lie outside the view with their inner edge on the screen's edge: with screenTop
    // at 0, this one covers y from -100 to 0.
    parts[0].shape = rectangle(nk::Bounds::of(s.screenLeft, s.screenTop - kThickness, s.centerX, s.screenTop));
    parts[1].shape = rectangle(nk::Bounds::of(s.screenLeft, s.screenBottom, s.centerX, s.screenBottom + kThickness));
    for (auto& part : parts) {
        part.filter.categoryBits = Constants::kMaskWall;
        part.filter.maskBits = Constants::kMaskHero | Constants::kMaskPickup;
        // Chosen values, see docs/BATTLEFIELD.md.
        part.friction = 0;
        part.bounce = 0;
    }
    w->body_ = nk::rt().service<nk::physics::World>().addBody(w, nk::physics::BodyType::Static, parts);
    w->body_->setGravityScale(0);
    w->body_->setActive(false);
    setKind(*w->body_, BodyKind::Wall);
    w->record().set("bodyId", "kBodyWall");
    return w;
}

void Wall::onStart() { body_->setActive(true); }
void Wall::onStop() { body_->setActive(false); }

nk::Value Wall::moduleValue() {
    return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values&) {
        return nk::Value(create());
    }, "new")}}));
}

}  // namespace ContentGame
