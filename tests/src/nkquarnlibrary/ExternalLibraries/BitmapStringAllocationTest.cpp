// A bitmap string that has shown two texts goes from one to the other without
// allocating (its layout storage, lines, words and glyph images are reused),
// and then shows exactly what a string made for the new text shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/Bitmap.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using glyphkiln::BitmapString;

// One parameter set of the suite. gtest builds the test's name from name, so it must be unique and
// hold letters and digits alone.
struct TextChange {
    const char* name;
    const char* from;
    const char* to;
    double maxWidth = 0;  // 0: no wrapping
};

class BitmapStringAllocation : public ::testing::TestWithParam<TextChange> {
protected:
    // Members initialise in declaration order, so the runtime must stay first: the stage and
    // renderer references and the font load below need it running.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    nk::Renderer& renderer = runtime.service<nk::Renderer>();
    glyphkiln::FontPtr font = glyphkiln::load("muroslant.fnt");

    glyphkiln::BitmapStringPtr make(const std::string& text) {
        glyphkiln::StringParams p;
        p.font = font;
        p.text = text;
        p.fontSize = 27;
        p.width = GetParam().maxWidth;
        p.align = "center";
        p.parent = &stage.root();
        p.x = 240;
        p.y = 160;
        auto s = glyphkiln::newString(p);
        // Both the warm and the fresh string get this colour here, so the tint comparison further
        // down starts from equal ground.
        s->setFillColor(nk::Color{1, 0.8f, 0.2f, 1});
        return s;
    }

    // Captures the screen row by row from the top left, so for frames of one size equal vectors
    // mean equal pixels at equal places.
    std::vector<std::uint32_t> drawn() {
        auto frame = renderer.capture();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < frame->height(); ++y)
            for (int x = 0; x < frame->width(); ++x) pixels.push_back(frame->pixel(x, y));
        return pixels;
    }
};

// The same tree of parts: groups, spacers and glyph images, each placed,
// scaled and sized alike, the images showing the same frames.
void expectSameParts(const nk::DisplayObject& a, const nk::DisplayObject& b, const std::string& where) {
    SCOPED_TRACE(where);
    // An ASSERT leaves this call only: a mismatch ends the comparison of this pair and its
    // children, while the caller's loop goes on with the siblings.
    ASSERT_EQ(a.typeName(), b.typeName());
    EXPECT_EQ(a.isVisible(), b.isVisible());
    EXPECT_DOUBLE_EQ(a.x(), b.x());
    EXPECT_DOUBLE_EQ(a.y(), b.y());
    EXPECT_DOUBLE_EQ(a.xScale(), b.xScale());
    EXPECT_DOUBLE_EQ(a.yScale(), b.yScale());
    EXPECT_DOUBLE_EQ(a.width(), b.width());
    EXPECT_DOUBLE_EQ(a.height(), b.height());
    EXPECT_EQ(a.blendMode(), b.blendMode());
    const auto* imageA = dynamic_cast<const nk::Image*>(&a);
    if (const auto* imageB = dynamic_cast<const nk::Image*>(&b); imageA && imageB) {
        EXPECT_EQ(imageA->sheet(), imageB->sheet());
        EXPECT_EQ(imageA->frameIndex(), imageB->frameIndex());
        EXPECT_EQ(imageA->tint(), imageB->tint());
    }
    if (!a.isGroup()) return;
    const auto& childrenA = static_cast<const nk::Group&>(a).children();
    const auto& childrenB = static_cast<const nk::Group&>(b).children();
    // The loop below indexes both lists with one counter, so differing counts must stop here.
    ASSERT_EQ(childrenA.size(), childrenB.size());
    for (std::size_t i = 0; i < childrenA.size(); ++i)
        expectSameParts(*childrenA[i], *childrenB[i], where + "/" + std::to_string(i + 1));
}

TEST_P(BitmapStringAllocation, AWarmStringChangesItsTextWithoutAllocatingAndShowsAFreshStringsParts) {
    const TextChange& change = GetParam();
    ASSERT_TRUE(font);
    auto string = make(change.from);
    // The string starts on from, goes to to and ends on from again, so the first setText in the
    // window below is a real change. Ending on to would make it an equal text, which needs no
    // layout and would prove nothing.
    for (const char* text : {change.to, change.from}) {  // it has shown both
        string->setText(text);
        renderer.draw();
    }

    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        string->setText(change.to);
        renderer.draw();
        string->setText(change.from);
        renderer.draw();
        string->setText(change.to);
        renderer.draw();
        // The count is read before the window closes and checked outside it, so what the check
        // itself allocates stays out of the number.
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);

    // This capture is taken before the fresh string exists, and the warm one is hidden for the
    // next, so each picture holds one string at the same position.
    auto pixels = drawn();
    auto fresh = make(change.to);
    string->setVisible(false);
    renderer.draw();
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole screens of numbers.
    EXPECT_TRUE(drawn() == pixels) << "the warm string and a fresh one draw other pixels";
    // Visibility is among the compared properties, so the warm string must be shown again first.
    string->setVisible(true);
    expectSameParts(*string, *fresh, "string");
    EXPECT_EQ(string->layout().glyphs.size(), fresh->layout().glyphs.size());
    EXPECT_EQ(string->layout().lines.size(), fresh->layout().lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BitmapStringAllocation,
    ::testing::Values(TextChange{"CounterDigitsOfTheSameCount", "1280", "7395"},
                      TextChange{"CounterGainsADigit", "999", "1000"},
                      TextChange{"FromNothing", "", "250"},
                      TextChange{"MoreWords", "SCORE", "HIGH SCORE 12"},
                      TextChange{"MoreLines", "1\n2", "LEVEL\n\nONE 2"},
                      TextChange{"WrappedAtTheWidth", "ENEMY WAVE", "THE LAST ENEMY WAVE IS COMING", 90},
                      TextChange{"ALackingCharacter", "5 \xE2\x82\xAC", "60 \xE2\x82\xAC"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
