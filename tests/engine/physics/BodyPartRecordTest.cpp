// Body-part records come from data files: every number is checked before
// Box2D sees it, and a part Box2D would assert on, or quietly replace, is
// refused with a message naming the field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DisplayObject.hpp"
#include "engine/physics/World.hpp"

namespace {

using nk::Table;
using nk::Value;
using nk::physics::BodyPart;

Value square() { return Table::list({-10, -10, 10, -10, 10, 10, -10, 10}); }

Value part(std::initializer_list<std::pair<const char*, Value>> fields) {
    auto record = Table::record({{"shape", square()}});
    for (const auto& [key, value] : fields) record->set(key, value);
    return record;
}
Value withFilter(const char* key, Value v) { return part({{"filter", Table::record({{key, v}})}}); }
Value circle(Value radius) { return Table::record({{"radius", radius}}); }
Value polygon(std::vector<double> xy) {
    auto list = Table::make();
    for (std::size_t i = 0; i < xy.size(); ++i) list->set(static_cast<double>(i + 1), xy[i]);
    return Table::record({{"shape", list}});
}

struct BadPart {
    const char* name;
    Value record;
    const char* fault;  // the message holds this
};
void PrintTo(const BadPart& c, std::ostream* os) { *os << c.name; }

class BadBodyPart : public ::testing::TestWithParam<BadPart> {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

TEST_P(BadBodyPart, IsRefusedNamingTheField) {
    const BadPart& c = GetParam();
    BodyPart p;
    auto fault = nk::physics::readBodyPart(c.record, p);
    ASSERT_TRUE(fault);
    EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    auto& world = runtime.service<nk::physics::World>();
    world.start();
    auto object = std::make_shared<nk::DisplayObject>();
    EXPECT_THROW(world.addBody(object, nk::physics::BodyType::Dynamic, nk::Values{c.record}), nk::Error);
    EXPECT_EQ(world.bodyCount(), 0u);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> manyNumbers(std::size_t n) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<double>(i % 7);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadBodyPart,
    ::testing::Values(
        BadPart{"NotARecord", Value(5), "not a record"},
        BadPart{"ShapeThatIsAText", part({{"shape", "box"}}), "'shape' must be a list"},
        BadPart{"ShapeWithAText", part({{"shape", Table::list({0, 0, "ten", 0, 10, 10})}}), "entry 3 is not"},
        BadPart{"NineVertices", polygon({0, 0, 1, 0, 2, 1, 3, 3, 3, 5, 2, 7, 1, 8, 0, 8, -1, 4}), "3 to 8 vertices"},
        BadPart{"AHundredThousandNumbers", polygon(manyNumbers(100000)), "3 to 8 vertices"},
        BadPart{"TwoVertices", polygon({0, 0, 10, 0}), "3 to 8 vertices"},
        BadPart{"CoordinateNotFinite", polygon({0, 0, kInf, 0, 10, 10}), "'shape' holds inf"},
        BadPart{"CoordinateNan", polygon({0, 0, kNan, 0, 10, 10}), "'shape' holds nan"},
        BadPart{"CoordinateBeyondFloats", polygon({0, 0, 1e300, 0, 10, 10}), "'shape' holds 1e+300"},
        BadPart{"CoordinateTooFar", polygon({0, 0, 20000, 0, 10, 10}), "outside -10000 to 10000"},
        BadPart{"CollinearVertices", polygon({0, 0, 5, 5, 10, 10}), "encloses 0 square points"},
        BadPart{"SameVertexThrice", polygon({3, 3, 3, 3, 3, 3}), "closer than"},
        BadPart{"SliverFarFromTheOrigin", polygon({9000, 0, 9999, 0, 9999, 0.5}), "too little for its size"},
        BadPart{"TinyTriangle", polygon({0, 0, 0.1, 0, 0, 0.1}), "too little"},
        BadPart{"Concave", polygon({0, 0, 10, 0, 3, 3, 0, 10}), "convex"},
        BadPart{"NoShapeNoRadius", Table::record({{"density", 1}}), "'radius'"},
        BadPart{"RadiusNegative", circle(-2), "'radius' must be a number from 0.01 to 10000, not -2"},
        BadPart{"RadiusBeyondFloats", circle(1e300), "'radius'"},
        BadPart{"RadiusTooSmallForFloats", circle(1e-300), "'radius'"},
        BadPart{"RadiusThatIsAText", circle("big"), "'radius' must be a number"},
        BadPart{"DensityNegative", part({{"density", -1}}), "'density'"},
        BadPart{"DensityHuge", part({{"density", 1e300}}), "'density'"},
        BadPart{"DensitySubnormal", part({{"density", 1e-310}}), "'density'"},
        BadPart{"FrictionNegative", part({{"friction", -0.5}}), "'friction'"},
        BadPart{"BounceAboveOne", part({{"bounce", 2}}), "'bounce' must be a number from 0 to 1"},
        BadPart{"FilterThatIsANumber", part({{"filter", 3}}), "'filter' must be a record"},
        BadPart{"CategoryBitsWithAFraction", withFilter("categoryBits", 1.5),
                "'categoryBits' must be a whole number from 0 to 65535, not 1.5"},
        BadPart{"CategoryBitsBeyondIntegers", withFilter("categoryBits", 1e300), "'categoryBits'"},
        BadPart{"MaskBitsNegative", withFilter("maskBits", -1), "'maskBits' must be a whole number from 0 to 65535"},
        BadPart{"MaskBitsAboveSixteenBits", withFilter("maskBits", 65536), "'maskBits'"},
        BadPart{"MaskBitsText", withFilter("maskBits", "all"), "'maskBits' must be a number"},
        BadPart{"GroupIndexTooLarge", withFilter("groupIndex", 40000),
                "'groupIndex' must be a whole number from -32768 to 32767"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parts at the edges of what is allowed become bodies Box2D steps without an
// assertion.
TEST(BodyPartBounds, PartsAtTheLimitsMakeBodies) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& world = runtime.service<nk::physics::World>();
    world.start();
    const Value parts[] = {
        polygon({-10000, -1, 10000, -1, 10000, 1, -10000, 1}),  // a long thin wall
        polygon({0, 0, 1, 0, 2, 1, 3, 3, 2, 5, 1, 6, 0, 6, -1, 3}),  // eight vertices
        polygon({3000, 3000, 3200, 3000, 3200, 3200}),          // far from the origin, but not thin
        polygon({0, 0, 0.5, 0, 0.5, 0.5, 0, 0.5}),              // the smallest area
        circle(0.01),
        circle(10000),
        part({{"density", 1e-12}}),
        part({{"density", 1e9}, {"friction", 100}, {"bounce", 1}}),
        part({{"density", 0}}),
        withFilter("groupIndex", -32768),
    };
    std::vector<std::shared_ptr<nk::DisplayObject>> objects;
    for (const Value& p : parts) {
        auto object = objects.emplace_back(std::make_shared<nk::DisplayObject>());
        EXPECT_NO_THROW(world.addBody(object, nk::physics::BodyType::Dynamic, nk::Values{p})) << nk::json::encode(p);
    }
    for (int i = 0; i < 10; ++i) world.step();
    EXPECT_EQ(world.bodyCount(), std::size(parts));
}

}  // namespace
