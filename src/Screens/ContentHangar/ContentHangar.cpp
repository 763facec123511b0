/*
 * Builds the hangar screen and keeps its rows and helicopter in step with the player's upgrades.
 * create checks the level record, builds the display tree and installs the lifecycle; onStart then
 * subscribes to upgrade notifications and dresses the helicopter. A tap on a row buys through its
 * upgradable and rewrites the price, while bars, button state and helicopter follow from the
 * did-upgrade notification. currentSetup records what the helicopter already wears, so update
 * plays only the differences from it.
 */
#include "Screens/ContentHangar/ContentHangar.hpp"

#include <algorithm>
#include <cstdio>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentHangar/ContentHangarConstants.hpp"
#include "Screens/ContentHangar/ContentHangarStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace ContentHangar {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

constexpr const char* kModule = "ContentHangar";
// Sizes are in screen units and the delay in milliseconds. Rows lie 43 + 2 = 45 apart downwards
// and 151 + 2 = 153 apart across.
constexpr double kRowWidth = 151, kRowHeight = 43, kRowGap = 2, kDroneDelay = 200;

// A helicopter part's animations and upgrade sound, by level-info value.
struct Part {
    // Compared with the level info's "armor" or "images" value, so it must match the catalogue's
    // spelling exactly.
    const char* value;
    // Added without a sound when the screen starts with this part already fitted.
    const char* setup;
    // Added by update, together with the sound, when the part is newly fitted.
    const char* upgrade;
    const char* sound;
};
constexpr Part kArmors[] = {{"kArmor1", "armor1", "get_armor1", "ArmorUpgrade1"},
                            {"kArmor2", "armor2", "get_armor2", "ArmorUpgrade2"},
                            {"kArmor3", "armor3", "get_armor3", "ArmorUpgrade3"}};
constexpr Part kGuns[] = {{"kMachineGun1", "small_mg", "get_small_mg", "MachineGunUpgrade1"},
                          {"kMachineGun2", "big_cannon", "get_big_cannon", "MachineGunUpgrade2"},
                          {"kMachineGun3", "big_mg", "get_big_mg", "MachineGunUpgrade3"}};
// The skeleton has a place, and animations "droneN" and "get_droneN", for four drones.
constexpr int kDronePlaces = 4;

// Returns a pointer into the constant table, or null for a value it doesn't list, including the
// empty string of a Setup whose upgradable was missing. Callers then add no animation.
template <std::size_t N>
const Part* partFor(const Part (&parts)[N], const std::string& value) {
    for (const auto& part : parts) {
        if (value == part.value) return &part;
    }
    return nullptr;
}

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// Looks the catalogue up afresh on each call, and gives an empty table when allItems is not a
// table, so the lookups by id still have something to read.
nk::TablePtr allItems() {
    Value items = nk::rt().global("GameItemsData")["allItems"];
    return items.isTable() ? items.asTable() : Table::make();
}

NKUpgradables::UpgradablePtr upgradableOf(const std::string& id) {
    return allItems()->get(id)["upgradable"].as<NKUpgradables::Upgradable>();
}

// The credit name and quantity of a price record {credit = quantity}.
std::pair<std::string, long long> priceOf(const Value& price) {
    // The credit's name is the key, so the first entry is the whole answer: {kCreditSoftCurrency =
    // 500} gives {"kCreditSoftCurrency", 500}. An empty name means there is no price, which
    // buildPrice tests for.
    if (!price.isTable()) return {"", 0};
    for (const auto& [credit, quantity] : price.asTable()->entries()) {
        return {credit.asString(""), nk::clampedInteger<long long>(quantity.asNumber(0))};
    }
    return {"", 0};
}

// The index must be a number because onStart puts it in the analytics name and backButtonEvent
// hands it to the map.
nk::TablePtr checkedLevel(const Value& params) {
    Value level = params["level"];
    if (!level.isTable() || !level["index"].isNumber()) nk::stop(kModule, "new", "`level` is not a level record");
    return level.asTable();
}

}  // namespace

// A missing upgradable leaves its field at the default, an empty string or 0 drones, which matches
// no part and no drone animation.
Setup currentLevelSetup() {
    Setup setup;
    if (auto armour = upgradableOf("kVehiclePlayer")) setup.armor = armour->getLevelInfo()["armor"].asString("");
    if (auto gun = upgradableOf("kWeaponMachineGun")) setup.weapon = gun->getLevelInfo()["images"].asString("");
    if (auto drones = upgradableOf("kSideWeaponDrones")) {
        setup.drones = nk::clampedInteger<int>(drones->getLevelInfo()["amount"].asNumber(0));
    }
    return setup;
}

std::shared_ptr<Hangar> Hangar::create(const Value& params) {
    auto h = std::make_shared<Hangar>();
    // Checked before build, so a bad record stops creation before anything is inserted.
    h->level = checkedLevel(params);
    h->build();
    h->installLifecycle();
    return h;
}

void Hangar::build() {
    const auto& s = NKScreenDimensions::screen();
    // Turns a member function into a plain callback. It holds a bare this, so a callback must not
    // be called after the hangar is gone.
    auto on = [this](void (Hangar::*event)()) { return [this, event] { (this->*event)(); }; };
    enterUnderFade(on(&Hangar::backButtonEvent));
    // Inserted first so that everything inserted later is drawn over it.
    insert(ScreenParts::screenBackground(std::string(Constants::resourcesFolder) + "bg.png"));

    counters = MenuCounters::insert(*this, ContentHangarConstants::notifications(), on(&Hangar::softCurrencyButtonEvent),
                                    on(&Hangar::hardCurrencyButtonEvent));
    buildChopper(s.screenLeft + 88, s.centerY + 14);

    backButton = ScreenParts::generalButton("Back", "", on(&Hangar::backButtonEvent), s.screenLeft + 30,
                                            s.screenTop + 24);
    backButton->setScale(0.8, 0.8);
    insert(backButton);
    insert(ContentHangarStylesheet::text("Title", "Hangar", s.screenLeft + 120, s.screenTop + 24));

    makeUpgradableGroups();
    doneButton = ScreenParts::generalButton("OKSmall", "Done", on(&Hangar::playButtonEvent), s.screenRight - 64,
                                            s.screenBottom - 26);
    insert(doneButton);
}

void Hangar::buildChopper(double x, double y) {
    insert(ContentHangarStylesheet::image("chopper_bg", x, y));
    // The list holds (3 + 3) * 2 + 4 * 2 = 20 names, covering whatever setupChopperSkeleton and
    // update can add later. A part added to the tables must also have its animations in the
    // skeleton file.
    auto animations = Table::make();
    // The braces accept both tables only because they have the same length and so the same type;
    // giving one table a fourth part alone would not compile.
    for (const auto* parts : {&kArmors, &kGuns}) {
        for (const Part& part : *parts) {
            animations->append(part.setup);
            animations->append(part.upgrade);
        }
    }
    for (int k = 1; k <= kDronePlaces; ++k) {
        animations->append("drone" + std::to_string(k));
        animations->append("get_drone" + std::to_string(k));
    }
    const std::string folder = Constants::hangarContentResourcesFolder;
    auto sparks =
        Table::record({{"filePath", "assets/Particles/sparks.json"}, {"textureFileName", "part_premium.png"}});
    chopper = NKSkeleton::newSkeleton(Table::record(
        {{"json", folder + "chopperupgrades.json"},
         {"baseImageSheetFolder", folder},
         {"baseSheetInfoPath", Constants::hangarContentResourcesPath},
         {"animationStates", Table::record({{kChopperState, Table::record({{"animations", animations}})}})},
         {"mixes", Table::make()},
         {"gameObject", Table::record({{"notifications", ContentHangarConstants::notifications()}})},
         {"namesFromDataPath", ScreenParts::namesOnSheet("ContentHangar-sheet")},
         {"customAttachmentConfigs", Table::record({{"emitter", Table::record({{"sparks_1", sparks}})}})}}));
    // The skeleton's group is what gets placed and shown; the skeleton object itself is kept in
    // chopper for adding animations.
    chopper->group()->setPosition(x, y);
    insert(chopper->group());
}

void Hangar::makeUpgradableGroups() {
    Value config = NKRequire::require(ConfigConstants::kModulePath);
    Value order = config["upgradablesOrder"], icons = config["upgradableIcons"];
    std::size_t count = order.isTable() ? order.asTable()->length() : 0;
    // An eleventh id would fall into a third column, beyond the right edge.
    if (count > kGridPlaces) nk::stop(kModule, "new", "upgradablesOrder lists more than ten ids");
    const auto& s = NKScreenDimensions::screen();
    // Positions are row centres, hence the half width. On a screen whose right edge is 480, left
    // is 243.5, the second column's centre is 396.5 and its right edge is 472, leaving the margin
    // of 8.
    double left = s.screenRight - 2 * kRowWidth - kRowGap - 8 + kRowWidth / 2, top = s.screenTop + 70;
    // The order table counts from 1, while the grid arithmetic below counts from 0.
    for (std::size_t i = 1; i <= count; ++i) {
        std::string id = order[static_cast<double>(i)].asString("");
        Value item = allItems()->get(id);
        auto upgradable = item.isTable() ? upgradableOf(id) : nullptr;
        // A configured id without an upgrade or an icon stops the screen here, so each row that is
        // built has a non-null upgradable.
        if (!upgradable) nk::stop(kModule, "new", "the item " + id + " of upgradablesOrder has no upgrade in the catalogue");
        if (!icons[id].isString()) nk::stop(kModule, "new", "the item " + id + " of upgradablesOrder has no icon");

        Row row{id, upgradable, nk::Group::create(), nullptr, nullptr, {}, nullptr};
        // Fills the first column downwards before the second: i = 7 gives column 1, place 1, the
        // second row of the right column.
        std::size_t column = (i - 1) / 5, place = (i - 1) % 5;
        row.group->setPosition(left + static_cast<double>(column) * (kRowWidth + kRowGap),
                               top + static_cast<double>(place) * (kRowHeight + kRowGap));
        insert(row.group);
        row.group->insert(ContentHangarStylesheet::image("list_box", 0, 0));
        row.group->insert(ContentHangarStylesheet::image(icons[id].asString(""), 0, 0));
        row.group->insert(ContentHangarStylesheet::text("ItemName", item["pretty"].asString(id), -4, -9));

        int levelNow = upgradable->getLevel(), maxLevel = upgradable->getMaxLevel();
        // Bar j stands for level j + 1: level 1 lights none.
        for (int j = 1; j < maxLevel; ++j) {
            // Packed to leave a four-digit price clear of the last bar.
            double x = -36 + (j - 1) * 5.0;
            // Both images exist for each bar from the start, so an upgrade only has to make the
            // lit one visible. With maxLevel 5 and levelNow 3 there are four bars, at x -36, -31,
            // -26 and -21, and the first two are lit.
            auto unlit = ContentHangarStylesheet::image("upgrade_bullet_off", x, 9);
            auto lit = ContentHangarStylesheet::image("upgrade_bullet_on", x, 9);
            // The unlit image goes in first so that the lit one covers it.
            for (const auto& bar : {unlit, lit}) {
                bar->setScale(0.4, 0.45);
                row.group->insert(bar);
            }
            lit->setVisible(j + 1 <= levelNow);
            // litBars ends up with maxLevel - 1 entries, and entry 0 stands for level 2.
            // upgradeNotificationListener relies on both facts.
            row.litBars.push_back(lit);
        }
        buildPrice(row);

        // Read before the push_back below, rows.size() is this row's own index. The handler keeps
        // an index and not a reference, because the vector may move its rows as it grows.
        auto tap = nk::makeFunction1([this, index = rows.size()](const nk::Values&) {
            upgradeButtonEvent(index);
            return Value(true);
        }, "upgradeButtonEvent");
        auto look = [](const char* shown, const char* pressed) {
            auto sheet = ContentHangarStylesheet::sheet();
            return Table::record({{"defaultImage", shown}, {"overImage", pressed},
                                  {"imageSheet", sheet->get("imageSheet")}, {"sheetInfo", sheet->get("sheetInfo")}});
        };
        // The state value means that a further level can be bought. The maxed state has no
        // onRelease, so its button buys nothing.
        auto upgradeState = Table::record(
            {{"style", look("bt_upgrade_notpressed", "bt_upgrade_pressed")}, {"state", true}, {"onRelease", tap}});
        auto maxedState = Table::record({{"style", look("bt_upgrade_max", "bt_upgrade_max")}, {"state", false}});
        row.button = NKStyle::newStateButton(Table::record({{"states", Table::list({upgradeState, maxedState})},
                                                            {"initialState", levelNow < maxLevel},
                                                            {"x", kRowWidth / 2 - 20},
                                                            {"y", 0}}));
        row.group->insert(row.button);
        rows.push_back(std::move(row));
    }
}

void Hangar::buildPrice(Row& row) {
    auto [credit, quantity] = priceOf(row.upgradable->getNextLevelPrice(kCurrency));
    // Without a next price the row keeps a null price and priceText, which upgradeButtonEvent
    // checks before touching them.
    if (credit.empty()) return;
    row.price = nk::Group::create();
    // Right of the bars, its currency icon just clear of the button.
    row.priceText = ContentHangarStylesheet::text("Price", std::to_string(quantity), -15, 9);
    row.price->insert(row.priceText);
    // A credit other than kCreditSoftCurrency gets the gem.
    auto icon = ContentHangarStylesheet::image(credit == "kCreditSoftCurrency" ? "coin" : "gem", 31, 9);
    icon->setScale(0.55, 0.55);
    row.price->insert(icon);
    row.group->insert(row.price);
}

void Hangar::upgradeButtonEvent(std::size_t index) {
    if (active() != true || index >= rows.size()) return;
    Row& row = rows[index];
    auto& upgradable = *row.upgradable;
    // There are three outcomes: an affordable level is bought, a level that can't be bought opens
    // the popup, and an item at its last level does nothing.
    if (upgradable.canUpgradeWithCurrency(kCurrency)) {
        upgradable.upgrade(kCurrency);
        play("Upgrade");
        if (upgradable.getLevel() >= upgradable.getMaxLevel()) {
            // At the last level the price leaves the display and both pointers are cleared,
            // keeping to the rule that a maxed row has no price.
            if (row.price) row.price->removeSelf();
            row.price.reset();
            row.priceText.reset();
        } else if (row.priceText) {
            NKText::setTextOf(*row.priceText,
                              std::to_string(priceOf(upgradable.getNextLevelPrice(kCurrency)).second));
        }
    } else if (upgradable.getLevel() < upgradable.getMaxLevel() && contentStack()) {
        auto credit = priceOf(upgradable.getNextLevelPrice(kCurrency)).first;
        // The backdrop is pushed first so that the popup lies over it.
        contentStack()->pushContentAndStart(Value(Constants::popupBottomScriptFile));
        contentStack()->pushContentAndStart(Value(Constants::popupMissingCreditScriptFile),
                                            {Value(Table::record({{"missingCredit", credit}}))});
    }
}

void Hangar::upgradeNotificationListener(const NKUpgradables::Upgradable& upgradable) {
    // Matches by object identity, so an upgrade of something that has no row here changes neither
    // the rows nor the helicopter.
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.upgradable.get() == &upgradable; });
    if (row == rows.end()) return;
    int newLevel = upgradable.getLevel();
    // Level 3 gives bar 2, held at index 1. The clamp to 1 keeps the index below from going under
    // zero. One bar is lit per notification, so levels are expected to rise one at a time.
    std::size_t bar = static_cast<std::size_t>(std::max(newLevel - 1, 1));
    if (bar <= row->litBars.size()) row->litBars[bar - 1]->setVisible(true);
    // The bar count stands in for the last level: with four bars, level 4 keeps the button buyable
    // (4 <= 4) and level 5 switches it to the maxed state.
    row->button->setState(Value(static_cast<std::size_t>(newLevel) <= row->litBars.size()));
    update();
}

void Hangar::setupChopperSkeleton() {
    currentSetup = currentLevelSetup();
    if (const Part* armour = partFor(kArmors, currentSetup.armor)) chopper->addAnimationByName(armour->setup);
    if (const Part* gun = partFor(kGuns, currentSetup.weapon)) chopper->addAnimationByName(gun->setup);
    // One animation stands for the whole number, so three drones add "drone3" alone. A count of 0,
    // or one above the four places, adds none.
    if (currentSetup.drones >= 1 && currentSetup.drones <= kDronePlaces) {
        chopper->addAnimationByName("drone" + std::to_string(currentSetup.drones));
    }
}

// Compares the catalogue's present values with currentSetup and plays an upgrade animation and
// sound for each change. A value that the tables don't list is skipped and leaves the recorded
// part as it was.
void Hangar::update() {
    Setup now = currentLevelSetup();
    if (const Part* armour = partFor(kArmors, now.armor); armour && now.armor != currentSetup.armor) {
        chopper->addAnimationByName(armour->upgrade);
        play(armour->sound);
        currentSetup.armor = now.armor;
    }
    if (const Part* gun = partFor(kGuns, now.weapon); gun && now.weapon != currentSetup.weapon) {
        play(gun->sound);
        chopper->addAnimationByName(gun->upgrade);
        currentSetup.weapon = now.weapon;
    }
    // Drone k joins on track k, 200 ms after the one before it.
    for (int k = std::max(currentSetup.drones + 1, 1); k <= std::min(now.drones, kDronePlaces); ++k) {
        // The delay counts from drone 1, not from the first new one: going from 1 to 3 drones
        // starts drone 2 after 200 ms and drone 3 after 400 ms. k is captured by value, so each
        // timer keeps its own number.
        gameObject().startTimer((k - 1) * kDroneDelay, [this, k](const NKPausableTimer::TimerEvent&) {
            chopper->addAnimationByName("get_drone" + std::to_string(k), false, k);
            play("DroneUpgrade");
        });
    }
    // Recorded at once, before the timers fire, so that another upgrade in the meantime doesn't
    // schedule the same drones again.
    currentSetup.drones = now.drones;
}

void Hangar::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Screen::onStart(stack, rest);
    play("BGMMap");
    NKAnalytics::setScreenName("Level " + std::to_string(nk::clampedInteger<long long>(level->get("index").asNumber(0))));
    // The listener belongs to the game object's scope. The upgradable is the second argument; a
    // notification carrying something else there is ignored.
    NKNotification::listen(gameObject().scope(), NKNotification::defaultCenterPtr(),
                           NKUpgradables::didUpgradeNotification, [this](const nk::Values& args) {
                               if (auto upgradable = nk::arg(args, 1).as<NKUpgradables::Upgradable>()) {
                                   upgradeNotificationListener(*upgradable);
                               }
                               return nk::Values{};
                           });
    chopper->gameObject()->gameObject_start();
    // Must run before a notification reaches update. Against the empty default setup, parts
    // already owned would count as new and play their upgrade sounds.
    setupChopperSkeleton();
    counters.start();
}

// Stops the helicopter and the counters that onStart started, before the base screen stops.
void Hangar::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    chopper->gameObject()->gameObject_stop();
    counters.stop();
    Screen::onStop(stack, rest);
}

void Hangar::playButtonEvent() {
    if (active() != true || !contentStack()) return;
    NKAudio::stopSound(NKAudioConfig::sound("BGMMap"));
    play("Button");
    // Captures the level table's pointer and not this, so building the parameters doesn't depend
    // on the hangar still being there.
    leaveUnderFade(Constants::preGameContentScriptFile,
                   [level = level] { return Value(Table::record({{"level", level}})); });
}

// Serves both the Back button and the callback that build gives to enterUnderFade.
void Hangar::backButtonEvent() {
    if (active() != true || !contentStack()) return;
    play("Button");
    // The map's music plays on; the map selects this level again.
    leaveUnderFade(Constants::mapContentScriptFile,
                   [index = level->get("index")] { return Value(Table::record({{"lastLevelIndex", index}})); });
}

// The two currency buttons differ only in the credit named to the shop, and do nothing while the
// screen is inactive.
void Hangar::softCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditSoftCurrency");
}

void Hangar::hardCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditHardCurrency");
}

nk::Value moduleValue() {
    // The general sounds are loaded with the module, before a hangar can be created and play one.
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Hangar::create(nk::arg(args, 0));
    });
}

}  // namespace ContentHangar
