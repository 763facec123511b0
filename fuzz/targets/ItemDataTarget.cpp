// The item data file (assets/ItemData.json), read into the raw catalogue.
#include "Configs/ItemData.hpp"
#include "Configs/ItemUpgradableParser.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void itemData(const std::uint8_t* data, std::size_t size) {
    auto decoded = nk::json::decode(inputText(data, size));
    if (!decoded || !decoded->isTable()) return;
    try {
        auto catalogue = ItemData::itemDataOf(decoded->asTable());
        for (const auto& [id, item] : catalogue->entries())
            ItemUpgradableParser::levelsOf(item["upgradable"]);
    } catch (const nk::Error&) {
        // refused naming the missing record
    }
}

}  // namespace fuzz
