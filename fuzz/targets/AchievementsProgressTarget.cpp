// The achievements' progress file, read by a manager of conditions of every
// kind and steps, then events, a level raise, the percentages and a save.
#include <filesystem>
#include <fstream>

#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKAchievementsManager.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void achievementsProgress(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    auto runtime = makeRuntime();
    // Kept in a variable because the folder is removed after the runtime that names it is gone.
    auto documents = runtime->directory(nk::Directory::Documents);
    std::filesystem::create_directories(documents);
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the manager is created.
    std::ofstream(documents / NKAchievementsManager::kDefaultFile, std::ios::binary) << text;
    // The four records differ in form: one without an id, one with a text id and steps, one with a
    // numeric id, and one with only a level.
    auto config = nk::json::decode(R"({"achievementsBufferSize": 4, "achievements": [
        {"conditions": {"kill": {"value": 10, "cumulative": true, "persists": true}, "score": {"value": 5, "evalFunc": "evalEqual"}}},
        {"id": "steps", "sequentialConditions": [{"kill": {"value": 1, "cumulative": true}}, {"score": {"value": 3, "evalFunc": "evalLower"}}]},
        {"id": 7, "conditions": {"score": {"value": 2, "evalFunc": "evalNotEqual", "persists": true}}}, {"level": 1}]})");
    auto manager = NKAchievementsManager::create(*config);
    // Each event comes twice, so the second meets whatever state the first left.
    for (const char* event : {"kill", "score", "kill", "score"}) manager->postEvent(event, nk::Table::record({{"value", 4}}));
    auto tracked = manager->getCurrentAchievements();
    // Table positions start at 1, so the loop includes length().
    for (std::size_t i = 1; i <= tracked->length(); ++i) {
        auto definition = tracked->get(static_cast<double>(i)).asTable();
        (void)manager->getAchievementCompletePercent(definition);
        (void)manager->getPersistAchievementCompletePercent(definition);
    }
    manager->updateLevel();
    manager->save();
    // The runtime goes before its folder, so files written while it closes are removed too.
    runtime.reset();
    std::filesystem::remove_all(documents);
}

}  // namespace fuzz
