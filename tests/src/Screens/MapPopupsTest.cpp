// The level-locked and daily-reward popups on the real runtime after a real
// start-up, on the virtual clock and a set wall clock, opened over the
// backdrop as the level map opens them: the daily ladder of every day of
// the streak (claimed on opening, the move 800 ms later, the reward's text),
// a reward already collected, a damaged streak record, the closings and
// their sounds, a week of claims with a new runtime each day on one
// documents folder, and the medals a locked level needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Configs/DailyRewardConfig.hpp"
#include "Constants.hpp"
#include "DailyRewardManager.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/PopupDailyReward/PopupDailyReward.hpp"
#include "Screens/PopupLevelLocked/PopupLevelLocked.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;
using PopupDailyReward::DailyReward;
using startuptest::localTime;

// Opens the two popups over the home screen, steps a virtual clock frame by frame, and compares
// the animations, sounds, texts, credits and saved streak with what is expected. DailyOpener
// pushes the daily popup and records its animations; the MapPopups fixture starts its manager and
// adds taps, the back key and the streak record. The streak has to be written before open(),
// because the claim is made there and not in a later frame. The week of claims builds a runtime of
// its own for each day and carries its state over through the documents folder.
constexpr const char* kCoins = "kCreditSoftCurrency";
constexpr const char* kGems = "kCreditHardCurrency";
constexpr double kFrameMs = 1000.0 / 60.0;

// An empty path leaves the documents folder that forTests() chose; the week of claims passes its
// own, so that one day's files are there for the next.
nk::RuntimeOptions at(double wallClock, std::filesystem::path documents = {}) {
    auto o = nk::RuntimeOptions::forTests();
    o.wallClockStart = wallClock;
    if (!documents.empty()) o.documentsDir = std::move(documents);
    return o;
}

// The sounds of the popups by name, from the files the mixer played since `from`.
std::vector<std::string> soundsSince(nk::Runtime& runtime, std::size_t from) {
    std::map<std::string, std::string> byFile;
    for (const char* name : {"PopupOpen", "PopupClose", "DailyReward", "DailyRewardMove", "DailyRewardMoveDay5",
                             "DailyRewardRepeat", "DailyRewardClaim", "LevelLocked", "Button"}) {
        // Keyed by the bare file name, so the folder the mixer reports does not matter. If two
        // names shared a file, the later one in the list would be reported for both.
        byFile[std::filesystem::path(NKAudioConfig::sound(name)["file"].asString("")).filename()] = name;
    }
    std::vector<std::string> out;
    const auto& history = runtime.service<nk::Mixer>().history();
    for (std::size_t i = from; i < history.size(); ++i) {
        auto it = byFile.find(std::filesystem::path(history[i].file).filename());
        // Stops and other events are passed over, and so is a file outside the list above, so a
        // new popup sound has to be added there before a test can see it.
        if (history[i].kind == nk::MixerEvent::Kind::Play && it != byFile.end()) out.push_back(it->second);
    }
    return out;
}

// Every text shown under `group`.
void textsUnder(const nk::DisplayObject& object, std::vector<std::string>& out) {
    // An object with a text of its own ends the descent, so a label built from nested objects is
    // listed once and not again for its parts.
    if (std::string s = NKText::textOf(object); !s.empty()) {
        out.push_back(s);
        return;
    }
    if (!object.isGroup()) return;
    const auto& group = static_cast<const nk::Group&>(object);
    // Children count from 1. A hidden child is skipped with everything beneath it, but the
    // visibility of the object first passed in is not looked at.
    for (std::size_t i = 1; i <= group.numChildren(); ++i)
        if (auto child = group.childAt(i); child && child->isVisible()) textsUnder(*child, out);
}
std::vector<std::string> textsOf(const nk::DisplayObject& object) {
    std::vector<std::string> out;
    textsUnder(object, out);
    return out;
}
// Compares whole texts: "Claim" would not match "Claim!".
bool shows(const nk::DisplayObject& object, const std::string& text) {
    auto all = textsOf(object);
    return std::find(all.begin(), all.end(), text) != all.end();
}

// The object under `group` whose own text is `label` (a button's label), or null.
nk::DisplayObjectPtr withText(const nk::DisplayObjectPtr& object, const std::string& label) {
    // Searches depth first and, unlike textsUnder(), does not look at visibility, so it can return
    // a hidden button. Use shows() first where that matters.
    if (NKText::textOf(*object) == label) return object;
    if (!object->isGroup()) return nullptr;
    auto group = std::static_pointer_cast<nk::Group>(object);
    for (std::size_t i = 1; i <= group->numChildren(); ++i)
        if (auto found = withText(group->childAt(i), label)) return found;
    return nullptr;
}

// A record {day 2, active false} gives "day 2, waiting". Only a boolean true counts as due; a
// missing or other `active` reads as waiting.
std::string streakOf(const Value& record) {
    if (!record.isTable()) return "none";
    return "day " + record["day"].toString() + (record["active"] == Value(true) ? ", due" : ", waiting");
}
std::string savedStreak() {
    // Read back from the file and not from the manager, so it shows what a next start would find.
    return streakOf(NKTableToFile::read("NKSettingsFile.json", nk::Directory::Documents)["kDailyReward"]);
}
std::string savedCredits() {
    Value c = NKTableToFile::read("NKCreditsFile.json", nk::Directory::Documents);
    // The cast cuts off a fraction, and an amount that is missing or no number counts as 0.
    return "coins " + std::to_string(static_cast<long long>(c[kCoins].asNumber(0))) + ", gems " +
           std::to_string(static_cast<long long>(c[kGems].asNumber(0)));
}

// What the daily popup did while it stayed open: the animations of its one
// state in the order they played, and when the move began.
struct Watched {
    std::vector<std::string> animations;
    // Milliseconds from the start of the watch, not from the opening; it stays -1 when no move was
    // seen.
    double moveAt = -1;
};

// The map's part, as the map plays it: a started manager, the backdrop and
// the popup pushed in one go.
struct DailyOpener {
    std::shared_ptr<DailyRewardManager> manager;
    nk::TablePtr notifications =
        Table::record({{"pause", "mapPause"}, {"resume", "mapResume"}, {"stop", "mapStop"}});

    // Has to run before open(), which hands `manager` to the popup.
    void startManager(nk::Runtime& runtime) {
        manager = DailyRewardManager::create(DailyRewardConfig::build());
        manager->gameObject()->gameObject_start();
        runtime.frame(kFrameMs);
    }
    std::shared_ptr<DailyReward> open() {
        auto stack = Main::globalStack();
        // The backdrop goes first so that the popup lies above it. No frame runs between the two
        // pushes or before the return, so a caller sees the state the opening alone has made.
        stack->pushContentAndStart(Value(Constants::popupBottomScriptFile));
        auto made = stack->pushContentAndStart(
            Value(Constants::popupDailyRewardScriptFile),
            {Value(Table::record({{"dailyRewardManager", Value(manager)}, {"gameObjectNotifications", notifications}}))});
        // Null when the content made is not a DailyReward.
        return std::dynamic_pointer_cast<DailyReward>(made);
    }
    // Looks once before the first frame and once after each, so the animation already set at the
    // opening is caught, while one that began and ended within a single frame would be missed. The
    // clock stops at the first frame at or past `ms`.
    static Watched watch(nk::Runtime& runtime, DailyReward& popup, double ms) {
        Watched w;
        double start = runtime.now(), end = start + ms;
        auto note = [&] {
            auto entry = popup.skeleton->getCurrentAnimationData(PopupDailyReward::kState);
            if (!entry) return;
            const std::string& name = entry->animationName();
            // An animation still playing is noted once, and returning here also keeps moveAt at
            // the frame where the move was first seen.
            if (!w.animations.empty() && w.animations.back() == name) return;
            w.animations.push_back(name);
            // From day 6 on the ladder has no "_move" animation; day5_repeat takes its place and
            // is timed the same way.
            if (name.find("_move") != std::string::npos || name == "day5_repeat") w.moveAt = runtime.now() - start;
        };
        note();
        while (runtime.now() < end) {
            runtime.frame(kFrameMs);
            note();
        }
        return w;
    }
};

class MapPopups : public gametest::GameRunFixture {
protected:
    // The wall clock is handed to the base class because the runtime is built there, before any
    // code of this fixture could set it.
    MapPopups() : GameRunFixture(at(localTime(2026, 3, 10, 14, 0, 0))) {}
    void SetUp() override {
        GameRunFixture::SetUp();
        // soundsSince() and mark() work on this history, so it has to be on before a popup opens.
        runtime.service<nk::Mixer>().keepHistory();
        daily.startManager(runtime);
    }
    static bool pressBack() { return NKBackKeyListeners::dispatch("up", "back"); }
    // Touches the centre of the object as it is before the tap, with a frame after each phase so
    // that press and release are handled apart. The release goes to the same point even if the
    // object has moved or shrunk by then.
    void tapOn(const nk::DisplayObjectPtr& object) {
        nk::Bounds b = object->contentBounds();
        double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        auto& touches = runtime.service<nk::TouchInput>();
        touches.touch(nk::TouchPhase::Began, x, y, 0);
        runtime.frame(kFrameMs);
        touches.touch(nk::TouchPhase::Ended, x, y, 0);
        runtime.frame(kFrameMs);
    }
    // The place in the history from which soundsSince() should read; take it before the action
    // whose sounds are wanted.
    std::size_t mark() { return runtime.service<nk::Mixer>().history().size(); }
    static std::pair<double, double> credits() { return {NKCredits::getCredits(kCoins), NKCredits::getCredits(kGems)}; }
    // `day` is a Value and not an int so that fractions and text can be stored as a damaged
    // record.
    static void setStreak(const Value& day, bool active) {
        NKSettings::write("kDailyReward", Table::record({{"day", day}, {"active", active}}));
    }

    DailyOpener daily;
};

// ---- the daily reward, day by day -----------------------------------------

struct DayCase {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters and
    // digits.
    const char* name;
    Value day;
    bool due;
    // The first entry is the ladder before the claim, one below the streak's day: day 4 starts at
    // day3. From day 6 on it stays at day5.
    std::vector<std::string> animations;
    std::vector<std::string> sounds;
    std::pair<double, double> paid;  // coins, gems
    // Checked in the skeleton's configuration for every case, but on screen only when a reward is
    // due.
    const char* rewardText;
    const char* after;  // the saved streak after the opening
};
// GoogleTest finds this by the type of its argument and prints the name in a failure instead of
// the raw bytes, so it has to stay in the namespace of DayCase.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class DailyDays : public MapPopups, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyDays, ClaimsOnOpeningThenLightsTheDayAfter800Ms) {
    const DayCase& c = GetParam();
    setStreak(c.day, c.due);
    run(100);
    const auto before = credits();
    const std::size_t from = mark();
    auto popup = daily.open();
    ASSERT_TRUE(popup);
    // The claim is done before the first frame: nothing has animated yet.
    const auto opened = credits();
    EXPECT_EQ(std::make_pair(opened.first - before.first, opened.second - before.second), c.paid);
    EXPECT_EQ(streakOf(daily.manager->getData()), c.after);
    EXPECT_EQ(contents(), "contentHome popupBottom popupDailyReward ");
    // The texts were written from the record as it stood before the claim.
    Value attachments = popup->skeleton->config()->get("customAttachmentConfigs");
    // After the claim the record already names the next day, so a text written from it then would
    // promise the wrong reward: on day 1, "300 coins!" instead of "100 coins!".
    EXPECT_EQ(attachments["text"]["rewardtext2"]["label"].asString(""), c.rewardText);

    Watched w = DailyOpener::watch(runtime, *popup, 3000);
    EXPECT_EQ(w.animations, c.animations);
    if (c.due) {
        EXPECT_GE(w.moveAt, 800);
        // 800 ms is 48 frames of 16.67 ms, so rounding can put the move on frame 48 or on frame 49
        // at 816.7 ms. Frame 50, at 833.3 ms, is too late.
        EXPECT_LT(w.moveAt, 800 + 2 * kFrameMs);
        EXPECT_TRUE(shows(*popup, c.rewardText)) << ::testing::PrintToString(textsOf(*popup));
        EXPECT_TRUE(shows(*popup, "Claim!"));
    } else {
        EXPECT_TRUE(shows(*popup, "You've already collected"));
        EXPECT_TRUE(shows(*popup, "OK"));
        EXPECT_FALSE(shows(*popup, "Claim!"));
    }
    // Taken before the back key, so the closing sound is not in the expected lists.
    EXPECT_EQ(soundsSince(runtime, from), c.sounds);
    EXPECT_EQ(savedStreak(), c.after);
    EXPECT_EQ(credits(), opened) << "nothing more is paid while the popup stays open";
    EXPECT_TRUE(pressBack());
    // Gives the popup time to shrink and leave the stack before the home screen is checked.
    run(500);
    EXPECT_TRUE(homeOnTop()) << contents();
}

const std::vector<std::string> kMoveSounds{"PopupOpen", "DailyRewardMove", "DailyReward"};

// The rewards climb from 100 to 300, 500 and 1000 coins, then stay at 5 gems from day 5 on, while
// the day itself goes on counting: day 40 pays 5 gems and leaves day 41. With nothing due, day 3
// stays day 3 and pays nothing.
INSTANTIATE_TEST_SUITE_P(
    Streak, DailyDays,
    ::testing::Values(
        DayCase{"FirstDay", Value(1), true, {"day0", "day1_move", "reward"}, kMoveSounds, {100, 0}, "100 coins!",
                "day 2, waiting"},
        DayCase{"SecondDay", Value(2), true, {"day1", "day2_move", "reward"}, kMoveSounds, {300, 0}, "300 coins!",
                "day 3, waiting"},
        DayCase{"FourthDay", Value(4), true, {"day3", "day4_move", "reward"}, kMoveSounds, {1000, 0}, "1000 coins!",
                "day 5, waiting"},
        DayCase{"FifthDay", Value(5), true, {"day4", "day5_move", "reward"},
                {"PopupOpen", "DailyRewardMoveDay5", "DailyReward"}, {0, 5}, "5 gems!", "day 6, waiting"},
        DayCase{"SixthDay", Value(6), true, {"day5", "day5_repeat", "reward"},
                {"PopupOpen", "DailyRewardRepeat", "DailyReward"}, {0, 5}, "5 gems!", "day 7, waiting"},
        DayCase{"FortiethDay", Value(40), true, {"day5", "day5_repeat", "reward"},
                {"PopupOpen", "DailyRewardRepeat", "DailyReward"}, {0, 5}, "5 gems!", "day 41, waiting"},
        DayCase{"NothingDue", Value(3), false, {"day2", "collected"}, {"PopupOpen"}, {0, 0}, "500 coins!",
                "day 3, waiting"},
        // A day that is no whole number from 1 reads day 1, for the popup and the claim alike.
        DayCase{"DamagedFractionalDay", Value(2.5), true, {"day0", "day1_move", "reward"}, kMoveSounds, {100, 0},
                "100 coins!", "day 2, waiting"},
        DayCase{"DamagedDayZero", Value(0), true, {"day0", "day1_move", "reward"}, kMoveSounds, {100, 0},
                "100 coins!", "day 2, waiting"},
        DayCase{"DamagedNegativeDay", Value(-4), true, {"day0", "day1_move", "reward"}, kMoveSounds, {100, 0},
                "100 coins!", "day 2, waiting"},
        DayCase{"DamagedDayText", Value("three"), true, {"day0", "day1_move", "reward"}, kMoveSounds, {100, 0},
                "100 coins!", "day 2, waiting"}),
    [](const ::testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

// ---- closing the daily popup ----------------------------------------------

struct CloseCase {
    const char* name;
    bool due;
    const char* action;  // "back", or the label of the button tapped
    // How long the popup is watched before it is closed. Values on either side of 800 decide
    // whether the move is expected.
    double atMs;
    // Everything from the opening to the end of the test, the closing sound included.
    std::vector<std::string> sounds;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class DailyClosings : public MapPopups, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DailyClosings, EveryWayOutOnlyClosesThePopup) {
    const CloseCase& c = GetParam();
    setStreak(Value(1), c.due);
    const auto before = credits();
    const std::size_t from = mark();
    auto popup = daily.open();
    ASSERT_TRUE(popup);
    Watched w = DailyOpener::watch(runtime, *popup, c.atMs);
    if (std::string(c.action) == "back") {
        EXPECT_TRUE(pressBack());
    } else {
        auto button = withText(popup, c.action);
        ASSERT_TRUE(button) << c.action << " is not shown: " << ::testing::PrintToString(textsOf(*popup));
        tapOn(button);
    }
    pressBack();  // swallowed while the popup shrinks: no second close, no second sound
    // `popup` keeps the object alive after it has left the stack, so its skeleton can still be
    // asked here.
    Watched rest = DailyOpener::watch(runtime, *popup, 500);
    // The second watch notes the running animation again, so a name may stand twice at the join.
    // That does no harm, as the list is only searched for the move.
    w.animations.insert(w.animations.end(), rest.animations.begin(), rest.animations.end());
    EXPECT_TRUE(homeOnTop()) << contents();
    EXPECT_EQ(soundsSince(runtime, from), c.sounds);
    // The reward due was paid at the opening, whenever the popup closed.
    const double paid = credits().first - before.first;
    EXPECT_EQ(paid, c.due ? 100 : 0);
    // Closed before the move: neither the move nor the reward ever plays.
    bool moved = std::find(w.animations.begin(), w.animations.end(), "day1_move") != w.animations.end();
    // At 700 ms the popup is still shrinking when 800 ms comes, and the move must stay away all
    // the same.
    EXPECT_EQ(moved, c.due && c.atMs > 800) << ::testing::PrintToString(w.animations);
    // Even the close at 300 ms is followed to 2300 ms here, far beyond the time of the move.
    run(1500);
    EXPECT_EQ(soundsSince(runtime, from), c.sounds) << "no move after the popup has gone";
}

// The Claim button has a closing sound of its own, DailyRewardClaim. The back key plays PopupClose
// even when a reward was due.
INSTANTIATE_TEST_SUITE_P(
    Ways, DailyClosings,
    ::testing::Values(
        CloseCase{"BackKeyAt300MsBeforeTheMove", true, "back", 300, {"PopupOpen", "PopupClose"}},
        CloseCase{"BackKeyAt700MsClosingAcrossTheMove", true, "back", 700, {"PopupOpen", "PopupClose"}},
        CloseCase{"BackKeyAfterTheReward", true, "back", 2500,
                  {"PopupOpen", "DailyRewardMove", "DailyReward", "PopupClose"}},
        CloseCase{"ClaimButton", true, "Claim!", 2500,
                  {"PopupOpen", "DailyRewardMove", "DailyReward", "DailyRewardClaim"}},
        CloseCase{"OkWhenCollected", false, "OK", 1000, {"PopupOpen", "PopupClose"}},
        CloseCase{"OkWhenCollectedLater", false, "OK", 2500, {"PopupOpen", "PopupClose"}},
        CloseCase{"BackKeyWhenCollected", false, "back", 1000, {"PopupOpen", "PopupClose"}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// No streak is written first, so the first opening claims day 1. The record then says day 2, not
// due, and the second opening shows the ladder at day1.
TEST_F(MapPopups, OpenedAgainTheSameDayTheDailyPopupShowsCollected) {
    auto first = daily.open();
    DailyOpener::watch(runtime, *first, 2000);
    pressBack();
    run(500);
    const auto paid = credits();
    auto second = daily.open();
    Watched w = DailyOpener::watch(runtime, *second, 2000);
    EXPECT_EQ(w.animations, (std::vector<std::string>{"day1", "collected"}));
    EXPECT_EQ(credits(), paid);
    EXPECT_EQ(savedStreak(), "day 2, waiting");
}

TEST_F(MapPopups, OpenedWithoutAManagerTheDailyPopupRunsOneOfItsOwn) {
    // Pushed without parameters, so the popup gets neither the fixture's manager nor the
    // notification names.
    auto made = Main::globalStack()->pushContentAndStart(Value(Constants::popupDailyRewardScriptFile));
    auto popup = std::dynamic_pointer_cast<DailyReward>(made);
    ASSERT_TRUE(popup);
    EXPECT_EQ(credits().first, 100);
    Watched w = DailyOpener::watch(runtime, *popup, 2000);
    EXPECT_EQ(w.animations, (std::vector<std::string>{"day0", "day1_move", "reward"}));
    pressBack();
    run(500);
    EXPECT_TRUE(homeOnTop()) << contents();
    // `popup` still holds its manager after the closing, which lets the test see that the manager
    // was ended too.
    EXPECT_TRUE(popup->dailyRewardManager->gameObject()->isDead()) << "stopped with the popup";
}

// ---- a week of claims, one runtime a day ----------------------------------

class DailyWeek : public ::testing::Test {
protected:
    // Fixes the time zone for the whole suite, so that localTime() and the change of day do not
    // depend on the machine. tzset() makes the C library take up the new value.
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    struct AppDay {
        // Declared before `daily` so that it is destroyed after it: the manager goes while its
        // runtime still exists.
        nk::Runtime runtime;
        DailyOpener daily;
        AppDay(const std::filesystem::path& documents, double wallClock) : runtime(at(wallClock, documents)) {
            registerModules(runtime.service<nk::ModuleLoader>());
            Main::run();
            // The loading content, then the home screen alone on the stack.
            auto homeAlone = [] {
                auto top = Main::globalStack()->peekContent();
                return Main::globalStack()->numContents() == 1 && top && top->typeName() == "contentHome";
            };
            // Stops as soon as the home screen is alone, and after 2000 frames, about 33 seconds
            // of virtual time, at the latest.
            for (int i = 0; i < 2000 && !homeAlone(); ++i) runtime.frame(kFrameMs);
            // An ASSERT cannot be used in a constructor, because it returns a value-less `return`
            // from a function that must be void.
            EXPECT_TRUE(homeAlone());
            NKSettings::write("firstPlay", Value(false));
            daily.startManager(runtime);
        }
        // The body runs before the members are destroyed, so the exit event reaches a runtime that
        // is still whole.
        ~AppDay() { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }
        // One opening of the popup, closed by its visible button 2.5 s later:
        // "ladder -> move -> panel | credited | saved credits | saved streak".
        std::string openAndClose() {
            double coins = NKCredits::getCredits(kCoins), gems = NKCredits::getCredits(kGems);
            auto popup = daily.open();
            Watched w = DailyOpener::watch(runtime, *popup, 2500);
            std::string shown;
            for (const auto& a : w.animations) shown += (shown.empty() ? "" : " -> ") + a;
            // Asks shows() first, because withText() alone could pick a "Claim!" button that is
            // hidden on the collected panel.
            auto button = withText(popup, shows(*popup, "Claim!") ? "Claim!" : "OK");
            if (button) {
                nk::Bounds b = button->contentBounds();
                auto& touches = runtime.service<nk::TouchInput>();
                touches.touch(nk::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 0);
                runtime.frame(kFrameMs);
                touches.touch(nk::TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 0);
            }
            // 40 frames are about 667 ms, enough for the popup to close before the stack is
            // counted. Without a tap, the row would end in "3 content": home, backdrop and popup.
            for (int i = 0; i < 40; ++i) runtime.frame(kFrameMs);
            const std::size_t left = Main::globalStack()->numContents();
            return shown + " | +" + std::to_string(static_cast<long long>(NKCredits::getCredits(kCoins) - coins)) +
                   " coins +" + std::to_string(static_cast<long long>(NKCredits::getCredits(kGems) - gems)) +
                   " gems | " + savedCredits() + " | " + savedStreak() + " | " +
                   std::to_string(left) + " content";
        }
    };

    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path documents = std::filesystem::temp_directory_path() /
                                      ("plumes-daily-week-" + std::to_string(::getpid()));
    void SetUp() override {
        // Clears what an interrupted run with the same process id may have left, since an old
        // streak or balance would change each row.
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
    }
    void TearDown() override { std::filesystem::remove_all(documents); }
};

TEST_F(DailyWeek, SevenDaysOfClaimsThenAMissedDayStartOver) {
    std::vector<std::string> rows;
    // March 8 is left out, so the claim on the 9th comes two days after the last and starts again
    // at day 1.
    const int days[] = {1, 2, 3, 4, 5, 6, 7, 9};
    for (int d : days) {
        // Declared inside the loop so that each day's runtime is gone before the next one is
        // built, as with an application closed overnight.
        std::optional<AppDay> app;
        app.emplace(documents, localTime(2026, 3, d, 18, 30, 0));
        rows.push_back("March " + std::to_string(d) + " | " + app->openAndClose());
        // A second opening in the same runtime and on the same day: nothing may be paid and the
        // streak may not move.
        if (d == 3) rows.push_back("March 3 again | " + app->openAndClose());
    }
    // Balances add up over the rows: 100 + 300 + 500 + 1000 makes 1900 coins, then three days of 5
    // gems make 15. The missed day resets the streak but not the balance, so the 9th ends with
    // 2000 coins.
    const std::vector<std::string> expected{
        "March 1 | day0 -> day1_move -> reward | +100 coins +0 gems | coins 100, gems 0 | day 2, waiting | 1 content",
        "March 2 | day1 -> day2_move -> reward | +300 coins +0 gems | coins 400, gems 0 | day 3, waiting | 1 content",
        "March 3 | day2 -> day3_move -> reward | +500 coins +0 gems | coins 900, gems 0 | day 4, waiting | 1 content",
        "March 3 again | day3 -> collected | +0 coins +0 gems | coins 900, gems 0 | day 4, waiting | 1 content",
        "March 4 | day3 -> day4_move -> reward | +1000 coins +0 gems | coins 1900, gems 0 | day 5, waiting | 1 content",
        "March 5 | day4 -> day5_move -> reward | +0 coins +5 gems | coins 1900, gems 5 | day 6, waiting | 1 content",
        "March 6 | day5 -> day5_repeat -> reward | +0 coins +5 gems | coins 1900, gems 10 | day 7, waiting | 1 content",
        "March 7 | day5 -> day5_repeat -> reward | +0 coins +5 gems | coins 1900, gems 15 | day 8, waiting | 1 content",
        "March 9 | day0 -> day1_move -> reward | +100 coins +0 gems | coins 2000, gems 15 | day 2, waiting | 1 content",
    };
    EXPECT_EQ(rows, expected);
}

// ---- the level-locked popup -----------------------------------------------

struct LockedCase {
    const char* name;
    Value amount;
    const char* shown;
};
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class LevelLocked : public MapPopups, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LevelLocked, ShowsTheMedalsTheLevelNeedsAndClosesQuietlyOpened) {
    const LockedCase& c = GetParam();
    const std::size_t from = mark();
    auto stack = Main::globalStack();
    stack->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    auto made = stack->pushContentAndStart(Value(Constants::popupLevelLockedScriptFile),
                                           {Value(Table::record({{"amount", c.amount}}))});
    auto popup = std::dynamic_pointer_cast<PopupLevelLocked::LevelLocked>(made);
    ASSERT_TRUE(popup);
    // Lets the popup finish opening, so that the tap finds the button in its final place.
    run(500);
    EXPECT_EQ(NKText::textOf(*popup->amountText), c.shown);
    EXPECT_TRUE(shows(*popup, "Needed to unlock:"));
    EXPECT_EQ(soundsSince(runtime, from), std::vector<std::string>{}) << "the map plays LevelLocked, not the popup";
    tapOn(popup->okButton);
    run(500);
    EXPECT_TRUE(homeOnTop()) << contents();
    EXPECT_EQ(soundsSince(runtime, from), std::vector<std::string>{"PopupClose"});
}

// A fraction is cut and not rounded, so 4.75 shows 4. Text or a missing amount shows 0.
INSTANTIATE_TEST_SUITE_P(Amounts, LevelLocked,
                         ::testing::Values(LockedCase{"Three", Value(3), "3"}, LockedCase{"Twelve", Value(12), "12"},
                                           LockedCase{"AFraction", Value(4.75), "4"},
                                           LockedCase{"NoNumber", Value("many"), "0"},
                                           LockedCase{"Missing", Value(), "0"}),
                         [](const ::testing::TestParamInfo<LockedCase>& info) { return std::string(info.param.name); });

TEST_F(MapPopups, TheBackKeyClosesTheLevelLockedPopupAndThenReachesTheScreenAgain) {
    const std::size_t before = NKBackKeyListeners::listeners().size();
    auto stack = Main::globalStack();
    stack->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    stack->pushContentAndStart(Value(Constants::popupLevelLockedScriptFile), {Value(Table::record({{"amount", 2}}))});
    run(500);
    // The popup adds one back-key listener and must take it away on closing, or later presses
    // would go to a popup that is gone.
    EXPECT_EQ(NKBackKeyListeners::listeners().size(), before + 1);
    EXPECT_TRUE(pressBack());
    run(500);
    EXPECT_TRUE(homeOnTop()) << contents();
    EXPECT_EQ(NKBackKeyListeners::listeners().size(), before);
    // The lock that closing puts on touches has to be released, or the home screen would stay deaf
    // to taps.
    EXPECT_FALSE(NKTouchLocker::touchLock(*stack));
}

}  // namespace
