#pragma once
// MapLevelButton: one level's button on the map, a group holding the level's
// skeleton "bt_level.json" (the disc with its number, the medals won, or the
// padlock with the medals it takes) and an invisible 60 x 70 touch area
// centred 5 points below its origin. A game object without broadcast names:
// its start adds the touch listener, starts the skeleton and plays the
// level's look; its stop stops the skeleton and removes the listener. A
// touch that begins on the area calls the map back and goes on to whatever
// lies below (the button does not take it).
//
// The skeleton's states: `State` (track 0) with "locked", "unlocked",
// "selected", "medal1".."medal3", "unlock", "select", "deselect" and
// "win_medal1".."win_medal3", and `Loop` with "selected_loop". When "unlock"
// completes the button sends "levelUnlocked" on the default notification center.
#include <functional>
#include <memory>

#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace MapLevelButton {

inline constexpr const char* kLevelUnlocked = "levelUnlocked";
inline constexpr const char* kSkeletonFile = "bt_level.json";
inline constexpr double kTouchWidth = 60, kTouchHeight = 70, kTouchDrop = 5;

class Button : public nk::Group {
public:
    using TouchCallback = std::function<void(Button&)>;
    // `level` is the level record (with `index`); `selected` whether it is built as the selected one.
    static std::shared_ptr<Button> create(const nk::TablePtr& level, bool selected, TouchCallback touchCallback);
    std::string typeName() const override { return "mapLevelButton"; }

    // "select" queued, "selected_loop" looping on the second state.
    void select();
    // "deselect" at once; the second state cleared.
    void deselect();
    // "unlock" at once with the sound `LevelUnlocked`; unlocked from now, selected on the next tick.
    void unlock();

    const NKGameObject::GameObjectPtr& gameObject() const { return gameObject_; }
    const nk::TablePtr& level() const { return level_; }
    bool selected() const { return selected_; }
    bool locked() const { return locked_; }
    const NKSkeleton::SkeletonPtr& skeleton() const { return skeleton_; }
    const std::shared_ptr<nk::Rect>& touchRect() const { return touchRect_; }

private:
    void build();
    void onStart();
    void onStop();

    nk::TablePtr level_;
    bool selected_ = false, locked_ = true;
    TouchCallback touchCallback_;
    NKSkeleton::SkeletonPtr skeleton_;
    std::shared_ptr<nk::Rect> touchRect_;
    // Last: its scope (the touch listener) ends before the touch area goes.
    NKGameObject::GameObjectPtr gameObject_;
};
using ButtonPtr = std::shared_ptr<Button>;

}  // namespace MapLevelButton
