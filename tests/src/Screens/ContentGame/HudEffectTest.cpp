#include <gtest/gtest.h>

#include <set>

#include "Screens/ContentGame/HudEffectConfigs.hpp"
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
    nk::DisplayObjectPtr showFrameEffect(const Value& effect, double x = 0, double y = 0) {
        showEffect(effect, x, y);
        return lastIn(*hud->effectsLayer);
    }
    Value framesOf(const char* name) { return HudEffectConfigs::catalogue()->get(name)["frames"]; }
};

TEST_F(HudEffects, TwoSparklesAtOnceUseTwoEffectsAndTheNextTwoReuseThem) {
    auto a = showFrameEffect(Value("kCoinCollected"), 10, 10);
    auto b = showFrameEffect(Value("kCoinCollected"), 20, 20);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isVisible());
    run(200);  // a sparkle plays its four frames in 150 ms
    EXPECT_EQ(HudEffect::idleCount(framesOf("kCoinCollected")), 2u);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->parent(), &runtime.service<nk::Stage>().root());
    auto c = showFrameEffect(Value("kCoinCollected"));
    auto d = showFrameEffect(Value("kCoinCollected"));
    EXPECT_EQ((std::set<nk::DisplayObject*>{c.get(), d.get()}), (std::set<nk::DisplayObject*>{a.get(), b.get()}));
    EXPECT_EQ(HudEffect::idleCount(framesOf("kCoinCollected")), 0u);
    run(200);
    EXPECT_EQ(HudEffect::idleCount(framesOf("kCoinCollected")), 2u);  // and they ended again
}

TEST_F(HudEffects, TheDoubleFormOfAnIconHasAPoolOfItsOwn) {
    auto entry = HudEffectConfigs::catalogue()->get("kPickupLaserCollected").asTable();
    auto flagged = NKTable::copy(entry);
    flagged->set("doubleSpecial", true);
    auto single = showFrameEffect(Value(entry));
    auto doubled = showFrameEffect(Value(flagged));
    EXPECT_NE(single, doubled);
    run(2000);
    EXPECT_EQ(HudEffect::idleCount(Value("icon_laser")), 1u);
    EXPECT_EQ(HudEffect::idleCount(Value("icon_laser_up")), 1u);
    EXPECT_EQ(showFrameEffect(Value(flagged)), doubled);
    EXPECT_EQ(showFrameEffect(Value(entry)), single);
    EXPECT_FALSE(entry->has("doubleSpecial"));
}

TEST_F(HudEffects, ARisingLabelRisesFadesStopsAndIsReusedFromAlphaZeroAtItsNewPlace) {
    NKNotification::defaultCenter().notify(Value(nk::Table::list({"kHudEffect"})),
                                           {Value("kSurvivorCollected"), Value(100), Value(200), Value(2), Value(2)});
    auto label = lastIn(*hud->effectsLayer);
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_EQ(label->xScale(), 2);
    run(200);
    EXPECT_NEAR(label->alpha(), 1, 1e-9);
    run(1699);
    EXPECT_TRUE(label->isVisible());
    EXPECT_LT(label->y(), 200 - 90);
    run(2);  // stops 1900 ms after its start
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(HudEffect::idleCount(framesOf("kSurvivorCollected")), 1u);

    auto again = showFrameEffect(Value("kSurvivorCollected"), 30, 40);
    EXPECT_EQ(again, label);
    EXPECT_EQ(again->alpha(), 0);
    EXPECT_EQ(again->xScale(), 1);
    EXPECT_EQ(again->yScale(), 1);
    EXPECT_EQ(again->x(), 30);
    EXPECT_EQ(again->y(), 40);
}

TEST_F(HudEffects, ScoreLabelsAreTextsBuiltEachTime) {
    auto record = NKTable::copy(HudEffectConfigs::catalogue()->get("kScoreLabel").asTable());
    record->get("text").asTable()->set("label", "250");
    showEffect(Value(record), 100, 100);
    auto first = lastIn(*hud);
    ASSERT_TRUE(first->textString() || first->isGroup());
    run(2000);
    EXPECT_TRUE(first->removed());
    showEffect(Value(record), 100, 100);
    auto second = lastIn(*hud);
    EXPECT_NE(first, second);
}

TEST_F(HudEffects, OnPauseARisingLabelStopsWhileAParticleEffectPlaysOn) {
    auto label = showFrameEffect(Value("kPickupRepairCollected"), 100, 200);
    showEffect(Value("kExplosion"), 200, 100);
    auto explosion = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(lastIn(*hud));
    ASSERT_TRUE(explosion);
    run(100);
    NKNotification::defaultCenter().notify(Value("kPauseGameObjects"));
    double y = label->y(), alpha = label->alpha();
    std::size_t before = explosion->particleCount();
    run(120);
    EXPECT_EQ(label->y(), y);
    EXPECT_EQ(label->alpha(), alpha);
    EXPECT_NE(explosion->particleCount(), before);  // the burst still emits and its particles die
    NKNotification::defaultCenter().notify(Value("kResumeGameObjects"));
    run(100);
    EXPECT_LT(label->y(), y);
}

TEST_F(HudEffects, AParticleEffectLeavesTheHudOnceItsLastParticleHasDied) {
    std::size_t children = hud->numChildren();
    showEffect(Value("kGemCollected"), 240, 160);
    auto gem = std::dynamic_pointer_cast<NKParticleLoader::Emitter>(lastIn(*hud));
    ASSERT_TRUE(gem);
    EXPECT_TRUE(gem->isVisible());
    run(gem->emissionTime().value_or(0) + gem->lifeTime() - 10);
    EXPECT_TRUE(gem->onStage());
    run(20);
    EXPECT_TRUE(gem->removed());
    EXPECT_EQ(hud->numChildren(), children);
}

TEST_F(HudEffects, EveryCatalogueEntryBuildsItsKind) {
    int entries = 0;
    HudEffectConfigs::catalogue()->forEach([&](const Value& name, const Value& entry) {
        ++entries;
        SCOPED_TRACE(name.asString());
        auto effect = HudEffect::create(entry.asTable());
        ASSERT_TRUE(effect.object);
        EXPECT_FALSE(effect.object->isVisible());
        bool framed = entry["frames"].isString() || entry["frames"].isTable();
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
    EXPECT_EQ(entries, 22);
}

}  // namespace
