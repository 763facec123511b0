// The pause popup and the debriefing as laid out after a real start-up: no
// text stands under something drawn after it, and no two texts overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "src/StartupFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

bool isText(const nk::DisplayObject& object) {
    return dynamic_cast<const nk::Text*>(&object) || dynamic_cast<const glyphkiln::BitmapString*>(&object) ||
           dynamic_cast<const NKText::ShadowText*>(&object);
}

bool overlap(const nk::Bounds& a, const nk::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Every text child of `screen` that something drawn later overlaps, as "text / what".
std::vector<std::string> coveredTexts(const nk::Group& screen) {
    std::vector<std::string> covered;
    const auto& children = screen.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!isText(*children[i])) continue;
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (!children[j]->isVisible() || !overlap(children[i]->contentBounds(), children[j]->contentBounds())) continue;
            covered.push_back(NKText::textOf(*children[i]) + " / " +
                              (isText(*children[j]) ? NKText::textOf(*children[j]) : children[j]->typeName()));
        }
    }
    return covered;
}

class RunPopupsLayout : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        Main::run();
    }
};

TEST_F(RunPopupsLayout, ThePauseTitleStandsInFrontOfTheTogglesGradient) {
    auto pause = PopupPause::Pause::create();
    EXPECT_EQ(coveredTexts(*pause), std::vector<std::string>{});
}

TEST_F(RunPopupsLayout, ANewBestScoreStandsClearOfTheOldBestAndTheOtherTexts) {
    auto level = Table::record({{"savedInfos", Table::record({{"medals", Table::make()}})}});
    auto params = Table::record({{"scores", Table::record({{"enemies", 1100}, {"bosses", 0}, {"survivors", 1000}})},
                                 {"totalScore", 2100}, {"previousHighScore", 900}, {"currentHighScore", 2100},
                                 {"level", level}, {"won", false},
                                 {"medals", Table::record({{"bosses", false}, {"enemies", false}, {"survivors", false}})}});
    auto debriefing = ContentGameOver::GameOver::create(Value(params));
    ASSERT_TRUE(debriefing->newBestScore);
    EXPECT_EQ(coveredTexts(*debriefing), std::vector<std::string>{});
}

}  // namespace
