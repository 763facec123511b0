// The daily-reward streak ("kDailyReward" of the settings file), read by a
// fresh start of the daily-reward manager, the daily-reward popup built and
// opened over it on a content stack (its ladder, its claim, a few frames of
// its animations), and a second claim.
#include <filesystem>
#include <fstream>

#include "Configs/DailyRewardConfig.hpp"
#include "Constants.hpp"
#include "DailyRewardManager.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void dailyRecord(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    auto runtime = makeRuntime();
    auto documents = runtime->directory(nk::Directory::Documents);
    std::filesystem::create_directories(documents);
    std::ofstream(documents / "NKSettingsFile.json", std::ios::binary) << R"({"kDailyReward": )" << text << "}";
    for (const char* m : {"Constants", "config", "NKConfig", "nkquarnlibrary.NKCredits"}) NKRequire::require(m);
    {
        auto manager = DailyRewardManager::create(DailyRewardConfig::build());
        manager->gameObject()->gameObject_start();
        auto stack = NKContentStack::ContentStack::create();
        stack->gameObject_start();
        stack->pushContentAndStart(nk::Value(Constants::popupDailyRewardScriptFile),
                                   {nk::Value(nk::Table::record({{"dailyRewardManager", nk::Value(manager)}}))});
        for (int i = 0; i < 70; ++i) runtime->frame(1000.0 / 60.0);
        manager->claim();
        stack->gameObject_stop();
        manager->gameObject()->gameObject_stop();
    }
    runtime.reset();
    std::filesystem::remove_all(documents);
}

}  // namespace fuzz
