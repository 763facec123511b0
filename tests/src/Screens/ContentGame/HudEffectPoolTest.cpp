// The HUD's effects come from their pools: every kind goes back when it ends
// and comes out again as it was first built, so that neither its callers nor
// the player can tell a reused effect from a new one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Screens/ContentGame/HudEffectConfigs.hpp"
#include "engine/display/Sprite.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "src/Screens/ContentGame/HudFixture.hpp"

namespace {

using hudtest::HudFixture;
using nk::Value;

// A canvas that keeps every triangle vertex it was asked to draw.
class VertexRecorder : public nk::Canvas {
public:
    void drawBitmap(const nk::Bitmap&, const nk::Bounds&, const nk::Bounds&, const nk::Matrix&, nk::Color,
                    nk::BlendMode) override {}
    void drawTriangles(const std::vector<nk::Vertex>& vertices, const std::vector<int>&, const nk::Bitmap*,
                       nk::BlendMode) override {
        for (const nk::Vertex& v : vertices) {
            for (float f : {v.x, v.y, v.color.r, v.color.g, v.color.b, v.color.a, v.u, v.v}) drawn.push_back(f);
        }
    }
    void pushClip(const nk::Bounds&) override {}
    void popClip() override {}
    double pixelScale() const override { return 1; }
    std::vector<float> drawn;
};

class HudEffectPools : public HudFixture {
protected:
    // The effect the HUD put in last for that catalogue entry (frame effects go
    // into the effects layer, the others onto the HUD).
    // A weapon pick-up is shown as the first of its kind (the bar empty), not as a double special.
    nk::DisplayObjectPtr show(const std::string& name, double x, double y, double scale = 1) {
        hud->specialWeaponName.clear();
        hud->runHudEffect(Value(name), Value(x), Value(y), Value(scale), Value(scale));
        nk::Group& layer = framed(name) ? *hud->effectsLayer : *hud;
        return layer.childAt(layer.numChildren());
    }
    static bool framed(const std::string& name) {
        return !HudEffectConfigs::catalogue()->get(name)["frames"].isNil();
    }
    // What the HUD, the run and the screen see of an effect.
    std::string faceOf(const nk::DisplayObject& o) const {
        std::ostringstream f;
        f << o.typeName();
        const nk::Group* parent = o.parent();
        f << (parent == hud->effectsLayer.get() ? " in the effects layer"
              : parent == hud.get()             ? " on the hud"
                                                : " off");
        if (parent) f << (parent->childAt(parent->numChildren()).get() == &o ? " on top" : " below");
        f << " at " << o.x() << "," << o.y() << " scale " << o.xScale() << "," << o.yScale() << " rotation "
          << o.rotation() << " alpha " << o.alpha() << (o.isVisible() ? " shown" : " hidden") << " blend "
          << static_cast<int>(o.blendMode());
        if (auto go = HudEffect::gameObjectOf(const_cast<nk::DisplayObject&>(o).self())) {
            f << " " << go->state().toString();
        }
        if (auto* sprite = dynamic_cast<const nk::Sprite*>(&o)) {
            f << " sequence " << sprite->sequence() << " frame " << sprite->frame()
              << (sprite->isPlaying() ? " playing" : " still");
        }
        if (auto* emitter = dynamic_cast<const NKParticleLoader::Emitter*>(&o)) {
            f << " emitter " << static_cast<int>(emitter->state()) << (emitter->started() ? " started" : "")
              << " particles " << emitter->particleCount();
        }
        if (const std::string* text = o.textString()) f << " text '" << *text << "'";
        return f.str();
    }
    // Runs until the effect has gone back to its pool (hidden, off the HUD).
    void runToTheEnd(const nk::DisplayObject& o) {
        double start = runtime.now();
        while (o.isVisible() && runtime.now() - start < 20000) run(1);
        ASSERT_FALSE(o.isVisible());
    }
    std::vector<float> drawnBy(const nk::DisplayObject& o) const {
        VertexRecorder canvas;
        o.draw(canvas, 1);
        return canvas.drawn;
    }
};

TEST_F(HudEffectPools, EveryKindComesBackFromItsPoolAsItWasFirstBuilt) {
    std::vector<std::string> names;
    HudEffectConfigs::catalogue()->forEach([&](const Value& name, const Value&) { names.push_back(name.asString()); });
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        HudEffect::clearCache();  // the first one is built for this test
        auto built = show(name, 120, 200, 2);
        std::string shown = faceOf(*built);
        run(50);
        std::string playing = faceOf(*built);
        runToTheEnd(*built);
        EXPECT_NE(built->parent(), hud.get());
        EXPECT_NE(built->parent(), hud->effectsLayer.get());
        EXPECT_FALSE(built->removed());

        for (int life = 2; life <= 3; ++life) {
            SCOPED_TRACE("life " + std::to_string(life));
            auto again = show(name, 120, 200, 2);
            EXPECT_EQ(again, built);
            EXPECT_EQ(faceOf(*again), shown);
            run(50);
            EXPECT_EQ(faceOf(*again), playing);
            runToTheEnd(*again);
        }
    }
}

// A reused emitter effect draws the particles a new one would: the random
// draws of its particles come in the same order, after those of the emitters
// already playing, and none of its last play is left.
TEST_F(HudEffectPools, AReusedExplosionDrawsTheParticlesOfANewOne) {
    auto scene = [&] {
        auto smoke = show("kSmoke", 300, 160);
        runtime.seedRandom(5);
        auto explosion = show("kExplosion", 180, 160);
        run(200);
        auto drawn = drawnBy(*explosion);
        runToTheEnd(*explosion);
        runToTheEnd(*smoke);
        return std::pair{explosion, drawn};
    };
    auto first = show("kExplosion", 180, 160);
    run(100);
    NKNotification::defaultCenter().notify(Value("kStopGameObjects"));  // the run ends amid the explosion
    ASSERT_FALSE(first->isVisible());
    auto [reused, drawnReused] = scene();
    EXPECT_EQ(reused, first);
    ASSERT_FALSE(drawnReused.empty());

    HudEffect::clearCache();  // both are built again
    auto [fresh, drawnFresh] = scene();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(drawnReused, drawnFresh);
}

}  // namespace
