/*
 * Gathers the helpers the other modules lean on: seeding, table dumps, guarded calls, key making,
 * file copying, anchors and small conversions. The key mode, the key counters and the two stock
 * functions live in one state object obtained from the runtime; the rest keeps no state of its own
 * here. load fixes the key mode, seeds the random generator and publishes the globals, so the
 * configuration global has to be in place before it runs.
 */
#include "nkquarnlibrary/NKUtil.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Error.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/files/FileIO.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKUtil {

namespace {

// Reached through state() as a runtime service, so the counters and the two function objects are
// shared by all callers in a runtime.
struct UtilState {
    nk::FunctionPtr empty = nk::makeFunction([](const nk::Values&) { return nk::Values{}; }, "kfEmpty");
    nk::FunctionPtr identity = nk::makeFunction([](const nk::Values& a) { return a; }, "kfIdentity");
    // The key mode, fixed on first need (the module's load).
    std::optional<bool> readableKeys;
    double groupCounter = 0;
    double generalCounter = 0;
    std::unordered_map<nk::Value, double, nk::ValueHash> groupCounters;

    // The first answer is kept. A later change to the configuration's debug field cannot mix
    // readable names with numbered keys in one run.
    bool keysAreReadable() {
        if (!readableKeys) readableKeys = nk::rt().global("configNK")["debug"].truthy();
        return *readableKeys;
    }
};

UtilState& state() { return nk::rt().service<UtilState>(); }

}  // namespace

const nk::FunctionPtr& kfEmpty() { return state().empty; }
const nk::FunctionPtr& kfIdentity() { return state().identity; }

// ---- random seed ------------------------------------------------------------

std::uint64_t seedFromWallClock(double secondsSinceEpoch) {
    // Reversing the milliseconds puts the fastest-changing digits first, so starts close together
    // get seeds far apart. For 1234567890.5 seconds the digits are 1234567890500, reversed
    // 0050987654321; the first ten, 0050987654, give the seed 50987654.
    auto ms = static_cast<long long>(std::floor(secondsSinceEpoch * 1000));
    std::string digits = std::to_string(ms);
    std::reverse(digits.begin(), digits.end());
    return std::stoull(digits.substr(0, 10));
}

void setRandomSeed(std::optional<std::uint64_t> seed) {
    auto& rt = nk::rt();
    // An explicit seed comes first, then the one in the runtime options, and the clock only when
    // both are absent.
    if (!seed) seed = rt.options().seed ? *rt.options().seed : seedFromWallClock(rt.wallTime());
    rt.seedRandom(*seed);
    // Five draws are thrown away after seeding. Their number is part of the sequence a fixed seed
    // yields, so changing it changes every later draw.
    for (int i = 0; i < 5; ++i) rt.random();
}

// ---- text forms ---------------------------------------------------------------

std::string injectiveToString(const nk::Value& value) {
    // The quotes keep the string "1" apart from the number 1 in a dump.
    return value.isString() ? "\"" + value.asString() + "\"" : value.toString();
}

namespace {

constexpr std::size_t kFragmentsPerMessage = 7000;

// Walks a value depth first and collects text fragments, which emit sends to the console only at
// the end. The set of tables already seen belongs to one printer, so each dump starts afresh.
class TablePrinter {
public:
    explicit TablePrinter(const PrintTableOptions& o) : o_(o) {
        if (o.customIndent) {
            unit_ = *o.customIndent;
        } else {
            // A negative size is raised to 0 first; cast directly to an unsigned type it would ask
            // for an enormous string.
            unit_ = std::string(static_cast<std::size_t>(std::max(o.indentSize, 0)), ' ');
        }
    }

    void print(const nk::Value& value) {
        if (value.isTable()) {
            line({unit_, value.toString(), " {"});
            contents(value.asTable(), unit_ + unit_, 1);
            line({unit_, "}"});
        } else {
            line({unit_, injectiveToString(value)});
        }
        emit();
    }

private:
    void line(std::initializer_list<std::string> parts) {
        for (const auto& p : parts) fragments_.push_back(p);
        fragments_.push_back("\n");
    }

    void contents(const nk::TablePtr& t, const std::string& indent, int depth) {
        // This test comes before the table is marked as seen, so a table cut off here can still be
        // printed in full where it turns up at a shallower depth. With a limit of 1, only the
        // root's own entries appear.
        if (o_.maxDepth && depth > *o_.maxDepth) {
            line({indent, "(max depth limit reached)"});
            return;
        }
        // Marking before the entries are walked is what ends a cycle. A table met again, whether
        // through a cycle or a second reference, gets one starred line instead of its contents.
        if (!printed_.insert(t.get()).second) {
            line({indent, "*", nk::Value(t).toString()});
            return;
        }
        if (!o_.dontPrintNonChildren) {
            t->forEach([&](const nk::Value& k, const nk::Value& v) { entry(k, v, indent, depth); });
        }
        // Children are read by index after the ordinary pairs, so a child table whose contents
        // were already printed there shows up as a starred line.
        nk::Value numChildren = t->get("numChildren");
        if (o_.printChildren && numChildren.isNumber()) {
            for (int i = 1; i <= numChildren.asInt(); ++i) entry(i, t->get(i), indent, depth);
        }
    }

    void entry(const nk::Value& k, const nk::Value& v, const std::string& indent, int depth) {
        std::string key = injectiveToString(k);
        // Plain values are handled before the skip lists, so a key listed in skipKeys is still
        // printed when its value is not a table.
        if (!v.isTable()) {
            line({indent, "[", key, "] = ", injectiveToString(v), ","});
        } else if (std::find(o_.skipKeys.begin(), o_.skipKeys.end(), k) != o_.skipKeys.end()) {
            line({indent, "[", key, "] = (skipped),"});
        } else if (std::find(o_.skipValues.begin(), o_.skipValues.end(), v.asTable()) != o_.skipValues.end()) {
            line({indent, "[", key, "] = ", v.toString(), " { (skipped) },"});
        } else {
            line({indent, "[", key, "] = ", v.toString(), " {"});
            contents(v.asTable(), indent + unit_, depth + 1);
            line({indent, "},"});
        }
    }

    void emit() {
        auto& console = nk::rt().console();
        // Messages are cut by fragment count, not by line or length: 15000 fragments make three
        // messages of 7000, 7000 and 1000, and a cut may fall inside a line.
        for (std::size_t start = 0; start < fragments_.size(); start += kFragmentsPerMessage) {
            std::string message = start == 0 ? "printTable call :\n" : "printTable call (cont.) :\n";
            std::size_t end = std::min(fragments_.size(), start + kFragmentsPerMessage);
            for (std::size_t i = start; i < end; ++i) message += fragments_[i];
            if (!message.empty() && message.back() == '\n') message.pop_back();
            console.print(message);
        }
    }

    // A reference, not a copy: the options have to outlive the printer, as they do in printTable,
    // where the printer is a temporary.
    const PrintTableOptions& o_;
    std::string unit_;
    std::vector<std::string> fragments_;
    std::unordered_set<const void*> printed_;
};

}  // namespace

void printTable(const nk::Value& value, const PrintTableOptions& options) {
    TablePrinter(options).print(value);
}

// ---- calls --------------------------------------------------------------------

nk::FunctionPtr bind(const nk::Value& f, nk::Values bound) {
    return nk::makeFunction(
        [f, bound = std::move(bound)](const nk::Values& rest) {
            // Each call extends its own copy of the bound arguments, so calls do not pile up.
            // Binding (1, 2) and calling with (3) passes (1, 2, 3).
            nk::Values args = bound;
            args.insert(args.end(), rest.begin(), rest.end());
            return f.call(args);
        },
        "bound");
}

namespace {
// The trace is put together from the message and the given name; it is not a walk of the real call
// stack.
void reportUnhandledError(const std::string& message, const std::string& where) {
    auto event = nk::Table::record({
        {"errorMessage", message},
        {"stackTrace", message + "\nstack traceback:\n\t[C++]: in " + where + "\n\t[C++]: in safeCall"},
    });
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent("unhandledError", event);
}
}  // namespace

// A failure is reported as an "unhandledError" event and yields no values, which the caller cannot
// tell from a function that returned none.
nk::Values safeCall(const nk::Value& f, const nk::Values& args) {
    std::string name = f.isFunction() && !f.asFunction()->name.empty() ? f.asFunction()->name : "function";
    try {
        // The refusal handler has to stay ahead of the general ones, since the last of them would
        // swallow it too.
        return f.call(args);
    } catch (const nk::FileRefusal&) {
        throw;  // an unreadable file stops the run
    } catch (const std::exception& e) {
        reportUnhandledError(e.what(), "function '" + name + "'");
    } catch (...) {
        reportUnhandledError("unknown error", "function '" + name + "'");
    }
    return {};
}

// Unlike the overload for values, the result tells whether the function finished.
bool safeCall(const std::function<void()>& f, const std::string& name) {
    try {
        f();
        return true;
    } catch (const nk::FileRefusal&) {
        throw;  // an unreadable file stops the run
    } catch (const std::exception& e) {
        reportUnhandledError(e.what(), "function '" + name + "'");
    } catch (...) {
        reportUnhandledError("unknown error", "function '" + name + "'");
    }
    return false;
}

// ---- keys ---------------------------------------------------------------------

nk::Value newKeyGroup(const nk::Value& name) {
    auto& s = state();
    if (s.keysAreReadable()) return name;
    return ++s.groupCounter;
}

// In readable mode the name itself is the key and the group is ignored, so distinct names are up
// to the caller. Otherwise each group counts from 1 by itself: two keys in one group are 1 and 2,
// and the first in another group is 1 again, so keys are unique only within their group.
nk::Value newKey(const nk::Value& name, const nk::Value& group) {
    auto& s = state();
    if (s.keysAreReadable()) return name;
    if (group.isNil()) return ++s.generalCounter;
    return ++s.groupCounters[group];
}

// ---- files --------------------------------------------------------------------

bool doesFileExist(const std::string& name, nk::Directory directory) {
    auto path = nk::rt().pathForFile(name, directory);
    std::error_code ec;
    // Directories are ruled out first because on some platforms fopen can open one for reading.
    // The error-code overload keeps a failed query from throwing.
    if (std::filesystem::is_directory(path, ec)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that exists but cannot be opened for reading counts as absent.
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The two outcomes that leave no usable target, nil and false, stay distinct from each other, and
// the numbers 1 and 2 tell a kept target from a fresh copy.
nk::Value toValue(CopyOutcome outcome) {
    switch (outcome) {
        case CopyOutcome::NoSource: return {};
        case CopyOutcome::TargetKept: return 1;
        case CopyOutcome::Failed: return false;
        case CopyOutcome::Copied: return 2;
    }
    return {};
}

CopyOutcome copyFile(const std::string& srcName, nk::Directory srcPath, const std::string& dstName,
                     nk::Directory dstPath, bool overwrite) {
    auto& rt = nk::rt();
    // The source is tested first, so a missing source is reported even when the target exists and
    // would have been kept.
    if (!doesFileExist(srcName, srcPath)) return CopyOutcome::NoSource;
    if (!overwrite && doesFileExist(dstName, dstPath)) return CopyOutcome::TargetKept;

    auto source = nk::files::readWholeFile(rt.pathForFile(srcName, srcPath));
    if (!source.ok()) {
        rt.console().print("read error!");
        return CopyOutcome::Failed;
    }
    // The copy goes to a staging file beside the target and is renamed into
    // place only when complete, so the target is never half-written.
    auto written = nk::files::writeAtomically(rt.pathForFile(dstName, dstPath), source.text, "-copy");
    if (!written.ok()) {
        rt.console().print(written.failed == nk::files::WriteResult::Step::Open ? "writeFileName open error!"
                                                                                 : "write error!");
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

// ---- reference points ---------------------------------------------------------

namespace {
struct ReferencePointInfo {
    const char* name;
    Anchor anchor;
};
// Rows are picked by the numeric value of ReferencePoint, so their order has to match the
// enumeration. Anchors run from 0 at the left or top to 1 at the right or bottom.
constexpr ReferencePointInfo kReferencePoints[] = {
    {"CenterReferencePoint", {0.5, 0.5}},     {"TopCenterReferencePoint", {0.5, 0}},
    {"BottomCenterReferencePoint", {0.5, 1}}, {"CenterLeftReferencePoint", {0, 0.5}},
    {"CenterRightReferencePoint", {1, 0.5}},  {"TopLeftReferencePoint", {0, 0}},
    {"TopRightReferencePoint", {1, 0}},       {"BottomLeftReferencePoint", {0, 1}},
    {"BottomRightReferencePoint", {1, 1}},
};
}  // namespace

Anchor convertReferencePointConstantsToAnchor(ReferencePoint point) {
    return kReferencePoints[static_cast<int>(point)].anchor;
}

const char* referencePointName(ReferencePoint point) { return kReferencePoints[static_cast<int>(point)].name; }

std::optional<Anchor> anchorOfReferencePointName(const nk::Value& name) {
    if (!name.isString()) return std::nullopt;
    // Names are compared exactly, case included; an unknown name gives no anchor.
    for (const auto& p : kReferencePoints) {
        if (name.asString() == p.name) return p.anchor;
    }
    return std::nullopt;
}

void convertReferenceToAnchor(const nk::Value&, ReferencePoint) {}

// ---- small functions ----------------------------------------------------------

double minElement(const nk::TablePtr& list) {
    // The starting value is also a ceiling: an empty list, or one with nothing below 10000, gives
    // 10000. Entries that are not numbers are passed over.
    double least = 10000;
    for (std::size_t i = 1; i <= list->length(); ++i) {
        nk::Value v = list->get(i);
        if (v.isNumber()) least = std::min(least, v.asNumber());
    }
    return least;
}

std::optional<double> makeTimeStamp(const std::string& text) {
    // The zone designator is read and checked; the date and time count as local time.
    static const std::regex form(
        R"(^(\d{4})-(\d{2})-(\d{2})[A-Za-z](\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|[+-]\d{2}:?\d{2})$)");
    std::smatch m;
    // The whole text has to fit the form, so a date without a time or zone is turned down.
    if (!std::regex_match(text, m, form)) return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0: 2024-03 is stored as 124 and 2.
    tm.tm_year = std::stoi(m[1]) - 1900;
    tm.tm_mon = std::stoi(m[2]) - 1;
    tm.tm_mday = std::stoi(m[3]);
    tm.tm_hour = std::stoi(m[4]);
    tm.tm_min = std::stoi(m[5]);
    tm.tm_sec = std::stoi(m[6]);
    // A negative flag leaves it to mktime to work out whether daylight saving applies on that
    // date.
    tm.tm_isdst = -1;
    // mktime carries fields that are out of range over into the next unit, so 30 February 2024
    // becomes 1 March.
    std::time_t seconds = std::mktime(&tm);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    double fraction = m[7].matched ? std::stod(m[7].str()) : 0;  // ".25" reads as 0.25
    return static_cast<double>(seconds) + fraction;
}

std::vector<nk::TablePtr> setCollisionFilterForShapes(const nk::Value& filter,
                                                      const std::vector<nk::TablePtr>& shapes) {
    std::vector<nk::TablePtr> out;
    for (const auto& shape : shapes) {
        // The keys go into a new table, so the given shapes keep their own filter while the copies
        // get this one.
        auto copy = NKTable::insertDefaultKeys(nk::Table::make(), shape);
        copy->set("filter", filter);
        out.push_back(copy);
    }
    return out;
}

// Resolves "../" steps against a dotted module name. With the origin "game.ui.menu" the base
// starts as "game.ui."; the path "../c" drops "ui." and gives "game.c". An origin without a full
// stop has an empty base.
std::string relativePath(const std::string& path, const std::string& origin) {
    std::size_t lastDot = origin.rfind('.');
    std::string base = lastDot == std::string::npos ? "" : origin.substr(0, lastDot + 1);
    static const std::string up = "../";
    std::string rest;
    for (std::size_t pos = 0;;) {
        std::size_t hit = path.find(up, pos);
        rest += path.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
        if (hit == std::string::npos) break;
        // Once the base is empty, further "../" steps are removed from the path without effect.
        if (!base.empty()) {  // drop the last component with its full stop
            // The search starts before the trailing full stop, or it would find that one and drop
            // nothing. For a lone "." the subtraction wraps around, which the size test on the
            // next line covers by emptying the base.
            std::size_t before = base.rfind('.', base.size() - 2);
            base.resize(before == std::string::npos || base.size() < 2 ? 0 : before + 1);
        }
        pos = hit + up.size();
    }
    return base + rest;
}

// ---- the module's load --------------------------------------------------------

void load() {
    auto& rt = nk::rt();
    auto& s = state();
    // Called for its effect alone: it settles the key mode now, before keys are asked for.
    s.keysAreReadable();
    setRandomSeed();
    rt.setGlobal("kfEmpty", s.empty);
    rt.setGlobal("kfIdentity", s.identity);
    auto anchors = nk::Table::make();
    for (const auto& rp : kReferencePoints) {
        // The keys are the same names that anchorOfReferencePointName accepts, since both read the
        // one table.
        anchors->set(rp.name, nk::Table::record({{"anchorX", rp.anchor.anchorX}, {"anchorY", rp.anchor.anchorY}}));
    }
    rt.setGlobal("anchorForReferencePoint", anchors);
}

}  // namespace NKUtil
