/*
 * Exercises the text factories and the counting text against a running engine. The first fixture
 * loads a bitmap font and installs the bitmap override, so records naming that font yield bitmap
 * strings, while the second works on a plain runtime. Each factory takes a parameter record and
 * also writes defaults and derived fields back into it, which several tests read afterwards.
 * Counting is driven by a counter fetched from the finished text object: setValue shows its first
 * step at once, and later steps appear as the runtime is advanced. Expected numbers therefore
 * depend on elapsed run time, not on real time.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/nkquarnlibrary/FontFixture.hpp"

namespace {

using NKText::ShadowText;

// The runtime is a member, so it exists with its font before SetUp installs the override. Without
// the override in place the casts to BitmapString in these tests have nothing to rely on.
class TextFactories : public ::testing::Test {
protected:
    nk::Runtime runtime{fixtures::withBlockyFont()};
    void SetUp() override { NKBitmapText::overwriteDisplayNewText(); }

    // The offset goes into the record untouched, so a test can hand over a single offset record, a
    // list of them or an empty table and see how the factory tells them apart.
    static nk::TablePtr shadowParams(const nk::Value& offset) {
        return nk::Table::record({{"label", "AB"}, {"x", 10}, {"y", 20}, {"font", "blocky"}, {"size", 27},
                                  {"shadowOffset", offset}});
    }
};

TEST_F(TextFactories, NewTextWritesTextAndFontSizeIntoTheCallersRecord) {
    auto p = nk::Table::record({{"label", "AB"}, {"size", 27}, {"font", "blocky"}, {"x", 5}});
    auto text = NKText::newText(p);
    // The input keys are label and size, and the factory adds text and fontSize to the same
    // record. Code that reuses a record after the call sees both pairs.
    EXPECT_EQ(p->get("text").asString(), "AB");
    EXPECT_EQ(p->get("fontSize").asNumber(), 27);
    auto s = std::dynamic_pointer_cast<glyphkiln::BitmapString>(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text(), "AB");
    EXPECT_DOUBLE_EQ(s->x(), 5);
    auto same = NKText::newAutoAlignText(nk::Table::record({{"label", "AB"}, {"size", 27}, {"font", "blocky"}}));
    EXPECT_TRUE(std::dynamic_pointer_cast<glyphkiln::BitmapString>(same));
    // No record at all is accepted and gives a plain engine text, not a bitmap string.
    EXPECT_TRUE(std::dynamic_pointer_cast<nk::Text>(NKText::newText(nullptr)));
}

TEST_F(TextFactories, ShadowCopiesLieBeneathTheMainTextInOffsetOrder) {
    auto one = NKText::newShadowText(shadowParams(nk::Table::record({{"x", 0}, {"y", 0}})));
    ASSERT_EQ(one->textShadows().size(), 1u);
    // Children are counted from 1, bottom first. With one copy, the copy is child 1 and the main
    // text child 2.
    EXPECT_EQ(one->childAt(2), one->main());
    EXPECT_DOUBLE_EQ(one->shadow()->x(), one->main()->x());
    EXPECT_DOUBLE_EQ(one->shadow()->y(), one->main()->y());

    // Two offsets give three children, from the bottom: second copy, first copy, main text. The
    // textShadows list keeps the order of the offsets, so it runs opposite to the child order, and
    // shadow() returns its last entry, the lowest copy.
    auto two = NKText::newShadowText(shadowParams(
        nk::Table::list({nk::Table::record({{"x", 1}}), nk::Table::record({{"x", 3}, {"y", 2}})})));
    ASSERT_EQ(two->numChildren(), 3u);
    EXPECT_EQ(two->childAt(3), two->main());
    EXPECT_EQ(two->childAt(2), two->textShadows()[0]);  // the first offset's copy directly beneath
    EXPECT_EQ(two->childAt(1), two->textShadows()[1]);
    EXPECT_EQ(two->shadow(), two->textShadows()[1]);
    EXPECT_DOUBLE_EQ(two->textShadows()[0]->x() - two->main()->x(), 1);
    EXPECT_DOUBLE_EQ(two->textShadows()[0]->y() - two->main()->y(), 0);  // a missing y counts as 0
    EXPECT_DOUBLE_EQ(two->textShadows()[1]->y() - two->main()->y(), 2);

    // An empty table means no copies and is not an error, whereas a record holding just a label is
    // refused.
    EXPECT_TRUE(NKText::newShadowText(shadowParams(nk::Table::make()))->textShadows().empty());
    EXPECT_THROW(NKText::newShadowText(nk::Table::record({{"label", "AB"}})), nk::Error);
}

TEST_F(TextFactories, ShadowTextTakesShadowFontAndSizeAndIsAnchoredAsOneBlock) {
    auto p = shadowParams(nk::Table::record({{"x", 2}, {"y", 2}}));
    // The shadow's own size applies to the copy alone; the main text keeps 27. The sizes differ
    // widely so that a mix-up cannot pass.
    p->set("shadowSize", 53);
    auto s = NKText::newShadowText(p);
    auto copy = std::dynamic_pointer_cast<glyphkiln::BitmapString>(s->shadow());
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(copy->size(), 53);
    EXPECT_DOUBLE_EQ(std::dynamic_pointer_cast<glyphkiln::BitmapString>(s->main())->size(), 27);
    nk::Bounds b = s->localBounds();
    // Opposite edges adding up to 0 means the block of text and shadow together is centred on the
    // origin, even though the shadow is larger and shifted by 2.
    EXPECT_NEAR(b.xMin + b.xMax, 0, 1e-9);
    EXPECT_NEAR(b.yMin + b.yMax, 0, 1e-9);
    // Anchoring at (0, 0) moves the whole block until its minimum corner lies on the origin.
    s->setAnchor(0, 0);
    EXPECT_NEAR(s->localBounds().xMin, 0, 1e-9);
    EXPECT_NEAR(s->localBounds().yMin, 0, 1e-9);
}

TEST_F(TextFactories, ShadowTextSetsTextOnEveryCopyAndColourOnTheMainTextOnly) {
    auto s = NKText::newShadowText(
        shadowParams(nk::Table::list({nk::Table::record({{"x", 1}}), nk::Table::record({{"y", 1}})})));
    s->setText("VAB");
    EXPECT_EQ(s->text(), "VAB");
    for (const auto& copy : s->textShadows()) EXPECT_EQ(NKText::textOf(*copy), "VAB");
    // The two colour setters must not reach into each other's objects: the fill colour stays off
    // the copies, and the shadow colour, alpha included, stays off the main text.
    s->setFillColor(nk::Color{1, 0, 0, 1});
    s->setShadowTextColor(nk::Color{0, 0, 0, 0.5f});
    auto main = std::dynamic_pointer_cast<glyphkiln::BitmapString>(s->main());
    EXPECT_EQ(main->color(), (nk::Color{1, 0, 0, 1}));
    for (const auto& copy : s->textShadows())
        EXPECT_EQ(std::dynamic_pointer_cast<glyphkiln::BitmapString>(copy)->color(), (nk::Color{0, 0, 0, 0.5f}));
}

// Members are built in declaration order and depend on it: the runtime first, then the record,
// then the text made from that record, then the counter taken from the text. Reordering them would
// use a member before it exists.
class CountingTexts : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::TablePtr params = nk::Table::make();
    nk::DisplayObjectPtr text = NKText::newUpdatableText(params);
    std::shared_ptr<NKText::Counter> counter = NKText::counterOf(*text);
    int completions = 0;
    std::function<void()> onComplete = [this] { ++completions; };

    std::string shown() const { return NKText::textOf(*text); }
    void run(double ms) { runtime.runFor(ms, 10); }
};

TEST_F(CountingTexts, AnEmptyRecordShowsZeroAndGetsTheDefaults) {
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(params->get("value").asNumber(-1), 0);
    EXPECT_EQ(params->get("stringFormat").asString(), "%d");
    EXPECT_EQ(params->get("label").asString(), "0");
    EXPECT_EQ(params->get("text").asString(), "0");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->value(), 0);
}

TEST_F(CountingTexts, ReachesTheTargetOnTheDocumentedStepCount) {
    // The step count is 1000 / 20 = 50 and each step adds 100 / 50 = 2. Step n falls (n - 1) * 20
    // ms after the call, so at 970 ms 48 ticks have passed and step 49 shows 98.
    counter->setValue(100, 1000, 20, onComplete);
    EXPECT_EQ(shown(), "2");  // the first of 50 steps of 2, at once
    run(970);
    EXPECT_EQ(shown(), "98");
    EXPECT_EQ(completions, 0);
    run(10);  // the 50th step, 980 ms after the first
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(counter->value(), 100);
    EXPECT_EQ(completions, 1);
    run(200);
    EXPECT_EQ(completions, 1);
}

TEST_F(CountingTexts, AStepCountWithAFractionEndsOnTheStepAfterIt) {
    counter->setValue(100, 1000, 30, onComplete);  // 33.3 steps of 3
    EXPECT_EQ(shown(), "3");
    run(960);  // step 33
    EXPECT_EQ(shown(), "99");
    EXPECT_EQ(completions, 0);
    // Another full step from 99 would give 102. The last step lands on the target itself, so the
    // count never overshoots.
    run(30);  // step 34, 990 ms after the first
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(completions, 1);
}

TEST_F(CountingTexts, WithoutADurationTheTargetShowsBeforeSetValueReturns) {
    struct Case {
        double time, tick;
    };
    // A time of zero, a negative time and a tick of 0.5 ms all finish inside the call, the last
    // one despite its 1000 ms duration. The targets are 7, 14 and 21, as each pass starts from the
    // value before.
    for (Case c : {Case{0, 20}, Case{-5, 20}, Case{1000, 0.5}}) {
        completions = 0;
        counter->setValue(counter->value() + 7, c.time, c.tick, onComplete);
        EXPECT_EQ(completions, 1) << c.time << " " << c.tick;
        EXPECT_EQ(shown(), std::to_string(static_cast<int>(counter->value())));
    }
    counter->setValue(3);
    EXPECT_EQ(shown(), "3");
}

TEST_F(CountingTexts, IntegerFormatsDropTheFractionTowardZero) {
    counter->setValue(-13, 100, 20);  // 5 steps of -2.6
    // The first step is -2.6, and cutting toward zero shows -2 where rounding down would show -3.
    EXPECT_EQ(shown(), "-2");
    EXPECT_EQ(NKText::formatNumber("%d", 2.6), "2");
    EXPECT_EQ(NKText::formatNumber("%03i pts", 7.9), "007 pts");
    // 2.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 2.2. The
    // doubled percent sign prints one.
    EXPECT_EQ(NKText::formatNumber("%.1f%%", 2.25), "2.2%");
    EXPECT_EQ(NKText::formatNumber("x%s", 3), "x3");
    // Refused are a second conversion for the single number, an unknown conversion letter and a
    // value too large for an integer format.
    EXPECT_THROW(NKText::formatNumber("%d of %d", 1), nk::Error);
    EXPECT_THROW(NKText::formatNumber("%q", 1), nk::Error);
    EXPECT_THROW(NKText::formatNumber("%d", 1e300), nk::Error);
}

TEST_F(CountingTexts, ANewCountStartsFromTheValueShownLastAndDropsTheOldCompletion) {
    int first = 0;
    counter->setValue(100, 1000, 20, [&] { ++first; });
    run(100);  // step 6 shows 12
    EXPECT_EQ(shown(), "12");
    // The new count runs from the 12 on display, not from 100 or 0: 60 / 20 = 3 steps of -4 show 8
    // at once, 4 after 20 ms and 0 after 40 ms.
    counter->setValue(0, 60, 20, onComplete);  // 3 steps of -4
    EXPECT_EQ(shown(), "8");
    run(40);
    EXPECT_EQ(shown(), "0");
    run(2000);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(CountingTexts, PauseHoldsResumeContinuesStopEndsWithoutCompletion) {
    counter->setValue(100, 1000, 20, onComplete);
    run(100);
    counter->pause();
    // Were paused time counted, these 500 ms would add 25 steps and end well past 12.
    run(500);
    EXPECT_EQ(shown(), "12");
    counter->resume();
    run(20);
    EXPECT_EQ(shown(), "14");
    counter->stop();
    run(2000);
    EXPECT_EQ(shown(), "14");
    EXPECT_EQ(completions, 0);
}

TEST_F(CountingTexts, CountingToTheSameValueStillRunsEveryStep) {
    // Five steps of 0 are still timed, the fifth at 80 ms, so completion is missing at 60 ms and
    // present at 80 ms.
    counter->setValue(0, 100, 20, onComplete);
    run(60);
    EXPECT_EQ(completions, 0);
    run(20);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(shown(), "0");
}

TEST_F(TextFactories, CountingShadowTextUpdatesEveryCopyAndSharesItsDefaultOffset) {
    // The record names no shadowOffset. The factory supplies a default and writes it back, which
    // is why the key can be read from the record below.
    auto p = nk::Table::record({{"font", "blocky"}, {"size", 27}, {"value", 5}});
    auto s = std::dynamic_pointer_cast<ShadowText>(NKText::newUpdatableShadowText(p));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->textShadows().size(), 1u);
    EXPECT_EQ(s->text(), "5");
    NKText::counterOf(*s)->setValue(9);
    EXPECT_EQ(NKText::textOf(*s->main()), "9");
    EXPECT_EQ(NKText::textOf(*s->shadow()), "9");

    auto other = nk::Table::make();
    NKText::newUpdatableShadowText(other);
    EXPECT_EQ(other->get("shadowOffset"), p->get("shadowOffset"));  // one shared default record
}

}  // namespace
