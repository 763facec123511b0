/*
 * Tracks the player's progress towards achievements and announces completions. create publishes a
 * manager and runs init, which joins the configured definitions with the stored progress, both
 * linked by the id's text key. getCurrentAchievements picks the open achievements of the current
 * level and indexes them by event name; postEvent uses that index to update progress, and complete
 * marks and announces what now holds. The picked list and its index are cached together, so a
 * changed level or a completion shows in them only after a rebuild. Changes stay in progress_
 * until save writes them.
 */
#include "nkquarnlibrary/NKAchievementsManager.hpp"

#include <set>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKAchievementsConditions.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKAchievementsManager {

namespace C = NKAchievementsConditions;

namespace {

constexpr const char* kModule = "NKAchievementsManager";

[[noreturn]] void fail(const std::string& function, const std::string& text) {
    throw nk::Error(nk::errorText(kModule, function, text));
}

// The record under `key`, made when it is missing or of another kind.
nk::TablePtr tableField(const nk::TablePtr& record, const nk::Value& key) {
    nk::Value v = record->get(key);
    if (v.isTable()) return v.asTable();
    auto made = nk::Table::make();
    record->set(key, made);
    return made;
}

nk::TablePtr tableOrNull(const nk::Value& v) { return v.isTable() ? v.asTable() : nullptr; }

// The progress key of an id: whole numbers as decimal text, so that they read
// back from JSON as the same key.
std::string keyOf(const nk::Value& id) {
    // The number 3 and the string "3" give the same key, so two definitions with those ids share
    // one progress record. A fractional id such as 2.5 falls through to its ordinary text.
    if (id.isString()) return id.asString();
    if (auto whole = nk::toInteger<long long>(id.asNumber(), nk::Fraction::Refuse); whole && id.isNumber())
        return std::to_string(*whole);
    return id.toString();
}

int levelOf(const nk::TablePtr& definition) { return definition->get("level").asInt(); }

// The steps of a definition with their progress, in list order.
template <class F>
void forEachStep(const nk::TablePtr& definition, const nk::TablePtr& progress, F&& f) {
    // Step i is paired with progress entry i, so saved progress follows a step's position and not
    // its content: reordering the steps of a definition hands their progress to other steps.
    // Missing entries are made on the way. The steps are taken as tables unchecked, which relies
    // on loadDefinitions having refused anything else.
    auto steps = tableOrNull(definition->get("sequentialConditions"));
    if (!steps) return;
    auto stepProgress = tableField(progress, "sequentialConditions");
    for (std::size_t i = 1, n = steps->length(); i <= n; ++i) {
        f(steps->get(static_cast<double>(i)).asTable(), tableField(stepProgress, static_cast<double>(i)));
    }
}

// Stops on the first bad entry, so that later code can take event names as strings without
// checking again. No conditions at all and a condition without evalFunc are both accepted.
void checkConditions(const nk::Value& conditions, const std::string& where) {
    if (conditions.isNil()) return;
    if (!conditions.isTable()) fail("init", where + " must be a table of conditions");
    conditions.asTable()->forEach([&](const nk::Value& event, const nk::Value& condition) {
        std::string at = where + "[" + event.toString() + "]";
        if (!event.isString()) fail("init", where + ": a condition's key must be an event name");
        if (!condition.isTable()) fail("init", at + " must be a condition record");
        nk::Value comparison = condition["evalFunc"];
        if (!comparison.isNil() && !(comparison.isString() && C::isComparison(comparison.asString())))
            fail("init", at + ": unknown evalFunc " + comparison.toString());
    });
}

// The runtime's published manager; its progress is saved on suspend and exit.
struct Published {
    // One listener serves whichever manager is published when the event comes, so replacing the
    // manager needs no new registration. The listener captures this object, which is why the
    // destructor removes it and copying is forbidden.
    explicit Published(nk::Runtime& runtime) : events(runtime.service<nk::SystemEvents>()) {
        id = events.add([this](const nk::SystemEvent& e) {
            bool leaving = e.type == nk::SystemEventType::ApplicationSuspend ||
                           e.type == nk::SystemEventType::ApplicationExit;
            if (leaving && manager) manager->save();
        });
    }
    ~Published() { events.remove(id); }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;
    nk::SystemEvents& events;
    nk::SystemEvents::Id id = 0;
    ManagerPtr manager;
};

void dispatch(const nk::TablePtr& event) { nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kEventName, event); }

}  // namespace

// The configuration is copied because loadDefinitions and copyProgressOnto write ids and progress
// fields into the definitions. config_ is declared before file_ and levelKey_ and so is
// initialised first, which their initialisers depend on. definitions_ stays null until init or
// reset loads it, so the methods that walk the definitions need that call first.
Manager::Manager(const nk::TablePtr& config)
    : config_(NKTable::copy(config)),
      file_(config_->get("json").asString(kDefaultFile)),
      levelKey_(config_->get("currentLevelKey").asString(kDefaultLevelKey)) {}

void Manager::loadDefinitions() {
    nk::Value list = config_->get("achievements");
    // Without an "achievements" table the configuration itself serves as the list, so definitions
    // may stand directly at its positions 1, 2, 3 beside named settings such as "json".
    definitions_ = list.isTable() ? list.asTable() : config_;
    // The result is the highest level number, not a count of levels: definitions at levels 1 and 5
    // give a totalLevels_ of 5.
    int highest = 0;
    for (std::size_t i = 1, n = definitions_->length(); i <= n; ++i) {
        std::string where = "achievement " + std::to_string(i);
        nk::Value d = definitions_->get(static_cast<double>(i));
        if (!d.isTable()) fail("init", where + " is not a record");
        auto definition = d.asTable();
        nk::Value level = definition->get("level");
        // A level of 2.0 passes and 2.5 is refused. A missing level is allowed.
        if (!level.isNil() && !(level.isNumber() && nk::toInteger<int>(level.asNumber(), nk::Fraction::Refuse)))
            fail("init", where + ": level must be a whole number, got " + level.toString());
        highest = std::max(highest, levelOf(definition));
        checkConditions(definition->get("conditions"), where + " conditions");
        nk::Value steps = definition->get("sequentialConditions");
        if (!steps.isNil() && !steps.isTable()) fail("init", where + " sequentialConditions must be a list of steps");
        if (steps.isTable()) {
            for (std::size_t s = 1, m = steps.asTable()->length(); s <= m; ++s) {
                nk::Value step = steps.asTable()->get(static_cast<double>(s));
                std::string at = where + " step " + std::to_string(s);
                if (!step.isTable()) fail("init", at + " must be a table of conditions");
                checkConditions(step, at);
            }
        }
        // The third definition without an id gets 3, and so the progress key "3". Inserting a
        // definition ahead of it would shift that number and attach the saved progress to another
        // achievement; explicit ids avoid this. The id must be set before progressOf, which builds
        // its key from it.
        if (definition->get("id").isNil()) definition->set("id", static_cast<double>(i));
        // Called for its side effect: the definition has a progress record from here on.
        progressOf(definition);
        // Matters on reset: a definition handed out earlier still points at a record of the
        // discarded progress, and this links it to the new one.
        if (!definition->get("savedInfo").isNil()) copyProgressOnto(definition);
    }
    totalLevels_ = highest;
}

nk::TablePtr Manager::progressOf(const nk::TablePtr& definition) {
    return tableField(progress_, keyOf(definition->get("id")));
}

// savedInfo is the progress record itself, so later changes show through it. completed and open
// are plain values taken at this moment and go stale until the next call.
void Manager::copyProgressOnto(const nk::TablePtr& definition) {
    auto progress = progressOf(definition);
    definition->set("savedInfo", progress);
    definition->set("completed", progress->get("completed").asBool());
    definition->set("open", progress->get("open").asBool());
}

// The order matters: loadDefinitions makes records inside progress_, and clean walks the loaded
// definitions. A definition that does not read throws before save, so the stored file is left
// untouched. The completed flag of an achievement survives clean, which works on the records of
// its conditions.
void Manager::init() {
    auto stored = NKTableToFile::readRecord(file_);
    progress_ = stored ? stored : nk::Table::make();
    loadDefinitions();
    clean();
    save();
    nk::Value level = NKSettings::read(levelKey_);
    auto whole = level.isNumber() ? nk::toInteger<int>(level.asNumber(), nk::Fraction::Refuse) : std::nullopt;
    // A stored level is taken over without writing it back. A missing or fractional one is
    // replaced by 0, which is also stored.
    if (whole) {
        currentLevel_ = *whole;
    } else {
        setCurrentLevel(0);
    }
    showBanner_ = true;
}

// The result of the write is dropped on purpose, so a failed write is not reported to the caller.
void Manager::save() { (void)NKTableToFile::write(progress_, file_); }

// Conditions that do not persist start afresh here, which init uses to make them count within one
// run of the app. Missing condition records are made along the way.
void Manager::clean() {
    for (std::size_t i = 1, n = definitions_->length(); i <= n; ++i) {
        auto definition = definitions_->get(static_cast<double>(i)).asTable();
        auto progress = progressOf(definition);
        if (auto conditions = tableOrNull(definition->get("conditions")))
            C::cleanAll(conditions, tableField(progress, "conditions"));
        forEachStep(definition, progress, [](const nk::TablePtr& step, const nk::TablePtr& stepProgress) {
            C::cleanAll(step, stepProgress);
        });
    }
}

// Anything but a whole number is ignored, leaving both the level in memory and the stored one as
// they were. There is no check against totalLevels_. The tracked list keeps the achievements of
// the former level until it is rebuilt.
void Manager::setCurrentLevel(const nk::Value& level) {
    auto whole = level.isNumber() ? nk::toInteger<int>(level.asNumber(), nk::Fraction::Refuse) : std::nullopt;
    if (!whole) return;
    currentLevel_ = *whole;
    NKSettings::write(levelKey_, *whole);
}

// The list is new, but its entries are the manager's own definitions with their progress fields
// refreshed. Completed achievements are included, which updateLevel relies on.
nk::TablePtr Manager::getAchievementsForLevel(int level) {
    auto out = nk::Table::make();
    for (std::size_t i = 1, n = definitions_->length(); i <= n; ++i) {
        auto definition = definitions_->get(static_cast<double>(i)).asTable();
        if (levelOf(definition) != level) continue;
        copyProgressOnto(definition);
        out->append(definition);
    }
    return out;
}

nk::TablePtr Manager::getCurrentAchievements(bool reload) {
    // The cached list is returned as it is, even if some of its achievements have been completed
    // since it was built.
    if (current_ && !reload) return current_;
    current_ = nk::Table::make();
    lookup_ = nk::Table::make();
    nk::Value size = config_->get("achievementsBufferSize");
    // Without a numeric buffer size nothing is tracked: the list and the index stay empty and
    // postEvent finds no listeners.
    if (!size.isNumber()) return current_;
    auto levelList = getAchievementsForLevel(currentLevel_);
    for (std::size_t i = 1, n = levelList->length(); i <= n; ++i) {
        auto definition = levelList->get(static_cast<double>(i)).asTable();
        auto progress = progressOf(definition);
        if (progress->get("completed").asBool()) continue;
        current_->append(definition);
        // A set, because one event may occur both in the conditions and in several steps. The
        // definition must stand once under each event, or postEvent would add the same value to a
        // cumulative condition twice.
        std::set<std::string> events;
        auto collect = [&events](const nk::TablePtr& conditions) {
            conditions->forEach([&events](const nk::Value& event, const nk::Value&) { events.insert(event.asString()); });
        };
        if (auto conditions = tableOrNull(definition->get("conditions"))) collect(conditions);
        forEachStep(definition, progress, [&](const nk::TablePtr& step, const nk::TablePtr&) { collect(step); });
        for (const auto& event : events) tableField(lookup_, event)->append(definition);
        // The record is marked first and then copied, so the definition shows open as true as
        // well.
        progress->set("open", true);
        copyProgressOnto(definition);
        // With a size of 3 and five open achievements in the level, the first three in definition
        // order are tracked. The others come in on a later rebuild, once earlier ones are
        // completed.
        if (static_cast<double>(current_->length()) >= size.asNumber()) break;
    }
    return current_;
}

// Builds the index on first use, or after reset has dropped it. current_ and lookup_ are set and
// cleared together, so testing one is enough.
const nk::TablePtr& Manager::eventsLookupTable() {
    if (!current_) getCurrentAchievements();
    return lookup_;
}

// Reports what was completed since the tracked list was last built, because a rebuild leaves
// completed achievements out.
nk::TablePtr Manager::getCurrentCompletedAchievements() {
    auto out = nk::Table::make();
    auto tracked = getCurrentAchievements();
    for (std::size_t i = 1, n = tracked->length(); i <= n; ++i) {
        auto definition = tracked->get(static_cast<double>(i)).asTable();
        if (progressOf(definition)->get("completed").asBool()) out->append(definition);
    }
    return out;
}

// Brings the tracked achievements that listen to this event up to date and completes those whose
// conditions and steps now hold. An event that no tracked achievement names changes nothing.
void Manager::postEvent(const std::string& name, const nk::Value& params) {
    nk::Value listening = eventsLookupTable()->get(name);
    if (!listening.isTable()) return;
    nk::Value value = params["value"];
    std::vector<nk::TablePtr> completed;
    auto list = listening.asTable();
    for (std::size_t i = 1, n = list->length(); i <= n; ++i) {
        auto definition = list->get(static_cast<double>(i)).asTable();
        auto progress = progressOf(definition);
        // A completed achievement stays in the index until the next rebuild; skipping it keeps it
        // from being announced again.
        if (progress->get("completed").asBool()) continue;
        // Starts true so that an achievement with steps alone depends on its steps. Likewise
        // earlierComplete below stays true when there are no steps.
        bool holds = true;
        if (auto conditions = tableOrNull(definition->get("conditions"))) {
            auto conditionProgress = tableField(progress, "conditions");
            if (auto condition = tableOrNull(conditions->get(name)))
                C::update(condition, C::progressFor(conditionProgress, name), value);
            holds = C::allHold(conditions, conditionProgress);
        }
        bool earlierComplete = true;
        forEachStep(definition, progress, [&](const nk::TablePtr& step, const nk::TablePtr& stepProgress) {
            // Steps count in order: once a step does not hold, those after it are cleaned. Take
            // step 1 waiting for event "a" and step 2 for "b", neither persisting: posting "b"
            // first is wiped, and "a" then "b" completes both. A step that comes to hold in this
            // pass lets the next one see the same value, so one event can advance several steps.
            if (!earlierComplete) {
                C::cleanAll(step, stepProgress);
                return;
            }
            if (auto condition = tableOrNull(step->get(name))) C::update(condition, C::progressFor(stepProgress, name), value);
            earlierComplete = C::allHold(step, stepProgress);
        });
        if (holds && earlierComplete) completed.push_back(definition);
    }
    // Completion waits until the loop is over, so achievements finished by the same event go out
    // in a single announcement, and a listener that rebuilds the tracked list does not disturb the
    // loop.
    if (!completed.empty()) complete(completed);
}

void Manager::complete(const std::vector<nk::TablePtr>& completed) {
    auto list = nk::Table::make();
    for (const auto& definition : completed) {
        // Both places are set because the definition's flag is a copy of the one in the progress
        // record. The record's flag is the one that gets saved and that postEvent checks.
        definition->set("completed", true);
        progressOf(definition)->set("completed", true);
        NKAnalytics::sendEventHit("NK-Achievement", "Complete Achievement", definition->get("id"));
        list->append(definition);
    }
    // Sent after the whole list is marked, so a listener that asks the manager finds these
    // achievements completed.
    dispatch(nk::Table::record({{"phase", "completed"}, {"achievements", list}, {"showBanner", showBanner_}}));
}

// Completes without looking at the conditions, whose own progress stays as it is. A null
// definition is ignored.
void Manager::forceCompleteAchievement(const nk::TablePtr& definition) {
    if (definition) complete({definition});
}

void Manager::updateLevel() {
    auto levelList = getAchievementsForLevel(currentLevel_);
    std::size_t n = levelList->length();
    // A level without definitions is not raised, since there is nothing in it to complete.
    if (n == 0) return;
    for (std::size_t i = 1; i <= n; ++i) {
        // Looks at the whole level, including achievements the buffer size has kept out of the
        // tracked list.
        if (!progressOf(levelList->get(static_cast<double>(i)).asTable())->get("completed").asBool()) return;
    }
    // The new level is set before the event, so listeners read the raised value. The tracked list
    // still belongs to the old level until updateCurrentAchievements is called.
    setCurrentLevel(currentLevel_ + 1);
    dispatch(nk::Table::record({{"phase", "levelup"}}));
}

// Drops the cached list so that the next request builds it anew, and stores the empty progress
// before loadDefinitions fills it with fresh records. Lists handed out earlier are not emptied.
void Manager::reset() {
    current_ = nullptr;
    lookup_ = nullptr;
    progress_ = nk::Table::make();
    save();
    loadDefinitions();
    setCurrentLevel(0);
}

double Manager::getConditionCompletePercent(const nk::Value& condition, const nk::Value& progress) {
    return C::conditionPercent(condition, progress);
}

double Manager::getConditionsCompletePercent(const nk::Value& conditions, const nk::Value& progress) {
    return C::conditionsPercent(conditions, progress);
}

double Manager::getSequentialConditionsCompletePercent(const nk::Value& steps, const nk::Value& progress) {
    return C::stepsPercent(steps, progress);
}

namespace {
// The conditions and the steps weigh the same however many entries each has: 50 percent of the
// conditions and 100 percent of the steps give 75. With neither, the result is 100.
double achievementPercent(Manager& manager, const nk::TablePtr& definition, bool persistentOnly) {
    auto progress = manager.progressOf(definition);
    nk::Value conditions = definition->get("conditions"), steps = definition->get("sequentialConditions");
    double sum = 0;
    int parts = 0;
    if (conditions.isTable()) {
        sum += C::conditionsPercent(conditions, progress->get("conditions"), persistentOnly);
        ++parts;
    }
    if (steps.isTable()) {
        sum += C::stepsPercent(steps, progress->get("sequentialConditions"), persistentOnly);
        ++parts;
    }
    return parts ? sum / parts : 100;
}
}  // namespace

double Manager::getAchievementCompletePercent(const nk::TablePtr& definition) {
    return achievementPercent(*this, definition, false);
}

double Manager::getPersistAchievementCompletePercent(const nk::TablePtr& definition) {
    return achievementPercent(*this, definition, true);
}

// Publishing replaces the former manager, whose progress is then no longer saved on suspend or
// exit. The service and the global both hold the new one, so it outlives the caller's pointer.
ManagerPtr create(const nk::Value& config) {
    if (!config.isTable()) fail("new", "a configuration is required");
    auto manager = std::make_shared<Manager>(config.asTable());
    auto& published = nk::rt().service<Published>();
    published.manager = manager;
    nk::rt().setGlobal(kGlobal, nk::Value(manager));
    manager->init();
    return manager;
}

// Null until create has run in this runtime.
ManagerPtr current() { return nk::rt().service<Published>().manager; }

nk::Value moduleValue() {
    // Script calls pass the manager as the first argument, so the methods' own arguments start at
    // index 1. Anything else in that place raises an error instead of being skipped.
    auto self = [](const nk::Values& a) {
        auto manager = nk::arg(a, 0).as<Manager>();
        if (!manager) fail("operation", "the first argument must be the manager");
        return manager;
    };
    auto op = [self](const char* name, std::function<nk::Value(Manager&, const nk::Values&)> f) {
        return std::pair<nk::Value, nk::Value>(
            name, nk::makeFunction1([self, f](const nk::Values& a) { return f(*self(a), a); }, name));
    };
    // Gives null for an argument that is not a table; the percentage then comes back as nil and
    // the forced completion does nothing.
    auto definition = [](const nk::Values& a) { return tableOrNull(nk::arg(a, 1)); };
    return nk::Table::record({
        {"new", nk::makeFunction1([](const nk::Values& a) { return nk::Value(create(nk::arg(a, 0))); }, "new")},
        op("save", [](Manager& m, const nk::Values&) { m.save(); return nk::Value(); }),
        op("postEvent", [](Manager& m, const nk::Values& a) { m.postEvent(nk::arg(a, 1).asString(""), nk::arg(a, 2)); return nk::Value(); }),
        op("reset", [](Manager& m, const nk::Values&) { m.reset(); return nk::Value(); }),
        op("getCurrentLevel", [](Manager& m, const nk::Values&) { return nk::Value(m.getCurrentLevel()); }),
        op("setCurrentLevel", [](Manager& m, const nk::Values& a) { m.setCurrentLevel(nk::arg(a, 1)); return nk::Value(); }),
        op("updateLevel", [](Manager& m, const nk::Values&) { m.updateLevel(); return nk::Value(); }),
        op("getAchievementsForLevel", [](Manager& m, const nk::Values& a) { return nk::Value(m.getAchievementsForLevel(nk::arg(a, 1).asInt())); }),
        op("getCurrentAchievements", [](Manager& m, const nk::Values& a) { return nk::Value(m.getCurrentAchievements(nk::arg(a, 1).asBool())); }),
        op("updateCurrentAchievements", [](Manager& m, const nk::Values&) { m.updateCurrentAchievements(); return nk::Value(); }),
        op("getAchievementCompletePercent", [definition](Manager& m, const nk::Values& a) {
            auto d = definition(a);
            return d ? nk::Value(m.getAchievementCompletePercent(d)) : nk::Value();
        }),
        op("forceCompleteAchievement", [definition](Manager& m, const nk::Values& a) { m.forceCompleteAchievement(definition(a)); return nk::Value(); }),
        op("setShowBanner", [](Manager& m, const nk::Values& a) { m.setShowBanner(nk::arg(a, 1).asBool()); return nk::Value(); }),
    });
}

}  // namespace NKAchievementsManager
