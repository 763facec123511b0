#pragma once
// NKGameLevelsManager (module "nkquarnlibrary.NKGameLevelsManager"): the
// player's progress through an ordered list of levels, kept in one value of
// the settings store under `key`: {currentLevel, levels}, one saved entry per
// level (its progress record with `locked`). Handed-out level records carry
// their place and share their saved entry, so a change to a record's
// `savedInfos` is a change to the stored value.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKGameLevelsManager {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGameLevelsManager";
inline constexpr const char* kDefaultKey = "NKGameLevelsManager";

class Manager : public nk::Object {
public:
    // Fills missing parameters in `params` (`key`, `initialLevel` 1, `levels`),
    // completes the stored value from the level list and writes it.
    static std::shared_ptr<Manager> create(const nk::TablePtr& params);
    std::string typeName() const override { return "NKGameLevelsManager"; }

    // The decorated level record, or null when the list has none there.
    nk::TablePtr getLevelForIndex(double index);
    nk::TablePtr getLevelForName(const std::string& name);
    nk::TablePtr getLevel();
    // A place, or the place of a named level; anything else stops with a message.
    bool setLevel(const nk::Value& indexOrName);
    bool goToNextLevel(bool unlock);
    bool goToPreviousLevel(bool unlock);
    void setLevelLockedByIndex(double index, bool locked);
    void setLevelLockedByName(const std::string& name, bool locked);
    std::optional<double> levelIndexByName(const std::string& name) const;

    const std::string& key() const { return key_; }
    const nk::TablePtr& savedInfos() const { return saved_; }
    const nk::TablePtr& levels() const { return levels_; }
    const nk::TablePtr& names() const { return names_; }

private:
    Manager() = default;
    bool step(double by, bool unlock);
    nk::TablePtr storedLevels() const;
    void writeSettings() const;

    std::string key_;
    nk::TablePtr saved_, levels_, names_;
};

nk::Value moduleValue();

}  // namespace NKGameLevelsManager
