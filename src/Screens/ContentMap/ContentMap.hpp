#pragma once
// ContentMap (module "Screens.ContentMap.ContentMap", `mapContentScriptFile`):
// the level map, the hub between runs. One MapLevelButton per level of the
// level list at the level's position on "bg_map.jpg", the selected level's
// name and difficulty (one pip per point) at the top left, the coin and gem
// counters at the top right, and along the bottom home, help, daily reward
// (with its marker while a reward is due) and Play, which leads to the
// hangar of the selected level.
//
// Parameters {lastLevelIndex} (optional): the level to select; anything but
// an unlocked level's place selects the highest unlocked level. When the
// highest unlocked level is complete and the medals won reach the next
// level's `medalsToUnlock`, that level unlocks 1000 ms after the start (saved
// at once) and is selected; the whole map is touch-locked until its "unlock"
// animation has ended. At most one level unlocks per visit, and none once
// the map has begun to leave.
#include <cstddef>
#include <memory>
#include <vector>

#include "DailyRewardManager.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/ContentMap/MapLevelButton.hpp"
#include "Screens/MenuCounters.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentMap {

// How long after its start the map unlocks the level earned.
inline constexpr double kUnlockDelay = 1000;

class Map : public ContentFade::Screen {
public:
    static std::shared_ptr<Map> create(const nk::Value& params);
    std::string typeName() const override { return "contentMap"; }

    void levelTouched(MapLevelButton::Button& button);
    void playButtonEvent();
    void homeButtonEvent();
    void tutorialButtonEvent();
    void dailyRewardButtonEvent();
    void softCurrencyButtonEvent();
    void hardCurrencyButtonEvent();

    std::shared_ptr<NKGameLevelsManager::Manager> levelsManager;
    std::shared_ptr<DailyRewardManager> dailyRewardManager;
    int totalMedals = 0;
    nk::TablePtr highestUnlockedLevel;
    std::size_t selectedLevelIndex = 1;  // from 1, in level order
    std::vector<MapLevelButton::ButtonPtr> buttons;
    MenuCounters::Counters counters;
    nk::DisplayObjectPtr title, subtitle, dailyRewardMarker;
    widget::WidgetPtr homeButton, tutorialButton, dailyRewardButton, playButton;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build(const nk::Value& params);
    void buildControls();
    MapLevelButton::Button& selectedButton() const { return *buttons[selectedLevelIndex - 1]; }
    void showSelectedLevel();
    void fitTitle();
    void refreshMarker();
    void startAutomaticUnlock();
    void unlockLevel(std::size_t index);

    // Heard from the automatic unlock until the unlocking button's animation ends.
    nk::FunctionPtr unlockListener_;
};

// "Difficulty " with one pip (U+00AE in the game font) per point, and a line break.
std::string difficultyText(double difficulty);
// The number of medals won over every level's `savedInfos.medals`.
int countMedals(NKGameLevelsManager::Manager& levels);

nk::Value moduleValue();

}  // namespace ContentMap
