#pragma once
// NKAchievementsDisplay (module "nkquarnlibrary.NKAchievementsDisplay"): shows
// each completed achievement of the runtime event "achievements" as a box
// that slides in from the top edge, stays a moment and slides out, one box at
// a time, the others waiting in a queue. The display decides whether the game
// network shows its own banner: the manager's `showBanner` is the opposite of
// `displayNotification`. The owner puts the display group on the stage.
//
// Parameters (completed from the defaults of the screen at the module's
// load): notificationX/Y, boxStyle, boxWidth/Height (200 x 50), titleStyle,
// descriptionStyle, the texts' offsets, sizes, anchors and reference points,
// imageXOffset/YOffset, anchorX/Y or referencePoint of the content,
// animateIn / animateOut ({animationType = 1 (move), animationTime,
// animationDelay, x, y, onStart, onComplete}), displayNotification,
// achievementsManager. A box shows the achievement's `info` {titleLabel,
// descriptionLabel, image}.
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "nkquarnlibrary/NKTransition.hpp"

namespace NKAchievementsDisplay {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAchievementsDisplay";
inline constexpr int kAnimationTypeMove = 1;  // kachievementsDisplayAnimationTypeMove
inline constexpr const char* kTransitionName = "notificationTransition";

class Display : public nk::Group {
public:
    Display();
    ~Display() override;
    // `manager` serves when the parameters name none.
    static std::shared_ptr<Display> create(const nk::TablePtr& params = nullptr,
                                           const NKAchievementsManager::ManagerPtr& manager = nullptr);

    void displayAchievements(const nk::TablePtr& achievements);
    void displayAchievement(const nk::TablePtr& achievement);
    void hideAchievement();
    void setDisplayNotification(bool show);
    bool displayNotification() const { return show_; }
    nk::DisplayObjectPtr newNotificationForAchievement(const nk::TablePtr& achievement);
    // Runs the animation record on the box, then `then`.
    void animate(const nk::DisplayObjectPtr& box, const nk::Value& animation, std::function<void()> then);
    void enqueueAchievement(const nk::TablePtr& achievement) { queue_.push_back(achievement); }
    nk::TablePtr dequeueAchievement();
    void checkAchievementsQueue();

    const nk::DisplayObjectPtr& notification() const { return notification_; }
    std::size_t queued() const { return queue_.size(); }
    const nk::TablePtr& params() const { return params_; }
    // Called with each achievement as its box comes in.
    void onShown(std::function<void(const nk::TablePtr& achievement)> f) { onShown_ = std::move(f); }

private:
    void boxGone(const nk::DisplayObjectPtr& box);

    nk::TablePtr params_;
    NKAchievementsManager::ManagerPtr manager_;
    bool show_ = true;
    nk::DisplayObjectPtr notification_;
    std::deque<nk::TablePtr> queue_;
    NKTransition::TransitionControls controls_;  // the box's transition, under kTransitionName
    std::function<void(const nk::TablePtr&)> onShown_;
};

using DisplayPtr = std::shared_ptr<Display>;

// The default parameters (made at the module's load from the screen of then).
const nk::TablePtr& defaults();
void load();
nk::Value moduleValue();

}  // namespace NKAchievementsDisplay
