/*
 * Checks the shared general style sheet and what NKStyle builds from it. The tests take style
 * records out of the sheet, hand them to the box, button and state-button builders, and compare
 * the resulting sizes, positions, frames and drawn pixels with fixed numbers. Since the sheet
 * gives out the same records on every load, the tests also check that building a button leaves its
 * style unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Colors.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "GeneralStylesheet.hpp"
#include "engine/display/Image.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"
#include "src/nkquarnlibrary/StyleFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

class GeneralStyles : public StyleFixture {
protected:
    nk::TablePtr sheet() { return GeneralStylesheet::sheet(); }
    // Gives the sheet's own record, not a copy. A test that needs a changed style has to copy it
    // first, as the bad-frame check does with `NKTable::copy`, or the change would show in the
    // shared sheet.
    nk::TablePtr button(const char* name) { return sheet()->get("button")[name].asTable(); }
};

TEST_F(GeneralStyles, ThePaletteAndTheStylesAreSharedRecords) {
    auto black = Colors::palette()->get("Black");
    // Colour lists count from 1, with red first and opacity at 4.
    EXPECT_EQ(black[4].asNumber(), 0.9) << "Black is 90 % opaque";
    EXPECT_EQ(Colors::palette()->get("BlueBox")[1].asNumber(), 0.341);
    EXPECT_EQ(GeneralStylesheet::sheet(), sheet()) << "every load gets the same record";
    auto green = button("Green");
    // Table values are equal only when they are the same record, so this holds when the label
    // colour is the palette's own entry, not a table with equal numbers.
    EXPECT_EQ(green->get("labelColor")["default"], black);
    EXPECT_EQ(green->get("labelColor")["over"], black);
    EXPECT_EQ(green->get("font"), Value("muroslant"));
    EXPECT_EQ(green->get("fontSize").asNumber(), 31);
    EXPECT_EQ(green->get("labelYOffset").asNumber(), -2);
    EXPECT_EQ(sheet()->get("box")["Default"]["color"], Colors::palette()->get("BlueBox"));
    EXPECT_EQ(sheet()->get("sheetInfo"), Value("assets.General.General-sheet"));
    EXPECT_EQ(sheet()->get("imageSheet"), Value("assets/General/General-sheet.png"));
    // These two buttons have no text, so their styles must leave the label fields nil.
    for (const char* imageOnly : {"Back", "Close"}) {
        auto style = button(imageOnly);
        for (const char* field : {"font", "fontSize", "labelColor", "labelXOffset", "labelYOffset"}) {
            EXPECT_TRUE(style->get(field).isNil()) << imageOnly << " " << field;
        }
    }
}

TEST_F(GeneralStyles, TheDefaultBoxBuildsItsFillInsideTheInsetsAndItsBorderAround) {
    auto box = NKStyle::newBox(Table::record({{"style", sheet()->get("box")["Default"]}, {"width", 260}, {"height", 220},
                                              {"x", 0}, {"y", 0}}));
    ASSERT_TRUE(box->background());
    // Insets of 32 on both sides leave 260 - 64 = 196 across and 220 - 64 = 156 down.
    EXPECT_DOUBLE_EQ(box->background()->width(), 196);
    EXPECT_DOUBLE_EQ(box->background()->height(), 156);
    auto fill = std::static_pointer_cast<nk::Rect>(box->background())->fill().color;
    EXPECT_FLOAT_EQ(fill.r, 0.341f);
    ASSERT_TRUE(box->border());
    // Filler, then four edges and four corners.
    ASSERT_EQ(box->border()->numChildren(), 9u);
    // `childAt` counts from 1: the filler is child 1 and the pieces checked below are children 2
    // to 9.
    auto frameOf = [&](std::size_t i) { return std::static_pointer_cast<nk::Image>(box->border()->childAt(i)); };
    // Positions are piece centres measured from the middle of the box. A piece 32 thick lying
    // against the outside has its centre at 220 / 2 - 16 = 94 vertically and 260 / 2 - 16 = 114
    // horizontally; negative values are up and left.
    struct Piece {
        std::size_t child;
        double rotation, x, y, w, h;
    } pieces[] = {
        {2, 0, 0, -94, 196, 32},     // top, stretched between insets of 32
        {3, 180, 0, 94, 196, 32},    // bottom: the top frame turned
        {4, 0, -114, 0, 32, 156},    // left
        {5, 180, 114, 0, 32, 156},   // right: the left frame turned
        {6, 0, -114, -94, 32, 32},   // corners at 0, 90, 180 and 270
        {7, 90, 114, -94, 32, 32},
        {8, 180, 114, 94, 32, 32},
        {9, 270, -114, 94, 32, 32},
    };
    for (const auto& p : pieces) {
        auto image = frameOf(p.child);
        ASSERT_TRUE(image) << p.child;
        EXPECT_NEAR(image->rotation(), p.rotation, 1e-9) << p.child;
        EXPECT_NEAR(image->x(), p.x, 1e-9) << p.child;
        EXPECT_NEAR(image->y(), p.y, 1e-9) << p.child;
        EXPECT_NEAR(image->contentWidth(), p.w, 1e-6) << p.child;
        EXPECT_NEAR(image->contentHeight(), p.h, 1e-6) << p.child;
    }
    EXPECT_EQ(frameOf(2)->sheetFrame(), frameOf(3)->sheetFrame()) << "one frame serves top and bottom";
    EXPECT_EQ(frameOf(6)->sheetFrame(), frameOf(9)->sheetFrame()) << "one frame serves every corner";

    // The box has to be on the stage before its pixels can be read. Its middle goes to the very
    // point sampled below, which lies in the fill, well away from the border.
    box->setPosition(240, 160);
    runtime.service<nk::Stage>().root().insert(box);
    auto& renderer = runtime.service<nk::Renderer>();
    std::uint32_t centre = renderer.pixelAt(240, 160);
    // Red is in bits 16 to 23 and blue in the lowest byte. The palette's red of 0.341 times 255 is
    // about 87, and the tolerance of 3 allows for rounding while drawing.
    EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xff), 87, 3) << "the palette's box blue";
    EXPECT_NEAR(static_cast<int>(centre & 0xff), 141, 3);
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "general-box.png"));
}

TEST_F(GeneralStyles, TwoFrameButtonsTakeTheUntrimmedSizeOfTheirDefaultFrame) {
    auto options = NKStyle::getButtonParamsForStyle(Value(button("Green")), Value());
    EXPECT_EQ(options->get("width").asNumber(), 160);
    EXPECT_EQ(options->get("height").asNumber(), 48);
    // The image names of the style have become frame numbers here, and the sheet they belong to
    // travels with them in the options.
    EXPECT_TRUE(options->get("defaultFrame").isNumber());
    EXPECT_TRUE(options->get("overFrame").isNumber());
    EXPECT_TRUE(options->get("sheet").isObject());
    EXPECT_NE(options->get("labelColor"), button("Green")->get("labelColor")) << "a deep copy";
    EXPECT_TRUE(button("Green")->get("defaultFrame").isNil()) << "the style is untouched";
    EXPECT_EQ(NKStyle::getButtonParamsForStyle(Value(button("Back")), Value())->get("width").asNumber(), 50)
        << "the untrimmed width of a trimmed frame";

    auto params = Table::record({{"style", button("OK")}, {"label", "OK"}, {"x", 30}, {"y", 40}, {"width", 200}});
    auto b = widget_button::asButton(NKStyle::newButton(params));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->look(), widget_button::Look::TwoFrame);
    EXPECT_EQ(b->getLabel(), "OK");
    EXPECT_EQ(b->id(), Value("bt"));
    EXPECT_DOUBLE_EQ(b->x(), 30);
    EXPECT_DOUBLE_EQ(b->y(), 40);

    // The copy keeps the misspelt image name out of the shared "Close" style.
    auto badFrame = NKTable::copy(button("Close"));
    badFrame->set("overImage", "nope");
    EXPECT_EQ(failure([&] { NKStyle::getButtonParamsForStyle(Value(badFrame), Value()); }),
              "ERROR : NKStyle : Cant find button image frame\nnope");
}

TEST_F(GeneralStyles, StateButtonsReplaceTheirStatesByTheButtonOptions) {
    // This style is built by hand so that it can carry a `labelWidth`, which the first state also
    // sets; the two differ, 77 against 5, to show which one is used.
    auto styled = Table::record({{"defaultImage", "bt_ok_notpressed"}, {"overImage", "bt_ok_pressed"},
                                 {"imageSheet", "assets/General/General-sheet.png"},
                                 {"sheetInfo", "assets.General.General-sheet"}, {"labelWidth", 77}});
    auto on = Table::record({{"style", styled}, {"state", true}, {"labelWidth", 5}, {"width", 999}});
    auto off = Table::record({{"style", button("Close")}, {"state", false}, {"labelWidth", 5}});
    auto params = Table::record({{"states", Table::list({on, off})}, {"initialState", false}, {"x", 12}});
    auto sb = NKStyle::newStateButton(params);
    // The list is fetched after the button is built, because `newStateButton` puts its results
    // back into `params`.
    auto states = params->get("states").asTable();
    ASSERT_EQ(states->length(), 2u);
    EXPECT_NE(states->get(1), Value(on)) << "the caller's list now holds option records";
    EXPECT_EQ(states->get(1)["id"], Value("bt"));
    EXPECT_EQ(states->get(1)["labelWidth"].asNumber(), 77) << "the style's label width wins";
    EXPECT_EQ(states->get(2)["labelWidth"].asNumber(), 5) << "else the state's";
    // Neither the state, which asks for 999, nor the style mentions 110: the width comes from the
    // image, as for plain buttons.
    EXPECT_EQ(states->get(1)["width"].asNumber(), 110) << "a state's own width changes nothing";
    // `initialState` is matched against the `state` values, so false picks the second entry.
    EXPECT_EQ(sb->currentState(), Value(false));
    EXPECT_DOUBLE_EQ(sb->x(), 12);
}

}  // namespace
