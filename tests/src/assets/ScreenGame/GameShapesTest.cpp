/*
 * Checks the table of body outlines that GameShapes::physicsData builds: which bodies it holds,
 * their outlines and filters, how a scale changes them, and how records are reached by name, by
 * number and through the module loader. shapeOf turns a fixture's list into a plain vector, and
 * windingSum, convex and the extent loops work on that vector. kBodies holds the expected values
 * of the unscaled table and drives the first two tests. Each test builds its own tables, so a
 * write in one does not reach another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "assets/ScreenGame/GameShapes.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

class ShapeTable : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

// Lists in the table count from 1 while the vector counts from 0, so vertex v has its x at 2v and
// its y at 2v + 1 in the result.
std::vector<double> shapeOf(const nk::Value& fixture) {
    std::vector<double> out;
    nk::TablePtr list = nk::get(fixture, "shape").asTable();
    for (std::size_t i = 1; i <= list->length(); ++i) out.push_back(list->get(static_cast<double>(i)).asNumber());
    return out;
}

// The sum of x(i) y(i+1) - x(i+1) y(i) over the edges: positive for a polygon
// that runs clockwise on a screen whose y grows downwards.
double windingSum(const std::vector<double>& s) {
    // The sum is twice the enclosed area, with a sign. The square (-10,-10), (10,-10), (10,10),
    // (-10,10) gives 4 x 200 = 800 for an area of 400; the same corners in reverse order give
    // -800.
    double sum = 0;
    std::size_t n = s.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n;
        sum += s[2 * i] * s[2 * j + 1] - s[2 * j] * s[2 * i + 1];
    }
    return sum;
}

// Takes the cross product of each two successive edges and refuses a negative turn. A product of
// 0, three vertices in line, is let through, and an outline running anticlockwise fails as well,
// so the result depends on the vertex order.
bool convex(const std::vector<double>& s) {
    std::size_t n = s.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n, k = (i + 2) % n;
        double cross = (s[2 * j] - s[2 * i]) * (s[2 * k + 1] - s[2 * j + 1]) -
                       (s[2 * j + 1] - s[2 * i + 1]) * (s[2 * k] - s[2 * j]);
        if (cross < 0) return false;
    }
    return true;
}

// The extents are unscaled and span all fixtures of a body together, while density, category and
// mask hold for each fixture alike.
struct BodySummary {
    const char* name;
    std::vector<int> vertices;  // per fixture
    double density;
    int category, mask;
    double xMin, xMax, yMin, yMax;
};
// Category and mask are sums of bits: 214 is 128+64+16+4+2 and 41 is 32+8+1. The player's mask
// thus holds the enemies' 16 and the enemies' mask holds the player's 8, but 41 lacks 16, so
// enemies do not accept each other.
const BodySummary kBodies[] = {
    {"kPlayer", {7}, 1, 8, 214, -72, 66, -69, 83},
    {"kEnemyMinionChopper", {5}, 1, 16, 41, -90, 117, -70, 76},
    {"kEnemyChopperSmall", {5}, 1, 16, 41, -90, 117, -70, 76},
    {"kEnemyChopperBig", {5}, 1, 16, 41, -132, 130, -100.5, 121.5},
    {"kEnemyJetpack", {5}, 1, 16, 41, -61, 55, -85.5, 40.5},
    {"kEnemyTank", {5, 4, 4, 4}, 1, 16, 41, -121, 131, -106, 96},
    {"kEnemyTower", {7, 5}, 1, 16, 41, -72, 90, -223.5, -30.5},
    {"kEnemyFlyingFortress", {5}, 2, 16, 41, -210, -10, -465.787841796875, -217},
    {"kEnemyMegaChopper", {4, 5, 4}, 2, 16, 41, -254, 28, -146.5, 167.5},
    {"kEnemyMegaTank", {6, 5, 6, 3}, 2, 16, 41, -284, 238, -212.5, 171.5},
};

TEST_F(ShapeTable, HoldsTheTenBodiesWithTheirFixturesExtentsDensitiesAndFilters) {
    nk::TablePtr table = GameShapes::physicsData();
    // The loop below looks up only names it knows, so an eleventh body would show in this count
    // alone.
    EXPECT_EQ(table->get("data").asTable()->entries().size(), 10u);
    for (const BodySummary& b : kBodies) {
        SCOPED_TRACE(b.name);
        nk::Values fixtures = GameShapes::get(table, b.name);
        // A fatal check, because the loop below indexes b.vertices by fixture.
        ASSERT_EQ(fixtures.size(), b.vertices.size());
        double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
        for (std::size_t i = 0; i < fixtures.size(); ++i) {
            const nk::Value& f = fixtures[i];
            std::vector<double> s = shapeOf(f);
            EXPECT_EQ(s.size(), 2u * b.vertices[i]);
            for (std::size_t v = 0; v < s.size(); v += 2) {
                xMin = std::min(xMin, s[v]), xMax = std::max(xMax, s[v]);
                yMin = std::min(yMin, s[v + 1]), yMax = std::max(yMax, s[v + 1]);
            }
            EXPECT_EQ(nk::get(f, "density").asNumber(), b.density);
            EXPECT_EQ(nk::get(f, "friction").asNumber(-1), 0);
            EXPECT_EQ(nk::get(f, "bounce").asNumber(-1), 0);
            EXPECT_EQ(nk::get(f, "pe_fixture_id").asString("?"), "");
            EXPECT_TRUE(nk::get(f, "radius").isNil());
            nk::Value filter = nk::get(f, "filter");
            EXPECT_EQ(nk::get(filter, "categoryBits").asNumber(), b.category);
            EXPECT_EQ(nk::get(filter, "maskBits").asNumber(), b.mask);
            EXPECT_EQ(nk::get(filter, "groupIndex").asNumber(-1), 0);
        }
        // Exact comparison of doubles works because the extents are binary fractions; even the
        // fortress's 465.787841796875 is 465 + 3227/4096.
        EXPECT_EQ(xMin, b.xMin);
        EXPECT_EQ(xMax, b.xMax);
        EXPECT_EQ(yMin, b.yMin);
        EXPECT_EQ(yMax, b.yMax);
    }
}

TEST_F(ShapeTable, PolygonsAreConvexClockwiseWithThreeToSevenVertices) {
    nk::TablePtr table = GameShapes::physicsData();
    for (const BodySummary& b : kBodies) {
        for (const nk::Value& f : GameShapes::get(table, b.name)) {
            std::vector<double> s = shapeOf(f);
            EXPECT_GE(s.size(), 6u) << b.name;
            EXPECT_LE(s.size(), 14u) << b.name;
            EXPECT_GT(windingSum(s), 0) << b.name;
            EXPECT_TRUE(convex(s)) << b.name;
        }
    }
}

TEST_F(ShapeTable, StoredVerticesComeInStoredOrder) {
    nk::TablePtr table = GameShapes::physicsData();
    EXPECT_EQ(shapeOf(GameShapes::get(table, "kPlayer")[0]),
              (std::vector<double>{-31, -38, 0, -69, 56, -18, 66, 39, 35, 79, -6, 83, -72, 48}));
    nk::Values tank = GameShapes::get(table, "kEnemyMegaTank");
    EXPECT_EQ(shapeOf(tank[3]), (std::vector<double>{-86, -212.5, -128, -75.5, -106, -186.5}));
    EXPECT_EQ(shapeOf(GameShapes::get(table, "kEnemyFlyingFortress")[0])[8], -28.3636474609375);
    EXPECT_EQ(shapeOf(GameShapes::get(table, "kEnemyTank")[1]), (std::vector<double>{94, -32, 3, -60, 34, -106, 131, -86}));
    EXPECT_EQ(shapeOf(GameShapes::get(table, "kEnemyMinionChopper")[0]),
              shapeOf(GameShapes::get(table, "kEnemyChopperSmall")[0]));
}

TEST_F(ShapeTable, ScaleMultipliesEveryCoordinateOfAFreshTable) {
    nk::TablePtr first = GameShapes::physicsData(0.25);
    nk::TablePtr second = GameShapes::physicsData(0.25);
    std::vector<double> player = shapeOf(GameShapes::get(first, "kPlayer")[0]);
    EXPECT_EQ(player[12], -18);  // -72
    EXPECT_EQ(shapeOf(GameShapes::get(first, "kEnemyChopperBig")[0])[1], 19.125);  // 76.5
    EXPECT_EQ(player, shapeOf(GameShapes::get(second, "kPlayer")[0]));
    // The outlines just compared equal, so these inequalities are about identity: each call made
    // its own fixture and filter tables.
    EXPECT_NE(GameShapes::get(first, "kPlayer")[0], GameShapes::get(second, "kPlayer")[0]);
    EXPECT_NE(nk::get(GameShapes::get(first, "kPlayer")[0], "filter"),
              nk::get(GameShapes::get(second, "kPlayer")[0], "filter"));

    // Writing into one table changes neither the other nor later ones.
    nk::get(GameShapes::get(first, "kPlayer")[0], "shape").asTable()->set(1, 999);
    EXPECT_EQ(shapeOf(GameShapes::get(second, "kPlayer")[0])[0], -7.75);
    EXPECT_EQ(shapeOf(GameShapes::get(GameShapes::physicsData(), "kPlayer")[0])[0], -31);

    // At the run's scale the player spans 34.5 x 38 points, the mega tank 130.5 x 96.
    auto span = [&](const char* name) {
        // The second table is measured, as the first one had its opening x overwritten with 999.
        double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
        for (const nk::Value& f : GameShapes::get(second, name)) {
            std::vector<double> s = shapeOf(f);
            for (std::size_t v = 0; v < s.size(); v += 2) {
                xMin = std::min(xMin, s[v]), xMax = std::max(xMax, s[v]);
                yMin = std::min(yMin, s[v + 1]), yMax = std::max(yMax, s[v + 1]);
            }
        }
        return std::pair{xMax - xMin, yMax - yMin};
    };
    // The unscaled extents give (238 + 284) x 0.25 = 130.5 and (171.5 + 212.5) x 0.25 = 96. A
    // quarter is a power of two, so the scaled values stay exact.
    EXPECT_EQ(span("kEnemyMegaTank"), (std::pair{130.5, 96.0}));
    EXPECT_EQ(span("kEnemyTower").first, 40.5);
    EXPECT_EQ(span("kPlayer").first, 34.5);
    EXPECT_EQ(span("kPlayer").second, 38);
}

TEST_F(ShapeTable, GetHandsOutTheTablesOwnRecordsAndFixtureIds) {
    nk::TablePtr table = GameShapes::physicsData(0.25);
    nk::TablePtr tank = nk::get(table->get("data"), "kEnemyTank").asTable();
    nk::Values got = GameShapes::get(table, "kEnemyTank");
    ASSERT_EQ(got.size(), 4u);
    // got counts from 0 and the body's list from 1. Equality here means the very same records, not
    // copies.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(got[i], tank->get(static_cast<double>(i + 1)));
    EXPECT_TRUE(GameShapes::get(table, "kUnknown").empty());

    // Fixture numbers run from 1 to the tank's 4. An existing fixture answers with its id, here an
    // empty text, while 5, 0 and an unknown body answer nil.
    EXPECT_EQ(GameShapes::getFixtureId(table, "kEnemyTank", 4).asString("?"), "");
    EXPECT_TRUE(GameShapes::getFixtureId(table, "kEnemyTank", 5).isNil());
    EXPECT_TRUE(GameShapes::getFixtureId(table, "kEnemyTank", 0).isNil());
    EXPECT_TRUE(GameShapes::getFixtureId(table, "kUnknown", 1).isNil());

    // The same through the operations stored on the table.
    nk::Values viaTable = table->get("get").call({"kEnemyTank"});
    EXPECT_EQ(viaTable, got);
    EXPECT_EQ(table->get("get").call({table, "kPlayer"}).size(), 1u);
    EXPECT_EQ(table->get("getFixtureId").call1({"kPlayer", 1}).asString("?"), "");
}

TEST_F(ShapeTable, IsFoundByItsModulePath) {
    nk::ModuleLoader& loader = runtime.service<nk::ModuleLoader>();
    registerModules(loader);
    NKRequire::install();
    nk::Value module = NKRequire::require("assets.ScreenGame.Game-shapes");
    ASSERT_TRUE(module.isTable());
    nk::Value table = module["physicsData"].call1({0.25});
    ASSERT_TRUE(table.isTable());
    nk::Values player = table["get"].call({"kPlayer"});
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(shapeOf(player[0])[0], -7.75);
    // Called without a scale, the function leaves the coordinates as stored.
    nk::Value unscaled = module["physicsData"].call1({});
    EXPECT_EQ(shapeOf(unscaled["get"].call({"kPlayer"})[0])[0], -31);
}

}  // namespace
