// The shape document is checked where it is read: a shape the physics layer
// could not take stops with a message naming the file, the shape and its part.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/ScreenGame/GameShapes.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace {

// A valid 20 x 20 outline, so a document built from it can be refused only for its list of parts.
const std::string kSquare = R"({"shape": [-10, -10, 10, -10, 10, 10, -10, 10]})";

// parts(2) gives the square twice inside brackets with one comma between them; the first entry
// gets no comma in front.
std::string parts(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? ", " : "") + kSquare;
    return "[" + list + "]";
}

struct BadDocument {
    const char* name;
    std::string text;
    const char* fault;  // besides the file's name, the message holds this
};
// googletest finds this function by the argument's type and prints a case by its name; without it
// a failure would dump the object's bytes.
void PrintTo(const BadDocument& c, std::ostream* os) { *os << c.name; }

class BadShapeDocument : public ::testing::TestWithParam<BadDocument> {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

// Passes only when an nk::Error arrives: a normal return runs into FAIL, and an exception of
// another type fails the test too.
TEST_P(BadShapeDocument, IsRefusedNamingTheFileAndTheShape) {
    try {
        (void)GameShapes::readDocument(GetParam().text, "damaged-shapes.json");
        FAIL() << "the document was read";
    } catch (const nk::Error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("damaged-shapes.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().fault), std::string::npos) << message;
    }
}

// kTank's second part lists 18 numbers, nine vertices, after a sound body and a sound first part,
// so the message has to count up to part 2. The kJet corners (0,0), (5,5), (10,10) lie on one line
// and enclose nothing, and 1e300 is a finite double far above the largest float, about 3.4e38. The
// last lambda turns each name into part of a test name, so names must be unique and keep to
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, BadShapeDocument,
    ::testing::Values(
        BadDocument{"NotJson", "{\"kPlayer\": [", "is not a JSON record of shapes"},
        BadDocument{"AList", "[" + parts(1) + "]", "names a shape 1 that is not a text"},
        BadDocument{"ShapeThatIsANumber", R"({"kPlayer": 3})", "shape \"kPlayer\" must be a list of 1 to 16"},
        BadDocument{"ShapeWithoutParts", R"({"kPlayer": []})", "shape \"kPlayer\" must be a list"},
        BadDocument{"ShapeWithSeventeenParts", R"({"kPlayer": )" + parts(17) + "}", "must be a list of 1 to 16"},
        BadDocument{"NineVertices",
                    R"({"kOk": [{"radius": 3}], "kTank": [{"radius": 3}, {"shape": [0,0,1,0,2,1,3,3,3,5,2,7,1,8,0,8,-1,4]}]})",
                    "shape \"kTank\" part 2: 'shape' must list 3 to 8 vertices"},
        BadDocument{"CollinearOutline", R"({"kJet": [{"shape": [0, 0, 5, 5, 10, 10]}]})",
                    "shape \"kJet\" part 1: 'shape' encloses 0 square points"},
        BadDocument{"CoordinateBeyondFloats", R"({"kJet": [{"shape": [0, 0, 1e300, 0, 10, 10]}]})",
                    "shape \"kJet\" part 1: 'shape' holds 1e+300"},
        BadDocument{"MaskBitsWithAFraction", R"({"kJet": [{"radius": 3, "filter": {"maskBits": 0.5}}]})",
                    "shape \"kJet\" part 1: 'maskBits' must be a whole number from 0 to 65535, not 0.5"},
        BadDocument{"CategoryBitsHuge", R"({"kJet": [{"radius": 3, "filter": {"categoryBits": 1e20}}]})",
                    "'categoryBits' must be a whole number"},
        BadDocument{"DensityOfTheWrongKind", R"({"kJet": [{"radius": 3, "density": "heavy"}]})",
                    "'density' must be a number"},
        BadDocument{"TooLarge", R"({"kJet": [{"radius": 3, "pad": ")" + std::string(300 * 1024, 'x') + "\"}]}",
                    "is larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

class ScaledShapes : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

// A shape fine as written can be too small once scaled down for the run.
TEST_F(ScaledShapes, AreCheckedAgainAtTheirScale) {
    // As written, the square has an area of 0.09 and is read without complaint. At 0.25 its side
    // is 0.075 and its area 0.005625, which is refused, while at 2 the area is 0.36 and passes.
    nk::TablePtr bodies = GameShapes::readDocument(R"({"kDot": [{"shape": [0, 0, 0.3, 0, 0.3, 0.3, 0, 0.3]}]})",
                                                   "small-shapes.json");
    try {
        (void)GameShapes::scaledBodies(bodies, 0.25, "small-shapes.json");
        FAIL() << "the scaled shape was accepted";
    } catch (const nk::Error& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("small-shapes.json' shape \"kDot\" part 1 at the scale 0.25"), std::string::npos)
            << message;
    }
    EXPECT_NO_THROW((void)GameShapes::scaledBodies(bodies, 2, "small-shapes.json"));
    // NaN compares false with every number, so a plain test for scale <= 0 would let it by. 1e300
    // is finite itself but takes 0.3 to 3e299, beyond the range of a float.
    for (double scale : {0.0, -1.0, std::nan(""), 1e300}) {
        EXPECT_THROW((void)GameShapes::scaledBodies(bodies, scale, "small-shapes.json"), nk::Error) << scale;
    }
}

}  // namespace
