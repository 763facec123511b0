#pragma once
// PopupDailyReward (module "Screens.PopupDailyReward.PopupDailyReward",
// `popupDailyRewardScriptFile`): the five-day reward ladder of the daily
// reward, drawn by the skeleton "daily.json". A due reward is claimed the
// moment the popup starts, before any animation, so it is credited even when
// the player closes the popup at once; 800 ms later the day's tile lights up
// and the reward won shows. When nothing is due it says to come back
// tomorrow. "Claim!", OK and the back key only close it.
//
// Parameters: {dailyRewardManager, gameObjectNotifications}: the map's
// manager and broadcast record; opened without a manager (directly, as
// `--content` does), it runs one of the game's rewards itself. The texts are written when the popup is
// built, from the streak record as it stood before the claim.
#include <memory>
#include <string>

#include "DailyRewardManager.hpp"
#include "Screens/PopupBase.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace PopupDailyReward {

inline constexpr double kBoxWidth = 264, kBoxHeight = 293;
// The skeleton's origin above the box centre.
inline constexpr double kSkeletonRise = 10;
inline constexpr double kMoveDelay = 800;
// The skeleton's one animation state.
inline constexpr const char* kState = "State";

class DailyReward : public PopupBase::Popup {
public:
    static std::shared_ptr<DailyReward> create(const nk::Value& params);
    std::string typeName() const override { return "popupDailyReward"; }

    // "Claim!" (`claimed`) or OK and the back key.
    void closeButtonEvent(bool claimed);

    std::shared_ptr<DailyRewardManager> dailyRewardManager;
    // The streak record {day, active} as it stood when the popup was built.
    nk::TablePtr dailyRewardData;
    nk::DisplayObjectPtr box;
    NKSkeleton::SkeletonPtr skeleton;

protected:
    void opened() override;
    void closed(const nk::Values& popArgs) override;

private:
    void build(const nk::Value& notifications);
    nk::TablePtr attachments();
    void setup();
    void playMove();
    void animationStarted(const std::string& animation);

    long long day_ = 1;
    // The manager the popup made for itself when it was given none.
    std::shared_ptr<DailyRewardManager> ownManager_;
};

// The day shown: the streak's day, at most 6 (every day from the sixth on looks alike).
long long displayDayOf(long long day);
// The ladder animation of a display day ("day0" for day 1 ... "day5" for day 6).
std::string stateAnimationOf(long long displayDay);
// The move after the claim ("day1_move" ... "day5_move", "day5_repeat" from day 6).
std::string moveAnimationOf(long long displayDay);
// Its sound: `DailyRewardMove` for days 1 to 4, `DailyRewardMoveDay5`, `DailyRewardRepeat`.
const char* moveSoundOf(long long displayDay);
// "%d %s!" of a ladder entry {currency, amount}: "100 coins!", "5 gems!".
std::string rewardTextOf(const nk::Value& level);

nk::Value moduleValue();

}  // namespace PopupDailyReward
