/*
 * Checks how NKUI::paragraphLines cuts a string into lines at spaces, where each kept piece is
 * followed by one space, the width is counted in bytes, and a line feed between spaces forces a
 * break.
 */
#include <gtest/gtest.h>

#include "nkquarnlibrary/NKUI.hpp"

namespace {

using Lines = std::vector<std::string>;

TEST(LegacyParagraph, BreaksAtSpacesByByteLength) {
    EXPECT_EQ(NKUI::paragraphLines("one two three", 8), (Lines{"one two ", "three "}));
    EXPECT_EQ(NKUI::paragraphLines(" lead", 8), (Lines{"lead "}));
    // Two spaces in a row keep an empty piece.
    EXPECT_EQ(NKUI::paragraphLines("a  b", 8), (Lines{"a  b "}));
    // Lengths count bytes: "é" is two.
    EXPECT_EQ(NKUI::paragraphLines("\xC3\xA9\xC3\xA9 ab", 5), (Lines{"\xC3\xA9\xC3\xA9 ", "ab "}));
}

TEST(LegacyParagraph, LineFeedPiecesEndLines) {
    EXPECT_EQ(NKUI::paragraphLines("one \n two", 20), (Lines{"one ", "two "}));
    EXPECT_EQ(NKUI::paragraphLines("one \n \n two", 20), (Lines{"one ", "", "two "}));
}

TEST(LegacyParagraph, AWordLongerThanTheWidthLeavesNoEmptyLineAboveIt) {
    // The first word has 13 bytes against a width of 8, yet it stays whole on its own line.
    EXPECT_EQ(NKUI::paragraphLines("extraordinary day", 8), (Lines{"extraordinary ", "day "}));
    EXPECT_EQ(NKUI::paragraphLines("hi \n extraordinary", 8), (Lines{"hi ", "extraordinary "}));
}

}  // namespace
