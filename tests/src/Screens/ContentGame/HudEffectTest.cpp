/*
 * Shows effects through the HUD's own notification and checks what becomes of them: reuse from
 * their pools, standing still under a pause, the blend mode they draw in, and the kind each
 * catalogue entry builds. A test gets hold of an effect by reading the last child of the layer or
 * of the HUD, so that lookup has to come straight after the show. Time moves only when a test
 * calls run(), which makes the millisecond limits exact. Pool counts are compared with a count
 * taken at the start of the test, since some pools are already stocked when the HUD is made.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Screens/ContentGame/HudEffectConfigs.hpp"
#include "engine/display/Sprite.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "src/Screens/ContentGame/HudFixture.hpp"

namespace {

using hudtest::HudFixture;
using nk::Value;

class HudEffects : public HudFixture {
protected:
    // The object of the effect the HUD put in last (the layer of frame effects, or the HUD itself).
    nk::DisplayObjectPtr lastIn(nk::Group& group) { return group.childAt(group.numChildren()); }
    // Fits only entries with "frames". The others go onto the HUD itself, and for them this would
    // return whatever the layer held last.
    nk::DisplayObjectPtr showFrameEffect(const Value& effect, double x = 0, double y = 0) {
        showEffect(effect, x, y);
        return lastIn(*hud->effectsLayer);
    }
    // This value is also the key under which idleCount finds the pool of a frame effect.
    Value framesOf(const char* name) { return HudEffectConfigs::catalogue()->get(name)["frames"]; }
};

TEST_F(HudEffects, TwoSparklesAtOnceUseTwoEffectsAndTheNextTwoReuseThem) {
    // With two or more in stock, both shows below are served from the pool and the count falls by
    // exactly two. From a stock of 2 it runs 2, 0, 2, 0, 2 through this test.
    const std::size_t stocked = HudEffect::idleCount(framesOf("kCoinCollected"));  // made with the HUD
    EXPECT_GE(stocked, 2u);
    auto a = showFrameEffect(Value("kCoinCollected"), 10, 10);
    auto b = showFrameEffect(Value("kCoinCollected"), 20, 20);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(HudEffect::idleCount(framesOf("kCoinCollected")), stocked - 2);
    run(200);  // a sparkle plays its four frames in 150 ms
    EXPECT_EQ(HudEffect::idleCount(framesOf("kCoinCollected")), stocked);
    EXPECT_FALSE(a->isVisible());
    // An ended effect stays alive: it is hidden and parked under the stage root, outside the
    // effects layer.
    EXPECT_EQ(a->parent(), &runtime.service<nk::Stage>().root());
    auto c = showFrameEffect(Value("kCoinCollected"));
    auto d = showFrameEffect(Value("kCoinCollected"));
    // Compared as sets because the pool may hand the pair back in either order. If more than two
    // are idle, this also needs the ones returned last to come out first.
    EXPECT_EQ((std::set<nk::DisplayObject*>{c.get(), d.get()}), (std::set<nk::DisplayObject*>{a.get(), b.get()}));
    EXPECT_EQ(HudEffect::idleCount(framesOf("kCoinCollected")), stocked - 2);
    run(200);
    EXPECT_EQ(HudEffect::idleCount(framesOf("kCoinCollected")), stocked);  // and they ended again
}

TEST_F(HudEffects, TheDoubleFormOfAnIconHasAPoolOfItsOwn) {
    auto entry = HudEffectConfigs::catalogue()->get("kPickupLaserCollected").asTable();
    // The flag goes on a copy because the catalogue's table is shared. The last check of this test
    // confirms that the entry itself stayed unflagged.
    auto flagged = NKTable::copy(entry);
    flagged->set("doubleSpecial", true);
    const std::size_t stocked = HudEffect::idleCount(Value("icon_laser"));  // the single form is made with the HUD
    auto single = showFrameEffect(Value(entry));
    auto doubled = showFrameEffect(Value(flagged));
    EXPECT_NE(single, doubled);
    // Longer than the 1900 ms an icon is shown, so both forms are back in their pools.
    run(2000);
    EXPECT_EQ(HudEffect::idleCount(Value("icon_laser")), stocked);
    // The single form's count is back where it began and one object lies under the other icon's
    // name, so neither went into the other's pool.
    EXPECT_EQ(HudEffect::idleCount(Value("icon_laser_up")), 1u);
    EXPECT_EQ(showFrameEffect(Value(flagged)), doubled);
    EXPECT_EQ(showFrameEffect(Value(entry)), single);
    EXPECT_FALSE(entry->has("doubleSpecial"));
}

TEST_F(HudEffects, ARisingLabelRisesFadesStopsAndIsReusedFromAlphaZeroAtItsNewPlace) {
    const std::size_t stocked = HudEffect::idleCount(framesOf("kSurvivorCollected"));
    // Sent directly rather than with showEffect, which passes no scale. The last two values are
    // the x and y scale.
    NKNotification::defaultCenter().notify(Value(nk::Table::list({"kHudEffect"})),
                                           {Value("kSurvivorCollected"), Value(100), Value(200), Value(2), Value(2)});
    auto label = lastIn(*hud->effectsLayer);
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(label->xScale(), 2);
    run(200);
    EXPECT_NEAR(label->alpha(), 1, 1e-9);
    // 200 + 1699 = 1899 ms, one short of the end. The run(2) below goes on to 1901, so the stop is
    // pinned between the two.
    run(1699);
    EXPECT_TRUE(label->isVisible());
    EXPECT_LT(label->y(), 200 - 90);
    run(2);  // stops 1900 ms after its start
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(HudEffect::idleCount(framesOf("kSurvivorCollected")), stocked);

    auto again = showFrameEffect(Value("kSurvivorCollected"), 30, 40);
    EXPECT_EQ(again, label);
    EXPECT_EQ(again->alpha(), 0);
    // No scale was given this time, so the 2 of the first showing must not survive in the reused
    // label.
    EXPECT_EQ(again->xScale(), 1);
    EXPECT_EQ(again->yScale(), 1);
    EXPECT_EQ(again->x(), 30);
    EXPECT_EQ(again->y(), 40);
}

// The pool of a score label belongs to the record table, not to its contents: a copy builds its
// own object, while the same record gets its old one back even after its label has changed.
TEST_F(HudEffects, AScoreLabelIsReusedForItsRecordWithTheLabelOfTheMoment) {
    auto record = NKTable::copy(HudEffectConfigs::catalogue()->get("kScoreLabel").asTable());
    record->get("text").asTable()->set("label", "250");
    showEffect(Value(record), 100, 100);
    auto first = lastIn(*hud);
    // The text may be one object or a group. A group may give no string of its own, in which case
    // textOf below yields "-" and the width does the comparing.
    ASSERT_TRUE(first->textString() || first->isGroup());
    auto built = NKTable::copy(record);
    built->get("text").asTable()->set("label", "1250");
    showEffect(Value(built), 100, 100);
    auto fresh = lastIn(*hud);  // another record builds its own
    run(2000);
    EXPECT_FALSE(first->removed());
    EXPECT_FALSE(first->isVisible());
    // Changed from "250" to "1250" while the label lies idle, so reuse has to lay the text out
    // again. The object built for "1250" serves as the measure.
    record->get("text").asTable()->set("label", "1250");
    showEffect(Value(record), 100, 100);
    auto second = lastIn(*hud);
    EXPECT_EQ(first, second);
    EXPECT_NE(fresh, second);
    // Laid out as the one built for the same label, and shown where asked.
    EXPECT_NEAR(second->contentWidth(), fresh->contentWidth(), 1e-9);  // the same layout, to the rounding
    auto textOf = [](const nk::DisplayObjectPtr& o) { return o->textString() ? *o->textString() : std::string("-"); };
    EXPECT_EQ(textOf(second), textOf(fresh));
    EXPECT_EQ(second->x(), 100);
    EXPECT_TRUE(second->isVisible());
}

// One effect of each kind, paused by the run's broadcast partway through:
// nothing of it moves while paused, and after the resume it ends when it
// would have, later by the paused time.
struct PauseCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* effect;
    // Must be less than the effect's own duration, which the test asserts. A sparkle lasts about
    // 150 ms, hence its early pause at 60.
    double pauseAt;  // ms after its start
};
// Lets gtest print the case by name in its messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const PauseCase& c) { return os << c.name; }

class HudEffectPause : public HudEffects, public ::testing::WithParamInterface<PauseCase> {
protected:
    // What moves of an effect: place, alpha, sprite frame, particles.
    static std::vector<double> stateOf(const nk::DisplayObject& o) {
        // Everything is turned into numbers so that two moments can be compared exactly with one
        // ==.
        std::vector<double> s{o.x(), o.y(), o.alpha(), o.isVisible() ? 1.0 : 0.0};
        if (auto* sprite = dynamic_cast<const nk::Sprite*>(&o)) s.push_back(sprite->frame());
        if (auto* emitter = dynamic_cast<const NKParticleLoader::Emitter*>(&o)) {
            s.push_back(static_cast<double>(emitter->particleCount()));
        }
        return s;
    }
    // The effect of that catalogue entry the HUD put in last.
    nk::DisplayObjectPtr latestOf(const char* name) {
        bool framed = !HudEffectConfigs::catalogue()->get(name)["frames"].isNil();
        return framed ? lastIn(*hud->effectsLayer) : lastIn(*hud);
    }
    // Covers both endings: an object removed for good and one hidden in its pool.
    static bool ended(const nk::DisplayObject& o) { return o.removed() || !o.isVisible(); }
    // Milliseconds from its start until the effect ends, run in 1 ms frames.
    double runToTheEnd(const nk::DisplayObject& o, double limit = 10000) {
        // The limit keeps an effect that does not end from hanging the test.
        double start = runtime.now();
        while (!ended(o) && runtime.now() - start < limit) run(1);
        return runtime.now() - start;
    }
};

TEST_P(HudEffectPause, HoldsStillWhilePausedAndEndsLaterByThePausedTime) {
    const PauseCase& c = GetParam();
    Value effect(c.effect);
    if (std::string(c.effect) == "kScoreLabel") {
        // A score label needs a text to show, so it is set on a copy and the table is sent in
        // place of the name.
        auto record = NKTable::copy(HudEffectConfigs::catalogue()->get("kScoreLabel").asTable());
        record->get("text").asTable()->set("label", "250");
        effect = Value(record);
    }
    // Once undisturbed, to know when it ends.
    showEffect(effect, 100, 200);
    auto first = latestOf(c.effect);
    double undisturbed = runToTheEnd(*first);
    ASSERT_GT(undisturbed, c.pauseAt);

    // A second showing of the same kind. The comparison rests on both lives having the same
    // length.
    showEffect(effect, 100, 200);
    auto shown = latestOf(c.effect);
    double started = runtime.now();
    run(c.pauseAt);
    NKNotification::defaultCenter().notify(Value("kPauseGameObjects"));
    // Taken after the broadcast, so only movement during the pause counts as a difference.
    auto held = stateOf(*shown);
    run(1000);
    EXPECT_EQ(stateOf(*shown), held) << "it moved while paused";
    NKNotification::defaultCenter().notify(Value("kResumeGameObjects"));
    // No frame has run since the resume, so a jump here could come only from the resume itself.
    EXPECT_EQ(stateOf(*shown), held) << "the resume moved it";
    runToTheEnd(*shown);
    // For a sparkle of 150 ms paused at 60: 60 played, 1000 held, 90 left, so it ends near 1150.
    // The 2 ms allow for frame steps.
    EXPECT_NEAR(runtime.now() - started, undisturbed + 1000, 2) << "it did not end as it would have";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HudEffectPause,
                         ::testing::Values(PauseCase{"PickupIcon", "kPickupRepairCollected", 300},
                                           PauseCase{"ScoreLabel", "kScoreLabel", 300},
                                           PauseCase{"CoinSparkle", "kCoinCollected", 60},
                                           PauseCase{"Explosion", "kExplosion", 100},
                                           PauseCase{"Debris", "kDebris", 100}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// A canvas that keeps the blend modes it was asked to draw in.
class BlendRecorder : public nk::Canvas {
public:
    void drawBitmap(const nk::Bitmap&, const nk::Bounds&, const nk::Bounds&, const nk::Matrix&, nk::Color,
                    nk::BlendMode mode) override {
        modes.insert(mode);
    }
    void drawTriangles(const std::vector<nk::Vertex>&, const std::vector<int>&, const nk::Bitmap*,
                       nk::BlendMode mode) override {
        modes.insert(mode);
    }
    void pushClip(const nk::Bounds&) override {}
    void popClip() override {}
    double pixelScale() const override { return 1; }
    // A set, so many draw calls in one mode count as one entry, and an effect that draws nothing
    // leaves it empty.
    std::set<nk::BlendMode> modes;
};

// The blend mode each effect is drawn in: the rising labels and the sprites
// add; a particle effect keeps the blending of its emitter file.
struct BlendCase {
    const char* effect;
    // An empty value makes the test read the expected mode from the shown emitter's parameters.
    std::optional<nk::BlendMode> mode;  // none: the emitter file's own
};
std::ostream& operator<<(std::ostream& os, const BlendCase& c) { return os << c.effect; }

constexpr nk::BlendMode kAdd = nk::BlendMode::Add;
// Has to name exactly the entries of the catalogue. A test below compares the two sets, so a new
// effect needs a row here.
const BlendCase kBlendCases[] = {
    {"kPickupRepairCollected", kAdd}, {"kPickupMagnetCollected", kAdd}, {"kPickupFlamethrowerCollected", kAdd},
    {"kPickupLaserCollected", kAdd},  {"kPickupMissileCollected", kAdd}, {"kPickupSingularityCollected", kAdd},
    {"kSurvivorCollected", kAdd},     {"kScoreLabel", kAdd},             {"kCoinCollected", kAdd},
    {"kNormalBulletHit", kAdd},       {"kMissileBulletHit", kAdd},       {"kExplosion", {}},
    {"kSmoke", {}},                   {"kDebris", {}},                   {"kGemCollected", {}},
    {"kSmoke2x", {}},                 {"kSmokeFlamethrower", {}},        {"kSmokeLaser", {}},
    {"kSmokeMagnet", {}},             {"kSmokeMissile", {}},             {"kSmokeRepair", {}},
    {"kSmokeSingularity", {}}};

class HudEffectBlend : public HudEffects, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(HudEffectBlend, IsDrawnInTheModeOfItsKind) {
    const BlendCase& c = GetParam();
    auto entry = HudEffectConfigs::catalogue()->get(c.effect);
    ASSERT_TRUE(entry.isTable());
    Value effect(c.effect);
    if (entry["text"].isTable()) {
        auto record = NKTable::copy(entry.asTable());
        record->get("text").asTable()->set("label", "250");
        effect = Value(record);
    }
    showEffect(effect, 240, 160);
    auto shown = entry["frames"].isNil() ? lastIn(*hud) : lastIn(*hud->effectsLayer);
    run(60);  // visible, and an emitter has particles out
    BlendRecorder canvas;
    shown->draw(canvas, 1);
    // Normal is only a placeholder for entries without a mode. It is replaced below before
    // anything is compared.
    nk::BlendMode expected = c.mode.value_or(nk::BlendMode::Normal);
    if (!c.mode) {
        auto emitter = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(shown);
        ASSERT_TRUE(emitter);
        expected = emitter->params().blendMode();
    }
    // Equality with a one-element set fails on a second mode and also when nothing was drawn.
    EXPECT_EQ(canvas.modes, std::set<nk::BlendMode>{expected});
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, HudEffectBlend, ::testing::ValuesIn(kBlendCases),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.effect); });

TEST_F(HudEffects, TheBlendTableCoversTheWholeCatalogue) {
    std::set<std::string> names, tabled;
    HudEffectConfigs::catalogue()->forEach([&](const Value& name, const Value&) { names.insert(name.asString()); });
    for (const BlendCase& c : kBlendCases) tabled.insert(c.effect);
    EXPECT_EQ(tabled, names);
}

TEST_F(HudEffects, AParticleEffectLeavesTheHudOnceItsLastParticleHasDied) {
    std::size_t children = hud->numChildren();
    showEffect(Value("kGemCollected"), 240, 160);
    auto gem = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(lastIn(*hud));
    ASSERT_TRUE(gem);
    EXPECT_TRUE(gem->isVisible());
    // The last particle is born at the latest when emission ends and then lives lifeTime. Stopping
    // 10 ms before that sum and then running 20 brackets the end by 10 ms on either side.
    run(gem->emissionTime().value_or(0) + gem->lifeTime() - 10);
    EXPECT_TRUE(gem->onStage());
    run(20);
    EXPECT_FALSE(gem->isVisible());  // back in the pool, off the HUD
    EXPECT_NE(gem->parent(), hud.get());
    EXPECT_EQ(gem->particleCount(), 0u);
    EXPECT_EQ(hud->numChildren(), children);
}

TEST_F(HudEffects, EveryCatalogueEntryBuildsItsKind) {
    int entries = 0;
    HudEffectConfigs::catalogue()->forEach([&](const Value& name, const Value& entry) {
        // Counted before the asserts, which leave only this lambda: a failing entry still counts
        // and the remaining ones are still checked.
        ++entries;
        SCOPED_TRACE(name.asString());
        // Built directly, without the HUD showing it, so the object must still be hidden and an
        // emitter not yet started.
        auto effect = HudEffect::create(entry.asTable());
        ASSERT_TRUE(effect.object);
        EXPECT_FALSE(effect.object->isVisible());
        bool framed = entry["frames"].isString() || entry["frames"].isTable();
        // Frames take precedence over text. An entry with neither, such as a particle effect, is
        // of kind None.
        EXPECT_EQ(effect.kind, framed                  ? HudEffect::Kind::Texture
                               : entry["text"].isTable() ? HudEffect::Kind::Text
                                                         : HudEffect::Kind::None);
        if (entry["json"].isString()) {
            auto emitter = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(effect.object);
            ASSERT_TRUE(emitter);
            EXPECT_EQ(emitter->state(), nk::ParticleEmitter::State::Stopped);
        }
        effect.object->removeSelf();
    });
    // A fixed count, to be changed together with the catalogue. It also shows that the loop really
    // visited the entries.
    EXPECT_EQ(entries, 22);
}

}  // namespace
