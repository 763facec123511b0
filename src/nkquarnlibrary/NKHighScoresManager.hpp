#pragma once
// NKHighScoresManager (module "nkquarnlibrary.NKHighScoresManager"): per
// category, the most recent scores (newest first) and the best scores (in the
// category's order), each at most `size` long. A manager is a light handle
// over a deep copy of its configuration: every operation reads the whole
// record from its store (the JSON file `filename` in the documents directory,
// else the settings key `settingsKey`, "kHighScoresSettingsKey" by default)
// and every change writes it back at once.
#include <memory>
#include <string>

#include "engine/core/Value.hpp"

namespace NKHighScoresManager {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKHighScoresManager";
inline constexpr const char* kDefaultSettingsKey = "kHighScoresSettingsKey";
inline constexpr const char* kSortDescending = "kSortDescending";
inline constexpr const char* kSortAscending = "kSortAscending";
inline constexpr double kDefaultSize = 10;

class Manager : public nk::Object {
public:
    // Without a `categories` record every operation on a category stops.
    static std::shared_ptr<Manager> create(const nk::TablePtr& config);
    std::string typeName() const override { return "NKHighScoresManager"; }

    // The category's configuration in the manager's copy, defaults filled in:
    // `size` 10, `sort` "kSortDescending", `initialScores` empty.
    nk::TablePtr getConfigForCategory(const std::string& category);
    // {scores, highScores}; created from `initialScores` (and saved) when absent.
    nk::TablePtr getInfoForCategory(const std::string& category);
    nk::TablePtr getScoresForCategory(const std::string& category);
    nk::TablePtr getHighScoresForCategory(const std::string& category);
    // Posts to the category's leaderboard, if any, then records the score.
    void addScoreToCategory(const std::string& category, const nk::Value& score);

private:
    explicit Manager(nk::TablePtr config) : config_(std::move(config)) {}
    nk::TablePtr categories() const;
    // The file, or the settings file and key, the record is kept in.
    std::string storeName() const;
    bool leaveOutScoresThatAreNoNumbers(const nk::TablePtr& info, const std::string& category, const char* list) const;
    nk::TablePtr readRecord() const;
    void writeRecord(const nk::TablePtr& record) const;
    nk::TablePtr config_;
};

nk::Value moduleValue();

}  // namespace NKHighScoresManager
