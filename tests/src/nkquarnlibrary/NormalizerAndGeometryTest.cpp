/*
 * Pins the level ladder's rounding and the area, mass, scaling and moving helpers for body parts
 * to worked numbers. The ladder tests need no runtime. The body tests share a fixture that owns a
 * runtime and builds a new part record on each call, because the shape and part helpers change
 * their argument in place. The whole-body helpers hand back new parts instead, and one test
 * compares the originals with a copy taken beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKGeometryAndPhysics.hpp"
#include "nkquarnlibrary/NKNormalizer.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
namespace geo = NKGeometryAndPhysics;

TEST(Normalizer, DefaultLadderHas44Levels) {
    const auto& l = NKNormalizer::defaultLevels();
    ASSERT_EQ(l.size(), 44u);
    EXPECT_EQ(l[19], 20);
    EXPECT_EQ(l[20], 25);
    EXPECT_EQ(l[26], 60);
    EXPECT_EQ(l[31], 120);
    EXPECT_EQ(l[36], 300);
    EXPECT_EQ(l.back(), 1000);
}

TEST(Normalizer, CeilAndFloorOnTheDefaultLadder) {
    struct Case {
        // 23 lies between the levels 20 and 25, and a value on a level stays there. Under the
        // first level the floor is 0, and past the last one both directions stop at 1000.
        double value, ceil, floor;
    } cases[] = {{23, 25, 20}, {0, 1, 0}, {20, 20, 20}, {0.5, 1, 0}, {1000, 1000, 1000},
                 {5000, 1000, 1000}, {7000, 1000, 1000}, {150, 160, 140}};
    for (const auto& c : cases) {
        EXPECT_EQ(NKNormalizer::normalizeCeil(c.value), c.ceil) << c.value;
        EXPECT_EQ(NKNormalizer::normalizeFloor(c.value), c.floor) << c.value;
    }
    // The second argument scales the ladder: 230 / 10 = 23, which goes up to 25 or down to 20, and
    // times 10 gives 250 or 200.
    EXPECT_EQ(NKNormalizer::normalizeCeil(230, 10), 250);
    EXPECT_EQ(NKNormalizer::normalizeFloor(230, 10), 200);
    EXPECT_EQ(NKNormalizer::normalizeCeil(3, 1, {2, 4, 8}), 4);
}

class BodyParts : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Vertices are a flat x, y list: a right triangle with legs 4 and 3, so its area is 6.
    TablePtr triangle() { return Table::list({0, 0, 4, 0, 0, 3}); }
    TablePtr polygonPart() {
        return Table::record({{"shape", triangle()}, {"density", 2}, {"friction", 0.3},
                              {"filter", Table::record({{"categoryBits", 8}})}});
    }
    TablePtr circlePart() { return Table::record({{"radius", 2}, {"density", 1}}); }
    static std::vector<double> numbers(const Value& list) {
        std::vector<double> out;
        // Table positions start at 1, so the loop runs up to and including the length.
        for (std::size_t i = 1; i <= list.asTable()->length(); ++i) out.push_back(list[i].asNumber());
        return out;
    }
};

TEST_F(BodyParts, MirroringReversesTheVertexOrderAndADoubleMirrorKeepsIt) {
    auto mirrored = triangle();
    // A single negative factor flips the winding, so the vertices are listed from last to first:
    // (0,3), (4,0), (0,0) with x negated.
    geo::scaleShapeDimensions(mirrored, -1, 1);
    EXPECT_EQ(numbers(mirrored), (std::vector<double>{0, 3, -4, 0, 0, 0}));
    auto turned = triangle();
    // Two negative factors make a half turn, which keeps the winding, so the order stays.
    geo::scaleShapeDimensions(turned, -1, -1);
    EXPECT_EQ(numbers(turned), (std::vector<double>{0, 0, -4, 0, 0, -3}));
    auto stretched = triangle();
    geo::scaleShapeDimensions(stretched, 2, 1);
    EXPECT_EQ(numbers(stretched), (std::vector<double>{0, 0, 8, 0, 0, 3}));
}

TEST_F(BodyParts, AreasAndMasses) {
    EXPECT_EQ(geo::getShapeArea(triangle()), 6);
    EXPECT_EQ(geo::getShapeArea(Table::list({0, 0, 2, 0, 2, 2, 0, 2})), 4);
    EXPECT_DOUBLE_EQ(geo::getPartArea(circlePart()), M_PI * 4);
    // Area 6 times density 2.
    EXPECT_EQ(geo::getPartMass(polygonPart()), 12);
    EXPECT_DOUBLE_EQ(geo::getBodyMass({polygonPart(), circlePart()}), 12 + M_PI * 4);
    EXPECT_DOUBLE_EQ(geo::getBodyArea({polygonPart(), circlePart()}), 6 + M_PI * 4);
}

TEST_F(BodyParts, CirclesAreNotMovedAndTheirRadiusScalesByTheAbsoluteFactor) {
    auto circle = circlePart();
    geo::translatePart(circle, 5, 5);
    EXPECT_FALSE(circle->has("shape"));
    // The radius follows the last factor without its sign: 2 * 1.5 = 3. The x and y factors of 3
    // have no effect on it.
    geo::scalePartDimensions(circle, 3, 3, -1.5);
    EXPECT_EQ(circle->get("radius").asNumber(), 3);

    auto poly = polygonPart();
    geo::translatePart(poly, 1, 2);
    EXPECT_EQ(numbers(poly->get("shape")), (std::vector<double>{1, 2, 5, 2, 1, 5}));
}

TEST_F(BodyParts, BodyOperationsLeaveTheGivenPartsUntouched) {
    auto poly = polygonPart();
    auto circle = circlePart();
    auto before = NKTable::copy(poly);
    geo::Parts body{poly, circle};

    auto moved = geo::translateBody(3, 4, body);
    auto scaled = geo::scaleBodyDimensions(2, 2, 2, body);
    auto denser = geo::scaleBodyDensity(3, body);
    auto massive = geo::setBodyMass(900, body);

    EXPECT_TRUE(NKTable::equals(poly, before));
    EXPECT_EQ(circle->get("radius").asNumber(), 2);
    EXPECT_EQ(circle->get("density").asNumber(), 1);
    EXPECT_EQ(numbers(moved[0]->get("shape")), (std::vector<double>{3, 4, 7, 4, 3, 7}));
    EXPECT_EQ(scaled[1]->get("radius").asNumber(), 4);
    EXPECT_EQ(denser[0]->get("density").asNumber(), 6);
    EXPECT_EQ(moved[0]->get("friction").asNumber(), 0.3);  // other fields carried over
    // Compares table identity: the nested filter is copied too, so changing it in the result can't
    // reach the source part.
    EXPECT_NE(moved[0]->get("filter").asTable(), poly->get("filter").asTable());
}

TEST_F(BodyParts, SetBodyMassGivesTheTotalAndKeepsDensityRatios) {
    auto massive = geo::setBodyMass(900, {polygonPart(), circlePart()});
    EXPECT_NEAR(geo::getBodyMass(massive), 900, 1e-9);
    // Both densities grow by one common factor, 900 / (12 + 4 pi), so their 2 to 1 ratio remains.
    EXPECT_DOUBLE_EQ(massive[0]->get("density").asNumber() / massive[1]->get("density").asNumber(), 2);

    // With no mass at all, that factor would divide by zero; the density must stay 0, not become
    // infinite or NaN.
    auto weightless = Table::record({{"shape", triangle()}, {"density", 0}});
    auto kept = geo::setBodyMass(900, {weightless});
    EXPECT_EQ(kept[0]->get("density").asNumber(), 0);
    EXPECT_TRUE(std::isfinite(kept[0]->get("density").asNumber()));
}

}  // namespace
