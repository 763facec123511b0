/*
 * Checks two display helpers: colouring all fillable objects below a group, and computing an
 * object's rectangle on the screen. The colouring has one variant that spares texts and one that
 * includes them, and both must reach into nested groups. No stage setup is needed, only a runtime,
 * which has to exist before any display object is made.
 */
#include <gtest/gtest.h>

#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKGraphicsUtils.hpp"
#include "nkquarnlibrary/NKObjectRect.hpp"

namespace {

TEST(GroupFillColour, ColoursEveryFillableObjectWithOrWithoutTexts) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    const nk::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // Every call builds a fresh tree, so the second variant does not start from objects the first
    // one has already coloured. The rectangle sits one group deeper to prove the descent.
    auto make = [] {
        auto g = nk::Group::create();
        auto image = std::make_shared<nk::Image>(nk::Bitmap::filled(1, 1, {1, 1, 1, 1}), 5, 5);
        auto text = nk::Text::create({"label", "", 10});
        auto nested = nk::Group::create();
        auto inner = nk::Rect::create(3, 3);
        g->insert(image);
        g->insert(text);
        g->insert(nested);
        nested->insert(inner);
        return std::tuple{g, image, text, inner};
    };
    auto [g1, image1, text1, inner1] = make();
    NKGraphicsUtils::setGroupFillColorNoText(*g1, nk::Paint::solid(red));
    EXPECT_EQ(image1->tint(), red);
    EXPECT_EQ(inner1->fill().color, red);
    EXPECT_EQ(text1->color(), white);
    // A text passed in directly is spared as well, not just one found inside a group.
    NKGraphicsUtils::setGroupFillColorNoText(*text1, nk::Paint::solid(red));
    EXPECT_EQ(text1->color(), white);

    auto [g2, image2, text2, inner2] = make();
    NKGraphicsUtils::setGroupFillColor(*g2, nk::Paint::solid(red));
    EXPECT_EQ(text2->color(), red);
    EXPECT_EQ(inner2->fill().color, red);

    // Through the module's value, with colour fractions.
    nk::Value module = NKGraphicsUtils::moduleValue();
    // The script form takes the object and three fractions, and the alpha left out becomes 1.
    module["setGroupFillColor"].call(nk::Values{nk::Value(inner2), 0, 1, 0});
    EXPECT_EQ(inner2->fill().color, (nk::Color{0, 1, 0, 1}));
}

TEST(ObjectRect, IsCentredOnTheObjectsOriginOnTheScreen) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto g = nk::Group::create();
    g->setPosition(10, 10);
    auto r = nk::Rect::create(40, 20);
    g->insert(r);
    r->setPosition(90, 40);
    // The group's (10, 10) and the rectangle's (90, 40) add up to a centre of (100, 50). Half of
    // 40 by 20 on each side gives 80 to 120 and 40 to 60.
    auto rect = NKMath::getObjectRect(*r);
    EXPECT_EQ(rect.left, 80);
    EXPECT_EQ(rect.right, 120);
    EXPECT_EQ(rect.top, 40);
    EXPECT_EQ(rect.bottom, 60);
    EXPECT_EQ(rect.v3.x, 120);
    EXPECT_EQ(rect.v4.y, 60);
}

}  // namespace
