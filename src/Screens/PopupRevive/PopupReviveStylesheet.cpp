/*
 * Builds the record of styles for the revive popup, and gives callers the record that the module
 * loader holds for it.
 */
#include "Screens/PopupRevive/PopupReviveStylesheet.hpp"

#include "GeneralStylesheet.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace PopupReviveStylesheet {

using nk::Table;

nk::Value moduleValue() {
    auto general = GeneralStylesheet::sheet();
    // The gem takes imageSheet and sheetInfo from the general style, so it follows whatever sheet
    // that style names.
    return nk::Value(Table::record(
        {{"box", Table::record({{"Panel", general->get("box")["Default"]}})},
         {"image", Table::record({{"Gem", Table::record({{"name", "gem"},
                                                         {"imageSheet", general->get("imageSheet")},
                                                         {"sheetInfo", general->get("sheetInfo")}})}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

}  // namespace PopupReviveStylesheet
