// A tag container ("TagContainers/<id>.json" in the documents), read by a
// fresh start of the tunables: the run's constants and every enemy type's
// numbers as the waves manager reads them.
#include <filesystem>
#include <fstream>

#include "NKConfig/NKTagsManagerConfig.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "Screens/ContentGame/TunableRanges.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {
constexpr const char* kEnemyTypes[] = {
    "kEnemyJetpack",     "kEnemyChopperSmall", "kEnemyMinionChopper",
    "kEnemyTower",       "kEnemyTank",         "kEnemyChopperBig",
    "kEnemyMegaChopper", "kEnemyMegaTank",     "kEnemyFlyingFortress"};
}  // namespace

void tagContainer(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    // The container is read once per runtime: each input gets its own.
    auto runtime = makeRuntime();
    auto folder = runtime->directory(nk::Directory::Documents) / "TagContainers";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::string(NKTagsManagerConfig::kGoogleId) + ".json"),
                  std::ios::binary)
        << text;
    NKRequire::require("NKConfig");
    ScreenGameConstants::build();
    for (const char* type : kEnemyTypes) {
        auto stats = NKTagsManager::getTable(type, TunableRanges::run());
        for (const char* field : {"normalHp", "coinsOnDeath", "score", "collisionDamage"})
            stats->get(field);
        nk::Value weapons = stats->get("weapons");
        for (std::size_t i = 1; weapons.isTable() && i <= weapons.asTable()->length(); ++i) {
            nk::Value weapon = weapons[static_cast<double>(i)];
            weapon["damage"];
            weapon["shootDelay"];
        }
    }
    std::filesystem::remove_all(runtime->directory(nk::Directory::Documents));
}

}  // namespace fuzz
