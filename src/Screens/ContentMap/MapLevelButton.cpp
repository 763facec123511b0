/*
 * Draws one level on the map as a skeleton and reports touches on it. One-shot animations run in
 * the state "State" and the selection's loop in "Loop", so the two can be changed apart. The
 * button keeps its own selected and locked flags but decides nothing: a touch only calls back, and
 * the map answers with select, deselect or unlock. When the "unlock" animation completes, a
 * broadcast tells the map to take touches again.
 */
#include "Screens/ContentMap/MapLevelButton.hpp"

#include <string>

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentMap/ContentMapConstants.hpp"
#include "Screens/ContentMap/ContentMapStylesheet.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace MapLevelButton {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kState = "State";
constexpr const char* kLoop = "Loop";
constexpr const char* kStateAnimations[] = {"locked", "unlocked", "selected", "medal1", "medal2", "medal3",
                                            "unlock", "select", "deselect", "win_medal1", "win_medal2", "win_medal3"};
// The medal flags of `savedInfos.medals`, in the order of "medal1".."medal3".
constexpr const char* kMedals[] = {"bosses", "survivors", "enemies"};

// A missing number reads as 0. The integer step matters for the look: std::to_string of the double
// 12 would give "12.000000", not "12".
std::string whole(const Value& v) { return std::to_string(nk::clampedInteger<long long>(v.asNumber(0))); }

nk::TablePtr textAttachment(const char* style, const std::string& label) {
    return Table::record({{"style", ContentMapStylesheet::textStyle(style)}, {"label", label}});
}

}  // namespace

// The level must not be null. Its fields are stored before build, which reads the index and the
// medals needed for the two texts.
std::shared_ptr<Button> Button::create(const nk::TablePtr& level, bool selected, TouchCallback touchCallback) {
    auto b = std::make_shared<Button>();
    b->level_ = level;
    b->selected_ = selected;
    b->locked_ = level->get("locked").truthy();
    b->touchCallback_ = std::move(touchCallback);
    b->build();
    return b;
}

void Button::build() {
    auto animations = Table::make();
    for (const char* name : kStateAnimations) animations->append(name);
    auto completed = nk::makeFunction([](const nk::Values& args) {
        auto entry = nk::arg(args, 1).as<NKSkeleton::TrackEntry>();
        // Every animation of "State" that completes comes through here, so the name is tested:
        // only "unlock" may end the map's touch lock.
        if (entry && entry->animationName() == "unlock") NKNotification::defaultCenter().notify(kLevelUnlocked);
        return nk::Values{};
    }, "levelButtonCompleted");
    auto states = Table::record(
        {{"zIndex", Table::list({kState, kLoop})},
         {kState, Table::record({{"animations", animations}, {"onComplete", completed}})},
         {kLoop, Table::record({{"animations", Table::list({"selected_loop"})}})}});
    auto texts = Table::record({{"levelnumber", textAttachment("LevelNumber", whole(level_->get("index")))},
                                {"medalsnumber", textAttachment("MedalsNumber", whole(level_->get("medalsToUnlock")))}});
    skeleton_ = NKSkeleton::newSkeleton(Table::record(
        {{"json", std::string(Constants::mapContentResourcesFolder) + kSkeletonFile},
         {"baseImageSheetFolder", Constants::mapContentResourcesFolder},
         {"baseSheetInfoPath", Constants::mapContentResourcesPath},
         {"animationStates", states},
         {"mixes", Table::make()},
         {"gameObject", Table::record({{"notifications", ContentMapConstants::notifications()}})},
         {"customAttachmentConfigs", Table::record({{"text", texts}})}}));
    insert(skeleton_->group());

    // The touch area is a rectangle of fixed size, independent of the animated picture. It is
    // invisible, so it has to be made hit-testable explicitly to receive touches.
    touchRect_ = nk::Rect::create(kTouchWidth, kTouchHeight);
    touchRect_->setVisible(false);
    touchRect_->setHitTestable(true);
    touchRect_->setPosition(0, kTouchDrop);
    insert(touchRect_);

    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [this](NKGameObject::GameObject&, const nk::Values&) { onStart(); };
    callbacks.onStop = [this](NKGameObject::GameObject&, const nk::Values&) { onStop(); };
    gameObject_ = NKGameObject::addFeaturesTo(Value(self()), std::move(callbacks));
}

void Button::onStart() {
    auto id = touchRect_->addEventListener("touch", [this](nk::DisplayEvent& e) {
        if (e.phase == "began" && touchCallback_) touchCallback_(*this);
        return false;
    });
    // The listener's removal is handed to the game object's scope, which is why onStop does not
    // remove it.
    gameObject_->scope().hold<&nk::DisplayObject::removeEventListener>(static_cast<nk::DisplayObject&>(*touchRect_), id);
    skeleton_->gameObject()->gameObject_start();
    if (locked_) {
        skeleton_->setAnimationByName("locked");
        // A locked level shows neither selection nor medals, even when it was created as the
        // selected one.
        return;
    }
    if (selected_) {
        skeleton_->setAnimationByName("selected");
        skeleton_->setAnimationByName("selected_loop", true, 1);
    } else {
        skeleton_->setAnimationByName("unlocked");
    }
    Value medals = level_->get("savedInfos")["medals"];
    for (std::size_t i = 0; i < std::size(kMedals); ++i) {
        // The medals are added behind the state animation set above, so they do not replace it.
        // The flag's place gives the name: "survivors" is at 1 and plays "medal2".
        if (medals[kMedals[i]].truthy()) skeleton_->addAnimationByName("medal" + std::to_string(i + 1));
    }
}

void Button::onStop() { skeleton_->gameObject()->gameObject_stop(); }

void Button::select() {
    selected_ = true;
    // Added, not set: after unlock() the "unlock" animation is still running, and replacing it
    // would cut off the completion the map waits for. The loop has a state of its own and can
    // start at once.
    skeleton_->addAnimationByName("select");
    skeleton_->setAnimationByName("selected_loop", true, 1);
}

void Button::deselect() {
    selected_ = false;
    skeleton_->setAnimationByName("deselect");
    // "deselect" runs in the other state and would leave the loop playing, so its tracks are
    // cleared separately.
    skeleton_->states().at(kLoop)->clearTracks();
}

void Button::unlock() {
    skeleton_->setAnimationByName("unlock");
    NKAudio::playSound(NKAudioConfig::sound("LevelUnlocked"));
    // The flag falls at once, not at the animation's end, so from here on the map treats a touch
    // on this button as one on an open level.
    locked_ = false;
    // The selection goes through a timer of 0 instead of a direct call; select() then queues its
    // animation behind "unlock".
    gameObject_->startTimer(0, [this](const NKPausableTimer::TimerEvent&) { select(); });
}

}  // namespace MapLevelButton
