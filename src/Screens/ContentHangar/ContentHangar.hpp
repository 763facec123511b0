#pragma once
// ContentHangar (module "Screens.ContentHangar.ContentHangar",
// `hangarContentScriptFile`): the screen before a level's briefing, for the
// level record of the parameter `level`. It shows the helicopter in its
// current armour, main gun and drones, the coin and gem counters, and one row
// per id of the configuration's `upgradablesOrder` (name, icon, level bars,
// the next level's price, upgrade button) in two columns of five. An upgrade
// is bought on the spot; too little of the priced credit opens the
// missing-credit popup over the backdrop. Done leads to the briefing of the
// same level, Back to the level map, which selects the level again.
#include <memory>
#include <string>
#include <vector>

#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/MenuCounters.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace ContentHangar {

// The grid's places: two columns of five rows.
inline constexpr std::size_t kGridPlaces = 10;
// The upgrades' price key.
inline constexpr const char* kCurrency = "currency";
// The helicopter skeleton's one animation state.
inline constexpr const char* kChopperState = "Chopper";

// What the helicopter wears: the level-info values of armour and main gun, and the drone amount.
struct Setup {
    std::string armor, weapon;
    int drones = 0;
};

struct Row {
    std::string id;
    NKUpgradables::UpgradablePtr upgradable;
    nk::GroupPtr group;
    nk::GroupPtr price;  // null once the item is at its last level
    nk::DisplayObjectPtr priceText;
    // Per bar, the lit image (shown over the unlit one when lit).
    std::vector<nk::DisplayObjectPtr> litBars;
    NKStateButton::StateButtonPtr button;
};

class Hangar : public ContentFade::Screen {
public:
    static std::shared_ptr<Hangar> create(const nk::Value& params);
    std::string typeName() const override { return "contentHangar"; }

    void upgradeButtonEvent(std::size_t row);
    void playButtonEvent();
    void backButtonEvent();
    void softCurrencyButtonEvent();
    void hardCurrencyButtonEvent();

    nk::TablePtr level;
    std::vector<Row> rows;
    Setup currentSetup;
    MenuCounters::Counters counters;
    widget::WidgetPtr backButton, doneButton;
    // The helicopter wearing `currentSetup` ("chopperupgrades.json").
    NKSkeleton::SkeletonPtr chopper;

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    void build();
    void buildChopper(double x, double y);
    void makeUpgradableGroups();
    void buildPrice(Row& row);
    void upgradeNotificationListener(const NKUpgradables::Upgradable& upgradable);
    void setupChopperSkeleton();
    void update();
};

// The current level-info values of the three helicopter parts.
Setup currentLevelSetup();

nk::Value moduleValue();

}  // namespace ContentHangar
