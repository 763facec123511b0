#pragma once
// NKAchievementsManager (module "nkquarnlibrary.NKAchievementsManager"): the
// player's achievements, defined in data. Each belongs to a level and
// completes when conditions on named game events hold, all at once
// (`conditions`) or in steps (`sequentialConditions`). Completions go out as
// the runtime event "achievements" {phase = "completed", achievements,
// showBanner}; raising the level as {phase = "levelup"}.
//
// Progress lives in a JSON table file (`json`, "NKAchievementsManagerFile.json")
// keyed by achievement id as decimal text for ids given by list position; the
// current level in the settings store under `currentLevelKey`. One manager at a
// time: `create` publishes it as the global `AchievementsManager`, and the
// progress of whichever manager that holds is saved on suspend and exit.
#include <memory>
#include <string>

#include "engine/core/Value.hpp"

namespace NKAchievementsManager {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAchievementsManager";
inline constexpr const char* kEventName = "achievements";
inline constexpr const char* kDefaultFile = "NKAchievementsManagerFile.json";
inline constexpr const char* kDefaultLevelKey = "NKAchievementsManagerCurrentLevel";
inline constexpr const char* kGlobal = "AchievementsManager";

class Manager : public nk::Object {
public:
    // Works on a deep copy of `config`; stops ("ERROR : NKAchievementsManager :
    // init - ...") naming the position of a definition that does not read.
    explicit Manager(const nk::TablePtr& config);
    std::string typeName() const override { return "NKAchievementsManager"; }

    void init();
    void save();
    void postEvent(const std::string& name, const nk::Value& params);
    void reset();
    void clean();
    int getCurrentLevel() const { return currentLevel_; }
    void setCurrentLevel(const nk::Value& level);
    void updateLevel();
    nk::TablePtr getAchievementsForLevel(int level);
    // The tracked list (built on first use, rebuilt with `reload`).
    nk::TablePtr getCurrentAchievements(bool reload = false);
    const nk::TablePtr& eventsLookupTable();
    nk::TablePtr getCurrentCompletedAchievements();
    void updateCurrentAchievements() { getCurrentAchievements(true); }
    void forceCompleteAchievement(const nk::TablePtr& definition);
    void setShowBanner(bool show) { showBanner_ = show; }
    bool showBanner() const { return showBanner_; }

    static double getConditionCompletePercent(const nk::Value& condition, const nk::Value& progress);
    static double getConditionsCompletePercent(const nk::Value& conditions, const nk::Value& progress);
    static double getSequentialConditionsCompletePercent(const nk::Value& steps, const nk::Value& progress);
    double getAchievementCompletePercent(const nk::TablePtr& definition);
    double getPersistAchievementCompletePercent(const nk::TablePtr& definition);

    const nk::TablePtr& config() const { return config_; }
    const nk::TablePtr& loadedAchievements() const { return definitions_; }
    const nk::TablePtr& savedAchievementsInfo() const { return progress_; }
    int totalLevels() const { return totalLevels_; }
    // The progress record of a definition (made when missing).
    nk::TablePtr progressOf(const nk::TablePtr& definition);

private:
    void loadDefinitions();
    void complete(const std::vector<nk::TablePtr>& completed);
    void copyProgressOnto(const nk::TablePtr& definition);

    nk::TablePtr config_, definitions_, progress_ = nk::Table::make();
    nk::TablePtr current_, lookup_;
    std::string file_, levelKey_;
    int currentLevel_ = 0, totalLevels_ = 0;
    bool showBanner_ = true;
};

using ManagerPtr = std::shared_ptr<Manager>;

// `new`: makes a manager, publishes it, runs `init`. A configuration is required.
ManagerPtr create(const nk::Value& config);
// The published manager, or null.
ManagerPtr current();

nk::Value moduleValue();

}  // namespace NKAchievementsManager
