#pragma once
// ItemUpgradableParser (module "Configs.ItemUpgradableParser"): the
// upgradable part of a catalogue item, an upgrade named by the item id +
// "Upgradable" whose level i costs entry i of "price" and whose level
// information holds entry i of every other per-level list of the record.
#include <string>

#include "engine/core/Value.hpp"

namespace ItemUpgradableParser {

inline constexpr const char* kModulePath = "Configs.ItemUpgradableParser";

// The number of levels of a raw upgrade record: the entries of "price", when
// every list of the record has that many; nothing otherwise.
int levelsOf(const nk::Value& record);
// Attaches the deferred upgrade; no part without a record, without "price",
// or with lists of different lengths.
void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId);

nk::Value moduleValue();

}  // namespace ItemUpgradableParser
