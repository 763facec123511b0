/*
 * Shows the daily reward ladder as a skeleton in a box and claims an active reward as soon as the
 * popup opens. create() finds or makes the manager and copies its record before anything is built,
 * because the texts and icons depend on the day. setup() then either claims and schedules the move
 * animation or queues "collected". The buttons and the back key all end in closeButtonEvent(),
 * where claiming changes only the sound. `dailyRewardData` and `day_` stay as they were at
 * creation, so the claim does not change the day shown.
 */
#include "Screens/PopupDailyReward/PopupDailyReward.hpp"

#include <algorithm>

#include "Configs/DailyRewardConfig.hpp"
#include "Constants.hpp"
#include "GeneralStylesheet.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/PopupDailyReward/PopupDailyRewardStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace PopupDailyReward {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKContentStack::ContentStack;

namespace {

constexpr const char* kSoftCurrency = "kCreditSoftCurrency";
constexpr long long kLadderDays = 5;

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// The whole amount of a ladder entry as shown.
std::string amountOf(const Value& level) {
    // A missing or negative amount shows as 0, and anything above 999999999 shows as that number.
    return std::to_string(nk::clampedInteger<long long>(level["amount"].asNumber(0), 0, 999999999));
}

nk::FunctionPtr routine(std::function<void()> f, const char* name) {
    return nk::makeFunction([f = std::move(f)](const nk::Values&) {
        f();
        return nk::Values{};
    }, name);
}

}  // namespace

// Brings every day into 1 to 6, where 6 means past the end of the ladder: 0 gives 1, 5 stays 5,
// and 6 and 40 both give 6.
long long displayDayOf(long long day) { return std::clamp<long long>(day, 1, kLadderDays + 1); }

// The resting state counts the days before this one: day 1 gives "day0", day 3 gives "day2", and
// day 9, clamped to 6, gives "day5".
std::string stateAnimationOf(long long displayDay) { return "day" + std::to_string(displayDayOf(displayDay) - 1); }

// Day 3 gives "day3_move" and day 5 "day5_move"; from day 6 on it is "day5_repeat", as there is no
// further rung to move to.
std::string moveAnimationOf(long long displayDay) {
    long long d = displayDayOf(displayDay);
    return d > kLadderDays ? "day5_repeat" : "day" + std::to_string(d) + "_move";
}

// Follows the same split as moveAnimationOf: days 1 to 4 share one sound, while day 5 and the
// repeats each have their own.
const char* moveSoundOf(long long displayDay) {
    long long d = displayDayOf(displayDay);
    return d > kLadderDays ? "DailyRewardRepeat" : d == kLadderDays ? "DailyRewardMoveDay5" : "DailyRewardMove";
}

// Any currency other than the soft one reads as gems. A soft amount of 250 gives "250 coins!".
std::string rewardTextOf(const Value& level) {
    const char* name = level["currency"] == Value(kSoftCurrency) ? "coins" : "gems";
    return amountOf(level) + " " + name + "!";
}

std::shared_ptr<DailyReward> DailyReward::create(const Value& params) {
    auto popup = std::make_shared<DailyReward>();
    Value manager = params.isTable() ? params["dailyRewardManager"] : Value();
    popup->dailyRewardManager = manager.as<DailyRewardManager>();
    if (!popup->dailyRewardManager) {
        // Opened on its own (`--content`): a manager of the game's rewards, running while the popup lives.
        popup->ownManager_ = DailyRewardManager::create(DailyRewardConfig::build());
        popup->ownManager_->gameObject()->gameObject_start();
        popup->dailyRewardManager = popup->ownManager_;
    }
    Value record = popup->dailyRewardManager->getData();
    popup->dailyRewardData = record.isTable() ? NKTable::copy(record.asTable()) : Table::make();
    popup->day_ = DailyRewardManager::dayOf(Value(popup->dailyRewardData));
    Value notifications = params.isTable() ? params["gameObjectNotifications"] : Value();
    // The base comes first: it inserts the touch catcher, which must lie beneath the box and
    // skeleton that build() adds.
    popup->buildBase(Table::record({{"gameObjectNotifications", notifications}}));
    popup->build(notifications);
    return popup;
}

TablePtr DailyReward::attachments() {
    namespace Style = PopupDailyRewardStylesheet;
    TablePtr levels = dailyRewardManager->config()->get("levels").asTable();
    // Today's level is looked up with the unclamped day, leaving days past the fifth to levelFor,
    // while the loop below asks only for days 1 to 5.
    Value today = DailyRewardConfig::levelFor(levels, static_cast<double>(day_));
    auto texts = Table::record({{"title", Style::text("Title", "Daily Reward!")},
                                {"message", Style::text("Message", "Come back tomorrow for bigger rewards!")},
                                {"today", Style::text("Today", "Today")},
                                {"rewardtext1", Style::text("RewardText1", "You won")},
                                {"rewardtext2", Style::text("RewardText2", rewardTextOf(today))},
                                {"collected1", Style::text("Collected1", "You've already collected")},
                                {"collected2", Style::text("Collected2", "Come back tomorrow!")}});
    auto images = Table::record(
        {{"rewardicon", Style::image(today["currency"] == Value(kSoftCurrency) ? "reward_coins" : "reward_gems")}});
    for (long long d = 1; d <= kLadderDays; ++d) {
        Value level = DailyRewardConfig::levelFor(levels, static_cast<double>(d));
        const std::string n = std::to_string(d);
        texts->set("rewardvalue" + n, Style::text("RewardValue", amountOf(level)));
        // The last rung stands for all later days too: the labels run "Day 1" to "Day 4", then
        // "Day 5+".
        texts->set("day" + n, Style::text("Day", d < kLadderDays ? "Day " + n : "Day " + n + "+"));
        images->set("iconday" + n, Style::image(level["icon"].asString("")));
    }
    // Both button handlers hold a plain `this`, so they must not be called once the popup is gone.
    auto ok = Table::record({{"buttonType", "oldButton"},
                             {"style", Style::okButtonStyle()},
                             {"label", "OK"},
                             {"onRelease", routine([this] { closeButtonEvent(false); }, "dailyRewardOk")}});
    auto claim = Table::record({{"buttonType", "oldButton"},
                                {"style", NKTable::copy(GeneralStylesheet::sheet()->get("button")["Green"].asTable())},
                                {"label", "Claim!"},
                                {"onRelease", routine([this] { closeButtonEvent(true); }, "dailyRewardClaim")}});
    return Table::record({{"text", texts}, {"image", images}, {"button", Table::record({{"ok", ok}, {"claim", claim}})}});
}

void DailyReward::build(const Value& notifications) {
    box = ScreenParts::generalBox(kBoxWidth, kBoxHeight, 0, 0);
    insert(box);
    // The list must cover every name the popup can queue: the results of stateAnimationOf and
    // moveAnimationOf, plus "collected" and "reward". A new animation has to be added here too.
    auto animations = Table::list({"day0", "day1", "day2", "day3", "day4", "day5", "day1_move", "day2_move",
                                   "day3_move", "day4_move", "day5_move", "day5_repeat", "collected", "reward"});
    auto started = nk::makeFunction([this](const nk::Values& a) {
        if (auto entry = nk::arg(a, 1).as<NKSkeleton::TrackEntry>()) animationStarted(entry->animationName());
        return nk::Values{};
    }, "dailyRewardAnimationStarted");
    const std::string folder = Constants::popupDailyRewardResourcesFolder;
    skeleton = NKSkeleton::newSkeleton(Table::record(
        {{"json", folder + "daily.json"},
         {"baseImageSheetFolder", folder},
         {"baseSheetInfoPath", Constants::popupDailyRewardResourcesPath},
         {"animationStates", Table::record({{kState, Table::record({{"animations", animations}, {"onStart", started}})}})},
         {"mixes", Table::make()},
         {"gameObject", Table::record({{"notifications", notifications}})},
         {"customAttachmentConfigs", attachments()}}));
    skeleton->group()->setPosition(0, -kSkeletonRise);
    insert(skeleton->group());
    // The back key closes like OK, with the plain closing sound.
    setBackKeyListener([this] { closeButtonEvent(false); });
}

void DailyReward::opened() {
    play("PopupOpen");
    // The skeleton's game object is started before setup() queues the first animations on it.
    skeleton->gameObject()->gameObject_start();
    setup();
}

void DailyReward::setup() {
    const long long shown = displayDayOf(day_);
    skeleton->addAnimationByName(stateAnimationOf(shown));
    // Reads the copy taken at creation, so claim() below cannot affect which branch is taken.
    if (dailyRewardData->get("active") == Value(true)) {
        gameObject().startTimer(kMoveDelay, [this](const NKPausableTimer::TimerEvent&) { playMove(); });
        // The claim waits neither for the move nor for the Claim button, so closing the popup
        // early does not lose the reward.
        dailyRewardManager->claim();
    } else {
        skeleton->addAnimationByName("collected");
    }
}

void DailyReward::playMove() {
    // A popup already on its way out skips the move and its sound.
    if (closing()) return;
    const long long shown = displayDayOf(day_);
    play(moveSoundOf(shown));
    skeleton->addAnimationByName(moveAnimationOf(shown));
    // Queued behind the move; the sound of the reward is left to animationStarted(), which keeps
    // it in step with the animation however long the move lasts.
    skeleton->addAnimationByName("reward");
}

void DailyReward::animationStarted(const std::string& animation) {
    if (animation == "reward") play("DailyReward");
}

void DailyReward::closeButtonEvent(bool claimed) {
    // finish() would refuse a second call by itself, but without this test a second tap would
    // still play its sound.
    if (closing()) return;
    deactivate();
    play(claimed ? "DailyRewardClaim" : "PopupClose");
    finish();
}

// Runs before the base's own stop. The pop arguments are of no use here, as closeButtonEvent()
// calls finish() without any.
void DailyReward::closed(const nk::Values&) {
    skeleton->gameObject()->gameObject_stop();
    if (ownManager_) ownManager_->gameObject()->gameObject_stop();
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return DailyReward::create(nk::arg(args, 0));
    });
}

}  // namespace PopupDailyReward
