// Level 1 won from end to end on the real runtime after a real start-up: the
// helicopter of the first items, made invulnerable, flies on an autopilot that
// touches the screen like a player, holding the finger down while it is below
// the boss's height (the screen's centre line before the boss comes) and
// lifting it above. The waves run out, the boss falls, "wonLevel" comes, the
// victory plays its "enter" to the end, and the debriefing and the settings
// file carry the win. Screenshots of the boss fight, the victory and the
// debriefing are kept in $TMPDIR/plumes-screens.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Configs/ItemEquippableParser.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using ContentGame::Game;
using ContentGame::Vehicle;
using nk::Table;
using nk::Value;

constexpr double kWinWithinMs = 240000;

// The boss's orbit and the drones' hover keep time by the wall clock: a fixed
// start makes every run of the test the same fight.
nk::RuntimeOptions fixedWallClock() {
    auto options = nk::RuntimeOptions::forTests();
    options.wallClockStart = startuptest::localTime(2026, 3, 10, 14, 23, 37);
    return options;
}

class LevelOneWin : public gametest::GameRunFixture {
protected:
    LevelOneWin() : GameRunFixture(fixedWallClock()) {}
    void SetUp() override {
        GameRunFixture::SetUp();
        game = push(level1());
        ASSERT_TRUE(game);
        auto won = nk::makeFunction([this](const nk::Values&) {
            if (!wonAt) wonAt = runtime.now();
            ++wins;
            return nk::Values{};
        });
        wonListener = Table::record({{"kIngame", Table::record({{"wonLevel", won}})}});
        NKNotification::defaultCenter().registerDefinition(wonListener);
    }
    void TearDown() override {
        if (wonListener) NKNotification::defaultCenter().deregisterDefinition(wonListener);
        GameRunFixture::TearDown();
    }
    double waveIndex() {
        auto wave = game->wavesManager->currentWave();
        return wave ? wave->get("index").asNumber(0) : 0;
    }

    // The boss of the level while it lives.
    std::shared_ptr<Vehicle> boss() {
        auto enemies = game->layers->get("enemyLayer").as<nk::Group>();
        for (const auto& child : enemies->children()) {
            auto v = std::dynamic_pointer_cast<Vehicle>(child);
            if (v && v->isAlive() && game->bosses.count(v->assets())) return v;
        }
        return nullptr;
    }
    // One frame of the autopilot: the finger is down while the helicopter,
    // a little ahead in time, is below the height it keeps.
    void fly() {
        const auto& screen = NKScreenDimensions::screen();
        auto b = boss();
        double target = b ? b->y() : screen.centerY;
        double ahead = game->player->y() + game->player->body()->linearVelocity().y * 0.25;
        finger(ahead > target);
    }
    // A touch in the middle of the screen, as a player's thumb.
    void finger(bool down) {
        if (down == pressed) return;
        pressed = down;
        const auto& screen = NKScreenDimensions::screen();
        runtime.service<nk::TouchInput>().touch(down ? nk::TouchPhase::Began : nk::TouchPhase::Ended, screen.centerX,
                                                screen.centerY);
    }
    // The autopilot flies until the fade to the debriefing, through the victory too.
    void frame() {
        runtime.frame(kFrameMs);
        if (topType() == "Game") fly();
        else finger(false);
    }

    nk::TablePtr wonListener;
    std::shared_ptr<Game> game;
    std::optional<double> wonAt;
    int wins = 0;
    bool pressed = false;
};

TEST_F(LevelOneWin, AnInvulnerableHelicopterOnAutopilotWinsLevelOneAndTheWinIsSaved) {
    Value catalogue = nk::rt().global("GameItemsData");
    for (const char* type : {"vehicle", "weapon", "sideweapon"}) {
        auto [item, id] = ItemEquippableParser::getEquipped(catalogue.asTable(), type);
        auto upgradable = item["upgradable"].as<NKUpgradables::Upgradable>();
        ASSERT_TRUE(upgradable) << type;
        EXPECT_EQ(upgradable->getLevel(), 1) << id;
    }

    finger(true);  // the first touch
    runtime.frame(kFrameMs);
    ASSERT_TRUE(game->wavesManager->currentWave()) << "the waves began";
    game->player->invulnerable = true;

    const double start = runtime.now();
    bool bossShot = false;
    std::optional<double> bossFrom, bossTo;
    while (!wonAt && runtime.now() - start < kWinWithinMs) {
        frame();
        ASSERT_TRUE(game->player->isAlive());
        auto b = boss();
        if (b && !bossFrom) bossFrom = runtime.now();
        if (!b && bossFrom && !bossTo) bossTo = runtime.now();
        if (b && !bossShot && b->normalHp() < b->config()->get("normalHp").asNumber() / 2) {
            shot("level1-boss-fight.png");
            bossShot = true;
        }
    }
    ASSERT_TRUE(wonAt) << "no win after " << (runtime.now() - start) / 1000 << " s, wave " << waveIndex()
                       << ", enemies " << game->killedEnemies << "/" << game->totalEnemies << ", bosses "
                       << game->killedBosses << "/" << game->totalBosses;
    EXPECT_TRUE(bossShot);
    EXPECT_EQ(game->totalBosses, 1);
    EXPECT_EQ(game->killedBosses, 1);
    ASSERT_TRUE(bossFrom && bossTo);
    std::printf("won after %.1f s virtual (boss from %.1f s to %.1f s); enemies %d/%d, survivors %d/%d, score %.0f\n",
                (*wonAt - start) / 1000, (*bossFrom - start) / 1000, (*bossTo - start) / 1000, game->killedEnemies,
                game->totalEnemies, game->savedSurvivors, game->totalSurvivors, game->totalScore);

    // The victory, until the fade to the debriefing begins.
    for (int i = 0; i < 200 && !game->victory; ++i) frame();
    ASSERT_TRUE(game->victory);
    const double victoryAt = runtime.now();
    auto entry = game->victory->getCurrentAnimationData("Enter");
    ASSERT_TRUE(entry);
    const double enterMs = entry->entry()->animation->duration() * 1000;
    bool victoryShot = false;
    while (topType() != "contentFade" && runtime.now() - victoryAt < enterMs + 2000) {
        frame();
        if (!victoryShot && runtime.now() - victoryAt > enterMs / 2) {
            shot("level1-victory.png");
            victoryShot = true;
        }
    }
    ASSERT_EQ(topType(), "contentFade");
    EXPECT_GE(runtime.now() - victoryAt, enterMs - kFrameMs) << "\"enter\" played out";
    EXPECT_GE(entry->entry()->time * 1000, enterMs - kFrameMs);
    EXPECT_FALSE(game->victory->animating());

    for (int i = 0; i < 200 && topType() != "contentGameOver"; ++i) run(50);
    run(600);
    shot("level1-debriefing.png");
    auto debriefing = top<ContentGameOver::GameOver>();
    ASSERT_TRUE(debriefing);
    EXPECT_TRUE(debriefing->params->get("won").asBool());
    Value medals = debriefing->params->get("medals");
    EXPECT_TRUE(medals["bosses"].asBool());
    EXPECT_EQ(medals["enemies"].asBool(), game->killedEnemies >= game->totalEnemies);
    EXPECT_EQ(medals["survivors"].asBool(), game->savedSurvivors >= game->totalSurvivors);
    EXPECT_EQ(debriefing->params->get("totalScore"), Value(game->totalScore));
    EXPECT_EQ(debriefing->params->get("scores").asTable(), game->scores);
    EXPECT_EQ(wins, 1);

    // What the next start-up reads: the level complete with its medals, and the high score.
    Value file = NKTableToFile::read(NKSettings::kFileName);
    Value saved = file["levelsKey"]["levels"][1];
    EXPECT_TRUE(saved["complete"].asBool());
    EXPECT_TRUE(saved["medals"]["bosses"].asBool());
    EXPECT_EQ(saved["medals"]["enemies"], medals["enemies"]);
    EXPECT_EQ(saved["medals"]["survivors"], medals["survivors"]);
    EXPECT_EQ(file["Level1"]["HighScore"]["highScores"][1], Value(game->totalScore));
}

}  // namespace
