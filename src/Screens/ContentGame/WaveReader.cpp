/*
 * Turns a level's loosely typed tables into fresh wave records whose numbers have been held
 * against their fields' ranges. `read` takes one wave entry, passes its numbers through `checked`,
 * and looks up the spawn configurations it names in the table the caller hands over; delay ranges
 * and weights go through helpers built on the same check. A caller walks a level by asking for
 * index 1, 2 and so on until null comes back. No state is kept between calls, and the level's own
 * tables are not written to.
 */
#include "Screens/ContentGame/WaveReader.hpp"

#include <functional>
#include <string_view>

#include "Configs/LevelData.hpp"
#include "Configs/SpawnConfigs.hpp"
#include "engine/core/CheckedNumber.hpp"

namespace WaveReader {

namespace {

using nk::Value;

// A number of the level data in its field's range (LevelData, SpawnConfigs);
// the source's text is only made for a warning.
double checked(const Value& v, const nk::NumberField& field,
               const std::function<std::string()>& source, std::string_view path = {}) {
    if (v.isNumber() && field.range.admits(v.asNumber())) return v.asNumber();
    return nk::checkedNumber(v, field.fallback, field.range, source(),
                             path.empty() ? field.name : path);
}

// {min, max} of a range record in the fields' ranges; anything but a table
// stays as it is (the configuration spawns no such thing).
Value checkedRange(const Value& range, const nk::NumberField& lo, const nk::NumberField& hi,
                   const std::function<std::string()>& source, const std::string& prefix) {
    if (!range.isTable()) return range;
    // Each end is checked alone, so min may still exceed max in the record; for delays the waves
    // manager orders the two when it draws.
    return Value(nk::Table::record({{"min", checked(range["min"], lo, source, prefix + "min")},
                                    {"max", checked(range["max"], hi, source, prefix + "max")}}));
}

// The distribution itself when every weight lies in its range, else a copy
// with the defaults in place of the bad weights.
Value checkedDistribution(const Value& distribution, const std::function<std::string()>& source) {
    if (!distribution.isTable()) return distribution;
    const auto& weight = SpawnConfigs::kEnemyWeight;
    bool clean = true;
    for (const auto& [suffix, w] : distribution.asTable()->entries())
        clean = clean && w.isNumber() && weight.range.admits(w.asNumber());
    if (clean) return distribution;
    // The good weights are copied along with the replaced ones; the configuration's own table
    // stays untouched, since other waves may name it too.
    auto weights = nk::Table::make();
    for (const auto& [suffix, w] : distribution.asTable()->entries())
        weights->set(suffix, checked(w, weight, source, "enemyDistribution." + suffix.toString()));
    return Value(weights);
}

}  // namespace

std::string levelName(const nk::TablePtr& level) {
    Value index = level->get("index");
    return index.isNumber() ? "level " + index.toString() : "the level without index";
}

double modifier(const nk::TablePtr& level, const std::string& enemyType,
                const nk::NumberField& field) {
    // A level without modifiers, or without this enemy type, ends the chain of lookups in nil,
    // which `checked` answers from the field's fallback.
    Value factor = level->get("enemyModifiers")[enemyType][std::string(field.name)];
    return checked(factor, field,
                   [&] { return levelName(level) + ", enemyModifiers." + enemyType; });
}

nk::TablePtr read(const nk::TablePtr& level, std::size_t index, const nk::TablePtr& table) {
    Value entry = level->get("waves")[static_cast<double>(index)];
    // The manager stops reading at the first null, so a hole in the list ends the level there.
    if (!entry.isTable()) return nullptr;
    auto wave = nk::Table::record({{"index", static_cast<double>(index)}});
    auto waveSource = [&level, index] {
        return levelName(level) + ", wave " + std::to_string(index);
    };
    // An absent duration has a meaning of its own (the wave ends by the enemy poll), so no default
    // may be filled in.
    if (!entry["duration"].isNil())
        wave->set("duration", checked(entry["duration"], LevelData::kDuration, waveSource));
    wave->set("scrollTime", checked(entry["scrollTime"], LevelData::kScrollTime, waveSource));
    wave->set("chanceOfItemEnemy",
              checked(entry["chanceOfItemEnemy"], LevelData::kChanceOfItemEnemy, waveSource));
    // A missing gap becomes an empty table so that both ends get their defaults. The delays below
    // are treated differently: a missing one stays nil and makes no chain.
    wave->set("obstacleGapSize",
              checkedRange(entry["obstacleGapSize"].isTable() ? entry["obstacleGapSize"]
                                                              : Value(nk::Table::make()),
                           LevelData::kGapMin, LevelData::kGapMax, waveSource, "obstacleGapSize."));
    auto spawnConfigs = nk::Table::make();
    Value names = entry["spawnConfigs"];
    std::size_t count = names.isTable() ? names.asTable()->length() : 0;
    if (static_cast<double>(count) > LevelData::kMaxSpawnConfigs) {
        nk::warnOutOfRange(waveSource(), "spawnConfigs (its length)",
                           Value(static_cast<double>(count)),
                           {0, LevelData::kMaxSpawnConfigs, true});
        // Names past the limit are dropped from the end of the list; the wave keeps the first
        // ones.
        count = static_cast<std::size_t>(LevelData::kMaxSpawnConfigs);
    }
    for (std::size_t j = 1; j <= count; ++j) {
        Value name = names[static_cast<double>(j)];
        Value named = table->get(name);
        auto source = [&name] { return "spawn configuration " + name.toString(); };
        auto record = nk::Table::make();
        for (const char* delay : {"enemySpawnDelay", "obstacleSpawnDelay", "coinSpawnDelay"})
            record->set(delay,
                        checkedRange(named[delay], SpawnConfigs::kDelayMin, SpawnConfigs::kDelayMax,
                                     source, std::string(delay) + "."));
        record->set("enemyDistribution", checkedDistribution(named["enemyDistribution"], source));
        spawnConfigs->append(Value(record));
    }
    wave->set("spawnConfigs", Value(spawnConfigs));
    return wave;
}

}  // namespace WaveReader
