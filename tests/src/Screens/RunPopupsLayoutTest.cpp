// The run's popups, the shops and the debriefing as laid out after a real start-up: no
// text stands under something drawn after it, no two texts overlap, and the
// labels stay inside the art they are written on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "Screens/PopupRevive/PopupRevive.hpp"
#include "Screens/PopupShop/PopupShop.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"
#include "src/StartupFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// A text can be any of three classes, so it is recognised by casts. coveredTexts and the title
// search ask this before they call NKText::textOf, and a text of a further class would be passed
// over by both unless it is added here.
bool isText(const nk::DisplayObject& object) {
    return dynamic_cast<const nk::Text*>(&object) || dynamic_cast<const glyphkiln::BitmapString*>(&object) ||
           dynamic_cast<const NKText::ShadowText*>(&object);
}

// The comparisons are strict, so boxes that merely touch do not overlap: 0 to 10 beside 10 to 20
// fails on 10 < 10. Both axes have to overlap.
bool overlap(const nk::Bounds& a, const nk::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Every text child of `screen` that something drawn later overlaps, as "text / what".
std::vector<std::string> coveredTexts(const nk::Group& screen) {
    // Looks at direct children only: a text inside a group is not examined by itself, though the
    // group's whole bounds can cover a text that comes before it.
    std::vector<std::string> covered;
    const auto& children = screen.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!isText(*children[i])) continue;
        // Starting after i makes the child order stand for the drawing order, and reports two
        // overlapping texts once, under the one drawn first.
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            // A hidden later child covers nothing. Visibility is asked of the later child alone,
            // so a text hidden at this moment is still held to the layout.
            if (!children[j]->isVisible() || !overlap(children[i]->contentBounds(), children[j]->contentBounds())) continue;
            covered.push_back(NKText::textOf(*children[i]) + " / " +
                              (isText(*children[j]) ? NKText::textOf(*children[j]) : children[j]->typeName()));
        }
    }
    return covered;
}

// How far `inner` stands inside `outer` on its closer side, left or right (negative: it sticks out).
double sideMargin(const nk::Bounds& inner, const nk::Bounds& outer) {
    // The smaller gap decides: 20 to 80 inside 10 to 100 leaves 10 on the left and 20 on the
    // right, giving 10, while 5 to 80 gives -5.
    return std::min(inner.xMin - outer.xMin, outer.xMax - inner.xMax);
}

// The centres of every glyph image drawn under `object`.
void glyphCentres(const nk::DisplayObject& object, std::vector<double>& out) {
    // Goes down through nested groups to the leaves, as only a leaf adds a centre. The order in
    // `out` is that of the children, and earlier entries are kept.
    if (auto group = dynamic_cast<const nk::Group*>(&object)) {
        for (const auto& child : group->children()) glyphCentres(*child, out);
    } else if (object.isVisible()) {
        nk::Bounds b = object.contentBounds();
        out.push_back((b.xMin + b.xMax) / 2);
    }
}

// A label leaves this much of its button's art free on either side.
constexpr double kLabelMargin = 4;

class RunPopupsLayout : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before Main::run(), so every test here creates its popup in a
        // game that is already started.
        StartupFixture::SetUp();
        Main::run();
    }
};

TEST_F(RunPopupsLayout, ThePauseTitleStandsInFrontOfTheTogglesGradient) {
    auto pause = PopupPause::Pause::create();
    // Comparing with an empty list rather than testing for emptiness makes a failure print each
    // covered text and what covers it.
    EXPECT_EQ(coveredTexts(*pause), std::vector<std::string>{});
}

TEST_F(RunPopupsLayout, ANewBestScoreStandsClearOfTheOldBestAndTheOtherTexts) {
    auto level = Table::record({{"savedInfos", Table::record({{"medals", Table::make()}})}});
    // The figures agree with each other: 1100 + 0 + 1000 is the total of 2100, which beats the
    // previous 900 and is therefore the current high score too.
    auto params = Table::record({{"scores", Table::record({{"enemies", 1100}, {"bosses", 0}, {"survivors", 1000}})},
                                 {"totalScore", 2100}, {"previousHighScore", 900}, {"currentHighScore", 2100},
                                 {"level", level}, {"won", false},
                                 {"medals", Table::record({{"bosses", false}, {"enemies", false}, {"survivors", false}})}});
    auto debriefing = ContentGameOver::GameOver::create(Value(params));
    // Without the new-best text the overlap check below would pass without having tested the case.
    ASSERT_TRUE(debriefing->newBestScore);
    EXPECT_EQ(coveredTexts(*debriefing), std::vector<std::string>{});
}

TEST_F(RunPopupsLayout, TheReviveLabelsFitTheirButtons) {
    // A price of two digits and one of three, since the label's width and the place of the gem in
    // it depend on the number.
    for (double price : {10.0, 999.0}) {
        auto product = NKTable::copy(NKProducts::getProduct("kProductRevive"));
        // The price has to be in the product before create() is called, because the popup gets the
        // product through its parameters.
        product->get("chargeCredits")[1].asTable()->set("quantity", price);
        auto revive = PopupRevive::Revive::create(Value(Table::record({{"product", product}})));
        for (const auto& widget : {revive->acceptButton, revive->declineButton}) {
            auto button = widget_button::asButton(widget);
            ASSERT_TRUE(button);
            std::string label = NKText::textOf(*button->label());
            SCOPED_TRACE(label);
            nk::Bounds text = button->label()->contentBounds(), art = button->view()->contentBounds();
            EXPECT_GE(sideMargin(text, art), kLabelMargin);
        }
        // The gem stands in the run of blanks: the four glyphs of "YES!" on its left.
        std::vector<double> centres;
        // Counting glyph centres rather than whole labels shows on which side of the gem each
        // character falls, even though the label is a single object.
        glyphCentres(*widget_button::asButton(revive->acceptButton)->label(), centres);
        nk::Bounds gem = revive->gemIcon->contentBounds();
        auto leftOfGem = std::count_if(centres.begin(), centres.end(), [&](double x) { return x < gem.xMin; });
        auto rightOfGem = std::count_if(centres.begin(), centres.end(), [&](double x) { return x > gem.xMax; });
        EXPECT_EQ(leftOfGem, 4) << "price " << price;
        // Left and right together must account for every centre. One glyph centred behind the gem
        // would count on neither side and leave the sum one short.
        EXPECT_EQ(leftOfGem + rightOfGem, static_cast<long>(centres.size())) << "price " << price;
    }
}

// Every button's label keeps kLabelMargin of its art free on either side.
void expectLabelsInsideTheirArt(const std::vector<widget::WidgetPtr>& buttons) {
    for (const auto& widget : buttons) {
        auto button = widget_button::asButton(widget);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next check.
        ASSERT_TRUE(button);
        // A button may have no label. The check comes before the trace, which dereferences it.
        if (!button->label()) continue;
        SCOPED_TRACE(NKText::textOf(*button->label()));
        EXPECT_GE(sideMargin(button->label()->contentBounds(), button->view()->contentBounds()), kLabelMargin);
    }
}

TEST_F(RunPopupsLayout, TheShopsRowsStandClearAndBuyFitsItsButton) {
    // Both shops are built by the same class from different data modules, so one loop holds them
    // to the same rules, and the trace names the module that failed.
    for (const char* data : {"Screens.PopupShop.PopupShopSoftCurrencyData", "Screens.PopupShop.PopupShopHardCurrencyData"}) {
        SCOPED_TRACE(data);
        auto shop = PopupShop::Shop::create(NKRequire::require(data));
        EXPECT_EQ(coveredTexts(*shop), std::vector<std::string>{});
        expectLabelsInsideTheirArt(shop->buyButtons);
        // Every row's parts stand inside the box's frame.
        nk::Bounds box = shop->box->contentBounds();
        // The whole button counts here, not just its label, and 16 is asked on the left and on the
        // right; heights are not compared.
        for (const auto& button : shop->buyButtons) EXPECT_GE(sideMargin(button->contentBounds(), box), 16);
        for (const auto& text : shop->descriptions) EXPECT_GE(sideMargin(text->contentBounds(), box), 16);
    }
}

TEST_F(RunPopupsLayout, TheMissingCreditTitleFitsItsBoxAndGetMoreItsButton) {
    auto missing = PopupMissingCredit::MissingCredit::create(Value(Table::make()));
    EXPECT_EQ(coveredTexts(*missing), std::vector<std::string>{});
    expectLabelsInsideTheirArt({missing->shopButton});
    std::shared_ptr<nk::DisplayObject> title, box;
    for (const auto& child : missing->children()) {
        if (isText(*child) && NKText::textOf(*child) == "Not enough gems.") title = child;
        // The box is found by its width alone, so the first child exactly 260 wide is taken and
        // later ones of that width are ignored.
        if (!box && child->contentWidth() == 260) box = child;
    }
    // Both are dereferenced next. A changed title text or box width ends the test here instead of
    // at a null pointer.
    ASSERT_TRUE(title && box);
    // Twice the label margin, so the title needs at least 8 free on either side.
    EXPECT_GE(sideMargin(title->contentBounds(), box->contentBounds()), 2 * kLabelMargin);
}

}  // namespace
