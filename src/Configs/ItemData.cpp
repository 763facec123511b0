#include "Configs/ItemData.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace ItemData {

namespace {
struct State {
    nk::TablePtr items = nk::Table::make();
};
}  // namespace

void load() {
    auto items = NKTableToFile::readRecord(kFileName, nk::Directory::Resource);
    nk::rt().service<State>().items = items ? items : nk::Table::make();
}

nk::TablePtr newItemData() {
    auto data = NKTable::copy(nk::rt().service<State>().items);
    auto equip = nk::Table::make(), unlock = nk::Table::make(), notViewed = nk::Table::make();
    for (const char* type : kSlotTypes) {
        std::string t = type;
        equip->set(t, "equipped_" + t);
        unlock->set(t, "unlocked_" + t + "s");
        notViewed->set(t, "notviewed_" + t + "s");
    }
    data->set("equipSaveDBKeys", equip);
    data->set("unlockSaveDBKeys", unlock);
    data->set("notViewedSaveDBKeys", notViewed);
    return data;
}

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values&) { return nk::Value(newItemData()); },
                                                        "ItemData.new")}});
}

}  // namespace ItemData
