/*
 * Runs an achievements manager and the display that shows its completions as boxes, one at a time,
 * on the runtime's simulated clock. A posted event completes achievements in the manager; the
 * display shows the first and queues the rest, starting each when the box before it is gone. The
 * tests record which achievement was shown and when, and compare that with the expected schedule.
 * They also cover the switch between boxes and banner, the texts in a box, and boxes without
 * animation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Json.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKAchievementsDisplay.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "src/StartupFixture.hpp"

namespace {

using NKAchievementsDisplay::Display;

// Adds the required styles to the caller's table and returns that same table. The default argument
// is evaluated on each call, so tests never share one.
nk::TablePtr styles(nk::TablePtr params = nk::Table::make()) {
    auto text = nk::Table::record({{"font", "native.systemFont"}, {"size", 12}, {"color", nk::Table::list({1, 1, 1, 1})}});
    params->set("boxStyle", nk::Table::record({{"color", nk::Table::list({0, 0, 0, 1})}}));
    params->set("titleStyle", text);
    params->set("descriptionStyle", text);
    return params;
}

// Three achievements that one "e" completes together, and one that "f" completes.
class AchievementsDisplay : public startuptest::StartupFixture {
protected:
    // "c" has no info on purpose: it must still be queued and shown, but its box holds no text.
    void SetUp() override {
        StartupFixture::SetUp();
        manager = NKAchievementsManager::create(*nk::json::decode(R"({"achievementsBufferSize": 4, "achievements": [
            {"id": "a", "conditions": {"e": {"value": 1}}, "info": {"titleLabel": "A", "descriptionLabel": "first"}},
            {"id": "b", "conditions": {"e": {"value": 1}}, "info": {"titleLabel": "B"}},
            {"id": "c", "conditions": {"e": {"value": 1}}},
            {"id": "d", "conditions": {"f": {"value": 1}}, "info": {"titleLabel": "D"}}]})"));
    }
    std::shared_ptr<Display> make(nk::TablePtr params = nk::Table::make()) {
        auto d = Display::create(styles(params), manager);
        runtime.service<nk::Stage>().root().insert(d);
        d->onShown([this](const nk::TablePtr& a) {
            // Logs "id@ms", with the time counted from start, so a test that advances the clock
            // first has to set start before it posts.
            shown.push_back(a->get("id").asString("") + "@" + std::to_string(std::llround(runtime.now() - start)));
        });
        return d;
    }
    void post(const char* event) { manager->postEvent(event, nk::Table::record({{"value", 1}})); }
    NKAchievementsManager::ManagerPtr manager;
    std::vector<std::string> shown;
    double start = 0;
};

TEST_F(AchievementsDisplay, CompletionsShowOneAfterAnotherInListOrder) {
    auto d = make();
    EXPECT_FALSE(manager->showBanner()) << "the display's boxes replace the game network's banner";
    start = runtime.now();
    post("e");
    // Three complete at once, but the first is already on show and no longer counted.
    EXPECT_EQ(d->queued(), 2u);
    runtime.runFor(1000);
    ASSERT_TRUE(d->notification());
    EXPECT_NEAR(d->notification()->y(), NKScreenDimensions::screen().screenTop + 25, 1) << "in after 1000 ms";
    // This makes 8000 ms in all, enough for three boxes of about 2500 ms each.
    runtime.runFor(7000);
    ASSERT_EQ(shown.size(), 3u);
    // Each box starts on the frame the previous one left, and each of its two
    // moves ends on the first frame at or after its end: within two frames.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i].substr(0, 2), std::string(1, static_cast<char>('a' + i)) + "@");
        // The allowed drift grows by two frames (34 ms) per earlier box: "a" must be exactly at 0,
        // "b" within 34 ms of 2500 and "c" within 68 ms of 5000.
        EXPECT_NEAR(std::stod(shown[i].substr(2)), 2500.0 * static_cast<double>(i), 34.0 * static_cast<double>(i)) << shown[i];
    }
    EXPECT_FALSE(d->notification());
    EXPECT_EQ(d->numChildren(), 0u);
}

TEST_F(AchievementsDisplay, ACompletionArrivingWhileABoxSlidesOutWaitsForIt) {
    auto d = make();
    manager->getCurrentAchievements();
    // Lists count from 1, so entry 2 is "b". Its box starts inside this call, before start is set,
    // and the clock does not move in between.
    manager->forceCompleteAchievement(manager->loadedAchievements()->get(2).asTable());
    start = runtime.now();
    runtime.runFor(2000);  // sliding out
    post("f");
    EXPECT_EQ(d->queued(), 1u);
    // Ends at 2600 ms, just after the first box is due to leave at about 2500, so "d" must follow
    // without a further pause.
    runtime.runFor(600);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "b@0");
    EXPECT_NEAR(std::stod(shown[1].substr(2)), 2500, 34) << "as soon as the box is removed: " << shown[1];
}

TEST_F(AchievementsDisplay, SwitchedOffItShowsNothingAndTheBannerShows) {
    auto d = make(nk::Table::record({{"displayNotification", false}}));
    EXPECT_TRUE(manager->showBanner());
    post("e");
    runtime.runFor(100);
    EXPECT_TRUE(shown.empty());
    // The banner setting follows the switch at run time, not only at creation.
    d->setDisplayNotification(true);
    EXPECT_FALSE(manager->showBanner());
}

TEST_F(AchievementsDisplay, ABoxShowsTheTextsItsInfoGives) {
    auto d = make();
    auto texts = [&](const char* id) {
        std::vector<std::string> out;
        // Builds the box directly, past the queue and the animation. The id's letter gives the
        // entry counted from 1: 'a' is 1, 'c' is 3.
        auto box = std::dynamic_pointer_cast<nk::Group>(d->newNotificationForAchievement(
            manager->loadedAchievements()->get(id[0] - 'a' + 1).asTable()));
        // Texts may sit in nested groups, so the walk goes depth first and keeps child order. It
        // is a std::function because the lambda has to call itself.
        std::function<void(const nk::DisplayObject&)> walk = [&](const nk::DisplayObject& o) {
            if (auto t = dynamic_cast<const nk::Text*>(&o)) out.push_back(t->text());
            if (auto g = dynamic_cast<const nk::Group*>(&o))
                for (std::size_t i = 1; i <= g->numChildren(); ++i) walk(*g->childAt(i));
        };
        walk(*box);
        return out;
    };
    EXPECT_EQ(texts("a"), (std::vector<std::string>{"A", "first"}));
    EXPECT_EQ(texts("b"), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(texts("c").empty());
}

// Type 7 has no animation to wait for, so all three boxes come and go inside post() itself. The
// clock never runs, hence every stamp is 0 and nothing is left queued or on show.
TEST_F(AchievementsDisplay, AnUnlistedAnimationTypeAddsAndRemovesEachBoxAtOnce) {
    auto still = nk::Table::record({{"animationType", 7}});
    auto d = make(nk::Table::record({{"animateIn", still}, {"animateOut", still}}));
    post("e");
    EXPECT_EQ(shown, (std::vector<std::string>{"a@0", "b@0", "c@0"}));
    EXPECT_EQ(d->queued(), 0u);
    EXPECT_FALSE(d->notification());
}

}  // namespace
