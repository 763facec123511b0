#include "Main.hpp"

#include <cmath>
#include <ctime>

#include "Configs/ItemData.hpp"
#include "Configs/FirstPlayLevelConfig.hpp"
#include "Configs/ItemDataTableParser.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Configs/SavedGamesDB.hpp"
#include "ContentArgument.hpp"
#include "Constants.hpp"
#include "Screens/IntroLoan.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKLocalNotifications.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKShopTransaction.hpp"

namespace Main {

namespace {
struct State {
    NKContentStack::ContentStackPtr globalStack;
    nk::SystemEvents::Id handler = 0;
    // A runtime that ends with contents on the stack stops them first, so they let go of their timers,
    // tweens and listeners (an app's exit has already popped them).
    ~State() {
        if (globalStack) globalStack->popAllContents();
    }
};
State& state() { return nk::rt().service<State>(); }

void registerReminder(const nk::Value& config, const char* name, double secondsFromNow) {
    NKLocalNotifications::registerIfEnabled(NKLocalNotifications::Notification::fromRecord(config[name]), secondsFromNow);
}
// The first content's argument: a text, or a parameter record whose `level`
// names a level by index ("intro": the intro level). A level that does not
// resolve stays as given, for the content to refuse.
nk::Value contentArgument(const std::string& path, const std::string& arg) {
    nk::Value value;
    try {
        value = ContentArgument::parse(arg);
    } catch (const ContentArgument::Malformed& e) {
        throw UnknownContent("--content " + path + ": " + e.what());
    }
    if (!value.isTable()) return value;
    nk::Value level = value["level"];
    if (level.isString() && level.asString("") == "intro") {
        value.asTable()->set("level", NKRequire::require(FirstPlayLevelConfig::kModulePath));
    } else if (auto index = level.isNumber() ? nk::toInteger<int>(level.asNumber()) : std::nullopt) {
        auto levels = NKGameLevelsManager::Manager::create(NKRequire::require(LevelsManagerConfig::kModulePath).asTable());
        if (auto record = levels->getLevelForIndex(*index)) value.asTable()->set("level", record);
    }
    return value;
}

}  // namespace

void run(const std::optional<FirstContent>& first) {
    auto& r = nk::rt();
    // Every store the start-up changes is written once, at its end.
    nk::Runtime::SaveBatch saves{r};
    // The platform's widget library: this platform has none of its own, and
    // NKStyle rebinds the global to the library's widget package.
    r.setGlobal("widget", nk::Table::make());
    NKRequire::require("Constants");
    NKRequire::require("config");
    NKRequire::require("NKConfig");
    NKRequire::require("NKLibrary");
    // A build without exactly one store stops here.
    if (!NKShopTransaction::configurationError().empty()) nk::stopWith(NKShopTransaction::configurationError());
    NKRequire::require("NK");
    // So does a build whose tunable defaults lack one of the run's tables.
    if (!ScreenGameConstants::loadError().empty()) nk::stopWith(ScreenGameConstants::loadError());
    NKRequire::require("NKStyleConfig");

    NKRequire::require(ItemDataTableParser::kModulePath);
    // Without its saved games the game cannot run.
    if (!SavedGamesDB::loadError().empty()) nk::stopWith(SavedGamesDB::loadError());
    NKRequire::require(ItemData::kModulePath);
    r.setGlobal("GameItemsData", ItemDataTableParser::parse(ItemData::newItemData()));
    // An intro the app left during it (killed, crashed) gives its loan back before anything reads the credits.
    IntroLoan::settleOutstanding();

    auto& world = r.service<nk::physics::World>();
    world.start();
    world.setGravity(0, Constants::kGravity);
    // No status bar to hide in a window, and SDL keeps the screen saver off
    // while the window is open, so the screen does not dim.

    NKRequire::require("nkquarnlibrary.NKLocalNotifications");
    NKRequire::require("NKConfig.NKLocalNotificationsConfig");

    auto& st = state();
    st.globalStack = NKContentStack::ContentStack::create();
    nk::place(nullptr, st.globalStack);
    st.globalStack->gameObject_start();
    if (first) {
        if (!NKRequire::require(first->path)["new"].isFunction()) {
            throw UnknownContent("--content " + first->path + ": no content module with a new operation is registered there");
        }
        nk::Values args;
        if (first->arg) args.push_back(contentArgument(first->path, *first->arg));
        st.globalStack->pushContentAndStart(first->path, args);
    } else {
        st.globalStack->pushContentAndStartWithLoading(Constants::homeContentScriptFile);
    }
    st.globalStack->toBack();

    st.handler = r.service<nk::SystemEvents>().add(&onSystemEvent);
}

const NKContentStack::ContentStackPtr& globalStack() { return state().globalStack; }

void onSystemEvent(const nk::SystemEvent& event) {
    if (event.type == nk::SystemEventType::ApplicationSuspend || event.type == nk::SystemEventType::ApplicationExit) {
        NKLocalNotifications::clearBadge();
        reconfigureLocalNotifications();
    }
    // Leaving, every content stops and lets go of its timers, tweens and listeners.
    if (event.type == nk::SystemEventType::ApplicationExit && state().globalStack) state().globalStack->popAllContents();
}

double secondsToTomorrowAt(double now, int hour) {
    std::time_t t = static_cast<std::time_t>(std::floor(now));
    std::tm tm{};
    localtime_r(&t, &tm);
    tm.tm_mday += 1;  // mktime rolls a month's end into the next month
    tm.tm_hour = hour;
    tm.tm_min = 0;
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm) - t);
}

void reconfigureLocalNotifications() {
    NKLocalNotifications::unregisterAll();
    nk::Value config = NKRequire::require("NKConfig.NKLocalNotificationsConfig");
    double now = nk::rt().wallTime();
    registerReminder(config, "BasicLocalNotification", kBasicReminderSeconds);
    registerReminder(config, "MorningNotification", secondsToTomorrowAt(now, kMorningHour));
    registerReminder(config, "NightNotification", secondsToTomorrowAt(now, kEveningHour));
}

}  // namespace Main
