/*
 * Holds one fixed table that pairs each tab's name with the function that makes its module record.
 */
#include "Gallery/GalleryTabs.hpp"

#include "Gallery/AdsTab.hpp"
#include "Gallery/BackgroundsTab.hpp"
#include "Gallery/ButtonsTab.hpp"
#include "Gallery/EngagementTab.hpp"
#include "Gallery/InputTab.hpp"
#include "Gallery/ListsTab.hpp"
#include "Gallery/MetersTab.hpp"
#include "Gallery/OldEconomyTab.hpp"
#include "Gallery/OldServicesTab.hpp"
#include "Gallery/OldStylesTab.hpp"
#include "Gallery/PagesTab.hpp"
#include "Gallery/TabViewTab.hpp"

namespace GalleryTabs {

const std::vector<Row>& rows() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The entries are function pointers: listing a tab here runs none of its code, and its
    // record is made when a caller calls the pointer.
    static const std::vector<Row> table = {
        {"Buttons", &ButtonsTab::module},
        {"TabView", &TabViewTab::module},
        {"Lists", &ListsTab::module},
        {"Backgrounds", &BackgroundsTab::module},
        {"Meters", &MetersTab::module},
        {"Pages & map", &PagesTab::module},
        {"Input", &InputTab::module},
        {"OldStyles", &OldStylesTab::module},
        {"OldEconomy", &OldEconomyTab::module},
        {"OldServices", &OldServicesTab::module},
        {"Ads", &AdsTab::module},
        {"Engagement", &EngagementTab::module},
    };
    return table;
}

}  // namespace GalleryTabs
