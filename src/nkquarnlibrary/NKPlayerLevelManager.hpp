#pragma once
// NKPlayerLevelManager: the player's experience and experience level, kept as
// one record in the settings store, with the total experience each level
// needs computed level by level from a configurable progression. Level-ups
// and gains are announced as "playerLevel" runtime events.
//
// A manager is a light handle: build one wherever the level is needed; every
// operation reads and writes the stored record, and every write saves the
// settings file.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKPlayerLevelManager {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKPlayerLevelManager";
inline constexpr const char* kEventName = "playerLevel";
inline constexpr const char* kGeometricProgression = "kGeometricProgression";
inline constexpr const char* kLinearProgression = "kLinearProgression";
inline constexpr const char* kConstantProgression = "kConstantProgression";
inline constexpr const char* kTabledProgression = "kTabledProgression";

class Manager : public nk::Object {
public:
    // Completes `params` in place from the defaults (nested records entry by
    // entry), creates and saves the record when absent, and copies the
    // configuration into it (in memory).
    static std::shared_ptr<Manager> create(const nk::TablePtr& params = nullptr);
    std::string typeName() const override { return "NKPlayerLevelManager"; }

    int getLevel();
    // Within [minLevel, maxLevel] only; no event, experience untouched.
    void setLevel(const std::optional<double>& level);
    void increaseLevel();
    double getCurrentExperience();
    double getExperienceDelta();
    double getExperienceDeltaToLevelUp();
    double getExperienceToLevelUp();
    // The threshold of a level (cached in the record); nothing without a level.
    std::optional<double> getExperienceForLevel(const std::optional<double>& level,
                                                const std::optional<double>& fromLevel = std::nullopt);
    double calculateExperienceForLevel(double level, const std::optional<double>& fromLevel = std::nullopt);
    void setCurrentExperience(const std::optional<double>& experience, double gain = 0);
    // Nothing for a missing or negative gain.
    void increaseExperience(const std::optional<double>& gain);
    bool isMaxed();
    // A new record from the configuration; answers the previous one.
    nk::TablePtr reset();

    void dispatchLevelManagerEvent(const std::string& phase, const nk::TablePtr& info = nullptr);
    void dispatchLevelUpEvent();
    void dispatchExperienceChangedEvent(double gain);

    // The stored record and the completed configuration.
    const nk::TablePtr& record();
    const nk::TablePtr& configuration() const { return params_; }

private:
    explicit Manager(nk::TablePtr params);
    double number(const char* field, double fallback = 0);
    double minLevel() const;
    double maxLevel() const;
    double clampLevel(double level) const;
    double increment(double level, double step) const;
    void write();
    nk::TablePtr newRecord() const;
    void copyConfiguration(const nk::TablePtr& into) const;

    nk::TablePtr params_;
    std::string key_;
    nk::TablePtr record_;
};
using ManagerPtr = std::shared_ptr<Manager>;

// The module's `new`.
inline ManagerPtr newManager(const nk::TablePtr& params = nullptr) { return Manager::create(params); }

nk::Value moduleValue();

}  // namespace NKPlayerLevelManager
