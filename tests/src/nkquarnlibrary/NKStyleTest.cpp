/*
 * Tests the style constructors, from boxes, borders and images to texts, headers and sprites. A
 * constructor takes one parameter record, and its style may be an ID looked up in a sheet, a
 * record, or a builder function that returns one. Several constructors write missing fields into
 * the given records themselves, so tests build fresh records where earlier defaults would disturb
 * them and reuse one where the carried defaults are the point. Sizes and positions are worked out
 * by hand from small numbers, and many failures are compared by their exact message.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/display/Image.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"

namespace {

using nk::Table;
using nk::Value;
using Rec = std::initializer_list<std::pair<Value, Value>>;

// The braced entries live no longer than the call, so a list must be turned into a table here and
// not be stored for later.
nk::TablePtr rec(Rec entries) { return Table::record(entries); }

class NKStyleBuilder : public StyleFixture {
protected:
    void SetUp() override {
        StyleFixture::SetUp();
        NKRequire::require("NKStyleConfig");
        // Two modules that load but are no usable sheet for a box: one returns a number, the other
        // a table without a "box" field. The failure cases below name them by path.
        module("Test.Number", Value(7));
        module("Test.NoBoxes", Value(rec({{"text", Table::make()}})));
    }
    // Gives a new record at each call, because newBox adds fields to the style it is handed.
    nk::TablePtr boxStyle() { return rec({{"color", Table::list({1, 0, 0, 1})}}); }
};

TEST_F(NKStyleBuilder, StyleResolutionFailuresStopWithTheirMessages) {
    auto sheet = rec({{"text", Table::make()}});
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    // The table is built at once and captured by value. Capturing the entries instead would leave
    // the lambda with a list whose contents are gone by the time the case runs.
    auto box = [](Rec entries) { return [p = rec(entries)] { NKStyle::newBox(p); }; };
    // The messages show strings in quotes and numbers or nil bare, as in ID 3 against "flat". The
    // first case fails because the default sheet has no box style called "Default".
    Case cases[] = {
        {box({{"style", "Default"}}), "ERROR : NKStyle : newBox - Style ID \"Default\" gave rise to non-table style nil"},
        {box({{"style", 3}, {"styleSheet", rec({{"box", rec({{3, "flat"}})}})}}),
         "ERROR : NKStyle : newBox - Style ID 3 gave rise to non-table style \"flat\""},
        {box({{"style", "Default"}, {"styleSheet", "Test.Number"}}),
         "ERROR : NKStyle : getStyleSheet - module path \"Test.Number\" returned 7 instead of a table"},
        {box({{"style", "Default"}, {"styleSheet", "Test.NoBoxes"}}),
         "ERROR : NKStyle : getStyleSheet - style sheet loaded from module \"Test.NoBoxes\" has no field \"box\""},
        {[] { NKStyle::getButtonParamsForStyle(Value(), Value()); },
         "ERROR : NKStyle : getButtonParamsForStyle - Trying to apply a style with ID nil"},
        {[] { NKStyle::configureDefaultStyleSheet("Test.Number"); },
         "ERROR : NKStyle : configureDefaultStyleSheet - module path \"Test.Number\" returned 7 instead of a table"},
        {[] { NKStyle::configureDefaultStyleSheet(5); },
         "ERROR : NKStyle : configureDefaultStyleSheet - expected a table or a path, got 5 instead"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.call), c.expected);

    std::string sheetMessage = failure([&] { NKStyle::newBox(rec({{"styleSheet", sheet}})); });
    // The text between prefix and ending comes from the sheet table itself and is not known
    // beforehand, so just the two fixed parts are checked.
    EXPECT_EQ(sheetMessage.rfind("ERROR : NKStyle : getStyleSheet - style sheet table: ", 0), 0u) << sheetMessage;
    EXPECT_NE(sheetMessage.find(" has no field \"box\""), std::string::npos);

    auto builder = Value(nk::makeFunction1([](const nk::Values&) { return Value(4); }));
    // A builder that runs but returns a non-table has its own message, which names the builder by
    // its toString text.
    std::string builderMessage = failure([&] { NKStyle::newBox(rec({{"style", builder}})); });
    EXPECT_EQ(builderMessage, "ERROR : NKStyle : newBox - Style builder " + builder.toString() +
                                  " returned 4 instead of a table!");
}

TEST_F(NKStyleBuilder, AStyleRecordOrBuilderBuildsWhereTheIdFindsNothing) {
    // Neither style is an ID here, so no sheet entry is needed for the box to be built.
    EXPECT_TRUE(NKStyle::newBox(rec({{"style", boxStyle()}})));
    auto builder = Value(nk::makeFunction1([this](const nk::Values&) { return Value(boxStyle()); }));
    EXPECT_TRUE(NKStyle::newBox(rec({{"style", builder}})));
}

TEST_F(NKStyleBuilder, AMissingShadowStyleOnlyWarnsAndTheTextHasNoShadow) {
    auto sheet = rec({{"text", rec({{"Plain", rec({{"font", "Helvetica"}, {"size", 12}, {"color", Table::list({1, 1, 1})}})}})}});
    // Cleared so that the count below covers the warnings of this one call.
    runtime.console().clear();
    auto text = NKStyle::newText(rec({{"style", "Plain"}, {"styleSheet", sheet}, {"shadowStyle", "Nope"}}));
    // The cast tells the two results apart: it gives null for an object that is not itself an
    // nk::Text.
    EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(text)) << "a plain text, no shadow group";
    EXPECT_EQ(runtime.console().count("WARNING : NKStyle : newText (shadow) - Style Id \"Nope\" gave rise to non-table style nil"), 1u);
}

TEST_F(NKStyleBuilder, TheDefaultSheetBindsToConfigNKStyleOnceAndStays) {
    nk::Value first = runtime.global("configNKStyle");
    ASSERT_TRUE(first.isTable());
    EXPECT_EQ(first.asTable()->entries().size(), 18u);
    // The bound sheet is the same table as the global, not a copy, so a style added to it is found
    // by the next newBox.
    first["box"].asTable()->set("Default", Value(boxStyle()));
    EXPECT_TRUE(NKStyle::newBox(rec({{"style", "Default"}})));
    runtime.setGlobal("configNKStyle", Value(rec({{"box", Table::make()}})));
    EXPECT_EQ(NKStyle::defaultStyleSheet(), first) << "replacing the global later changes nothing";
    nk::Value moduleRecord = NKRequire::require(NKStyle::kModulePath);
    EXPECT_EQ(moduleRecord["defaultStyleSheet"], first) << "the module's read-only property";
    // Writing to the module record does not change the sheet; configureDefaultStyleSheet is the
    // call that replaces it.
    moduleRecord.asTable()->set("defaultStyleSheet", 5);
    EXPECT_EQ(moduleRecord["defaultStyleSheet"], first);
    NKStyle::configureDefaultStyleSheet(Value(rec({{"box", Table::make()}})));
    // The new sheet has an empty "box" table, so the "Default" style added earlier is no longer
    // found.
    EXPECT_NE(failure([] { NKStyle::newBox(rec({{"style", "Default"}})); }), "");
}

TEST(NKStyleDefaultSheet, WithoutConfigNKStyleNothingBindsUntilItExists) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // A nil result is not kept: the global is looked up again at the next call, which finds the
    // table set in between.
    EXPECT_TRUE(NKStyle::defaultStyleSheet().isNil());
    auto config = rec({{"box", Table::make()}});
    runtime.setGlobal("configNKStyle", Value(config));
    EXPECT_EQ(NKStyle::defaultStyleSheet(), Value(config));
}

TEST_F(NKStyleBuilder, LoadingRebindsWidgetAndLoadsItsModulesInOrder) {
    NKRequire::require(NKStyle::kModulePath);
    EXPECT_EQ(runtime.global("widget"), NKRequire::require("nkquarnlibrary.widgetLibrary.widget"));
    const auto& order = loader().loadOrder();
    // A path that was not loaded gives the list's size as its position. The chain of comparisons
    // ends with a position below that size, so it proves that all four modules were loaded as well
    // as their order.
    auto at = [&](const char* path) { return std::find(order.begin(), order.end(), path) - order.begin(); };
    EXPECT_LT(at("nkquarnlibrary.NKParallax"), at("nkquarnlibrary.NKText"));
    EXPECT_LT(at("nkquarnlibrary.NKText"), at("nkquarnlibrary.NKStateButton"));
    EXPECT_LT(at("nkquarnlibrary.NKStateButton"), at("nkquarnlibrary.NKScrollList"));
    EXPECT_LT(at("nkquarnlibrary.NKScrollList"), static_cast<long>(order.size()));
}

TEST_F(NKStyleBuilder, ParamsAreCompletedInPlaceAndCarryTheFirstDefaultsIntoTheNext) {
    const auto& screen = NKStyle::screenAtLoad();
    auto params = rec({{"style", boxStyle()}});
    // The defaults are written into the caller's record, which is why x and width can be read from
    // it afterwards.
    NKStyle::newBox(params);
    EXPECT_EQ(params->get("x").asNumber(), screen.centerX);
    EXPECT_EQ(params->get("width").asNumber(), screen.screenWidth);
    auto style = params->get("style").asTable();
    ASSERT_TRUE(style->get("inset").isTable()) << "the style holds the shared zero inset";
    // The fallback of -1 keeps a missing field from passing as the expected 0.
    EXPECT_EQ(style->get("inset")["left"].asNumber(-1), 0);
    EXPECT_EQ(NKStyle::newBox(rec({{"style", boxStyle()}}))->x(), screen.centerX);

    // The same record handed on to a text keeps the box's position.
    auto textStyle = rec({{"font", "Helvetica"}, {"size", 10}, {"color", Table::list({1, 1, 1})}});
    // Just the style is replaced; x stays in the record from the box and is taken by the text as
    // if the caller had given it.
    params->set("style", Value(textStyle));
    auto text = NKStyle::newText(params);
    EXPECT_EQ(text->x(), screen.centerX);
    EXPECT_EQ(params->get("label"), Value(""));
}

TEST_F(NKStyleBuilder, BoxBackgroundsLieInsideTheInsets) {
    struct Case {
        // Size is the box less the insets on both sides, and the centre moves by half their
        // difference. For the second case that is 200 - 10 - 30 = 160 wide, 200 - 20 - 40 = 140
        // high, and (10 - 30) / 2 = -10 and (20 - 40) / 2 = -10 for the position.
        double w, h, l, t, r, b, bw, bh, bx, by;
    } cases[] = {{260, 220, 32, 32, 32, 32, 196, 156, 0, 0}, {200, 200, 10, 20, 30, 40, 160, 140, -10, -10}};
    for (const auto& c : cases) {
        auto style = boxStyle();
        style->set("inset", rec({{"left", c.l}, {"top", c.t}, {"right", c.r}, {"bottom", c.b}}));
        auto box = NKStyle::newBox(rec({{"style", style}, {"width", c.w}, {"height", c.h}, {"x", 0}, {"y", 0}}));
        ASSERT_TRUE(box->background());
        EXPECT_DOUBLE_EQ(box->background()->width(), c.bw);
        EXPECT_DOUBLE_EQ(box->background()->height(), c.bh);
        EXPECT_DOUBLE_EQ(box->background()->x(), c.bx);
        EXPECT_DOUBLE_EQ(box->background()->y(), c.by);
        // A style without border settings gives no border object, so callers have to allow for
        // null.
        EXPECT_FALSE(box->border());
    }
    EXPECT_EQ(failure([] { NKStyle::newBox(rec({{"style", Table::make()}})); }),
              "ERROR : NKStyle : newBox - the box style has neither background nor color");
}

TEST_F(NKStyleBuilder, BorderEdgesStretchBetweenTheirInsets) {
    auto edge = [&](double l, double r) {
        return rec({{"image", rects(32, 8)}, {"insetLeft", l}, {"insetRight", r}, {"scaled", true}});
    };
    auto symmetric = NKStyle::newBorder(rec({{"style", rec({{"topBorder", edge(32, 32)}})}, {"width", 260}, {"height", 100}, {"x", 0}, {"y", 0}}));
    // The border's edges and corners are found from child 2 onwards.
    auto top = symmetric->childAt(2);
    // 260 - 32 - 32 = 196, centred because the insets are equal. The edge is 8 high, so its centre
    // lies 4 below the top at -50.
    EXPECT_DOUBLE_EQ(top->contentWidth(), 196);
    EXPECT_DOUBLE_EQ(top->x(), 0);
    EXPECT_DOUBLE_EQ(top->y(), -50 + 4);

    auto leftOnly = NKStyle::newBorder(rec({{"style", rec({{"topBorder", edge(10, 0)}})}, {"width", 260}, {"height", 100}, {"x", 0}, {"y", 0}}));
    auto line = leftOnly->childAt(2);
    // 260 - 10 = 250. The one-sided inset moves the centre by half of it, to 5, so the right end
    // still meets the side at 130.
    EXPECT_DOUBLE_EQ(line->contentWidth(), 250);
    EXPECT_DOUBLE_EQ(line->x() - line->contentWidth() / 2, -130 + 10) << "its left end is 10 in from the left side";

    // A corner turned 90 degrees stretches along its own y; a mirrored corner keeps its place.
    auto turned = rec({{"image", rec({{"name", "x"}})}, {"scaled", true}, {"width", 64}});
    auto image = rects(32, 16);
    // Replaces the image set above with a function, since the image has to arrive already rotated
    // when the border measures it.
    turned->set("image", Value(nk::makeFunction1([](const nk::Values&) {
        auto r = nk::Rect::create(32, 16);
        r->setRotation(90);
        return Value(r);
    })));
    auto mirrored = rec({{"image", image}, {"xScale", -1}});
    auto corners = NKStyle::newBorder(rec({{"style", rec({{"topLeftCorner", turned}, {"bottomRightCorner", mirrored}})},
                                           {"width", 200}, {"height", 100}, {"x", 0}, {"y", 0}}));
    auto c1 = corners->childAt(2), c2 = corners->childAt(3);
    // The 32 by 16 image turned by 90 degrees is 16 wide on screen, so 64 / 16 = 4. The scale goes
    // to y because that is the axis now lying horizontally.
    EXPECT_DOUBLE_EQ(c1->yScale(), 4) << "64 over the turned image's content width of 16";
    EXPECT_DOUBLE_EQ(c1->xScale(), 1);
    EXPECT_DOUBLE_EQ(c2->xScale(), -1);
    // The corner sits half its own size inside the border's corner: 100 - 16 = 84 and 50 - 8 = 42.
    // The negative xScale must not enter this sum, or the image would land outside.
    EXPECT_DOUBLE_EQ(c2->x(), 100 - 16);
    EXPECT_DOUBLE_EQ(c2->y(), 50 - 8);
    EXPECT_EQ(failure([] { NKStyle::newBorder(rec({{"style", rec({{"topBorder", rec({{"image", 5}})}})}})); }),
              "ERROR : NKStyle : newBorder - cant find border image\nno image");
}

TEST_F(NKStyleBuilder, TiledLinesMeetBothTheirTotalAndTheirCount) {
    struct Case {
        double width, tiles, offset;
        std::size_t expected;
    } cases[] = {{100, 0, 0, 4}, {100, 5, 0, 5}, {0, 0, 0, 0}, {60, 0, -5, 3}};
    for (const auto& c : cases) {
        auto tiled = NKStyle::newTiledImage(rec({{"image", rects(30, 3)}, {"width", c.width}, {"horizontalTiles", c.tiles},
                                                 {"tileOffsetX", c.offset}, {"constrainScale", true}}));
        EXPECT_EQ(tiled->images().size(), c.expected) << c.width << " " << c.tiles;
    }
    // No width is given, so the count alone sets the five tiles, and every second one is flipped.
    auto mirrored = NKStyle::newTiledImage(rec({{"image", rects(30, 3)}, {"horizontalTiles", 5}, {"mirrorHorizontally", true}}));
    std::vector<double> scales;
    for (const auto& t : mirrored->images()) scales.push_back(t->xScale());
    EXPECT_EQ(scales, (std::vector<double>{1, -1, 1, -1, 1}));
    // 30 - 30 leaves a step of 0, with which a line would never grow to its width of 50, so zero
    // is refused as well as a negative step.
    EXPECT_EQ(failure([] { NKStyle::newTiledImage(rec({{"image", rects(30, 3)}, {"width", 50}, {"tileOffsetX", -30}})); }),
              "ERROR: Style : addNewHorizontalLine - tileOffsetX + tile width is negative");
    auto block = NKStyle::newTiledImage(rec({{"image", rects(10, 10)}, {"width", 30}, {"height", 20}, {"constrainScale", true}}));
    // Three tiles across and two down: 30 / 10 times 20 / 10.
    EXPECT_EQ(block->images().size(), 6u);
    EXPECT_DOUBLE_EQ(block->localBounds().xMin, -block->localBounds().xMax) << "centred on its contents";
}

TEST_F(NKStyleBuilder, ImagesTakeTheSheetFrameOverASizeAndWarnWithoutEither) {
    auto frame = NKStyle::newImage(Value(rec({{"name", "box_velm_top"}, {"imageSheet", "assets/General/Tiles-sheet.png"},
                                              {"sheetInfo", "assets.General.Tiles-sheet"}, {"width", 99}, {"height", 99},
                                              {"rotation", 90}, {"color", Table::list({1, 0, 0})}})));
    ASSERT_TRUE(frame);
    // The frame's own 32 wins over the 99 in the record, while rotation and colour are still
    // applied.
    EXPECT_DOUBLE_EQ(frame->width(), 32);
    EXPECT_DOUBLE_EQ(frame->rotation(), 90);
    EXPECT_EQ(std::static_pointer_cast<nk::Image>(frame)->tint(), (nk::Color{1, 0, 0, 1}));
    // With a sheet given, an unknown frame name is an error that names the image.
    EXPECT_EQ(failure([] { NKStyle::newImage(Value(rec({{"name", "nope"}, {"imageSheet", "assets/General/Tiles-sheet.png"},
                                                          {"sheetInfo", "assets.General.Tiles-sheet"}}))); }),
              "ERROR : NKStyle : newImage - cant find image nope");
    runtime.console().clear();
    // With neither a sheet nor a size the call logs a warning and then fails; both effects are
    // checked.
    EXPECT_NE(failure([] { NKStyle::newImage(Value(rec({{"name", "a.png"}}))); }), "");
    EXPECT_TRUE(runtime.console().contains("WARNING : NKStyle : newImage - could not create image \"a.png\""));
    // A value that is not an image record gives null without an error.
    EXPECT_FALSE(NKStyle::newImage(Value(5)));
    // The size comes from the sheet's frame data, so no image sheet is needed in the record.
    auto size = NKStyle::getImageSize(rec({{"name", "box_velm_top"}, {"sheetInfo", "assets.General.Tiles-sheet"}}));
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, std::make_pair(32.0, 32.0));
}

TEST_F(NKStyleBuilder, GradientStylesAreCompletedWithTheDefaultColours) {
    // The style has no finalColor and its initialColor lacks an alpha; both gaps are filled in
    // this same table by the call.
    auto style = rec({{"orientation", "left"}, {"initialColor", Table::list({0.5, 0.5, 0.5})}});
    auto g = NKStyle::newGradient(rec({{"style", style}, {"width", 10}, {"height", 20}}));
    EXPECT_EQ(style->get("finalColor").asTable()->length(), 4u);
    EXPECT_EQ(style->get("initialColor")[4].asNumber(), 1) << "the missing alpha of a three-part colour";
    const auto& paint = std::static_pointer_cast<nk::Rect>(g)->fill();
    EXPECT_TRUE(paint.gradient);
    EXPECT_EQ(paint.direction, nk::Paint::Direction::Left);
    EXPECT_DOUBLE_EQ(g->width(), 10);
}

TEST_F(NKStyleBuilder, ColourBackgroundsTakeTheParamsSizesAndPicturesIgnoreThem) {
    auto colour = rec({{"color", Table::list({0, 0, 0})}, {"width", 50}, {"height", 60}});
    // The width comes from the params, 10 instead of 50, and the height from the style because the
    // params have none.
    auto b = NKStyle::newBackground(rec({{"style", colour}, {"width", 10}}));
    EXPECT_DOUBLE_EQ(b->width(), 10);
    EXPECT_DOUBLE_EQ(b->height(), 60);
    // A picture keeps its own 7 points although the params ask for 100.
    auto picture = rec({{"image", rects(7, 7)}, {"constrainScale", true}});
    EXPECT_DOUBLE_EQ(NKStyle::newBackground(rec({{"style", picture}, {"width", 100}}))->width(), 7);
    // A colour has no size of its own, so with none in the style or the params there is nothing to
    // draw and the result is null.
    EXPECT_FALSE(NKStyle::newBackground(rec({{"style", rec({{"color", Table::list({0, 0, 0})}})}})));
}

TEST_F(NKStyleBuilder, TextsAreLeftAlignedAndColouredByTheirStyle) {
    auto black = Table::list({0, 0, 0, 0.9});
    auto style = rec({{"font", "Helvetica"}, {"size", 12}, {"color", black}});
    // The number 42 is accepted as a label and turned into its text.
    auto text = std::dynamic_pointer_cast<nk::Text>(NKStyle::newText(rec({{"style", style}, {"label", 42}, {"x", 5}})));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->align(), nk::TextAlign::Left);
    EXPECT_EQ(text->text(), "42");
    EXPECT_FLOAT_EQ(text->color().a, 0.9f);
    EXPECT_DOUBLE_EQ(text->x(), 5);
    // The reference point wins over an explicit anchor: top left means anchorX 0 although the
    // record says 1.
    auto anchored = NKStyle::newText(rec({{"style", style}, {"referencePoint", "TopLeftReferencePoint"}, {"anchorX", 1}}));
    EXPECT_DOUBLE_EQ(anchored->anchorX(), 0);

    auto shadowed = rec({{"font", "Helvetica"}, {"size", 12}, {"color", black},
                         {"shadowStyle", rec({{"font", "Helvetica"}, {"size", 12}, {"color", Table::list({1, 1, 1})}})},
                         {"shadowOffset", rec({{"x", 1}, {"y", 1}})}});
    // The style's shadowStyle changes the returned type, so code that expects a plain nk::Text has
    // to allow for a ShadowText.
    auto shadow = std::dynamic_pointer_cast<NKText::ShadowText>(NKStyle::newText(rec({{"style", shadowed}, {"label", "hi"}})));
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->textShadows().size(), 1u);
}

TEST_F(NKStyleBuilder, HolderValuesKeepTheLabelsAnchorAndPlace) {
    auto style = rec({{"image", rects(80, 20)}, {"text", rec({{"font", "Helvetica"}, {"size", 12}, {"color", Table::list({1, 1, 1})}})},
                      {"anchorX", 1}, {"xOffset", 30}});
    auto holder = NKStyle::newHolder(rec({{"style", style}, {"label", "1"}}));
    double right = holder->label()->x();
    // With anchorX 1 the label's x is its right edge. The longer value therefore grows to the
    // left, provided that the anchor and x survive the change of text.
    holder->setValue("12345");
    EXPECT_DOUBLE_EQ(holder->label()->x(), right);
    EXPECT_DOUBLE_EQ(holder->label()->anchorX(), 1);
    EXPECT_EQ(NKText::textOf(*holder->label()), "12345");
    EXPECT_EQ(style->get("anchorY").asNumber(), 0.5) << "the style is completed in place";
}

TEST_F(NKStyleBuilder, StateImagesShowTheFrameOfTheirState) {
    // The keys of "states" are the state values and the entries are frame names. Each state
    // becomes a sequence named after the value's text, so false plays "false", while imageState
    // still returns the boolean.
    auto image = NKStyle::newStateImage(rec({{"imageSheet", "assets/General/Tiles-sheet.png"},
                                             {"sheetInfo", "assets.General.Tiles-sheet"},
                                             {"states", rec({{false, "box_velm_top"}, {true, "box_velm_left"}})},
                                             {"initialState", false}}));
    EXPECT_EQ(image->sequence(), "false");
    EXPECT_EQ(image->imageState(), Value(false));
    image->setImageState(true);
    EXPECT_EQ(image->sequence(), "true");
    EXPECT_EQ(image->imageState(), Value(true));
}

TEST_F(NKStyleBuilder, HeadersNeedABackgroundAndCentreTheirLabel) {
    // Null params are accepted and lead to the default header style, so the failure comes from the
    // missing picture and not from the null.
    EXPECT_EQ(failure([] { NKStyle::newHeader(nullptr); }),
              "ERROR : NKStyle : newHeader - Cant find header background image\nno image")
        << "the default header style has no background";
    auto textStyle = rec({{"font", "Helvetica"}, {"size", 12}, {"color", Table::list({1, 1, 1})}});
    auto style = rec({{"tiled", true}, {"image", rects(20, 10)}, {"width", 100}, {"height", 10}, {"text", textStyle}});
    auto header = NKStyle::newHeader(rec({{"style", style}, {"label", "Hangar"}, {"width", 60}, {"x", 10}, {"y", 20}}));
    EXPECT_EQ(style->get("xOffset").asNumber(-1), 0) << "the style is completed in place";
    EXPECT_EQ(NKText::textOf(*header->label()), "Hangar");
    // Child 1 is the background; its tiles are fitted to 60, not to the 100 in the style.
    EXPECT_DOUBLE_EQ(header->childAt(1)->contentWidth(), 60) << "the params' width wins over the style's";
    header->setText("Shop");
    EXPECT_EQ(NKText::textOf(*header->label()), "Shop");
    EXPECT_DOUBLE_EQ(header->x(), 10);
}

TEST_F(NKStyleBuilder, CountingAndMultilineTextsComeFromTheTextFactories) {
    auto style = rec({{"font", "Helvetica"}, {"size", 12}, {"color", Table::list({1, 0, 0})}});
    // The value goes through the format, so 7 with "x%d" reads "x7".
    auto counter = NKStyle::newUpdatableText(rec({{"style", style}, {"value", 7}, {"stringFormat", "x%d"}}));
    ASSERT_TRUE(NKText::counterOf(*counter));
    EXPECT_EQ(NKText::textOf(*counter), "x7");
    auto multi = std::dynamic_pointer_cast<nk::Text>(NKStyle::newMultilineText(rec({{"style", style}, {"label", "a b"}, {"width", 50}})));
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->text(), "a b");
    // The bottom right point corresponds to 1 on both axes, the far end of each.
    auto aligned = NKStyle::newAlignedText(rec({{"style", style}, {"label", "z"}, {"referencePoint", "BottomRightReferencePoint"}}));
    EXPECT_DOUBLE_EQ(aligned->anchorX(), 1);
    EXPECT_DOUBLE_EQ(aligned->anchorY(), 1);
}

TEST_F(NKStyleBuilder, TiledSpritesPlayEveryTile) {
    auto [sheet, info] = NKUtil::newImageSheet("nkquarnlibrary/NKAssets/NKContentLoading/NKContentLoading-sheet.png",
                                               "nkquarnlibrary.NKAssets.NKContentLoading.NKContentLoading-sheet");
    auto sequence = rec({{"name", "run"}, {"start", 1}, {"count", 4}, {"time", 400}});
    auto tiles = NKStyle::newTiledSprite(rec({{"imageSheet", Value(sheet)}, {"sequenceData", sequence}, {"sequenceName", "run"},
                                              {"width", 200}}));
    // Two tiles reach 172 and three reach 258, so three are needed to cover 200.
    ASSERT_EQ(tiles->images().size(), 3u) << "86-point tiles cover 200 points";
    // Play and pause act on the group and have to reach every tile; a tile left out would stand
    // still beside moving ones.
    tiles->play();
    for (const auto& t : tiles->images()) EXPECT_TRUE(std::static_pointer_cast<nk::Sprite>(t)->isPlaying());
    tiles->pause();
    for (const auto& t : tiles->images()) EXPECT_FALSE(std::static_pointer_cast<nk::Sprite>(t)->isPlaying());
}

}  // namespace
