/*
 * Tests the list-like style constructors: level bar, page marker, line-spaced text, scroll view
 * and table view, and the module record that offers them by name. The fixture supplies style
 * records and advances the runtime in frames of 10 ms, so animated results can be checked at exact
 * frames. The level bar carries the most state: one request runs at a time, later ones wait in a
 * buffer, and the way a request completes decides whether the buffer is run. The other widgets are
 * checked right after a call, without frames.
 */
#include <gtest/gtest.h>

#include "StyleFixture.hpp"
#include "engine/audio/Mixer.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"

namespace {

using nk::Table;
using nk::Value;

class StyleListsTest : public StyleFixture {
protected:
    nk::TablePtr textStyle = Table::record({{"font", "Helvetica"}, {"size", 12}});
    nk::TablePtr levelBarStyle() {
        return Table::record({{"text", textStyle}, {"background", rects(100, 20)}, {"fill", rects(100, 20)},
                              {"mask", "assets/General/mask_loading_bar"}});
    }
    // With the default range of -100 to 0 the fill's x equals the percentage minus 100, so 50 %
    // gives -50 and 80 % gives -20.
    NKStyle::LevelBarPtr levelBar(double minX = -100, double maxX = 0) {
        return NKStyle::newLevelBar(Table::record({{"style", levelBarStyle()}, {"minX", minX}, {"maxX", maxX}}));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(10);
    }
    static std::string text(const nk::DisplayObjectPtr& o) { return *o->textString(); }
};

TEST_F(StyleListsTest, ANewLevelBarShowsLevelOneWithItsFillAtMinX) {
    // Equal limits leave the fill nowhere to go: at 50 % its x is still 0 after 80 frames.
    auto bar = levelBar(0, 0);
    EXPECT_EQ(text(bar->levelTextLabel), "LEVEL 01");
    EXPECT_EQ(bar->fill->x(), 0);
    EXPECT_EQ(bar->levelString(3), "LEVEL 03");
    bar->setPercentComplete(50);
    frames(80);
    EXPECT_EQ(bar->fill->x(), 0);
}

TEST_F(StyleListsTest, MissingImagesStopTheLevelBarWithItsMessage) {
    auto style = levelBarStyle();
    style->set("background", Table::record({{"name", "nope"}}));
    std::string message = failure([&] { NKStyle::newLevelBar(Table::record({{"style", style}})); });
    EXPECT_EQ(message.rfind("ERROR : NKStyle : newLevelBar - Cant find level bar background\n", 0), 0u) << message;
}

TEST_F(StyleListsTest, RequestsWaitWhileTheFillMovesAndRunInTurn) {
    auto bar = levelBar();
    bool first = false;
    // The bar takes 12 ms for each percent: 50 x 12 = 600 ms here, and 40 x 12 = 480 ms for the
    // later move from 50 to 90. The 80 % request finds the bar busy and waits.
    bar->setPercentComplete(50, [&] { first = true; });  // 600 ms from 0 %
    bar->setPercentComplete(80);
    EXPECT_EQ(bar->actionBuffer.size(), 1u);
    frames(61);
    EXPECT_TRUE(first);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -50);
    EXPECT_EQ(bar->actionBuffer.size(), 1u);  // a request with its own routine leaves the queue
    bar->setPercentComplete(90);  // still idle: runs at once (480 ms), and its completion runs the queue
    frames(48);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -10);
    EXPECT_TRUE(bar->isBusy);  // the queued 80 % now moves back, completing in the next frame
    // Moving back by 10 % takes one frame here rather than the 120 ms it would take forwards.
    frames(1);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -20);
    EXPECT_FALSE(bar->isBusy);
}

TEST_F(StyleListsTest, LevelUpFillsTheBarShowsTheLevelAndEmptiesIt) {
    auto bar = levelBar();
    // Starts at half without an animation, which leaves the level-up 50 % to fill: 600 ms, or 60
    // frames.
    bar->setPercentComplete(Value(Table::record({{"percent", 50}, {"notAnimated", true}})));
    auto barSound = Value(Table::record({{"file", "assets/Sounds/snd_hangar_button_upgrade.mp3"}, {"loops", -1}}));
    auto ding = Value(Table::record({{"file", "assets/Sounds/snd_anim_earn_star.mp3"}}));
    bool done = false;
    bar->levelUp(Value(Table::record({{"level", 4}, {"barSound", barSound}, {"barSoundVolume", 0.3}, {"sound", ding}})),
                 [&] { done = true; });
    auto& mixer = runtime.service<nk::Mixer>();
    ASSERT_EQ(mixer.history().size(), 1u);
    EXPECT_DOUBLE_EQ(mixer.history()[0].volume, 0.3);
    frames(59);
    EXPECT_EQ(text(bar->levelTextLabel), "LEVEL 01");
    frames(1);
    EXPECT_EQ(text(bar->levelTextLabel), "LEVEL 04");
    EXPECT_TRUE(done);
    EXPECT_EQ(mixer.history()[1].kind, nk::MixerEvent::Kind::Play);  // the level-up sound
    EXPECT_EQ(mixer.history()[2].kind, nk::MixerEvent::Kind::Stop);  // the bar sound, once full
    EXPECT_EQ(mixer.history()[2].file, mixer.history()[0].file);
    EXPECT_DOUBLE_EQ(bar->fill->x(), 0);
    // Emptying comes one frame after the bar is full, so the full bar stays up for that long.
    frames(1);
    EXPECT_DOUBLE_EQ(bar->fill->x(), -100);
    EXPECT_EQ(bar->sounds.size(), 2u);
    bar->stop();
    EXPECT_FALSE(mixer.isPlaying(1) || mixer.isPlaying(2));
}

TEST_F(StyleListsTest, AStoppedBarStaysBusyAndQueuesLaterRequests) {
    auto bar = levelBar();
    bar->setPercentComplete(50);
    frames(10);
    // Stopping after 100 ms cuts the animation off before its completion, the step that would
    // clear isBusy and run the queue. 800 ms later the bar is still busy, so the request for 10 %
    // is queued and not run.
    bar->stop();
    frames(80);
    bar->setPercentComplete(10);
    EXPECT_TRUE(bar->isBusy);
    EXPECT_EQ(bar->actionBuffer.size(), 1u);
}

TEST_F(StyleListsTest, PageMarkerHighlightMovesToValidDotsOnly) {
    auto style = Table::record({{"defaultImage", rects(6, 6)}, {"overImage", rects(8, 8)}});
    auto marker = NKStyle::newPageMarker(Table::record({{"style", style}, {"pageNumber", 3}}));
    ASSERT_EQ(marker->markers.size(), 3u);
    EXPECT_DOUBLE_EQ(marker->markers[2]->x() - marker->markers[0]->x(), 20);
    marker->setIndex(2);
    EXPECT_EQ(marker->currentMarker->x(), marker->markers[1]->x());
    // Indexes count from 1; 0 and 4 lie outside the three dots and leave the highlight on the
    // second.
    marker->setIndex(0);
    marker->setIndex(4);
    EXPECT_EQ(marker->currentMarker->x(), marker->markers[1]->x());
    EXPECT_EQ(marker->y(), NKStyle::screenAtLoad().screenBottom);
    // Without a page number there are no dots, yet the highlight object exists, so it cannot serve
    // as a test for dots.
    auto empty = NKStyle::newPageMarker(Table::record({{"style", style}}));
    EXPECT_TRUE(empty->markers.empty());
    EXPECT_TRUE(empty->currentMarker);
}

TEST_F(StyleListsTest, LineSpacedTextDropsEmptyLinesAndKeepsSpareLinesHidden) {
    // The breaks enclose an empty line, which gets no line object; the carriage return does not
    // reach the text either.
    auto text = NKStyle::newLineSpacedText(Table::record({{"style", textStyle}, {"label", "first\n\r\nsecond"}}));
    ASSERT_EQ(text->lines.size(), 2u);
    EXPECT_EQ(*text->lines[0]->textString(), "first");
    EXPECT_EQ(*text->lines[1]->textString(), "second");
    EXPECT_DOUBLE_EQ(text->lines[1]->y() - text->lines[0]->y(), 20);
    // The spare line object is kept, blank and hidden, so that setLineText can bring it back; line
    // numbers there count from 1.
    text->setText("only");
    ASSERT_EQ(text->lines.size(), 2u);
    EXPECT_FALSE(text->lines[1]->isVisible());
    EXPECT_EQ(*text->lines[1]->textString(), "");
    text->setLineText(2, "back");
    EXPECT_TRUE(text->lines[1]->isVisible());
    text->setText(std::nullopt);
    EXPECT_EQ(*text->lines[0]->textString(), "only");
}

TEST_F(StyleListsTest, TheScrollViewTakesItsFrameFromTheParamsOverTheStyle) {
    auto style = Table::record({{"width", 10}, {"scrollHeight", 999}, {"friction", 0.9}});
    auto view = NKStyle::newScrollView(Table::record({{"style", style}, {"top", 5}, {"left", 7}, {"width", 100},
                                                      {"height", 50}, {"scrollWidth", 300}}));
    EXPECT_EQ(view->x(), 7);
    EXPECT_EQ(view->y(), 5);
    EXPECT_EQ(view->viewWidth(), 100);
    EXPECT_EQ(view->scrollHeight(), 50);  // the style's value is removed with the params' absent one
    EXPECT_EQ(style->get("scrollHeight"), Value(999));
    // Content 300 wide in a view 100 wide can move from -200 to 0, so -500 stops at -200. The
    // heights are both 50, which leaves no vertical travel and turns -20 into 0.
    view->scrollToPosition(-500, -20);
    EXPECT_EQ(view->contentX(), -200);
    EXPECT_EQ(view->contentY(), 0);
}

TEST_F(StyleListsTest, ATableViewOfAnotherOrientationGivesNothing) {
    auto style = Table::record({{"orientation", "diagonal"}});
    // An unknown orientation yields nil rather than an error, so callers have to check the result.
    EXPECT_TRUE(NKStyle::newTableView(Table::record({{"style", style}})).isNil());
    auto cell = Table::record({{"height", 40}});
    EXPECT_EQ(NKStyle::getCellStyle(Value(cell)), cell);
}

TEST_F(StyleListsTest, TheModuleRecordOffersEveryListConstructorByName) {
    Value module = NKStyle::moduleValue();
    for (const char* name : {"newLineSpacedText", "newParallax", "newScrollView", "newLevelBar", "newTableView",
                             "newPageMarker", "getCellStyle"}) {
        EXPECT_TRUE(module[name].isFunction()) << name;
    }
    auto style = Table::record({{"defaultImage", rects(6, 6)}, {"overImage", rects(8, 8)}});
    // The widget comes back wrapped in a Value, so the typed pointer has to be taken out again
    // before its fields can be read.
    Value marker = module["newPageMarker"].call1({Value(Table::record({{"style", style}, {"pageNumber", 2}}))});
    ASSERT_TRUE(marker.as<NKStyle::PageMarker>());
    EXPECT_EQ(marker.as<NKStyle::PageMarker>()->markers.size(), 2u);
    auto cell = Table::record({{"height", 40}});
    EXPECT_EQ(module["getCellStyle"].call1({Value(cell)}), Value(cell));
    EXPECT_TRUE(module["newTableView"].call1({Value(Table::record({{"style", Table::record({{"orientation", "diagonal"}})}}))})
                    .isNil());
}

}  // namespace
