#pragma once
// ItemViewableParser (module "Configs.ItemViewableParser"): the viewable part
// of a catalogue item: whether the player has looked at it, kept in the saved
// game's set "notviewed_" + type + "s".
#include <string>

#include "Configs/ItemPart.hpp"

namespace ItemViewableParser {

inline constexpr const char* kModulePath = "Configs.ItemViewableParser";

class Viewable : public ItemPart::Part {
public:
    using Part::Part;
    std::string typeName() const override { return "ItemViewable"; }
    bool isViewed() const { return !inSet(); }
    // Both save the row and notify ("viewed", "unViewed") whether or not the set changed.
    void view() const;
    void unView() const;
};

// Copies `notViewedSaveDBKeys` into `getNotViewedItemLookupTable` and installs `getNotViewed`.
void prepare(const nk::TablePtr& catalogue, const nk::TablePtr& raw);
void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId);
// Id -> item of every id in the type's not-viewed set (empty without a slot).
nk::TablePtr getNotViewed(const nk::TablePtr& catalogue, const std::string& type);

nk::Value moduleValue();

}  // namespace ItemViewableParser
